/*
 * Moves, scales, ripples and fades one ghost picture. Setting a picture gives the region path its
 * area and works out the scale that hides the change of size; each update then flies along the
 * path or waits out a rest, and brings the scale to 1, the ripple's phase and the alpha forward.
 * Drawing only reads that state, apart from a cached scaled cel. Whether a rest runs is held in
 * the rest's start time alone, so every change of motion ends a rest by resetting it.
 */
#include "gui/effects/Ghost.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/Rect.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/effects/RegionPath.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "lib/drawing/image_helpers.h"
#include "lib/random/random_float.h"
#include "logic/actions/action_kinds.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/AnimationSpot.h"
#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<float> g_ghost_disappearing_time("game/@ghost_disappearing_time", 1.0f);

constexpr const char* k_ghost_wave_path = "menu/game/interface/fouls/ghost_big/wave";
// All of them must be there before set_wave reads the first one.
constexpr const char* const k_ghost_wave_keys[] = {"segment_height", "wave_speed",
                                                   "wave_amplitude_max", "wave_stretching"};
constexpr float k_ghost_rand_max = 32767.0f;
// Stands for no rest: game time never reaches infinity, so the test for a running rest in update
// fails by itself.
constexpr float k_no_rest = std::numeric_limits<float>::infinity();

float cel_area(const Lumo::Image& image) {
    return static_cast<float>(image.get_cel_width()) * static_cast<float>(image.get_cel_height());
}

math::Vector2<float> cel_size(const Lumo::Image* image) {
    if (!image)
        return {};
    return {static_cast<float>(image->get_cel_width()),
            static_cast<float>(image->get_cel_height())};
}

// The part of the picture drawn stretched into a new transparent picture of the size; the
// blitters read memory pictures only, so any other form is copied first.
std::shared_ptr<Lumo::MemoryImage> stretched(Lumo::Image& picture, const Lumo::Rect& part,
                                             int width, int height) {
    auto result = std::make_shared<Lumo::MemoryImage>();
    result->Create(width, height);
    // Declared outside the branch because source points into it until the drawing below is done.
    std::shared_ptr<Lumo::MemoryImage> copy;
    Lumo::Image* source = &picture;
    if (!dynamic_cast<Lumo::MemoryImage*>(source)) {
        copy = lib::copy_to_memory_image(source);
        source = copy.get();
    }
    Lumo::Graphics g(result.get());
    g.draw_image_stretched_part(source, Lumo::Rect(0, 0, width, height), part);
    return result;
}

} // namespace

Ghost::Ghost(GameDesktop& desktop, float scale_time)
    : m_desktop(&desktop), m_scale_time(scale_time),
      m_spot(std::make_unique<lumo::AnimationSpot>()),
      // The ghost measures its paths by its own rule; the region path's step is not used.
      m_path(std::make_unique<RegionPath>(0.0f)) {}

Ghost::~Ghost() = default;

void Ghost::set_path(std::shared_ptr<Lumo::Image> picture, float animation_time,
                     const math::Vector2<float>& p0, const math::Vector2<float>& p1,
                     const math::Vector2<float>& p2) {
    m_scale = 1.0f;
    m_scale_speed = 0.0f;
    if (m_picture && picture && cel_area(*picture) > 0.0f) {
        // Taken before m_picture is replaced, as it needs both pictures. Equal drawn areas hide
        // the switch: from a 50x50 cel to a 100x100 one the scale starts at sqrt(2500 / 10000) =
        // 0.5, and with a scale time of 2 seconds it grows by 0.25 per second.
        m_scale = std::sqrt(cel_area(*m_picture) / cel_area(*picture));
        // Without a scale time the next update brings the new size at once.
        m_scale_speed = m_scale_time > 0.0f ? (1.0f - m_scale) / m_scale_time : 0.0f;
    }
    m_scale_from = m_scale;
    m_picture = std::move(picture);
    // The cache is keyed by frame and scale only, so a cel of the earlier picture could pass for
    // one of the new picture if it stayed.
    m_scaled.reset();
    if (m_picture) {
        m_spot->set_animation(m_picture.get());
        m_spot->set_play_time(animation_time);
        m_spot->set_loop(true);
        m_spot->reset();
        m_spot->set_time(static_cast<float>(win::rand()) / k_ghost_rand_max * animation_time);
    }
    m_path->set_region(p0, p1, p2);
    // Only the first call places the ghost; later pictures take over where it is now.
    if (m_placement) {
        m_placement = false;
        m_path->set_start(m_path->random_point(cel_size(m_picture.get())));
    }
    m_path->set_motion(m_speed, m_count);
}

