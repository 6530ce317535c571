/*
 * Simulates and draws a pool of sprites whose live members fill the first m_count slots of a fixed
 * array. Update turns frame time into steps; each step ages the emitter, moves or drops the
 * particles it has, and then emits new ones along the path travelled since the last step. Firing
 * and stopping work through the emitter's age, which decides whether a step emits, while particles
 * already in flight live on unless they are killed explicitly. Drawing only reads the pool.
 */
#include "lumo/effects/ParticleEmitter.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/geometry/DrawTransform.h"
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/ImageServices.h"

#include "platform/crt/stdlib.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace zorva::lumo {

namespace {

float random_float_(float a, float b) {
    // Dividing by 32767, the largest value of the Windows rand, puts both ends within reach. An
    // end b below a works too, as for a size that shrinks.
    return a + static_cast<float>(win::rand() / 32767.0) * (b - a);
}

// Truncated toward zero; a value a broken description drives out of range is held at the ends.
int truncated_(float value) {
    // Only NaN differs from itself; converting it, or a value out of range, to int would be
    // undefined.
    if (!(value == value))
        return 0;
    // The largest int rounds up to 2147483648 as a float, which no longer fits, so equality must
    // be caught as well.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

float fast_inverse_sqrt(float x) {
    const std::int32_t i = 0x5F3759DF - (std::bit_cast<std::int32_t>(x) >> 1);
    // For x = 0 this is a huge but finite number, so step_ gets a zero direction, not NaN, for a
    // particle exactly on the emitter.
    const float y = std::bit_cast<float>(i);
    return y * (1.5f - 0.4999f * x * y * y);
}

void ParticleBounds::include(float x, float y) {
    if (empty) {
        left = right = x;
        top = bottom = y;
        empty = false;
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

bool ParticleBounds::contains(float x, float y) const {
    // Left and top belong to the box, right and bottom do not, so a box around a single point
    // contains nothing.
    return left <= x && x < right && top <= y && y < bottom;
}

bool ParticleBounds::overlaps(const ParticleBounds& other) const {
    // Compares twice the distance of the centres with the sum of the widths, then of the heights.
    // Boxes that only touch do not overlap: 0 to 2 and 2 to 4 give 4 < 4.
    return std::fabs((left + right) - (other.left + other.right)) <
               (right - left) + (other.right - other.left) &&
           std::fabs((top + bottom) - (other.top + other.bottom)) <
               (bottom - top) + (other.bottom - other.top);
}

ParticleEmitter::ParticleEmitter(const char* path, Lumo::Image* image, float frames_per_second) {
    read_particle_info(path, m_info);
    // Set after the read, which clears the whole record, image included.
    m_info.image = image;
    reset_(frames_per_second);
}

ParticleEmitter::ParticleEmitter(const ParticleInfo* info, float frames_per_second)
    : m_info(*info) {
    reset_(frames_per_second);
}

void ParticleEmitter::reset_(float frames_per_second) {
    m_additive.on = false;
    // 50 frames per second give a step of 0.02 seconds; 0 selects the variable step.
    m_step = frames_per_second != 0 ? 1.0f / frames_per_second : 0.0f;
    m_step_time = 0;
    m_age = k_stopped;
    m_emission_rest = 0;
    m_previous_position = m_position = m_draw_offset = {0, 0};
    m_count = 0;
    m_bounds = ParticleBounds{};
    m_track_bounds = false;
    m_particles.fill(Particle{});
}

void ParticleEmitter::update(float dt) {
    if (m_step == 0) {
        step_(dt);
        return;
    }
    m_step_time += dt;
    if (m_step_time < m_step)
        return;
    step_(m_step);
    // With a step of 0.02, a dt of 0.05 runs one step and leaves about 0.01 towards the next.
    while (m_step_time >= m_step)
        m_step_time -= m_step;
}

// The order counts: the emitter's age is settled first, so the step that reaches the lifetime
// emits nothing, and particles are emitted last, so new ones are first moved in the following
// step.
void ParticleEmitter::step_(float t) {
    // An endless emitter runs at age -1 and so never reaches its lifetime.
    if (m_age >= 0) {
        m_age += t;
        if (!(m_info.lifetime > m_age))
            m_age = k_stopped;
    }
    if (m_track_bounds)
        m_bounds = ParticleBounds{};
    for (int i = 0; i < m_count;) {
        Particle& p = m_particles[static_cast<std::size_t>(i)];
        p.age += t;
        if (!(p.life > p.age)) {
            --m_count;
            // The last live particle fills the gap and i stays put, so the moved one still gets
            // its turn in this step. The pool therefore keeps no order.
            p = m_particles[static_cast<std::size_t>(m_count)];
            continue;
        }
        float rx = p.x - m_position.x;
        float ry = p.y - m_position.y;
        const float inverse = fast_inverse_sqrt(rx * rx + ry * ry);
        rx *= inverse;
        ry *= inverse;
        // The tangential direction is the radial one turned by a right angle, (rx, ry) to (-ry,
        // rx).
        const float ax = rx * p.radial_accel - ry * p.tangential_accel;
        const float ay = ry * p.radial_accel + rx * p.tangential_accel;
        p.vx += ax * t;
        p.vy += ay * t;
        p.vy += p.gravity * t;
        // Velocity is added whole, not times t, so the pace on screen depends on how many steps
        // run.
        p.x += p.vx;
        p.y += p.vy;
        p.spin += p.spin_delta * t;
        p.size += p.size_delta * t;
        p.red += p.red_delta * t;
        p.green += p.green_delta * t;
        p.blue += p.blue_delta * t;
        p.alpha += p.alpha_delta * t;
        if (m_track_bounds)
            m_bounds.include(p.x, p.y);
        ++i;
    }
    if (m_age != k_stopped) {
        // At 30 particles a second and a step of 0.02, each step adds 0.6: the first emits none
        // and carries 0.6, the second reaches 1.2, emits one and carries 0.2.
        const float e = static_cast<float>(m_info.emission) * t + m_emission_rest;
        const float whole = std::trunc(e);
        m_emission_rest = e - whole;
        // A description's absurd rate is still held at the pool's size.
        const int n = whole > k_max_particles ? k_max_particles
                      : whole > 0             ? static_cast<int>(whole)
                                              : 0;
        // What finds no room in a full pool is dropped, not carried over.
        for (int k = 0; k < n && m_count < k_max_particles; ++k)
            emit_one_();
    }
    m_previous_position = m_position;
}

// Writes the first free slot, so the caller must make sure that m_count is below the pool's size.
void ParticleEmitter::emit_one_() {
    const ParticleInfo& in = m_info;
    Particle& p = m_particles[static_cast<std::size_t>(m_count)];
    p.age = 0;
    p.life = random_float_(in.particle_life_min, in.particle_life_max);
    // A random point on the path since the last step keeps a fast emitter from leaving clumps.
    const float along = random_float_(0, 1);
    p.x = m_previous_position.x + (m_position.x - m_previous_position.x) * along;
    p.y = m_previous_position.y + (m_position.y - m_previous_position.y) * along;
    p.x += random_float_(-2, 2);
    p.y += random_float_(-2, 2);
    float angle =
        in.direction - std::numbers::pi_v<float> / 2 + random_float_(0, in.spread) - in.spread / 2;
    // Cancels that quarter turn and adds the angle back towards the previous position: an emitter
    // moving right sends direction 0 to the left, behind it.
    if (in.relative)
        angle += std::numbers::pi_v<float> / 2 + std::atan2(m_previous_position.y - m_position.y,
                                                            m_previous_position.x - m_position.x);
    const float speed = random_float_(in.speed_min, in.speed_max);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.gravity = random_float_(in.gravity_min, in.gravity_max);
    p.radial_accel = random_float_(in.radial_accel_min, in.radial_accel_max);
    p.tangential_accel = random_float_(in.tangential_accel_min, in.tangential_accel_max);
    p.size =
        random_float_(in.size_start, in.size_start + (in.size_end - in.size_start) * in.size_var);
    // Aimed so that each particle reaches the end size when its life ends, wherever it began. With
    // sizes 1 to 3 and a variation of 0.5 it begins between 1 and 2; one that begins at 2 and
    // lives 4 seconds gains 0.25 a second.
    p.size_delta = (in.size_end - p.size) / p.life;
    p.spin =
        random_float_(in.spin_start, in.spin_start + (in.spin_end - in.spin_start) * in.spin_var);
    p.spin_delta = (in.spin_end - p.spin) / p.life;
    float* channels[3] = {&p.red, &p.green, &p.blue};
    float* deltas[3] = {&p.red_delta, &p.green_delta, &p.blue_delta};
    for (int c = 0; c < 3; ++c) {
        const float start = in.color_start[c];
        const float end = in.color_end[c];
        *channels[c] = random_float_(start, start + (end - start) * in.color_var);
        *deltas[c] = (end - *channels[c]) / p.life;
    }
    p.alpha =
        random_float_(in.color_start[3],
                      in.color_start[3] + (in.color_end[3] - in.color_start[3]) * in.alpha_var);
    p.alpha_delta = (in.color_end[3] - p.alpha) / p.life;
    if (m_track_bounds)
        m_bounds.include(p.x, p.y);
    ++m_count;
}

void ParticleEmitter::draw(Lumo::Graphics& g) {
    Lumo::Image* image = m_info.image;
    if (!image)
        return;
    const std::int32_t saved_mode = g.get_draw_mode();
    // Only normal and additive are exchanged; any other mode the caller has set stays in force.
    if (m_additive.on && saved_mode == Lumo::GraphicsState::k_normal)
        g.set_draw_mode(Lumo::GraphicsState::k_additive);
    else if (!m_additive.on && saved_mode == Lumo::GraphicsState::k_additive)
        g.set_draw_mode(Lumo::GraphicsState::k_normal);
    const bool saved_colorize = g.get_colorize_images();
    const Lumo::Color saved_color = g.get_color();
    g.set_colorize_images(true);
    const bool accelerated = Lumo::image_services().is_3d_accelerated();
    const float h = image->get_width() * 0.5f;
    for (int i = 0; i < m_count; ++i) {
        const Particle& p = m_particles[static_cast<std::size_t>(i)];
        g.set_color(Lumo::Color(truncated_(p.red * 255), truncated_(p.green * 255),
                                truncated_(p.blue * 255), truncated_(p.alpha * 255)));
        // The spin is a rate that itself changes, multiplied by the whole age instead of summed
        // step by step.
        const float rotation = p.spin * p.age;
        if (accelerated) {
            Lumo::DrawTransform transform;
            transform.rotate(rotation);
            transform.scale(p.size, p.size);
            g.draw_image_transform(image, transform, p.x + m_draw_offset.x, p.y + m_draw_offset.y);
        } else {
            g.draw_image_rotated(image, truncated_(p.x + m_draw_offset.x - h),
                                 truncated_(p.y + m_draw_offset.y - h), rotation, truncated_(h),
                                 truncated_(h));
        }
    }
    g.set_color(saved_color);
    g.set_colorize_images(saved_colorize);
    g.set_draw_mode(saved_mode);
}

void ParticleEmitter::fire_at(float x, float y) {
    // Must come before the move: once stopped, move_to also sets the previous position to the
    // target, so the first particles are not strewn from the old place.
    stop(false);
    move_to(x, y, false);
    fire();
}

void ParticleEmitter::fire() {
    // Particles still in flight and the carried fraction are kept.
    m_age = m_info.lifetime == k_endless ? k_endless : 0.0f;
    m_step_time = 0;
}

void ParticleEmitter::stop(bool kill_particles) {
    m_age = k_stopped;
    if (kill_particles) {
        m_count = 0;
        m_bounds = ParticleBounds{};
    }
}

void ParticleEmitter::move_to(float x, float y, bool move_particles) {
    if (move_particles) {
        const float dx = x - m_position.x;
        const float dy = y - m_position.y;
        for (int i = 0; i < m_count; ++i) {
            m_particles[static_cast<std::size_t>(i)].x += dx;
            m_particles[static_cast<std::size_t>(i)].y += dy;
        }
        // Both ends of the path shift alike, so the jump itself strews no particles.
        m_previous_position.x += dx;
        m_previous_position.y += dy;
    } else {
        m_previous_position = m_age != k_stopped ? m_position : math::Point2<float>(x, y);
    }
    m_position = {x, y};
}

// Speaks of the emitter, not its particles: a finite one past its lifetime answers false while its
// last particles still fly.
bool ParticleEmitter::is_alive() const {
    return m_info.lifetime == k_endless || m_age != k_stopped;
}
} // namespace zorva::lumo
