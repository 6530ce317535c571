/*
 * Shows a magnifying glass over a hinted object by drawing the scene around it once into a memory
 * picture and using that picture as a texture of an animation. The constructor does the whole
 * set-up, and an empty m_animation afterwards means there is nothing to show: drawing and updating
 * do nothing and the renderer counts as finished. A click only sets the closing state, which
 * update turns into falling opacity and is_finished reads. The cursor and game input, when taken,
 * stay held until the destructor.
 */
#include "gui/renderers/tips/TipLoupeRenderer.h"

#include "Core/cursors/CursorManager.h"
#include "Core/session/Session.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/objects/ObjDrawer.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/renderers/task_elements/task_element_contents.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/converters/vector_strings.h"
#include "lib/images/ImagesCache.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/objects/material/MaterialObj.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ostream>

namespace zorva::game::gui {

namespace {

LogChannel g_tip_loupe_log("Fortin.TipLoupeRenderer", 4, 0);

constexpr const char* k_loupe_skin_path = "menu/game/tip/loupe";
constexpr const char* k_loupe_animation = "data/Gui/Game/Tip/Loupe/animation.a3d";
constexpr const char* k_loupe_texture = "PRINTSCREEN";
constexpr const char* k_loupe_start_sound = "data/sound/game/Tip/loupe/start";
constexpr const char* k_cancel_time_key = "cancel_by_click_time_min";
constexpr int k_default_fragment_side = 128;
// The texture names no file: a missing one is no fault worth a line in the log.
constexpr std::int32_t k_silent_textures = 2;

// Both links are weak, so either the renderer or its object may be gone; both cases, and an object
// that is no MaterialObj, give an empty pointer.
std::shared_ptr<logic::MaterialObj> obj_of_target(const std::weak_ptr<ObjRenderer>& target) {
    const std::shared_ptr<ObjRenderer> renderer = target.lock();
    return renderer ? std::dynamic_pointer_cast<logic::MaterialObj>(renderer->obj().lock())
                    : nullptr;
}

} // namespace

math::Point2<int> TipLoupeRenderer::fragment_size() {
    lib::Vector2I size{k_default_fragment_side, k_default_fragment_side};
    std::string text;
    if (lumo::skin_common().find_string_value(k_loupe_skin_path, "increasing_fragment_size", text))
        lib::split_two_ints(text, size);
    // A picture of no or negative size cannot be made; the glass then shows the default's.
    if (size.x < 1 || size.y < 1) {
        // The size is read again for each fit check and capture, so a bad skin value would fill
        // the log. The atomic exchange returns the old value, which lets just the first caller
        // report it.
        static std::atomic<bool> reported{false};
        if (!reported.exchange(true))
            g_tip_loupe_log.message(k_loupe_skin_path)
                << "/@increasing_fragment_size = \"" << text << "\" is no picture size; "
                << k_default_fragment_side << " is used for a side below 1" << std::endl;
        // Each side is mended by itself: 0 by 200 becomes 128 by 200.
        if (size.x < 1)
            size.x = k_default_fragment_side;
        if (size.y < 1)
            size.y = k_default_fragment_side;
    }
    return {size.x, size.y};
}

TipLoupeRenderer::TipLoupeRenderer(GameDesktop& desktop_, std::weak_ptr<ObjRenderer> target)
    : BasicGameRenderer(desktop_, 0, 0), m_client(&desktop_.session_of().packet_sender()),
      m_target(std::move(target)), m_hiding_time(lumo::skin_common().float_value_or_default(
                                       k_loupe_skin_path, "hiding_time", 1.0f)) {
    // The handler keeps a bare pointer to this renderer, so the subscription must not outlive it.
    m_client.subscribe(logic::k_game_click, [this](logic::GameAction&) { on_click_(); });
    if (const std::shared_ptr<logic::MaterialObj> obj = obj_of_target(m_target)) {
        layer = obj->position().m_plane;
        order = k_order;
        std::shared_ptr<lumo::a3d::Animation> animation =
            lumo::a3d::load_animation(k_loupe_animation, k_silent_textures);
        // The picture is taken while this renderer is still being built, so the glass is not in
        // it, and later changes of the scene do not show in the glass.
        std::shared_ptr<Lumo::DDImage> texture = capture_(tip_loupe_centre());
        // Both parts are needed. If either is missing, m_animation stays empty and is_finished
        // answers true from the start.
        if (animation && texture) {
            animation->set_texture(k_loupe_texture, texture);
            m_texture = std::move(texture);
            m_animation = std::make_shared<lumo::a3d::AnimationRender>();
            m_animation->set_animation(std::move(animation));
            m_animation->set_position_point(tip_loupe_centre());
            if (lumo::skin_common().bool_value(k_loupe_skin_path, "hide_cursor", false)) {
                // Input and cursor are taken only once the animation is set, so a glass that could
                // not be made leaves them alone. The flag records that both have to be given back.
                desktop->hold_game_input_off();
                desktop->screen_system_of().cursor_manager().hide();
                m_cursor_hidden = true;
            }
        }
    }
    lib::play_sound_rand(k_loupe_start_sound);
}

TipLoupeRenderer::~TipLoupeRenderer() {
    // Goes by the flag and not by the skin, so just what the constructor took is released. The
    // desktop must still be alive here.
    if (m_cursor_hidden) {
        desktop->screen_system_of().cursor_manager().show();
        desktop->release_game_input_off();
    }
}

std::shared_ptr<Lumo::DDImage> TipLoupeRenderer::capture_(const math::Point2<float>& centre) const {
    const math::Point2<int> size = fragment_size();
    const math::Point2<int> c{static_cast<int>(centre.x), static_cast<int>(centre.y)};
    auto scene = std::make_shared<Lumo::MemoryImage>();
    scene->Create(size.x, size.y);
    scene->clear();
    {
        // The inner block ends the Graphics before the finished picture is turned into a display
        // image.
        Lumo::Graphics g(scene.get());
        // Moves the centre to the middle of the picture: for a 128 by 128 fragment and centre
        // (300, 200) the shift is (-236, -136), which puts that point at (64, 64).
        g.translate(size.x / 2 - c.x, size.y / 2 - c.y);
        desktop->draw_scene(g, false, false);
    }
    return display_image_of(scene);
}

void TipLoupeRenderer::on_click_() {
    const float time_min =
        lumo::skin_common().float_value_or_default(k_loupe_skin_path, k_cancel_time_key, 0.25f);
    // A click too early in the animation is ignored, so the click that asked for the hint or a
    // hasty second one does not end it at once.
    if (!m_animation || m_animation->time() < time_min)
        return;
    // A later click starts the fade again.
    m_closing = true;
    m_closing_progress = 0;
}

bool TipLoupeRenderer::is_finished() {
    const bool playing = m_animation && !m_animation->finished();
    const bool fading_out = m_closing && !(m_closing_progress < 1.0f);
    // A finished animation ends the glass even in the middle of a fade, and a lost target ends it
    // without any fade.
    return !playing || m_target.expired() || fading_out;
}

void TipLoupeRenderer::draw(Lumo::Graphics& g) {
    if (m_animation)
        m_animation->draw(g);
}

void TipLoupeRenderer::draw_under(Lumo::Graphics&) {}

void TipLoupeRenderer::update(float dt) {
    if (!m_animation)
        return;
    if (m_closing) {
        // A hiding time of 0 or less completes the fade in one update and avoids the division.
        // With a time of 1 and dt of 0.25, progress becomes 0.25 and the alpha 191; the clamp
        // below keeps the alpha from going negative.
        m_closing_progress += m_hiding_time > 0.0f ? dt / m_hiding_time : 1.0f;
        m_closing_progress = std::min(m_closing_progress, 1.0f);
        m_animation->set_color(255, 255, 255,
                               static_cast<std::int32_t>((1.0f - m_closing_progress) * 255.0f));
    }
    // Without a target the centre would be (0, 0), so the glass keeps its last place instead of
    // jumping to the corner.
    if (!m_target.expired())
        m_animation->set_position_point(tip_loupe_centre());
    m_animation->update(dt);
}

bool TipLoupeRenderer::visible_when_locked() const {
    return true;
}

math::Point2<float> TipLoupeRenderer::tip_loupe_centre() const {
    const std::shared_ptr<ObjRenderer> target = m_target.lock();
    if (!target)
        return {};
    const math::Box2<float> box = target->presentation_view().box();
    return box.center();
}

void TipLoupeRenderer::preload_sounds(lib::ImagesCache& cache) {
    cache.sound_sources(k_loupe_start_sound, false, lib::ImagesCache::check_none);
}

} // namespace zorva::game::gui
