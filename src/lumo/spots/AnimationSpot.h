// A spot that plays a flip-book animation: one image whose frames the skin's frame data
// describe. The play time runs in whole milliseconds, advanced by update; the frame for the time
// is drawn at the spot's position, the top-left corner of the animation's canvas. It loops or
// stops at the end, plays backward, tints, draws additively, mirrors left to right, and draws at
// a float position, rotated and scaled about the canvas centre or through any 4x4 matrix.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/geometry/Rect.h"
#include "lumo/spots/BasicSpot.h"
#include "zorva/math/Matrix4.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
}

namespace zorva::lumo {

class AnimationData;

class AnimationSpot : public BasicSpot {
public:
    AnimationSpot();
    ~AnimationSpot() override;

    // Takes the frames from the language skin and the canvas size as the spot's; the times and
    // the play state stay, so set the play time after the animation.
    void set_animation(Lumo::Image* image);
    Lumo::Image* animation() const;
    bool has_animation() const;
    const std::shared_ptr<AnimationData>& data() const;

    // Seconds, kept as whole milliseconds.
    void set_play_time(float seconds);
    float play_time() const;
    // Resolved at once while playing: past the end of the play direction it wraps or stops.
    void set_time(float seconds);
    float time() const;

    // Plays from the start (with an animation).
    void reset();
    // Finished, resting at time 0.
    void stop();
    void pause();
    void resume();
    bool is_playing() const;

    void set_loop(bool loop);
    bool loop() const;
    // 0 forward, 1 backward.
    void set_direction(int direction);
    int direction() const;
    void set_mirror(bool mirror);
    bool mirror() const;
    void set_additive(bool additive);
    bool additive() const;
    // A finished spot is not drawn unless this is false (it then shows frame 0).
    void set_hide_when_stopped(bool hide);

    // Opaque white draws untinted.
    void set_color(const Lumo::Color& color);
    const Lumo::Color& color() const;
    // 0 to 1, clamped.
    void set_alpha(float alpha);
    float alpha() const;

    // The whole part becomes the position, the rest a fraction that set_position clears.
    void set_position_f(const math::Point2<float>& position);
    math::Point2<float> position_f() const;
    // Radians, about the canvas centre.
    void set_rotation(float rotation);
    float rotation() const;
    void set_scale(float scale);
    float scale() const;
    // Applied after the spot's own placement.
    void set_matrix(const math::Matrix4& matrix);
    const math::Matrix4& matrix() const;

    int frame_count() const;
    int current_frame() const;
    const Lumo::Rect& source_rect() const;
    // Where the current frame lands on screen, through every transform.
    math::Box2<float> frame_rect() const;

    // Position, animation, "play_time" (required), "loop" and "additive" of the skin path;
    // the skin's errors pass through.
    void load_from_skin(const std::string& path);

    // The animation, play time, loop, direction, mirror and additive flags, colour and alpha,
    // position, scale and rotation of the other spot; the time and the play state stay.
    void copy_from(const AnimationSpot& other);

    // Appended to the spot's operations: a stopped copy at time 0 with the same animation,
    // timing and placement; white with the same alpha, not mirrored.
    virtual std::unique_ptr<AnimationSpot> clone() const;

protected:
    void on_draw(Lumo::Graphics& g) override;
    bool on_update(float dt) override;
    void on_position_changed() override;

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::lumo
