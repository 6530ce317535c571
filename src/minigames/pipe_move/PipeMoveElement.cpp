/*
 * Carries one piece of the pipe through four picture states: loose, sliding into place, in place
 * and sliding off. Welding is a timer on top of these, and m_attached turns true only when it
 * ends, so a piece can sit in place without being welded. A caught piece follows the cursor while
 * update asks the game for a fitting place. The slide, the release and the weld timer then lead to
 * connect, and a long enough pull leads back through a second slide to disconnect. Piece and
 * shadow are two points moved in step, and the gap between them shows whether the piece is raised.
 * The game's settings must exist before a piece is built, since nearly every step reads them.
 */
#include "minigames/pipe_move/PipeMoveElement.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "lib/images/ImagesCache.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/pipe_move/PipeMove.h"
#include "minigames/pipe_move/PipeMoveSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/Box2.h"
#include "zorva/profile/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorva::pipe_move {

namespace {

lumo::ConfigValueReadOnly<bool> g_pipe_element_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_pipe_element_debug_out("debug/@debug_out", false);
lumo::ConfigValueReadOnly<int> g_pipe_element_screen_lx("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> g_pipe_element_screen_ly("screen/@ly", 768);

constexpr int k_cursor_hand = 1, k_cursor_dragging = 2;
// Lowest alpha that counts as part of the piece: a pixel with alpha 9 lets the cursor through, one
// with 10 is a hit.
constexpr std::uint32_t k_alpha_to_hit = 10;

const char k_sound_catch[] = "data//sound//game//PipeMove//element_catch";
const char k_sound_start_attaching[] = "data//sound//game//PipeMove//element_start_attaching";
const char k_sound_attached[] = "data//sound//game//PipeMove//element_attached";
const char k_sound_start_welding[] = "data//sound//game//PipeMove//element_start_welding";
const char k_sound_start_detaching[] = "data//sound//game//PipeMove//element_start_detaching";
const char k_sound_detached[] = "data//sound//game//PipeMove//element_detached";

using PointF = math::Point2<float>;
using PointI = math::Point2<int>;

PointF pipe_to_f_(const PointI& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The cast cuts toward zero, so adding a half first rounds coordinates from zero up to the nearest
// pixel: 10.4 gives 10 and 10.5 gives 11.
PointI pipe_rounded_(const PointF& p) {
    return {static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f)};
}

// The share of a move that keeps the piece's edge inside the limit.
float pipe_share_(float limit, float edge, float shift) {
    ZORVA_EXPECT(shift >= 0);
    if (edge >= limit)
        return 0;
    if (limit >= edge + shift)
        return 1;
    // Reached only when the shift is larger than the room left, so the divisor is above zero. With
    // limit 1024, edge 1000 and shift 40 the share is 24 / 40 = 0.6.
    return (limit - edge) / shift;
}

// Gives the part of delta that the inner span can move without leaving the outer one. A move to
// the left or up is mirrored by negating limit, edge and shift, so one helper serves both ways:
// with external_0 at 0, internal_0 at 30 and delta -50 the share is 30 / 50 = 0.6, a move of -30.
float pipe_fraction_(float external_0, float external_1, float internal_0, float internal_1,
                     float delta) {
    ZORVA_EXPECT(external_0 <= external_1);
    ZORVA_EXPECT(internal_0 <= internal_1);
    if (delta >= 0)
        return pipe_share_(external_1, internal_1, delta);
    return pipe_share_(-external_0, -internal_0, -delta);
}

int pipe_channel_toward_(int value, int target, float step) {
    const float distance = static_cast<float>(target - value);
    // Landing on the target within one step keeps the channel from swinging around it. Farther
    // away, going from 100 to 200 with step 4.25 gives 104, as the fraction is cut off.
    if (std::fabs(distance) <= step)
        return target;
    return static_cast<int>(static_cast<float>(value) + (distance > 0 ? step : -step));
}

// Wraps a still picture as an animation. It must stay visible when stopped, because the picture is
// needed long after the play time is over.
void pipe_spot_image_(lumo::AnimationSpot& spot, Lumo::Image* image) {
    spot.set_animation(image);
    spot.set_play_time(1.0f);
    spot.set_hide_when_stopped(false);
    spot.reset();
}

} // namespace

math::Point2<int> pipe_screen_size() {
    return {g_pipe_element_screen_lx.value(), g_pipe_element_screen_ly.value()};
}

// Remembers the joint by side and index and looks it up again on each update, instead of keeping a
// pointer into the side's vector. The piece it points back to owns it through m_welding_effects.
PipeMoveElement::AttachingEffect::AttachingEffect(PipeMoveElement& element,
                                                  const Connection& connection)
    : m_element(&element), m_side(connection.first.side), m_index(connection.first.index) {
    const PipeMoveSettings& s = *element.m_game.settings();
    m_image = element.m_game.images_cache().load_image(s.attaching_animation_image_path);
    m_spot.set_animation(m_image.get());
    m_spot.set_play_time(s.attaching_animation_play_time);
    m_spot.set_loop(true);
    m_spot.set_hide_when_stopped(false);
}

void PipeMoveElement::AttachingEffect::update(float dt) {
    if (!m_spot.is_playing())
        m_spot.reset();
    const Side& side = m_element->m_sides[static_cast<std::size_t>(m_side)];
    // With an index outside the side's joints the spark keeps its last place and only its
    // animation goes on.
    if (m_index >= 0 && static_cast<std::size_t>(m_index) < side.joints.size()) {
        const Joint& joint = side.joints[static_cast<std::size_t>(m_index)];
        // The spark runs along the joint as the weld proceeds: for a joint from x 10 to x 50 and a
        // progress of 0.25 it is 20 pixels right of the piece's left edge. Half the spot's size is
        // then taken off to center it there.
        const float k = m_element->m_weld_progress;
        const math::Dimensions2<int> size = m_spot.dimensions();
        const PointF at{m_element->m_position.x + static_cast<float>(joint.first.x) +
                            static_cast<float>(joint.second.x - joint.first.x) * k,
                        m_element->m_position.y + static_cast<float>(joint.first.y) +
                            static_cast<float>(joint.second.y - joint.first.y) * k};
        m_spot.set_position_f({at.x - static_cast<float>(size.width) / 2,
                               at.y - static_cast<float>(size.height) / 2});
    }
    m_spot.update(dt);
}

void PipeMoveElement::AttachingEffect::draw(Lumo::Graphics& graphics) {
    m_spot.draw(graphics);
    m_element->m_game.count_welding_effect_drawn();
}

PipeMoveElement::PipeMoveElement(PipeMove& game, std::shared_ptr<Lumo::Image> image,
                                 std::shared_ptr<Lumo::Image> shadow, const PointI& start,
                                 int creation_number)
    : m_game(game), m_image(std::move(image)), m_shadow(std::move(shadow)),
      m_position(pipe_to_f_(start)), m_sort_key(creation_number) {
    const PipeMoveSettings& s = *m_game.settings();
    // A new piece starts loose, so its shadow gets the raised shift, the same one that
    // start_attaching_ later takes away.
    m_shadow_position = {m_position.x + static_cast<float>(s.up_shadow_shift.x),
                         m_position.y + static_cast<float>(s.up_shadow_shift.y)};
    pipe_spot_image_(m_image_spot, m_image.get());
    pipe_spot_image_(m_shadow_spot, m_shadow.get());
    const int w = m_image ? m_image->get_width() : 0;
    const int h = m_image ? m_image->get_height() : 0;
    // The sides are top, left, bottom and right, each with its two end pixels and its outward
    // direction, y growing downward. For a 100 by 60 picture the right side runs from (99, 0) to
    // (99, 59) with direction (1, 0).
    m_sides[0] = {{0, 0}, {w - 1, 0}, {0, -1}, {}};
    m_sides[1] = {{0, 0}, {0, h - 1}, {-1, 0}, {}};
    m_sides[2] = {{0, h - 1}, {w - 1, h - 1}, {0, 1}, {}};
    m_sides[3] = {{w - 1, 0}, {w - 1, h - 1}, {1, 0}, {}};
    // Set directly, so that the piece appears in its color instead of fading to it.
    m_tint = target_tint();
}

PipeMoveElement::~PipeMoveElement() = default;

// Files each joint under the side with exactly the same direction, with no partner yet. The order
// of the data matters, since connections name a joint by side and index. A direction that matches
// no side trips the check and the joint is not stored.
void PipeMoveElement::set_joints(const std::vector<JointData>& joints) {
    for (const JointData& joint : joints) {
        bool success = false;
        for (Side& side : m_sides)
            if (side.direction == joint.direction) {
                side.joints.push_back({joint.first, joint.second, joint.color, {}});
                success = true;
                break;
            }
        ZORVA_EXPECT(success);
    }
}

// Puts the piece straight into the welded state, without slide, sparks or sound. Key 0 is written
// directly, so the game's draw order check does not run here.
void PipeMoveElement::make_fixed(const PointI& place) {
    const PipeMoveSettings& s = *m_game.settings();
    m_sort_key = 0;
    m_fixed = true;
    m_attached = true;
    m_image_state = image_state_attached;
    m_position = pipe_to_f_(place);
    m_shadow_position = {m_position.x + static_cast<float>(s.down_shadow_shift.x),
                         m_position.y + static_cast<float>(s.down_shadow_shift.y)};
    m_tint = target_tint();
}

PointI PipeMoveElement::rounded_position() const {
    return pipe_rounded_(m_position);
}

void PipeMoveElement::set_sort_key(int key) {
    m_sort_key = key;
    m_game.check_draw_order();
}

// A welded piece is only marked here and does not follow the cursor yet; update measures the pull
// from m_grab_point and takes it off later. A loose piece follows at once. A piece that is
// sliding, or in place but not yet welded, is refused.
bool PipeMoveElement::catch_element() {
    if (m_attached) {
        if (m_game.any_element_busy() || m_fixed)
            return false;
        m_catched = true;
        set_sort_key(m_game.max_sort_key() + 1);
        m_grab_point = m_game.mouse_position();
        return true;
    }
    if (m_image_state != image_state_not_attached)
        return false;
    ZORVA_EXPECT(!m_catched);
    if (m_catched)
        return false;
    m_catched = true;
    set_sort_key(m_game.max_sort_key() + 1);
    set_follower_(true);
    m_game.play_sound(k_sound_catch, false);
    return true;
}

// What a release does depends on the state: in place it starts the weld, during the slide in it
// leaves a note to weld on arrival, otherwise the piece stays loose. A welded piece that was
// caught but not pulled off also goes through start_welding again, which brings its sort key back
// down to its neighbor's.
void PipeMoveElement::release_element() {
    if (!m_catched)
        return;
    if (m_image_state == image_state_attached)
        start_welding(m_attach_target);
    else if (m_image_state == image_state_attaching)
        m_weld_on_arrival = true;
    m_catched = false;
    set_follower_(false);
}

void PipeMoveElement::update(float dt) {
    const PipeMoveSettings& s = *m_game.settings();
    switch (m_image_state) {
    case image_state_not_attached:
        // Only a piece in the player's hand looks for a place, so a loose one lying near a fitting
        // joint stays put. When several places fit, the first in the container's order is taken.
        if (m_catched) {
            m_attach_target.connections.clear();
            const AttachResults results =
                m_game.attach_results_for(*this, static_cast<int>(s.attach_radius));
            if (!results.empty())
                start_attaching_({results.begin()->first, results.begin()->second});
        }
        break;
    case image_state_attached:
        if (m_weld_on_arrival) {
            m_weld_on_arrival = false;
            start_welding(m_attach_target);
        } else if (m_catched && !m_fixed) {
            const PointI mouse = m_game.mouse_position();
            const std::int64_t dx = mouse.x - m_grab_point.x, dy = mouse.y - m_grab_point.y;
            const std::int64_t r = s.detach_radius;
            // Comparing squares avoids a root, and 64 bits keep the products from overflowing. The
            // radius itself counts: with radius 40 a pull of (24, 32) gives 576 + 1024 = 1600 and
            // takes the piece off.
            if (dx * dx + dy * dy >= r * r)
                start_detaching_(true);
        }
        break;
    case image_state_attaching:
        if (m_position_mover.finished() && m_shadow_mover.finished()) {
            // Setting the exact target removes the rounding left by the many small steps of the
            // slide.
            m_position = pipe_to_f_(m_attach_target.position);
            // The pull is measured from the cursor's place at arrival, so the distance it went
            // during the slide does not count toward taking the piece off.
            m_grab_point = m_game.mouse_position();
            if (m_weld_on_arrival) {
                m_weld_on_arrival = false;
                start_welding(m_attach_target);
            } else {
                arrived_(m_attach_target);
            }
        }
        break;
    case image_state_detaching:
        if (m_position_mover.finished() && m_shadow_mover.finished())
            detached_(rounded_position());
        break;
    default:
        break;
    }
    if (m_welding) {
        // With an attaching time of 0.5 and a dt of 0.02 each update adds 0.04, about 25 updates
        // for a weld. A time of zero or less finishes it in this update.
        m_weld_progress += s.attaching_time > 0 ? dt / s.attaching_time : 1.0f;
        if (m_weld_progress >= 1) {
            // Also clears m_welding; if that stayed set, the piece would be welded and connected
            // again on the next update.
            drop_effects_();
            welded_(m_attach_target);
        } else {
            for (const std::shared_ptr<AttachingEffect>& effect : m_welding_effects)
                effect->update(dt);
        }
    }
    const Lumo::Color target = target_tint();
    // A channel could cross its whole range in color_change_time, so smaller differences finish
    // sooner: with 0.5 and a dt of 0.02 the step is 10.2. The 256 is more than two channels can
    // differ by, so without a time the tint jumps to its target.
    const float step = s.color_change_time > 0 ? 255.0f * dt / s.color_change_time : 256.0f;
    m_tint.m_alpha = pipe_channel_toward_(m_tint.m_alpha, target.m_alpha, step);
    m_tint.m_red = pipe_channel_toward_(m_tint.m_red, target.m_red, step);
    m_tint.m_green = pipe_channel_toward_(m_tint.m_green, target.m_green, step);
    m_tint.m_blue = pipe_channel_toward_(m_tint.m_blue, target.m_blue, step);
    // The movers run after the state switch, so the end of a slide is acted on in the next update,
    // when the last step has already been applied.
    m_position_mover.update(dt, m_position);
    m_shadow_mover.update(dt, m_shadow_position);
    follow_cursor_();
    // While the water is on, the pieces leave the cursor's picture alone.
    if (m_game.flow_on())
        return;
    if (m_catched)
        m_game.set_cursor(k_cursor_dragging);
    else if (!m_fixed &&
             (m_image_state == image_state_not_attached || m_image_state == image_state_attached) &&
             !m_game.any_element_busy() && m_game.element_under_cursor() == this)
        m_game.set_cursor(k_cursor_hand);
}

void PipeMoveElement::ShiftMover::start(const PointF& vector,
                                        const game::lib::MotionParams& params) {
    last_value = 0;
    direction = vector;
    motion.start(0.0f, 1.0f, params);
}

// Adds only the growth since the last call instead of setting a position, so a slide and the
// cursor can move the same point together, as they do when a piece is pulled off. With direction x
// 40 and a value going from 0.25 to 0.5 it adds 10. scale() reads last_value too.
void PipeMoveElement::ShiftMover::update(float dt, PointF& point) {
    if (finished())
        return;
    motion.update(dt);
    const float value = motion.value();
    point.x += direction.x * (value - last_value);
    point.y += direction.y * (value - last_value);
    last_value = value;
}

void PipeMoveElement::set_follower_(bool active) {
    m_follower_active = active;
    // Taking the cursor's present place keeps the piece from jumping by whatever distance the
    // cursor went while it was not followed.
    m_follower_last = m_game.mouse_position();
}

void PipeMoveElement::follow_cursor_() {
    if (!m_follower_active)
        return;
    const PointI mouse = m_game.mouse_position();
    const math::Box2<float> piece = frame_rect();
    const auto lx = static_cast<float>(g_pipe_element_screen_lx.value());
    const auto ly = static_cast<float>(g_pipe_element_screen_ly.value());
    const auto dx = static_cast<float>(mouse.x - m_follower_last.x);
    const auto dy = static_cast<float>(mouse.y - m_follower_last.y);
    // Each axis is cut on its own, so a piece stopped at the right edge can still slide up and
    // down along it.
    const float mx = dx * pipe_fraction_(0, lx, piece.left, piece.right, dx);
    const float my = dy * pipe_fraction_(0, ly, piece.top, piece.bottom, dy);
    m_position.x += mx;
    m_position.y += my;
    m_shadow_position.x += mx;
    m_shadow_position.y += my;
    // The whole cursor move is used up even when the piece was stopped by the edge. If the cursor
    // goes 50 right and the piece only 20, the piece turns back as soon as the cursor does and
    // stays 30 farther left under it.
    m_follower_last = mouse;
}

// A piece set in place takes the key of the first piece it joins, and keeps its own when there is
// no connection or that piece is gone.
int PipeMoveElement::sort_key_of_second_(const AttachResult& target) const {
    if (target.connections.empty())
        return m_sort_key;
    const std::shared_ptr<PipeMoveElement> second =
        target.connections.front().second.element.lock();
    return second ? second->sort_key() : m_sort_key;
}

void PipeMoveElement::start_attaching_(const AttachResult& target) {
    const PipeMoveSettings& s = *m_game.settings();
    m_attach_target = target;
    ZORVA_EXPECT(m_attached == false);
    m_attached = false;
    m_image_state = image_state_attaching;
    const PointF to = pipe_to_f_(target.position);
    const PointF move{to.x - m_position.x, to.y - m_position.y};
    m_position_mover.start(move, s.shift_mover_params);
    // The shadow also covers the change from the raised to the lowered shift. With up (8, 8), down
    // (2, 2) and a move of (10, 0) it travels (4, -6) and ends 2 pixels off the piece.
    m_shadow_mover.start({move.x + static_cast<float>(s.down_shadow_shift.x - s.up_shadow_shift.x),
                          move.y + static_cast<float>(s.down_shadow_shift.y - s.up_shadow_shift.y)},
                         s.shift_mover_params);
    set_sort_key(sort_key_of_second_(target));
    m_game.play_sound(k_sound_start_attaching, false);
    // The slide alone moves the piece from here, but m_catched stays set, so that a release during
    // it is still noticed.
    m_follower_active = false;
    s.send_action_20();
}

void PipeMoveElement::place_at_(const AttachResult& target) {
    const PipeMoveSettings& s = *m_game.settings();
    m_image_state = image_state_attached;
    set_sort_key(sort_key_of_second_(target));
    m_position = pipe_to_f_(target.position);
    m_shadow_position = {m_position.x + static_cast<float>(s.down_shadow_shift.x),
                         m_position.y + static_cast<float>(s.down_shadow_shift.y)};
}

void PipeMoveElement::arrived_(const AttachResult& target) {
    place_at_(target);
    m_game.play_sound(k_sound_attached, false);
}

void PipeMoveElement::start_welding(const AttachResult& target) {
    // Callers here pass m_attach_target itself, so this may be a self-assignment, with target
    // naming the member for the rest of the call.
    m_attach_target = target;
    place_at_(target);
    m_weld_progress = 0;
    m_welding = true;
    m_game.play_sound(k_sound_start_welding, false);
    m_welding_effects.clear();
    for (const Connection& connection : target.connections)
        m_welding_effects.push_back(std::make_shared<AttachingEffect>(*this, connection));
    // Comes last, so that the game finds this piece already in place and welding.
    m_game.weld_fitting_piece();
}

void PipeMoveElement::welded_(const AttachResult& target) {
    m_attach_target = target;
    // Must be set before connect, so that the game deals with a piece that already counts as
    // welded.
    m_attached = true;
    arrived_(target);
    m_game.connect(*this, target.connections);
}

void PipeMoveElement::drop_effects_() {
    m_welding_effects.clear();
    m_welding = false;
}

// Lifts the piece off its shadow: the shadow moves only by the pull, the piece also by the
// difference of the shifts. With down (2, 2), up (8, 8) and no pull the piece goes (-6, -6), which
// leaves the shadow at the raised shift. The game's links stay until detached_ calls disconnect at
// the end of the slide.
void PipeMoveElement::start_detaching_(bool pulled) {
    const PipeMoveSettings& s = *m_game.settings();
    m_attached = false;
    m_image_state = image_state_detaching;
    PointF d;
    if (pulled) {
        const PointI mouse = m_game.mouse_position();
        d = pipe_to_f_({mouse.x - m_grab_point.x, mouse.y - m_grab_point.y});
    }
    m_position_mover.start({d.x + static_cast<float>(s.down_shadow_shift.x - s.up_shadow_shift.x),
                            d.y + static_cast<float>(s.down_shadow_shift.y - s.up_shadow_shift.y)},
                           s.shift_mover_params);
    m_shadow_mover.start(d, s.shift_mover_params);
    drop_effects_();
    // Following starts together with the slide, so the piece makes up the pull so far and keeps
    // pace with the cursor.
    if (pulled)
        set_follower_(true);
    m_game.play_sound(k_sound_start_detaching, false);
    s.send_action_20();
}

void PipeMoveElement::detached_(const PointI& point) {
    m_attached = false;
    m_image_state = image_state_not_attached;
    set_sort_key(m_game.max_sort_key() + 1);
    m_position = pipe_to_f_(point);
    m_game.play_sound(k_sound_detached, false);
    drop_effects_();
    // Comes last, when this piece already counts as loose and its sparks are gone.
    m_game.disconnect(*this);
}

// Loosens the piece at once, without a slide. The shadow is shifted from where it lies, not set
// from point, so the gap comes out right only when point is the piece's present place and the
// shadow is at its lowered shift.
void PipeMoveElement::fall_off(const PointI& point) {
    const PipeMoveSettings& s = *m_game.settings();
    m_shadow_position.x += static_cast<float>(s.up_shadow_shift.x - s.down_shadow_shift.x);
    m_shadow_position.y += static_cast<float>(s.up_shadow_shift.y - s.down_shadow_shift.y);
    detached_(point);
}

// The color tells which fixed pieces a welded piece is linked to. While either fixed piece does
// not exist, even a welded one gets the color for loose pieces.
Lumo::Color PipeMoveElement::target_tint() const {
    const PipeMoveSettings& s = *m_game.settings();
    const std::shared_ptr<PipeMoveElement> begin = m_game.element_begin().lock();
    const std::shared_ptr<PipeMoveElement> end = m_game.element_end().lock();
    if (!m_attached || !begin || !end)
        return s.not_attached_color;
    const bool with_begin = m_game.are_connected(this, begin.get());
    const bool with_end = m_game.are_connected(this, end.get());
    if (with_begin && with_end)
        return s.connected_with_begin_and_end_color;
    if (with_begin)
        return s.connected_with_begin_color;
    if (with_end)
        return s.connected_with_end_color;
    return s.not_attached_color;
}

// Follows the piece's slide, so size and place change together: with up_scale 1.1 and the slide
// half done the result is 1.05 both ways. A welded piece that is caught stays at 1 until it starts
// to come off.
float PipeMoveElement::scale() const {
    const float up = m_game.settings()->up_scale;
    const float p = m_position_mover.last_value;
    switch (m_image_state) {
    case image_state_not_attached:
        return m_catched ? up : 1.0f;
    case image_state_attaching:
        return up + (1 - up) * p;
    case image_state_detaching:
        return 1 + (up - 1) * p;
    default:
        return 1.0f;
    }
}

// Tests the unscaled picture at its rounded place, so the enlargement of a caught piece plays no
// part. The bounds must be checked before the pixel is read.
bool PipeMoveElement::hit(const PointI& point) const {
    if (!m_image)
        return false;
    const PointI at = rounded_position();
    const int x = point.x - at.x, y = point.y - at.y;
    if (x < 0 || y < 0 || x >= m_image->get_width() || y >= m_image->get_height())
        return false;
    return static_cast<std::uint32_t>(m_image->get_pixel(x, y).m_alpha) >= k_alpha_to_hit;
}

void PipeMoveElement::draw_shadow(Lumo::Graphics& graphics) {
    ProfileScope scope("PipeMoveElement::draw_shadow()");
    if (!m_shadow)
        return;
    m_shadow_spot.set_scale(scale());
    // Slides are drawn at fractions of a pixel to look smooth; at rest whole pixels are used,
    // which match the place that hit() tests.
    if (m_image_state == image_state_attaching || m_image_state == image_state_detaching)
        m_shadow_spot.set_position_f(m_shadow_position);
    else
        m_shadow_spot.set_position(pipe_rounded_(m_shadow_position));
    m_shadow_spot.draw(graphics);
}

void PipeMoveElement::place_image_spot_() {
    m_image_spot.set_scale(scale());
    m_image_spot.set_color(m_tint);
    if (m_image_state == image_state_attaching || m_image_state == image_state_detaching)
        m_image_spot.set_position_f(m_position);
    else
        m_image_spot.set_position(rounded_position());
}

// Places the spot first, since it otherwise still has the position and scale of its last use; that
// is why this cannot be const.
math::Box2<float> PipeMoveElement::frame_rect() {
    place_image_spot_();
    return m_image_spot.frame_rect();
}

void PipeMoveElement::draw(Lumo::Graphics& graphics) {
    ProfileScope scope("PipeMoveElement::draw()");
    {
        ProfileScope image_scope("image draw");
        // The former mode is put back after the picture, so that whatever is drawn next is not
        // affected.
        const bool fast = graphics.get_fast_stretch();
        graphics.set_fast_stretch(false);
        place_image_spot_();
        m_image_spot.draw(graphics);
        graphics.set_fast_stretch(fast);
    }
    if (!g_pipe_element_debug_out.value())
        return;
    ProfileScope debug_scope("debug_out");
    graphics.push_state();
    const math::Box2<float> frame = m_image_spot.frame_rect();
    graphics.set_color(Lumo::Color(255, 255, 255));
    graphics.draw_rect(static_cast<int>(frame.left), static_cast<int>(frame.top),
                       static_cast<int>(frame.right - frame.left),
                       static_cast<int>(frame.bottom - frame.top));
    const PointI at = rounded_position();
    for (const Side& side : m_sides)
        for (const Joint& joint : side.joints) {
            // Red marks a joint without a partner, yellow one whose partner still exists.
            graphics.set_color(joint.partner.element.expired() ? Lumo::Color(255, 0, 0)
                                                               : Lumo::Color(255, 255, 0));
            graphics.draw_line(at.x + joint.first.x, at.y + joint.first.y, at.x + joint.second.x,
                               at.y + joint.second.y);
        }
    graphics.pop_state();
}

// Draws nothing outside a weld, because drop_effects_ empties the list when the weld ends or the
// piece comes off.
void PipeMoveElement::draw_effects(Lumo::Graphics& graphics) {
    for (const std::shared_ptr<AttachingEffect>& effect : m_welding_effects)
        effect->draw(graphics);
}

} // namespace zorva::pipe_move
