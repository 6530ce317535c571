// A frame animation flown along a ballistic path for a fixed time: the star sprites of the
// effect emitters and the other short sparkles of the level. It needs no desktop; an effect
// renderer that batches its spots as particles asks is_drawable instead of calling draw.
#pragma once

#include "gui/renderers/BasicRenderer.h"
#include "lumo/spots/AnimationSpot.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <memory>

namespace Lumo {
class Image;
}

namespace zorva::game::gui {

class SpotRenderer : public BasicRenderer {
public:
    // Times in seconds; the animation starts at start_time and the renderer finishes after
    // end_time - start_time of updates, never when looped. The image is kept for the spot.
    SpotRenderer(std::shared_ptr<Lumo::Image> image, const math::Point2<float>& position,
                 float rotation, const math::Vector2<float>& velocity,
                 const math::Vector2<float>& acceleration, float start_time, float end_time,
                 float play_time, bool additive, std::int32_t layer_, std::int32_t order_,
                 bool looped, bool always_drawn);
    ~SpotRenderer() override;

    bool is_finished() override;
    // Nothing without 3-D acceleration unless always drawn.
    void draw(Lumo::Graphics& g) override;
    void draw_under(Lumo::Graphics& g) override;
    void update(float dt) override;

    bool is_drawable() const;
    // Carried along with a moving object.
    void move_by(const math::Vector2<float>& offset);
    void set_scale(float scale);

    const lumo::AnimationSpot& spot() const { return m_spot; }
    lumo::AnimationSpot& spot() { return m_spot; }
    const math::Point2<float>& position() const { return m_position; }
    const math::Vector2<float>& velocity() const { return m_velocity; }
    double life_left() const { return m_life_left; }

private:
    // The spot's top-left at the centre less the half size, truncated toward zero.
    void place_spot_();

    std::shared_ptr<Lumo::Image> m_image; // the animation the spot plays
    lumo::AnimationSpot m_spot;
    math::Point2<float> m_position;      // the spot's centre on screen
    math::Point2<float> m_half_size;     // half the animation's cel, fixed at construction
    math::Vector2<float> m_velocity;     // pixels per second
    math::Vector2<float> m_acceleration; // pixels per second squared
    // Seconds; infinite when looped. Double, so that frame steps of a float length add up to
    // the end time rather than stop a rounding short of it.
    double m_life_left;
    bool m_always_drawn; // drawn without 3-D acceleration too
};

} // namespace zorva::game::gui
