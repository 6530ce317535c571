// One playing instance of a shared a3d animation: its play time, its place on the screen, its
// colour and the sounds it started. Screens and drawers make one per animation they show, call
// update once per step and draw once per frame; buttons ask it for the pixel under the cursor.
// What the instance asks of the animation itself (its length, its pixel at a point and its
// drawing) goes through one replaceable set of functions, AnimationPlayback below.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class RTImage;
} // namespace Lumo

namespace zorva::lumo::a3d {

class Animation;

class AnimationRender {
public:
    // No animation, time 0, position (0, 0), opaque white.
    AnimationRender();
    // Fades out the sounds it started.
    ~AnimationRender();
    // A copy would stop the same sound instances twice.
    AnimationRender(const AnimationRender&) = delete;
    AnimationRender& operator=(const AnimationRender&) = delete;

    // Only replaces the animation: the sounds already started go on.
    void set_animation(std::shared_ptr<Animation> animation) { m_animation = std::move(animation); }
    const std::shared_ptr<Animation>& animation() const { return m_animation; }
    bool has_animation() const { return m_animation != nullptr; }

    // Advances the time (it is never wrapped) and starts and stops the sounds whose times the
    // step passed; a cyclic animation's sounds repeat with its length.
    void update(float dt);
    // Jumps to the time; the sounds started before stop, and those that play at the time start
    // there, fading in.
    void set_time(float time);
    float time() const { return m_time; }
    // The animation's length in seconds; 0 without one.
    float length() const;
    // Without an animation, or once the time is past the length.
    bool finished() const;
    // Stops every sound started here, fading it out or at once, and forgets them.
    void stop_sounds(bool fade);

    void set_color(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
        m_color = Lumo::Color(red, green, blue, alpha);
    }
    const Lumo::Color& color() const { return m_color; }
    void set_position(float x, float y) { m_position = {x, y}; }
    math::Point2<float> position() const { return m_position; }

    // The placement: the animation's origin moved to the position.
    math::Matrix4 get_transformation() const;
    // The animation at the time, placement and colour; nothing without one.
    void draw(Lumo::Graphics& graphics);
    // The 0xAARRGGBB colour drawn at the point, relative to the position, at the time (alpha 0
    // where nothing is drawn); 0 without an animation.
    std::uint32_t pixel(math::Point2<std::int32_t> point) const;

private:
    struct PlayingSound;
    void start_sounds_in_(float from, float to, float second_from, float second_to);

    float m_time = 0;
    math::Point2<float> m_position;
    Lumo::Color m_color{255, 255, 255, 255};
    std::shared_ptr<Animation> m_animation;
    std::vector<PlayingSound> m_playing; // sounds this instance started
};

// What a playing instance asks of its animation. Each member may be empty: the length is then
// 0, the pixel 0, and nothing is drawn. Tests put a test animation of their own behind it.
struct AnimationPlayback {
    std::function<float(const Animation& animation)> length;
    // The point is in the animation's own coordinates.
    std::function<std::uint32_t(const Animation& animation, math::Point2<float> point, float time)>
        pixel;
    std::function<void(const Animation& animation, Lumo::Graphics& graphics,
                       const math::Matrix4& placement, float time, const Lumo::Color& color)>
        draw;
};
// Answers the set installed before.
AnimationPlayback set_animation_playback(AnimationPlayback playback);

// The render target the pixel tests draw into, shared by every animation; made by its first
// user.
std::shared_ptr<Lumo::RTImage>& pixel_test_target();
// Empties that holder when it holds a target; the application's destructor calls it while the
// renderer still exists.
void release_pixel_test_target();

} // namespace zorva::lumo::a3d
