// A flyer that wanders over an area along smooth random curves at a constant speed: the fairy
// flies with one, and a coin asks it for its random landing point. Each curve starts at the
// current point and passes through a few random points of the area; a final curve to a target
// ends the wandering, and the flyer is finished once it has travelled it.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <array>
#include <memory>
#include <vector>

namespace zorva::g {
template <class T>
class CubicInterpolator;
}

namespace zorva::game::gui {

// A parallelogram: the first corner and the ends of its two sides are corners 1 and 3; corner
// 2 lies opposite the first.
struct FlightArea {
    std::array<math::Vector2<float>, 4> corners;
    bool unset = true;
};

class RandomFlight {
public:
    // The step, in seconds, at which the curves are sampled to keep the speed constant.
    explicit RandomFlight(float step = 0.01f);
    ~RandomFlight();
    RandomFlight(const RandomFlight&) = delete;
    RandomFlight& operator=(const RandomFlight&) = delete;

    // The speed factor back to 1 and the path cleared.
    void prepare(float step);
    void set_point(const math::Point2<float>& point);
    // Pixels per second.
    void set_speed(float speed, unsigned points_per_curve);
    void set_speed(float speed);
    // Clears the path.
    void set_area(const math::Box2<float>& box);

    // Moves the point by speed * dt along the path; a wandering flyer draws its next curve when
    // one is used up. A speed of 0 or less keeps the point where it is.
    void update(float dt);
    // The path becomes one curve from the current point ending exactly at the target.
    void fly_to(const math::Point2<float>& target);
    bool is_flying_to_target() const { return m_to_target; }
    // False until a target is set; then true once its curve has been travelled.
    bool is_finished() const;

    const math::Point2<float>& point() const { return m_point; }
    float speed() const { return m_speed; }
    unsigned points_per_curve() const { return m_points_per_curve; }
    const FlightArea& area() const { return m_area; }

    // A point of the area drawn uniformly along each side, the side towards corner 3 first, so
    // far from the edges that a box of the size centred there stays inside; along a side too
    // short for the box, its middle. (0, 0) for an unset area.
    static math::Point2<float> random_point(const FlightArea& area,
                                            const math::Vector2<float>& size);

private:
    // A curve through the keys, timed by their chords at the speed, and its arc lengths.
    void build_curve_(const std::vector<math::Vector2<float>>& points);
    void wander_();
    void clear_curve_();
    void clear_path_();

    // A point of the curve at the sampling step, with the curve's time and the arc length from
    // its start.
    struct Sample {
        float time = 0;
        float length = 0;
        math::Vector2<float> point;
    };

    float m_step;                    // seconds between the samples of a curve
    float m_speed_factor = 1.0f;     // of the curve's clock against the distance
    float m_speed = 0.0f;            // pixels per second
    unsigned m_points_per_curve = 1; // random points of a wandering curve
    FlightArea m_area;
    math::Point2<float> m_point;
    bool m_to_target = false;
    bool m_has_curve = false;                                            // the samples hold a curve
    std::unique_ptr<g::CubicInterpolator<math::Vector2<float>>> m_curve; // kept for its storage
    std::vector<Sample> m_samples; // at least two while there is a curve
    std::size_t m_cursor = 0;      // the last sample passed
    float m_travelled = 0.0f;      // along the current curve
    float m_clock = 0.0f;          // the curve's time at the current point
};

} // namespace zorva::game::gui
