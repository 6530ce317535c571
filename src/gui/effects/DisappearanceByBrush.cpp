/*
 * Removes a picture in up to two phases, held in m_state. In state 0 an overlay fades in over the
 * picture; in state 1 a brush wipes both away along recorded strokes. Without an overlay the
 * constructor goes straight to state 1. update() drives the fade and then the strokes, while
 * draw() shows the picture and draw_instrument() adds the brush in a separate call.
 */
#include "gui/effects/DisappearanceByBrush.h"

#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/converters/vector_strings.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_brush_image = "data/gui/effects/TaskElementDisappearance/brush";
constexpr const char* k_image_appear_sound =
    "data/sound/game/TasksList/DisappearanceByBrush/image_appear";
constexpr const char* k_brush_sound = "data/sound/game/TasksList/DisappearanceByBrush/brush";
// Mode 0 of the brush works on its own copy; mode 1 wipes the picture's own alpha away.
constexpr int k_brush_private_copy = 0;
constexpr int k_brush_grid_size = 10;
constexpr int k_brush_wipe = 1;

} // namespace

// The three required attributes are checked before anything is written, so a false return leaves
// params as it was. brush_shift isn't among them.
bool DisappearanceByBrush::load_params(const std::string& block_path, Params& params) {
    lumo::Skin& skin = lumo::skin_common();
    if (!skin.attribute_exist(block_path, "brush_path_fname") ||
        !skin.attribute_exist(block_path, "playing_time") ||
        !skin.attribute_exist(block_path, "image1_appear_time"))
        return false;
    params.brush_path_fname = skin.string_value(block_path, "brush_path_fname", "");
    params.playing_time = skin.float_value(block_path, "playing_time");
    params.image1_appear_time = skin.float_value(block_path, "image1_appear_time");
    const lib::Vector2I shift = lib::vector2i_from_skin_common(block_path, "brush_shift");
    params.brush_shift = {shift.x, shift.y};
    return true;
}

DisappearanceByBrush::DisappearanceByBrush(std::shared_ptr<Lumo::Image> picture,
                                           std::shared_ptr<Lumo::Image> overlay,
                                           const Params& params)
    : m_picture(std::move(picture)), m_overlay(std::move(overlay)),
      m_brush_image(lumo::skin().shared_image(k_brush_image)), m_params(params) {
    if (m_overlay) {
        m_state = 0;
        m_overlay_alpha = 0.0f;
        lumo::play_sound(k_image_appear_sound, false, false);
    } else {
        start_brushing();
    }
}

void DisappearanceByBrush::start_brushing() {
    std::string strokes = m_params.brush_path_fname;
    // The overlay is drawn into the picture itself, so the brush wipes the two as one image.
    // Others who share the picture see the overlay in it from then on.
    if (m_overlay) {
        if (m_picture) {
            Lumo::Graphics graphics(m_picture.get());
            graphics.draw_image(m_overlay.get(), 0, 0);
        }
        strokes += "/brush_data__element_image.dat";
    } else {
        strokes += "/brush_data__element_text.dat";
    }
    m_state = 1;
    m_brush_effect.set_picture(m_picture, k_brush_private_copy, k_brush_grid_size);
    m_brush_effect.load_strokes(strokes);
    m_brush_effect.start(k_brush_wipe, m_params.playing_time);
    lumo::play_sound(k_brush_sound, false, false);
}

void DisappearanceByBrush::update(float dt) {
    if (m_state == 0) {
        if (m_params.image1_appear_time > 0.0f) {
            // An appear time of 0.5 with steps of 0.02 adds 10.2 a step, so about 25 steps reach
            // 255. A time of zero or less skips the fade and the division.
            m_overlay_alpha += dt * 255.0f / m_params.image1_appear_time;
            if (m_overlay_alpha < 255.0f)
                return;
        }
        // The step that completes the fade only starts the brush; the strokes first move on the
        // next update().
        start_brushing();
        return;
    }
    m_brush_effect.update(dt);
}

void DisappearanceByBrush::draw(Lumo::Graphics& g, const math::Point2<int>& point) {
    if (m_state == 0) {
        if (m_picture)
            g.draw_image(m_picture.get(), point.x, point.y);
        // State 0 is entered only with an overlay, so it isn't null here. Its alpha stays below
        // 255, because the update that reaches 255 also leaves this state.
        blit_into_destination(g, m_overlay.get(), point, static_cast<int>(m_overlay_alpha));
    } else if (m_brush_effect.image()) {
        g.draw_image(m_brush_effect.image().get(), point.x, point.y);
    }
}

void DisappearanceByBrush::draw(Lumo::Graphics& g, const math::Point2<float>& point) {
    if (m_state == 0) {
        if (m_picture)
            g.draw_image_f(m_picture.get(), point.x, point.y);
        blit_into_destination(g, m_overlay.get(), point, static_cast<int>(m_overlay_alpha));
    } else if (m_brush_effect.image()) {
        g.draw_image_f(m_brush_effect.image().get(), point.x, point.y);
    }
}

void DisappearanceByBrush::draw_instrument(Lumo::Graphics& g, const math::Point2<float>& point,
                                           bool whole_pixels) {
    if (m_state != 1 || !m_brush_image)
        return;
    const math::Point2<float> stroke = m_brush_effect.current_point();
    // The parts are summed before being cut to whole pixels: 100.6 + 20.7 - 5 gives 116, while
    // cutting each one first would give 115. The point should be the one given to draw(), or the
    // brush drifts off its stroke.
    const float x = point.x + stroke.x + static_cast<float>(m_params.brush_shift.x);
    const float y = point.y + stroke.y + static_cast<float>(m_params.brush_shift.y);
    if (whole_pixels)
        g.draw_image(m_brush_image.get(), static_cast<int>(x), static_cast<int>(y));
    else
        g.draw_image_f(m_brush_image.get(), x, y);
}

// False throughout the fade, when the brush effect has not been started yet.
bool DisappearanceByBrush::finished() {
    return m_state == 1 && m_brush_effect.finished();
}

} // namespace zorva::game::gui
