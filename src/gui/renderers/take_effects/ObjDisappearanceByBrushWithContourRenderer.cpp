/*
 * Draws a taken object's picture with an outline whose alpha rises, then passes both to the
 * desktop's brush renderers. The constructor gets the picture, builds the contour image and wraps
 * it in the fade that update advances. When that fade reports its end, start_brush_phase_ joins
 * outline and picture into one image and adds two renderers to the desktop. The contour pointer is
 * the state that steers it all: while it is set the effect runs, and once it is empty is_finished
 * holds.
 */
#include "gui/renderers/take_effects/ObjDisappearanceByBrushWithContourRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/objdata/contours.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/effects/ElementDisappearance.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/take_effects/BrushRenderer.h"
#include "gui/renderers/take_effects/DisappearanceByBrushRenderer.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/images/ImagesCache.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <cstdint>
#include <utility>

namespace zorva::game::gui {

namespace {

LogChannel g_brush_with_contour_log("Fortin.ObjDisappearanceByBrushWithContourRenderer", 4, 0);

} // namespace

ObjDisappearanceByBrushWithContourRenderer::ObjDisappearanceByBrushWithContourRenderer(
    GameDesktop& desktop_, std::int32_t layer_, std::int32_t order_, const ObjDrawer& drawer,
    std::string skin_path, std::shared_ptr<Lumo::Image> picture,
    const math::Point2<float>& position, bool brush_phase)
    : ObjDisappearanceBasicRenderer(desktop_, layer_, order_, drawer),
      m_skin_path(std::move(skin_path)), m_image(std::move(picture)), m_position(position),
      m_brush_phase(brush_phase) {
    // A missing picture is replaced together with its position, so that the two describe the same
    // presentation.
    if (!m_image) {
        m_image = current_drawer_image(drawer);
        m_position = current_drawer_position(drawer);
    }
    PresentationDrawer* current = current_drawer(drawer);
    // The contour stays empty on this path, so the effect counts as finished from its construction
    // and the brush, if there is a picture, must start here rather than in update.
    if (!current || !m_image) {
        start_brush_phase_();
        return;
    }
    const AlphaChangeParams alpha_params =
        AppearanceByAlpha::load_params(m_skin_path + "/contour_appearance_params");
    core::ContourParams contour_params;
    contour_params.read(m_skin_path + "/contour_params", true);
    // A picture that already is a memory image is used as it is; another kind is copied first, as
    // create_contour is given a memory image.
    std::shared_ptr<Lumo::MemoryImage> memory =
        std::dynamic_pointer_cast<Lumo::MemoryImage>(m_image);
    if (!memory)
        memory = lib::copy_to_memory_image(m_image.get());
    m_contour_image =
        core::create_contour(memory.get(), {0, 0, m_image->get_width(), m_image->get_height()},
                             current->drawing_params().m_image_alpha_k, contour_params);
    m_contour = std::make_shared<AppearanceByAlpha>(m_contour_image, 0.0f, alpha_params);
    // The band width is converted first, so that a picture near the left edge gives a
    // negative corner rather than a wrapped one.
    const auto w = static_cast<float>(contour_params.width);
    // A picture at (10, 20) with a band of 15 puts the outline's corner at (-5, 5).
    m_contour_position = {m_position.x - w, m_position.y - w};
}

ObjDisappearanceByBrushWithContourRenderer::~ObjDisappearanceByBrushWithContourRenderer() = default;

bool ObjDisappearanceByBrushWithContourRenderer::is_finished() {
    return !m_contour;
}

void ObjDisappearanceByBrushWithContourRenderer::draw(Lumo::Graphics& g) {
    if (m_contour)
        m_contour->draw(g, math::Point2<int>(static_cast<int>(m_contour_position.x),
                                             static_cast<int>(m_contour_position.y)));
    if (m_image)
        lib::draw_image_snapped(g, m_image.get(), m_position, is_whole_point(m_position));
}

void ObjDisappearanceByBrushWithContourRenderer::update(float dt) {
    ObjDisappearanceBasicRenderer::update(dt);
    if (!m_contour)
        return;
    m_contour->update(dt);
    if (!m_contour->finished())
        return;
    // The end takes two updates: the first that finds the fade finished starts the brush, the next
    // drops the contour. In between, draw still shows the outline and the picture. Without a brush
    // phase the same two steps pass, only nothing is added to the desktop.
    if (m_brush_started) {
        m_contour.reset();
        return;
    }
    start_brush_phase_();
    m_brush_started = true;
}

void ObjDisappearanceByBrushWithContourRenderer::start_brush_phase_() {
    if (!m_brush_phase || !m_image)
        return;
    std::shared_ptr<Lumo::Image> composite = m_image;
    math::Point2<float> composite_position = m_position;
    // With a contour the brush must wipe one image as large as the outline. Called from the
    // constructor there is no contour, and the bare picture goes at its own position.
    if (m_contour && m_contour_image) {
        // At full opacity whatever alpha the outline has reached.
        auto joined = std::make_shared<Lumo::MemoryImage>();
        joined->Create(m_contour_image->get_width(), m_contour_image->get_height());
        joined->clear();
        Lumo::Graphics on(joined.get());
        on.draw_image(m_contour_image.get(), 0, 0);
        // The difference of the corners is the band width: 10 - (-5) = 15 across and 20 - 5 = 15
        // down, which centres the picture inside its outline.
        on.draw_image(m_image.get(), static_cast<std::int32_t>(m_position.x - m_contour_position.x),
                      static_cast<std::int32_t>(m_position.y - m_contour_position.y));
        composite = std::move(joined);
        composite_position = m_contour_position;
    }
    lumo::Skin& skin = lumo::skin_common();
    const std::string data_path = skin.string_value(m_skin_path, "data_path", "");
    auto disappearance = std::make_shared<DisappearanceByBrushRenderer>(
        *desktop, layer, order, composite, composite_position, data_path + "/brush_data.dat",
        skin.float_value(m_skin_path, "playing_time"));
    // The brush is given the disappearance renderer, so that one has to be made first.
    auto brush = std::make_shared<BrushRenderer>(
        *desktop, layer, disappearance, desktop->images_cache().load_image(data_path + "/brush"),
        lib::vector2i_from_string(skin.string_value(m_skin_path, "brush_shift_from_center", ""),
                                  true));
    desktop->add_renderer(disappearance);
    desktop->add_renderer(brush);
}

} // namespace zorva::game::gui