void Ghost::set_image_in_box(std::shared_ptr<Lumo::Image> picture, float animation_time,
                             const math::Box2<float>& box) {
    const float box_width = box.right - box.left;
    const float box_height = box.bottom - box.top;
    if (picture && picture->get_cel_width() > 0 && picture->get_cel_height() > 0) {
        const auto cel_width = static_cast<float>(picture->get_cel_width());
        const auto cel_height = static_cast<float>(picture->get_cel_height());
        // The cel must be smaller than the box both ways; an equal side already counts as not
        // fitting. So k is never above 0.5: a single cel of 400x200 in a box of 400x300 gives
        // min(200 / 400, 150 / 200) = 0.5 and becomes 200x100.
        if (!(box_width > cel_width && box_height > cel_height)) {
            const float k = std::min(box_width * 0.5f / cel_width, box_height * 0.5f / cel_height);
            const int width =
                static_cast<int>(std::floor(k * static_cast<float>(picture->get_width())));
            const int height =
                static_cast<int>(std::floor(k * static_cast<float>(picture->get_height()) + 0.5f));
            // A box of no size leaves no picture to draw.
            picture = width > 0 && height > 0
                          ? stretched(*picture,
                                      Lumo::Rect(0, 0, picture->get_width(), picture->get_height()),
                                      width, height)
                          : nullptr;
        }
    }
    // Three corners are enough: the fourth, p0 + p2 - p1, comes out as left and bottom.
    set_path(std::move(picture), animation_time, {box.left, box.top}, {box.right, box.top},
             {box.right, box.bottom});
}

void Ghost::set_wave(bool on) {
    m_wave = on;
    if (!on)
        return;
    lumo::Skin& skin = lumo::skin();
    for (const char* key : k_ghost_wave_keys)
        if (!skin.attribute_exist(k_ghost_wave_path, key)) {
            // A skin without its ripple keeps the ghost plain rather than failing the penalty.
            log_error.message("The ghost's wave lacks ")
                << k_ghost_wave_path << "/@" << key << "; the ghost flies without it" << std::endl;
            m_wave = false;
            return;
        }
    const int rows = skin.int_value(k_ghost_wave_path, "segment_height");
    // Strips of no rows would never reach the bottom of the picture.
    m_wave_rows = std::max(1, rows);
    m_wave_speed = skin.float_value(k_ghost_wave_path, "wave_speed");
    m_wave_amplitude = skin.float_value(k_ghost_wave_path, "wave_amplitude_max");
    m_wave_stretching = skin.float_value(k_ghost_wave_path, "wave_stretching");
    m_wave_phase = 0.0f;
}

void Ghost::end_rest_() {
    m_rest_start = k_no_rest;
}

void Ghost::set_motion(float speed, float wait_min, float wait_max, int count) {
    // The base values are what set_error_level(0) returns to, so they are written together with
    // the ones in force.
    m_base_speed = m_speed = speed;
    m_base_wait_min = m_wait_min = wait_min;
    m_base_wait_max = m_wait_max = wait_max;
    m_count = count;
    m_path->set_motion(speed, count);
    end_rest_();
}

void Ghost::set_speed(float speed) {
    // The flight's step is worked out from m_speed in each update, so the new speed counts from
    // the next one on.
    m_base_speed = m_speed = speed;
    end_rest_();
}

void Ghost::set_error_level(float level) {
    m_error_level = level;
    if (level != 0.0f) {
        // Reckoned from the base speed, so repeated kicks do not add up: at a base of 100, level 2
        // gives 300 however often it is set.
        m_speed = (level + 1.0f) * m_base_speed;
        m_wait_min = m_wait_max = 0.0f;
    } else {
        m_speed = m_base_speed;
        m_wait_min = m_base_wait_min;
        m_wait_max = m_base_wait_max;
    }
    end_rest_();
}

bool Ghost::resting() const {
    // An exact comparison holds because end_rest_ stores this very value.
    return m_rest_start != k_no_rest;
}

const math::Vector2<float>& Ghost::place() const {
    return m_path->position();
}

float Ghost::appearance() const {
    // Also keeps the division below from a zero divisor. The formula serves both directions: from
    // 0.5 a scale of 0.75 gives 0.5, and so does 1.5 on the way down from 2.
    if (m_scale == 1.0f || m_scale_from == 1.0f)
        return 1.0f;
    return std::clamp((m_scale - m_scale_from) / (1.0f - m_scale_from), 0.0f, 1.0f);
}

bool Ghost::is_finished() const {
    return !m_picture || m_alpha <= 0.0f;
}

void Ghost::build_path_() {
    const float step = static_cast<float>(m_desktop->screen_system_of().step_ms()) / 1000.0f;
    m_path->build_for(cel_size(m_picture.get()), step);
}

