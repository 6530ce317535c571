// A ghost of the wrong-click penalty: an animated picture that wanders over a parallelogram along
// smooth random paths at its speed, rests a random while between paths, flies faster without
// rests while kicked, grows or shrinks smoothly to a new picture's size, ripples in a horizontal
// wave and fades out. The display's ghost driver keeps one per ghost the player's progress holds
// and kicks them while the player keeps clicking wrongly; the desktop takes one away when a
// penalty fires and hands it to the ghost penalty renderer, which gives it the big picture over
// the scene (the ghost grows to it and then says so with game action 13) and has it vanish once
// the player has beaten it.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Vector2.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::game::gui {

class GameDesktop;
class RegionPath;

class Ghost {
public:
    // The desktop outlives the ghost; its game time is the ghost's clock. A new picture's size
    // is reached over the scale time.
    Ghost(GameDesktop& desktop, float scale_time);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // The picture and the region p0, p1, p2, p0 + p2 - p1. The frames play looped over the
    // animation time from a random start. After an earlier picture the ghost keeps its apparent
    // size and grows or shrinks to the new one's; the first picture places it at a random point
    // of the region. The path starts anew from where the ghost is.
    void set_path(std::shared_ptr<Lumo::Image> picture, float animation_time,
                  const math::Vector2<float>& p0, const math::Vector2<float>& p1,
                  const math::Vector2<float>& p2);
    // The picture fitted into the box first (to half the box each way when a cel does not fit
    // inside it), then set_path over the box's corners from its top-left, clockwise.
    void set_image_in_box(std::shared_ptr<Lumo::Image> picture, float animation_time,
                          const math::Box2<float>& box);
    // Pixels per second, the range of the rests between paths and the points of a path; a rest
    // under way ends.
    void set_motion(float speed, float wait_min, float wait_max, int count);
    // The speed alone; a rest under way ends.
    void set_speed(float speed);
    // The ripple; switched on, it reads "menu/game/interface/fouls/ghost_big/wave" of the
    // language skin and starts at phase 0.
    void set_wave(bool on);
    // From now on its alpha falls to 0 over "game/@ghost_disappearing_time" seconds.
    void vanish() { m_vanishing = true; }
    // The kick: any level but 0 makes it fly at (level + 1) times its speed without resting; 0
    // brings its speed and its rests back. A rest under way ends.
    void set_error_level(float level);
    // Seconds: the flight or the rest, the growth, the frames, the ripple and the fade.
    void update(float dt);
    // Centred on its place at its scale. The ripple and the fade show only where the display
    // renders with 3-D acceleration; otherwise the frame is drawn plainly.
    void draw(Lumo::Graphics& g);
    // Without a picture, or once its alpha is 0.
    bool is_finished() const;

    // Pixels per second now.
    float speed() const { return m_speed; }
    // Whether it rests between paths now.
    bool rests() const { return m_wait_max > 0.0f; }
    // A rest has begun and the next update ends it or keeps it.
    bool resting() const;
    float error_level() const { return m_error_level; }
    const math::Vector2<float>& place() const;
    int motion_count() const { return m_count; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_picture; }
    // The drawing scale: below or above 1 while it grows or shrinks to its picture's size.
    float scale() const { return m_scale; }
    // How far the growth to the picture's size has come, 0 to 1; 1 when there is none.
    float appearance() const;
    // 255 until it vanishes, then down to 0.
    float alpha() const { return m_alpha; }
    bool vanishing() const { return m_vanishing; }
    bool wave() const { return m_wave; }
    const RegionPath& path() const { return *m_path; }

private:
    void build_path_();
    void end_rest_();
    // The current cel at the scale: the picture itself at scale 1 with a single frame.
    Lumo::Image* drawing_image_();

    GameDesktop* m_desktop; // not owned
    float m_scale_time;
    bool m_placement = true; // the next picture places the ghost at random
    std::shared_ptr<Lumo::Image> m_picture;
    std::unique_ptr<lumo::AnimationSpot> m_spot; // plays the picture's frames
    std::unique_ptr<RegionPath> m_path;          // the region and the flight along it
    float m_scale = 1.0f;
    float m_scale_from = 1.0f; // where the growth began
    float m_scale_speed = 0.0f;
    float m_speed = 0.0f;      // now
    float m_base_speed = 0.0f; // without a kick
    float m_wait_min = 0.0f;   // the rest's range now
    float m_wait_max = 0.0f;
    float m_base_wait_min = 0.0f; // without a kick
    float m_base_wait_max = 0.0f;
    float m_rest_start = 0.0f; // game seconds; +infinity while no rest runs
    float m_rest_end = 0.0f;
    int m_count = 0;            // points per path
    float m_error_level = 0.0f; // the kick
    bool m_wave = false;
    int m_wave_rows = 1; // per strip
    float m_wave_speed = 0.0f;
    float m_wave_amplitude = 0.0f; // pixels at scale 1
    float m_wave_stretching = 0.0f;
    float m_wave_phase = 0.0f;
    bool m_vanishing = false;
    float m_alpha = 255.0f;
    std::shared_ptr<Lumo::MemoryImage> m_scaled; // the current cel at the scale, kept a frame
    int m_scaled_frame = -1;
    float m_scaled_scale = 0.0f;
};

} // namespace zorva::game::gui
