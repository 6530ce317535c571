// One playing instance of a shared a3d animation: its play time, its place on the screen
// (position, uniform scale, horizontal mirror), its colour and drawing options, and the sounds it
// started. Screens and drawers make one per animation they show, call update once per step and
// draw once per frame; buttons ask it for the pixel under the cursor.
#pragma once

#include "framework/graphics/drawing/Color.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
class MemoryImage;
} // namespace Lumo

namespace zorva::lumo::a3d {

class Animation;

class AnimationRender {
public:
    // No animation, time 0, position (0, 0), scale 1, opaque white, each material's draw mode,
    // every chunk.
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
    // step passed; a cyclic animation's sounds repeat with its length. Sounds that finished are
    // forgotten.
    void update(float dt);
    // Jumps to the time; the sounds started before stop at once, and those that play at the time
    // start there, fading in.
    void set_time(float time);
    float time() const { return m_time; }
    // The animation's length in seconds; 0 without one.
    float length() const;
    // Without an animation, or once the time is past the length.
    bool finished() const;
    bool is_animated() const;
    // Stops every sound started here, fading it out or at once, and forgets them.
    void stop_sounds(bool fade);
    // The sounds started here and not yet forgotten.
    std::size_t playing_count() const;

    void set_color(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
        m_color = Lumo::Color(red, green, blue, alpha);
    }
    const Lumo::Color& color() const { return m_color; }
    void set_position(float x, float y) { m_position = {x, y}; }
    void set_position_point(const math::Point2<float>& point) { m_position = point; }
    math::Point2<float> position() const { return m_position; }
    float scale() const { return m_scale; }
    void set_scale(float scale) { m_scale = scale; }
    // Mirrors the animation horizontally about its origin.
    void set_mirror(bool mirror) { m_mirror = mirror; }
    // -1 draws each material in its own mode.
    void set_draw_mode(std::int32_t mode) { m_draw_mode = mode; }
    std::int32_t draw_mode() const { return m_draw_mode; }
    // A draw mode for the draws to come that outranks the draw mode (pixel tests set it for one
    // draw and restore it); -1 leaves the choice to the draw mode.
    void set_blend_mode(std::int32_t mode) { m_blend_mode = mode; }
    std::int32_t blend_mode() const { return m_blend_mode; }
    // -1 draws every chunk, a draw mode only the materials of that mode.
    std::int32_t material_filter() const { return m_filter; }
    void set_material_filter(std::int32_t filter) { m_filter = filter; }

    // Scaled (and mirrored) about the origin, then moved to the position.
    math::Matrix4 get_transformation() const;
    // The animation at the time, placement and colour; nothing without one.
    void draw(Lumo::Graphics& graphics);
    // The screen box of the drawn animation at the time; (0, 0, 0, 0) without one or when
    // nothing of it shows.
    math::Box2<float> out_box() const;
    // The 0xAARRGGBB colour drawn at the point, relative to the position, at the time (alpha 0
    // where nothing is drawn); 0 without an animation or at a scale of 0 or less.
    std::uint32_t pixel(math::Point2<std::int32_t> point) const;

private:
    struct PlayingSound;
    // The sounds whose start lies in either window; the entries whose stop does stop.
    void start_sounds_in_(float from, float to, float second_from, float second_to);
    void stop_sounds_in_(float from, float to, float second_from, float second_to);

    float m_time = 0;
    math::Point2<float> m_position;
    float m_scale = 1.0f;
    Lumo::Color m_color{255, 255, 255, 255};
    bool m_mirror = false;
    std::shared_ptr<Animation> m_animation;
    std::int32_t m_draw_mode = -1;  // the override of the materials' own modes
    std::int32_t m_blend_mode = -1; // outranks m_draw_mode while not -1
    std::int32_t m_filter = -1;
    std::vector<PlayingSound> m_playing; // sounds this instance started
};

// What the playing instances do with sounds. The default plays them through the application's
// sound helpers; tests install one that records.
class PlaybackSounds {
public:
    virtual ~PlaybackSounds() = default;
    // The new instance of a loaded sound; 0 when none could be made.
    virtual int play(int sound_id, bool looped);
    virtual void stop(int instance);
    virtual void set_position(int instance, float seconds);
    virtual void fade_in(int instance, double speed);
    // Released once silent.
    virtual void fade_out(int instance, double speed);
    // In seconds.
    virtual double length(int sound_id);
    virtual bool is_playing(int instance);
};
// Null restores the default; answers the one installed before (null for the default).
PlaybackSounds* set_playback_sounds(PlaybackSounds* sounds);

// The 2 x 2 image the pixel tests draw into, shared by every animation; made by its first user.
std::shared_ptr<Lumo::MemoryImage>& pixel_test_target();
// Empties that holder when it holds an image; the application's destructor calls it while the
// image services still exist.
void release_pixel_test_target();

} // namespace zorva::lumo::a3d
