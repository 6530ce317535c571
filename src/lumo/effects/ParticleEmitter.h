// A two-dimensional particle emitter: a point, which may move, spawning up to 500 sprite
// particles with randomised life, direction, speed, accelerations, size, spin and colour, moving
// them every step and drawing them with one image. A plain value type: its pool is a fixed array
// inside it, it owns no memory and copies byte for byte. Randomness comes from win::rand.
#pragma once

#include "lumo/effects/ParticleInfo.h"
#include "zorva/math/Point2.h"

#include <array>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::lumo {

struct Particle {
    float x = 0, y = 0;
    float vx = 0, vy = 0; // distance per step
    float gravity = 0;
    float radial_accel = 0;
    float tangential_accel = 0;
    float spin = 0;
    float spin_delta = 0; // per second
    float size = 0;
    float size_delta = 0;                                                  // per second
    float red = 0, green = 0, blue = 0, alpha = 0;                         // 0 to 1
    float red_delta = 0, green_delta = 0, blue_delta = 0, alpha_delta = 0; // per second
    float age = 0;                                                         // seconds
    float life = 0;
};

// The box around the live particles, kept only while tracking is on.
struct ParticleBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;

    // An empty box becomes the point.
    void include(float x, float y);
    bool contains(float x, float y) const;
    bool overlaps(const ParticleBounds& other) const;
};

class ParticleEmitter {
public:
    static constexpr int k_max_particles = 500;
    static constexpr float k_stopped = -2.0f; // age of a stopped emitter
    static constexpr float k_endless = -1.0f; // lifetime (and age) of an endless one

    // The stored description, not scaled; an unreadable file leaves the emitter empty and
    // stopped with a description of zeros.
    ParticleEmitter(const char* path, Lumo::Image* image, float frames_per_second);
    ParticleEmitter(const ParticleInfo* info, float frames_per_second);
    // A copy takes everything but the additive flag, which starts false.

    // One step of dt with a variable step; with a fixed one at most one step per call, the
    // whole steps beyond it dropped.
    void update(float dt);
    // Additive while the additive flag is set; the graphics' state is restored afterwards.
    void draw(Lumo::Graphics& g);
    // Stops without killing, moves there without moving the particles, fires.
    void fire_at(float x, float y);
    void fire();
    void stop(bool kill_particles);
    // With move_particles the live particles travel along; otherwise the next step's particles
    // are spread along the path from the previous position.
    void move_to(float x, float y, bool move_particles);
    bool is_alive() const;

    const ParticleInfo& info() const { return m_info; }
    bool additive() const { return m_additive.on; }
    void set_additive(bool additive) { m_additive.on = additive; }
    float age() const { return m_age; }
    float emission_rest() const { return m_emission_rest; }
    const math::Point2<float>& position() const { return m_position; }
    const math::Point2<float>& previous_position() const { return m_previous_position; }
    void set_draw_offset(const math::Point2<float>& offset) { m_draw_offset = offset; }
    int count() const { return m_count; }
    const Particle& particle(int index) const {
        return m_particles[static_cast<std::size_t>(index)];
    }
    const ParticleBounds& bounds() const { return m_bounds; }
    void set_track_bounds(bool track) { m_track_bounds = track; }

private:
    // A flag that every copy starts without.
    struct UncopiedFlag {
        bool on = false;
        UncopiedFlag() = default;
        UncopiedFlag(const UncopiedFlag&) {}
        UncopiedFlag& operator=(const UncopiedFlag&) {
            on = false;
            return *this;
        }
    };

    void reset_(float frames_per_second);
    void step_(float t);
    void emit_one_();

    ParticleInfo m_info;
    UncopiedFlag m_additive; // draw in additive mode
    float m_step = 0;        // fixed step in seconds; 0 for a variable step
    float m_step_time = 0;   // gathered towards the next fixed step
    float m_age = k_stopped;
    float m_emission_rest = 0; // the fraction of a particle carried to the next step
    math::Point2<float> m_previous_position;
    math::Point2<float> m_position;
    math::Point2<float> m_draw_offset; // added to every particle when drawn
    int m_count = 0;                   // live particles, the first of the pool
    ParticleBounds m_bounds;
    bool m_track_bounds = false;
    std::array<Particle, k_max_particles> m_particles;
};

// 1 / sqrt(x) by the bit trick, one Newton step.
float fast_inverse_sqrt(float x);

} // namespace zorva::lumo
