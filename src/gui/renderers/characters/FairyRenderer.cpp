/*
 * Moves one sprite along a RandomFlight whose point is the sprite's centre; the halo, the
 * animation, the fade and the click test are all derived from that point. The constructor sets up
 * the flight and the pictures before it subscribes to presses. A flight to a target ends the
 * fairy's stay: either off the screen once the leave time has come, or to the display after a
 * catch. Only the second pays, once, on arrival. Without its picture the fairy counts as finished
 * at once.
 */
#include "gui/renderers/characters/FairyRenderer.h"

#include "Core/session/Session.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "gui/app/random_helpers.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/drawing/skin_faults.h"
#include "gui/level/interface/Interface.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/drawing/image_helpers.h"
#include "lib/random/random_float.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zorva::game::gui {

namespace {

using lumo::ConfigValueReadOnly;

ConfigValueReadOnly<float> g_fairy_disappear_interval_min("fairy/@disappear_interval_min", 20.0f);
ConfigValueReadOnly<float> g_fairy_disappear_interval_max("fairy/@disappear_interval_max", 30.0f);
ConfigValueReadOnly<float> g_fairy_tip_progress_inc("fairy/@tip_progress_inc", 0.25f);
// Declared for the configuration file; the fairy does not read it.
ConfigValueReadOnly<unsigned int> g_fairy_alpha_threshold("fairy/@alpha_threshold", 100u);

constexpr const char* k_fairy_skin = "menu/game/fairy";
constexpr const char* k_fairy_image = "data/gui/images/fairy_hint";
constexpr const char* k_fairy_halo_image = "data/gui/images/fairy_hint_light";
constexpr const char* k_fairy_kill_sound = "data//sound//game//fairy_kill";
constexpr const char* k_fairy_miss_sound = "data//sound//game//fairy_miss";
constexpr std::int32_t k_fairy_additive = 1;

math::Point2<int> truncated_(const math::Point2<float>& point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

} // namespace

FairyRenderer::FairyRenderer(GameDesktop& desktop_)
    : BasicGameRenderer(desktop_, k_layer, k_order),
      m_client(&desktop_.session_of().packet_sender()) {
    // The flight takes its step in seconds: a screen step of 10 ms is passed as 0.01.
    m_flight.prepare(static_cast<float>(desktop_.screen_system_of().step_ms()) / 1000.0f);
    m_leave_time = desktop_.game_time() + random_float(g_fairy_disappear_interval_min.value(),
                                                       g_fairy_disappear_interval_max.value());
    lumo::Skin& skin = lumo::skin_common();
    // A value the skin lacks would raise inside the desktop's update and end the level: the
    // fairy does not come instead.
    bool complete = true;
    // The loop goes on after a fault, so one attempt names each attribute that is missing.
    for (const char* attribute : {"speed_average", "num_points", "animation_num_rows",
                                  "animation_time", "speed_after_click"})
        if (!skin.attribute_exist(k_fairy_skin, attribute)) {
            log_skin_fault_once(desktop_,
                                std::string("FairyRenderer: ") + k_fairy_skin + "/" + attribute);
            complete = false;
        }
    // Leaving here keeps m_image null, which makes is_finished true, and skips the subscriptions,
    // so no click can reach a half-built fairy.
    if (!complete)
        return;
    // Asked before the load, which puts the picture into the cache. The rows are set only on that
    // first load, and before the cel size is read below.
    const bool first_load = !m_images.contains_image(k_fairy_image);
    m_image = m_images.load_image(k_fairy_image);
    if (m_image) {
        if (first_load)
            lib::set_image_rows(m_image.get(), skin.int_value(k_fairy_skin, "animation_num_rows"));
        m_cel = {m_image->get_cel_width(), m_image->get_cel_height()};
    }
    const math::Dimensions2<float> cel(static_cast<float>(m_cel.width),
                                       static_cast<float>(m_cel.height));
    // The cel size is passed so that the starting point can allow for the picture's extent; it is
    // 0 by 0 when the picture is missing.
    m_flight.set_point(random_offscreen_point(cel));
    const math::Box2<int> field = desktop_.playfield_rect();
    // The flight moves the centre, so its area is the field shrunk by half a cel on each side:
    // with a field from 0 to 800 and a cel 100 wide, the centre stays between 50 and 750 and the
    // picture does not cross the edge.
    const int half_w = m_cel.width / 2;
    const int half_h = m_cel.height / 2;
    m_flight.set_area(math::Box2<float>(
        static_cast<float>(field.left + half_w), static_cast<float>(field.top + half_h),
        static_cast<float>(field.right - half_w), static_cast<float>(field.bottom - half_h)));
    // A negative count must be stopped before the cast: -1 would become 4294967295 points where
    // unsigned has 32 bits.
    m_flight.set_speed(
        skin.float_value(k_fairy_skin, "speed_average"),
        static_cast<unsigned>(std::max(0, skin.int_value(k_fairy_skin, "num_points"))));
    m_speed_after_click = skin.float_value(k_fairy_skin, "speed_after_click");
    if (m_image) {
        m_spot.set_animation(m_image.get());
        m_spot.set_loop(true);
        m_spot.set_play_time(skin.float_value(k_fairy_skin, "animation_time"));
        m_spot.reset();
    }
    m_halo = m_images.load_image(k_fairy_halo_image);
    m_client.subscribe(logic::k_scene_press, [this](logic::GameAction&) { on_press_(); });
    m_client.subscribe(logic::k_scene_click_allowed,
                       [this](logic::GameAction& action) { on_consume_(action); });
}

// The reward is never paid here: when the desktop drops its renderers at a level's end, its
// game may be on its way out.
FairyRenderer::~FairyRenderer() = default;

bool FairyRenderer::is_finished() {
    return !m_image || m_flight.is_finished();
}

void FairyRenderer::draw(Lumo::Graphics& g) {
    const int shade = alpha();
    const Lumo::Color color(255, 255, 255, shade);
    if (m_halo) {
        const math::Point2<float> at = position();
        // The mode, the colour and the colouring switch are put back after the halo, since
        // otherwise the fairy and later drawing would inherit the additive mode.
        const std::int32_t saved_mode = g.get_draw_mode();
        const Lumo::Color saved_color = g.get_color();
        const bool saved_colorize = g.get_colorize_images();
        g.set_draw_mode(k_fairy_additive);
        if (shade != 255) {
            g.set_color(color);
            g.set_colorize_images(true);
        }
        // The halo is centred by its own cel size, which need not match the fairy's.
        g.draw_image_f(m_halo.get(), at.x - static_cast<float>(m_halo->get_cel_width()) / 2,
                       at.y - static_cast<float>(m_halo->get_cel_height()) / 2);
        g.set_colorize_images(saved_colorize);
        g.set_color(saved_color);
        g.set_draw_mode(saved_mode);
    }
    m_spot.set_color(color);
    m_spot.draw(g);
}

void FairyRenderer::draw_under(Lumo::Graphics&) {}

void FairyRenderer::update(float dt) {
    // The test for a target keeps a departure from being aimed anew in each update, and keeps a
    // caught fairy on its way to the display when the leave time passes.
    if (desktop->game_time() >= m_leave_time && !m_flight.is_flying_to_target() && m_image)
        m_flight.fly_to(random_offscreen_point(
            {static_cast<float>(m_cel.width), static_cast<float>(m_cel.height)}));
    // The order matters: the flight moves first, the sprite then follows the new point, and the
    // reward check last sees an arrival in the same update. A finished renderer may be dropped
    // afterwards, and the destructor pays nothing.
    m_flight.update(dt);
    m_spot.update(dt);
    const math::Point2<float> at = position();
    // The spot is placed by its top-left corner: a centre at x 200.7 with a cel 64 wide gives 200
    // - 32 = 168.
    m_spot.set_position(
        {static_cast<int>(at.x) - m_cel.width / 2, static_cast<int>(at.y) - m_cel.height / 2});
    reward_on_arrival_();
}

bool FairyRenderer::visible_when_locked() const {
    return true;
}

math::Dimensions2<int> FairyRenderer::image_size() const {
    return m_cel;
}

std::shared_ptr<Lumo::Image> FairyRenderer::light_image() const {
    if (!desktop)
        return nullptr;
    // A picture without width is treated like a missing one, so callers have only null to test
    // for.
    std::shared_ptr<Lumo::Image> image =
        desktop->images_cache().load_image("data/gui/images/fairy_hint_light");
    return image && image->get_width() > 0 ? image : nullptr;
}

math::Point2<float> FairyRenderer::target_point() const {
    const Interface* hud = desktop->interface();
    if (!hud)
        return {};
    const math::Box2<int> box = hud->rect();
    return {static_cast<float>((box.left + box.right) / 2),
            static_cast<float>((box.top + box.bottom) / 2)};
}

int FairyRenderer::alpha() const {
    if (!m_caught)
        return 255;
    const math::Point2<float> at = position();
    const math::Point2<float> target = target_point();
    // The cap keeps the fairy opaque until it is near: 250 pixels away counts as 100 and gives
    // 255, while 40 pixels gives 40 * 255 / 100 = 102.
    const float r = std::min(std::hypot(target.x - at.x, target.y - at.y), k_fade_distance);
    return static_cast<int>(r * 255.0f / k_fade_distance);
}

int FairyRenderer::mouse_distance_() const {
    const math::Point2<int> mouse = mouse_position(*desktop);
    const math::Point2<int> at = truncated_(position());
    const double dx = mouse.x - at.x;
    const double dy = mouse.y - at.y;
    // The truncation favours the player slightly: offsets of 49 and 49 give 69.3, so 69, which is
    // a catch, while 50 and 49 give 70.007, so 70, which is a miss.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// A further press near a caught fairy takes the same path and sends it to the display again;
// m_rewarded is what keeps the payment single.
void FairyRenderer::on_press_() {
    if (mouse_distance_() >= k_catch_distance) {
        lumo::play_sound(k_fairy_miss_sound, false, false);
        return;
    }
    m_caught = true;
    m_flight.set_speed(m_speed_after_click);
    m_flight.fly_to(target_point());
    lumo::play_sound(k_fairy_kill_sound, false, false);
    // Covers a flight that is already over when it is redirected; otherwise the check does nothing
    // until update sees the arrival.
    reward_on_arrival_();
}

// Uses the same distance test as on_press_, so the click that catches the fairy is also the one
// refused to the scene. Farther away the answer is left untouched.
void FairyRenderer::on_consume_(logic::GameAction& action) {
    if (mouse_distance_() >= k_catch_distance)
        return;
    if (auto answer = action.data<logic::GameActionData_Bool>())
        answer->value = false;
}

void FairyRenderer::reward_on_arrival_() {
    if (!m_caught || m_rewarded || !m_flight.is_finished())
        return;
    // Marked before paying, so that nothing set off by the progress change can pay again.
    m_rewarded = true;
    desktop->game().add_tip_progress(g_fairy_tip_progress_inc.value());
}

} // namespace zorva::game::gui
