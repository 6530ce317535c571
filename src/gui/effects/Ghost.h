// One idle ghost of the wrong-click penalty: it flies round the edges of a quad over the heads-up
// display at its speed, rests a random while at each corner, and draws its picture's current
// frame where it is. The display's ghost driver keeps one per ghost the player's progress holds
// and speeds them up while the player keeps clicking wrongly; the desktop takes one away when
// a penalty fires.
#pragma once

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
    // Pixels per second; the rest at each corner is drawn from the range.
    void set_motion(float speed, float wait_min, float wait_max, int count);
    // Any level but 0 makes it fly at (level + 1) times its speed without resting; 0 brings
    // its speed and its rests back.
    void set_error_level(float level);
    // Seconds.
    void update(float dt);
    // The current frame centred on the ghost's place.
    void draw(Lumo::Graphics& g);

    // Pixels per second now.
    float speed() const;
    // Whether it rests at the corners now.
    bool rests() const { return m_error_level == 0.0f; }
    bool resting() const { return m_rest_left > 0.0f; }
    float error_level() const { return m_error_level; }
    const math::Vector2<float>& place() const { return m_place; }
    int motion_count() const { return m_count; }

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
};

} // namespace zorva::game::gui