void Ghost::update(float dt) {
    const float now = m_desktop->game_time();
    // A rest that is over only builds the next path here; the flight goes on with the next update.
    if (m_rest_start <= now) {
        if (m_rest_end <= now) {
            end_rest_();
            build_path_();
        }
    } else {
        const float step = m_speed * dt;
        if (m_path->empty())
            build_path_();
        // The path ends when this step would reach its end: at 296 of 300, a speed of 100 and a dt
        // of 0.05 give a step of 5, and 301 is past it. The step is still taken below, even when a
        // rest has just begun.
        if (m_path->length() <= m_path->path_time() + step) {
            if (m_wait_max > 0.0f) {
                m_rest_start = now;
                m_rest_end = now + random_float(m_wait_min, m_wait_max);
            } else {
                build_path_();
            }
        }
        m_path->advance(step);
    }

    // Snaps to exactly 1 once the rest of the way is no longer than one step, since drawing_image_
    // and appearance compare with 1 exactly. The action goes out once per growth, and not at all
    // when the scale was 1 from the start.
    if (std::abs(m_scale - 1.0f) <= std::abs(dt * m_scale_speed) || !(m_scale_time > 0.0f)) {
        if (m_scale != 1.0f)
            m_desktop->send_game_action(logic::k_ghost_grown);
        m_scale = 1.0f;
    } else {
        m_scale += dt * m_scale_speed;
    }
    m_spot->update(dt);
    m_wave_phase += dt * m_wave_speed;
    if (m_vanishing) {
        // A fade time of 0 or below vanishes at once rather than dividing by it.
        const float fade = g_ghost_disappearing_time.value();
        // Spread evenly over the fade time: with 2 seconds and a dt of 0.04, each update takes off
        // 5.1.
        m_alpha = fade > 0.0f ? std::max(0.0f, m_alpha - dt * 255.0f / fade) : 0.0f;
    }
}

Lumo::Image* Ghost::drawing_image_() {
    // A picture of several frames is cut even at scale 1, because the callers draw from the image
    // returned as a single cel. The pointer stays owned by the ghost and holds until the next cut
    // or picture.
    if (m_scale == 1.0f && m_spot->frame_count() <= 1)
        return m_picture.get();
    const int frame = m_spot->current_frame();
    if (!m_scaled || m_scaled_frame != frame || m_scaled_scale != m_scale) {
        const Lumo::Rect& part = m_spot->source_rect();
        const int width =
            static_cast<int>(std::floor(static_cast<float>(part.m_width) * m_scale + 0.5f));
        const int height =
            static_cast<int>(std::floor(static_cast<float>(part.m_height) * m_scale + 0.5f));
        // A cel that rounds to no size cannot be made; draw then leaves the frame out.
        if (width <= 0 || height <= 0)
            return nullptr;
        m_scaled = stretched(*m_picture, part, width, height);
        m_scaled_frame = frame;
        m_scaled_scale = m_scale;
    }
    return m_scaled.get();
}

void Ghost::draw(Lumo::Graphics& g) {
    if (!m_picture)
        return;
    const math::Vector2<float>& at = m_path->position();
    // The display's own state, not the configuration: a fallback to software draws plainly.
    const bool accelerated = is_3d_accelerated();
    // Only the ripple and the fade need the cut cel; otherwise the spot draws its frame itself
    // below.
    if (accelerated && (m_wave || m_alpha != 255.0f)) {
        Lumo::Image* image = drawing_image_();
        if (!image)
            return;
        const auto width = static_cast<float>(image->get_width());
        const auto height = static_cast<float>(image->get_height());
        const int alpha = static_cast<int>(m_alpha);
        if (!m_wave) {
            lib::draw_image_with_alpha(
                g, image, math::Point2<float>{at.x - width / 2.0f, at.y - height / 2.0f}, alpha);
            return;
        }
        // The strips share one whole-pixel top, so that they meet without a seam between them
        // whatever the draw does with a row's fraction.
        const float top = std::floor(at.y - height / 2.0f);
        for (int row = 0; row < image->get_height(); row += m_wave_rows) {
            // The last strip is cut to the rows left: a height of 50 in strips of 16 ends with one
            // of 2.
            const int rows = std::min(m_wave_rows, image->get_height() - row);
            // Dividing the row by the scale and multiplying the amplitude by it makes the ripple
            // grow with the picture: row 50 at scale 0.5 has the phase of row 100 at scale 1, and
            // an amplitude of 8 shifts by at most 4 pixels.
            const float shift =
                std::sin(m_wave_phase + static_cast<float>(row) * m_wave_stretching / m_scale) *
                m_wave_amplitude * m_scale;
            lib::draw_image_part_with_alpha(
                g, image,
                math::Point2<float>{at.x - width / 2.0f + shift, top + static_cast<float>(row)},
                Lumo::Rect(0, row, image->get_width(), rows), alpha);
        }
        return;
    }
    const math::Vector2<float> size = cel_size(m_picture.get());
    math::Point2<float> corner{at.x - size.x / 2.0f, at.y - size.y / 2.0f};
    // Without acceleration the corner is cut to whole pixels towards zero, so 12.7 becomes 12 and
    // -3.7 becomes -3.
    if (!accelerated)
        corner = {std::trunc(corner.x), std::trunc(corner.y)};
    m_spot->set_scale(m_scale);
    m_spot->set_position_f(corner);
    m_spot->draw(g);
}

} // namespace zorva::game::gui
