// Water out of one open joint while the pipe assembly's test is on: spots at a steady rate (the
// fraction of a spot carried from frame to frame) from random points along the joint, flying
// outward with a random speed and rotation, each living a fixed time. The spot is this
// namespace's SpotRenderer, not the level's. Main thread only.
#pragma once

#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::pipe_move {

class PipeMove;

// An animated image moving with a velocity and an acceleration until its life runs out.
class SpotRenderer {
public:
    SpotRenderer(std::shared_ptr<Lumo::Image> image, const math::Point2<float>& position,
                 float rotation, const math::Point2<float>& velocity,
                 const math::Point2<float>& acceleration, float start_time, float end_time,
                 float play_time, bool additive, bool looped, bool always_draw);
    virtual ~SpotRenderer();
    virtual void update(float dt);
    virtual void draw(Lumo::Graphics& graphics);
    virtual bool is_finished() const { return life <= 0; }

    const lumo::AnimationSpot& spot() const { return m_spot; }

    math::Point2<float> position; // the centre
    math::Point2<float> half_size;
    math::Point2<float> velocity;
    math::Point2<float> acceleration;
    float life = 0; // seconds left
    bool always_draw = false;

private:
    void place_();

    std::shared_ptr<Lumo::Image> m_image;
    lumo::AnimationSpot m_spot;
};

// Renderers that start at given times of the list's own clock; finished ones leave it.
class TimedRenderers {
public:
    struct Entry {
        float start_time = 0;
        std::shared_ptr<SpotRenderer> renderer;
    };
    void add(float start_time, std::shared_ptr<SpotRenderer> renderer);
    void update(float dt);
    void draw(Lumo::Graphics& graphics);
    float clock() const { return m_clock; }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    float m_clock = 0;
};

// An open joint in screen coordinates and the way it faces.
struct LeakData {
    math::Point2<int> first;
    math::Point2<int> second;
    math::Point2<int> direction;
};

class PipeLeak {
public:
    PipeLeak(const LeakData& data, PipeMove& game);
    void update(float dt);
    void draw(Lumo::Graphics& graphics);

    const LeakData& data() const { return m_data; }
    const TimedRenderers& spots() const { return m_spots; }
    float spawn_account() const { return m_spawn_account; }

private:
    PipeMove& m_game;
    LeakData m_data;
    TimedRenderers m_spots;
    float m_spawn_account = 0;
};

} // namespace zorva::pipe_move
