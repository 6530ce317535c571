/*
 * Turns mouse movement into an angle and a depth of the key and judges them against the current
 * iteration. A grab records where the key was caught; while it is held, update derives the pose
 * from the mouse, confines it and hands it to the rules, which advance the phase or start a foul.
 * A foul plays two motions back to the start pose and resets once they and the door handle are
 * finished. Targets are worked out afresh from the iteration count and the phase, so those two
 * values are the whole progress.
 */
#include "minigames/pick_lock/PickLockKey.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/TexVertex.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/converters/TextParams.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "minigames/pick_lock/PickLock.h"
#include "minigames/pick_lock/PickLockDoorHandle.h"
#include "minigames/pick_lock/PickLockSettings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace zorva::pick_lock {

namespace {

lumo::ConfigValueReadOnly<bool> g_pick_lock_key_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool>
    g_pick_lock_disable_iterations("debug/@pick_lock_disable_iterations", false);

constexpr double k_full_turn = 2 * std::numbers::pi;

float distance_(const math::Point2<float>& a, const math::Point2<float>& b) {
    return std::sqrt((a - b).length_squared());
}

math::Point2<float> direction_(double angle) {
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

std::uint32_t black_(std::uint32_t alpha) {
    return alpha << 24;
}

} // namespace

// fmod keeps the sign of its input, so a negative result is moved up a turn. For a tiny negative
// angle that sum can round to exactly 2π, and the last test turns it into 0 to keep the upper
// bound open.
double wrap_angle(double angle) {
    double wrapped = std::fmod(angle, k_full_turn);
    if (wrapped < 0)
        wrapped += k_full_turn;
    return wrapped >= k_full_turn ? 0 : wrapped;
}

// An interval of 5.5 to 0.5 runs through 0: 6 and 0.2 are inside, 3 is outside. An end of 2π wraps
// to 0, so 0 to 2π is read as the single angle 0.
bool angle_in_interval(double angle, double low, double high) {
    angle = wrap_angle(angle);
    low = wrap_angle(low);
    high = wrap_angle(high);
    return high >= low ? low <= angle && angle <= high : angle >= low || angle <= high;
}

// Takes the smallest of the direct gap and the two ways through 0: for 0.1 and 6.2 the direct gap
// is 6.1, but the way through 0 is about 0.18.
double angle_distance(double a, double b) {
    a = wrap_angle(a);
    b = wrap_angle(b);
    return std::min({std::fabs(a - b), a + (k_full_turn - b), b + (k_full_turn - a)});
}

// The result is signed, to be added to the start: from 6 to 0.5 it is about 0.78, not -5.5. At
// exactly half a turn the direct difference is kept.
double shortest_turn(double from, double to) {
    from = wrap_angle(from);
    to = wrap_angle(to);
    if (std::fabs(from - to) <= std::numbers::pi)
        return to - from;
    return from < to ? to - k_full_turn - from : to + k_full_turn - from;
}

PickLockKey::PickLockKey(PickLock& game) : m_game(game) {
    reset();
    m_image = m_game.load_image(settings_().graphics_dir + "/key");
    ZORVA_EXPECT_MSG(m_image, "m_image");
    // The shadow is made from a copy of the picture in memory; if the copy fails the key is still
    // drawn, only without a shadow.
    if (m_image)
        if (const std::shared_ptr<Lumo::MemoryImage> copy =
                game::lib::copy_to_memory_image(m_image.get()))
            m_shadow_image = game::lib::make_silhouette_image(*copy, 256);
    if (lumo::skin_exists())
        game::lib::apply_text_params(m_hint_text, settings_().action_hint_text);
    m_hint_text.set_align(1);
}

PickLockKey::~PickLockKey() = default;

const PickLockSettings& PickLockKey::settings_() const {
    return m_game.settings();
}

math::Point2<float> PickLockKey::mouse_() const {
    const math::Point2<int> mouse = m_game.mouse_position();
    return {static_cast<float>(mouse.x), static_cast<float>(mouse.y)};
}

std::string PickLockKey::action_name(Action action) {
    if (action == action_rotation)
        return "action_rotation";
    if (action == action_pushing)
        return "action_pushing";
    return {};
}

void PickLockKey::reset() {
    const PickLockSettings& s = settings_();
    m_angle = wrap_angle(s.key_angle_initial);
    m_depth = s.key_depth_initial;
    m_state = state_free;
    m_iterations_passed = 0;
    m_action = action_rotation;
    s.notify_action(m_action);
    update_hint();
}

void PickLockKey::update_hint() {
    const PickLockSettings& s = settings_();
    const std::string name = action_name(m_action);
    m_action_hint_image = m_game.load_image(s.graphics_dir + "/" + name + "_hint");
    ZORVA_EXPECT_MSG(m_action_hint_image, "m_action_hint_image");
    const std::string text_path = s.lang_xml_path + "/" + name;
    m_hint_text.set_text(lumo::skin_exists() && lumo::skin().text_exist(text_path)
                             ? lumo::skin().text(text_path)
                             : std::wstring());
    m_hint_text.set_dimensions({s.action_hint_text.dimensions.x, s.action_hint_text.dimensions.y});
    m_hint_text.fit_to_text();
    m_hint_text.set_visible(true);
    s.send_action_20();
}

float PickLockKey::image_length() const {
    return m_image ? static_cast<float>(m_image->get_height()) : 0.0f;
}

// The length outside the lock is the picture's height less the depth. With a height of 200, a
// depth of 30, angle 0 and the keyhole at (400, 300), the grip is at (570, 300).
math::Point2<float> PickLockKey::grip_end() const {
    const math::Point2<float> keyhole = settings_().keyhole_pos;
    const math::Point2<float> along = direction_(m_angle);
    const float length = image_length() - m_depth;
    return {keyhole.x + along.x * length, keyhole.y + along.y * length};
}

float PickLockKey::target_angle() const {
    const auto& iterations = settings_().pick_iterations;
    return m_iterations_passed < iterations.size() ? iterations[m_iterations_passed].angle_xoy
                                                   : 0.0f;
}

// Iteration depths are increments. From a start depth of 20 with pushes of 15 and 10, the turns
// are due at 20 and 35 and the pushes at 35 and 45.
float PickLockKey::target_depth() const {
    const PickLockSettings& s = settings_();
    if (m_iterations_passed >= s.pick_iterations.size())
        return 0;
    float depth = s.key_depth_initial;
    for (unsigned n = 0; n < m_iterations_passed; ++n)
        depth += s.pick_iterations[n].depth;
    if (m_action == action_pushing)
        depth += s.pick_iterations[m_iterations_passed].depth;
    return depth;
}

void PickLockKey::grab() {
    if (m_state != state_free || !is_under_cursor())
        return;
    m_state = state_held;
    const math::Point2<float> keyhole = settings_().keyhole_pos;
    // Only the part of the catch point across the key is stored; update subtracts it from the
    // mouse, so a key caught off its middle line does not swing to the cursor. With the keyhole at
    // (400, 300), angle 0 and the mouse at (520, 304), the offset is (0, 4).
    const math::Point2<float> s = mouse_() - keyhole;
    const math::Point2<float> d = direction_(m_angle);
    const float along = s.x * d.x + s.y * d.y;
    m_grab_offset = {s.x - d.x * along, s.y - d.y * along};
    // The drag keeps distance plus depth at this sum: a catch at distance 120 and depth 20 gives
    // 140, so at distance 110 the depth is 30.
    m_grab_reference = std::sqrt(s.length_squared()) + m_depth;
}

// A key springing back ignores the release; it becomes free at the end of its return.
void PickLockKey::drop() {
    if (m_state == state_held)
        m_state = state_free;
}

bool PickLockKey::is_under_cursor() const {
    if (!m_image)
        return false;
    const math::Point2<float> a = settings_().keyhole_pos;
    const math::Point2<float> b = grip_end();
    const math::Point2<float> mouse = mouse_();
    const math::Point2<float> ab = b - a;
    const float length_squared = ab.length_squared();
    // A segment of no length keeps t at 0, which avoids the division and leaves the keyhole as the
    // nearest point.
    float t = 0;
    if (length_squared > 0)
        t = std::clamp(((mouse.x - a.x) * ab.x + (mouse.y - a.y) * ab.y) / length_squared, 0.0f,
                       1.0f);
    const math::Point2<float> nearest{a.x + ab.x * t, a.y + ab.y * t};
    const float catch_dist = settings_().key_catch_dist;
    return (mouse - nearest).length_squared() < catch_dist * catch_dist;
}

void PickLockKey::update(float dt) {
    const PickLockSettings& s = settings_();
    if (m_iterations_passed >= s.pick_iterations.size()) {
        m_hint_text.hide();
        m_action_hint_image.reset();
        return;
    }
    if (m_state == state_held) {
        const math::Point2<float> keyhole = s.keyhole_pos;
        const math::Point2<float> mouse = mouse_();
        const math::Point2<float> v = mouse - m_grab_offset - keyhole;
        m_angle = wrap_angle(std::atan2(v.y, v.x));
        m_depth = m_grab_reference - distance_(mouse, keyhole);
        const double low = s.key_angle_interval.x, high = s.key_angle_interval.y;
        // An angle outside the allowed arc goes to the nearer end, the high one on a tie: with 1
        // to 2 allowed, 2.3 becomes 2. This and the depth floor come before the rules, which judge
        // the confined pose.
        if (!angle_in_interval(m_angle, low, high))
            m_angle = wrap_angle(
                angle_distance(m_angle, high) <= angle_distance(m_angle, low) ? high : low);
        if (m_depth < 0)
            m_depth = 0;
        if (!g_pick_lock_disable_iterations.value())
            apply_rules_();
    } else if (m_state == state_returning) {
        m_angle_motion.update(dt);
        m_depth_motion.update(dt);
        // The motion may run below 0 or past 2π, so its value is wrapped before it becomes the
        // angle.
        m_angle = wrap_angle(m_angle_motion.value());
        m_depth = m_depth_motion.value();
        const PickLockDoorHandle* handle = m_game.door_handle();
        // Starting over waits for the handle too, so the next attempt does not begin while it is
        // still falling back.
        if (m_angle_motion.complete() && m_depth_motion.complete() &&
            (!handle || !handle->is_busy())) {
            reset();
            s.notify_foul();
        }
    }
    if (m_state == state_free && is_under_cursor())
        m_game.set_cursor(1);
    else if (m_state == state_held)
        m_game.set_cursor(2);
}

// The designer's angles are compared as they stand: one outside [0, 2π) never matches.
void PickLockKey::apply_rules_() {
    const PickLockSettings& s = settings_();
    const double angle_off = std::fabs(m_angle - static_cast<double>(target_angle()));
    const float depth_off = std::fabs(m_depth - target_depth());
    // While turning, the angle is the goal and the depth must be held; while pushing they change
    // places. Foul is tested before success, so reaching the goal with the other value too far off
    // still fails.
    if (m_action == action_rotation) {
        if (depth_off > s.depth_foul_threshold) {
            foul();
        } else if (angle_off <= s.angle_valid_threshold) {
            // From here target_depth() includes this iteration's push while target_angle() stays,
            // so the angle just reached must now be held. A valid threshold above the foul
            // threshold could make the new phase foul at once.
            m_action = action_pushing;
            m_game.on_success_click();
            s.notify_action(m_action);
            update_hint();
        }
        return;
    }
    if (angle_off > s.angle_foul_threshold) {
        foul();
    } else if (depth_off <= s.depth_valid_threshold) {
        // When another iteration follows, the push just made joins the finished ones and the depth
        // due stays the same for the next turn. After the last push the hint is left for update()
        // to clear.
        ++m_iterations_passed;
        m_action = action_rotation;
        m_game.on_success_click();
        s.notify_action(m_action);
        if (m_iterations_passed < s.pick_iterations.size())
            update_hint();
    }
}

bool PickLockKey::in_warning_zone() const {
    return warning_intensity() > 0;
}

float PickLockKey::warning_intensity() const {
    if (m_state != state_held)
        return 0;
    const PickLockSettings& s = settings_();
    float off = 0, warning = 0, foul = 0;
    if (m_action == action_rotation) {
        off = std::fabs(m_depth - target_depth());
        warning = s.depth_warning_threshold;
        foul = s.depth_foul_threshold;
    } else {
        off = static_cast<float>(std::fabs(m_angle - static_cast<double>(target_angle())));
        warning = s.angle_warning_threshold;
        foul = s.angle_foul_threshold;
    }
    // Both bounds are strict, so a foul threshold at or below the warning one leaves no zone, and
    // the division below never meets a zero or negative span.
    if (!(warning < off && off < foul))
        return 0;
    // Not limited to 1: with thresholds 10 and 20, a deviation of 15 gives 1.5, and the handle's
    // jerk then runs at 2.5 times its plain speed.
    return off / (foul - warning);
}

void PickLockKey::foul() {
    const PickLockSettings& s = settings_();
    m_state = state_returning;
    // The target is the current angle plus the signed turn, left unwrapped so that the motion
    // takes the short way: from 6 to a start of 0.5 it runs to about 6.78. The iteration count
    // stays until reset() ends the return.
    m_angle_motion.start(static_cast<float>(m_angle),
                         static_cast<float>(m_angle + shortest_turn(m_angle, s.key_angle_initial)),
                         s.foul_angle_return_params);
    m_depth_motion.start(m_depth, s.key_depth_initial, s.foul_depth_return_params);
    m_game.on_foul();
}

void PickLockKey::draw(Lumo::Graphics& graphics) {
    if (m_game.is_locked() && m_state == state_held)
        m_state = state_free;
    const PickLockSettings& s = settings_();
    if (m_image) {
        draw_shadow(graphics);
        const float pivot_x = static_cast<float>(m_image->get_width()) / 2;
        // The pivot is the point of the picture lying in the keyhole, the depth above its bottom
        // edge. At angle 3π/2, straight up on the screen, the rotation is a whole turn and the
        // picture stands as stored, grip at the top.
        const float pivot_y = image_length() - m_depth;
        graphics.draw_image_rotated_f(m_image.get(), s.keyhole_pos.x - pivot_x,
                                      s.keyhole_pos.y - pivot_y, -m_angle - std::numbers::pi / 2,
                                      pivot_x, pivot_y);
        if (g_pick_lock_key_cheating.value())
            draw_debug_(graphics);
    }
    if (m_action_hint_image)
        graphics.draw_image(m_action_hint_image.get(), s.action_hint_image_position.x,
                            s.action_hint_image_position.y);
    m_hint_text.draw(graphics);
}

void PickLockKey::draw_debug_(Lumo::Graphics& graphics) const {
    const PickLockSettings& s = settings_();
    const math::Point2<float> keyhole = s.keyhole_pos;
    const math::Point2<float> grip = grip_end();
    const Lumo::Color saved = graphics.get_color();
    graphics.set_color(Lumo::Color(255, 255, 255));
    graphics.draw_line(static_cast<std::int32_t>(keyhole.x), static_cast<std::int32_t>(keyhole.y),
                       static_cast<std::int32_t>(grip.x), static_cast<std::int32_t>(grip.y));
    if (m_iterations_passed < s.pick_iterations.size()) {
        const float length = image_length() - m_depth;
        const auto at = [&](double angle, float distance) {
            const math::Point2<float> d = direction_(angle);
            return math::Point2<float>{keyhole.x + d.x * distance, keyhole.y + d.y * distance};
        };
        const auto angle_arrows = [&](float threshold, const Lumo::Color& colour) {
            graphics.set_color(colour);
            draw_debug_arrow(graphics, keyhole, at(target_angle() + threshold, length));
            draw_debug_arrow(graphics, keyhole, at(target_angle() - threshold, length));
        };
        // Both heads: from the middle out to either end along the key.
        const auto depth_arrow = [&](float threshold, const Lumo::Color& colour) {
            graphics.set_color(colour);
            const float middle = image_length() - target_depth();
            draw_debug_arrow(graphics, at(m_angle, middle), at(m_angle, middle - threshold));
            draw_debug_arrow(graphics, at(m_angle, middle), at(m_angle, middle + threshold));
        };
        // Green marks the goal of the phase; blue and red mark the warning and foul limits of the
        // value to be held.
        if (m_action == action_rotation) {
            angle_arrows(s.angle_valid_threshold, Lumo::Color(0, 255, 0));
            depth_arrow(s.depth_warning_threshold, Lumo::Color(0, 0, 255));
            depth_arrow(s.depth_foul_threshold, Lumo::Color(255, 0, 0));
        } else {
            angle_arrows(s.angle_warning_threshold, Lumo::Color(0, 0, 255));
            angle_arrows(s.angle_foul_threshold, Lumo::Color(255, 0, 0));
            depth_arrow(s.depth_valid_threshold, Lumo::Color(0, 255, 0));
        }
    }
    graphics.set_color(saved);
}

void PickLockKey::draw_shadow(Lumo::Graphics& graphics) {
    if (!m_shadow_image)
        return;
    const PickLockSettings& s = settings_();
    const math::Point2<float> keyhole = s.keyhole_pos;
    const math::Point2<float> grip = grip_end();
    const float length = image_length();
    const float segment = distance_(keyhole, grip);
    ZORVA_EXPECT_MSG(segment <= length, "s.length() <= image_length");
    // A key pushed in to its full length has no segment to cast a shadow, and the direction below
    // would divide by zero.
    if (segment <= 0)
        return;
    const math::Point2<float> d{(grip.x - keyhole.x) / segment, (grip.y - keyhole.y) / segment};
    const math::Point2<float> p{d.y, -d.x};
    const float half = static_cast<float>(m_image->get_width()) / 2;
    const math::Point2<float> across{p.x * half, p.y * half};
    const std::array<math::Point2<float>, 4> corners = {keyhole - across, grip - across,
                                                        grip + across, keyhole + across};
    // Only the part outside the lock casts a shadow: with a depth of 30 out of 200, v runs from 0
    // at the grip to 0.85 at the keyhole.
    const float inner_v = 1 - m_depth / length;
    const std::array<std::array<float, 2>, 4> uv = {{{1, inner_v}, {1, 0}, {0, 0}, {0, inner_v}}};
    const std::array<std::uint32_t, 4> colours = {black_(255), black_(100), black_(100),
                                                  black_(255)};
    std::array<Lumo::TexVertex, 4> vertices;
    for (std::size_t n = 0; n < corners.size(); ++n) {
        // A light along the lock's face casts no shadow this frame.
        const std::optional<math::Point2<float>> shadow =
            s.pick_lock_plane.shadow_point(corners[n]);
        if (!shadow)
            return;
        vertices[n].x = shadow->x;
        vertices[n].y = shadow->y;
        vertices[n].u = uv[n][0];
        vertices[n].v = uv[n][1];
        vertices[n].color = colours[n];
    }
    // q, f, t and f, l, t.
    const std::array<Lumo::TexVertex, 6> triangles = {vertices[0], vertices[1], vertices[3],
                                                      vertices[1], vertices[2], vertices[3]};
    graphics.draw_triangles_tex(m_shadow_image.get(), triangles.data(), 2);
}

} // namespace zorva::pick_lock
