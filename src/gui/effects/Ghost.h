// One idle ghost of the wrong-click penalty: it flies round the edges of a quad over the heads-up
// display at its speed, rests a random while at each corner, and draws its picture's current
// frame where it is. The display's ghost driver keeps one per ghost the player's progress holds
// and speeds them up while the player keeps clicking wrongly; the desktop takes one away when
// a penalty fires and hands it to the ghost penalty renderer, which sets it up anew over the
// scene, lets it fade in, and has it vanish once the player has beaten it.
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Vector2.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo
namespace zorva::lumo {
class AnimationSpot;
}

namespace zorva::game::gui {

class GameDesktop;

class Ghost {
public:
    // The desktop outlives the ghost.
    Ghost(GameDesktop& desktop, float scale_time);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // The flight quad is p0, p1, p2 and p0 + p2 - p1; the ghost starts at p0. The picture's
    // frames play over the animation time, looping.
    void set_path(std::shared_ptr<Lumo::Image> picture, float animation_time,
                  const math::Vector2<float>& p0, const math::Vector2<float>& p1,
                  const math::Vector2<float>& p2);
    // The quad of the box's corners from its top-left, clockwise, drawn in by half a cel so that
    // the picture stays inside; the ghost fades in anew from its appearance 0 and shows at full
    // alpha again.
    void set_image_in_box(std::shared_ptr<Lumo::Image> picture, float animation_time,
                          const math::Box2<float>& box);
    // Pixels per second; the rest at each corner is drawn from the range.
    void set_motion(float speed, float wait_min, float wait_max, int count);
    // The speed alone; a rest under way ends.
    void set_speed(float speed);
    // The ripple of the penalty ghost; so far only kept.
    void set_wave(bool on) { m_wave = on; }
    // From now on its alpha falls to 0 over "game/@ghost_disappearing_time" seconds.
    void vanish() { m_vanishing = true; }
    // Any level but 0 makes it fly at (level + 1) times its speed without resting; 0 brings
    // its speed and its rests back.
    void set_error_level(float level);
    // Seconds: the flight, the fade-in and the fade-out.
    void update(float dt);
    // The current frame centred on the ghost's place, at its appearance times its alpha.
    void draw(Lumo::Graphics& g);
    // Without a picture, or once it has vanished.
    bool is_finished() const;

    // Pixels per second now.
    float speed() const;
    // Whether it rests at the corners now.
    bool rests() const { return m_error_level == 0.0f; }
    bool resting() const { return m_rest_left > 0.0f; }
    float error_level() const { return m_error_level; }
    const math::Vector2<float>& place() const { return m_place; }
    int motion_count() const { return m_count; }
    const std::shared_ptr<Lumo::Image>& image() const { return m_picture; }
    // 0 to 1 over the second after the set-up in a box; 1 for a ghost never set up so.
    float appearance() const { return m_appearance; }
    // 255 until it vanishes, then down to 0.
    float alpha() const { return m_alpha; }
    bool vanishing() const { return m_vanishing; }
    bool wave() const { return m_wave; }

private:
    GameDesktop* m_desktop; // not owned
    float m_scale_time;     // of its appearance
    std::shared_ptr<Lumo::Image> m_picture;
    std::unique_ptr<lumo::AnimationSpot> m_spot; // plays the picture's frames
    math::Vector2<float> m_corners[4];
    int m_target = 1; // the corner it flies to
    math::Vector2<float> m_place;
    float m_speed = 0.0f; // when no error drives it
    float m_wait_min = 0.0f;
    float m_wait_max = 0.0f;
    int m_count = 0;
    float m_error_level = 0.0f; // as the driver gave it last
    float m_rest_left = 0.0f;   // seconds still to rest at the corner
    float m_appearance = 1.0f;
    float m_alpha = 255.0f;
    bool m_vanishing = false;
    bool m_wave = false;
};

} // namespace zorva::game::gui
