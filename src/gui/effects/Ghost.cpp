#include "gui/effects/Ghost.h"

#include "framework/graphics/images/Image.h"
#include "lib/random/random_float.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/spots/AnimationSpot.h"

#include <algorithm>
#include <cmath>

namespace zorva::game::gui {

namespace {

lumo::ConfigValueReadOnly<float> g_ghost_disappearing_time("game/@ghost_disappearing_time", 1.0f);

// Seconds of the fade-in after a set-up in a box.
constexpr float k_ghost_appearance_time = 1.0f;

} // namespace

Ghost::Ghost(GameDesktop& desktop, float scale_time)
    : m_desktop(&desktop), m_scale_time(scale_time),
      m_spot(std::make_unique<lumo::AnimationSpot>()) {}

Ghost::~Ghost() = default;

void Ghost::set_path(std::shared_ptr<Lumo::Image> picture, float animation_time,
                     const math::Vector2<float>& p0, const math::Vector2<float>& p1,
                     const math::Vector2<float>& p2) {
    m_picture = std::move(picture);
    m_corners[0] = p0;
    m_corners[1] = p1;
    m_corners[2] = p2;
    m_corners[3] = p0 + p2 - p1;
    m_place = p0;
    m_target = 1;
    if (m_picture) {
        m_spot->set_animation(m_picture.get());
        m_spot->set_play_time(animation_time);
        m_spot->set_loop(true);
        m_spot->reset();
    }
}

void Ghost::set_image_in_box(std::shared_ptr<Lumo::Image> picture, float animation_time,
                             const math::Box2<float>& box) {
    // The centre keeps half a cel from the edges, so the whole picture stays in the box.
    const float half_width = picture ? static_cast<float>(picture->get_cel_width()) / 2.0f : 0.0f;
    const float half_height = picture ? static_cast<float>(picture->get_cel_height()) / 2.0f : 0.0f;
    const float centre_x = (box.left + box.right) / 2.0f;
    const float centre_y = (box.top + box.bottom) / 2.0f;
    const float left = std::min(box.left + half_width, centre_x);
    const float right = std::max(box.right - half_width, centre_x);
    const float top = std::min(box.top + half_height, centre_y);
    const float bottom = std::max(box.bottom - half_height, centre_y);
    set_path(std::move(picture), animation_time, {left, top}, {right, top}, {right, bottom});
    m_appearance = 0.0f;
    m_alpha = 255.0f;
    m_vanishing = false;
}

void Ghost::set_speed(float speed) {
    m_speed = speed;
    m_rest_left = 0.0f;
}

void Ghost::set_motion(float speed, float wait_min, float wait_max, int count) {
    m_speed = speed;
    m_wait_min = wait_min;
    m_wait_max = wait_max;
    m_count = count;
}

void Ghost::set_error_level(float level) {
    m_error_level = level;
    if (!rests())
        m_rest_left = 0.0f;
}

float Ghost::speed() const {
    return rests() ? m_speed : (m_error_level + 1.0f) * m_speed;
}

bool Ghost::is_finished() const {
    return !m_picture || (m_vanishing && m_alpha <= 0.0f);
}

void Ghost::update(float dt) {
    m_spot->update(dt);
    m_appearance = std::min(1.0f, m_appearance + dt / k_ghost_appearance_time);
    if (m_vanishing) {
        // A fade time of 0 or below vanishes at once rather than dividing by it.
        const float fade = g_ghost_disappearing_time.value();
        m_alpha = fade > 0.0f ? std::max(0.0f, m_alpha - dt * 255.0f / fade) : 0.0f;
    }
    float time = dt;
    // A handful of corners at most per step: a ghost never loops on a quad without size.
    for (int corners = 0; corners < 4 && time > 0.0f; ++corners) {
        if (m_rest_left > 0.0f) {
            const float rest = std::fmin(m_rest_left, time);
            m_rest_left -= rest;
            time -= rest;
            if (time <= 0.0f)
                break;
        }
        const math::Vector2<float> to = m_corners[m_target];
        const math::Vector2<float> way = to - m_place;
        const float distance = std::sqrt(way.x * way.x + way.y * way.y);
        const float reach = speed() * time;
        if (reach < distance) {
            m_place = m_place + way * (reach / distance);
            return;
        }
        m_place = to;
        time -= speed() > 0.0f ? distance / speed() : time;
        m_target = (m_target + 1) % 4;
        if (rests())
            m_rest_left = random_float(m_wait_min, m_wait_max);
    }
}

void Ghost::draw(Lumo::Graphics& g) {
    if (!m_picture)
        return;
    const float half_width = static_cast<float>(m_picture->get_cel_width()) / 2.0f;
    const float half_height = static_cast<float>(m_picture->get_cel_height()) / 2.0f;
    m_spot->set_position_f({m_place.x - half_width, m_place.y - half_height});
    m_spot->set_alpha(m_appearance * m_alpha / 255.0f);
    m_spot->draw(g);
}

} // namespace zorva::game::gui
