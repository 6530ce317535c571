// The key of the lock picking: caught near its segment and dragged, it turns with the mouse's
// direction round the keyhole and goes in or out with its distance. Each iteration asks for a
// turn, then a push; the thresholds of the settings decide success, warning and foul, and a foul
// springs the key back to its start and the picking to the first iteration.
#pragma once

#include "lib/motion/Motion1D.h"
#include "lumo/spots/TextSpot.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
class MemoryImage;
} // namespace Lumo

namespace zorva::pick_lock {

class PickLock;
class PickLockSettings;

class PickLockKey {
public:
    enum Action { action_rotation = 0, action_pushing = 1 };
    enum State { state_free = 0, state_held = 1, state_returning = 2 };

    // Resets, then loads the key's picture and makes its shadow.
    explicit PickLockKey(PickLock& game);
    ~PickLockKey();

    // The start angle and depth, free, the first iteration's turn; tells the host and shows the
    // hint.
    void reset();
    void update(float dt);
    void draw(Lumo::Graphics& graphics);
    // Catches the key while free and under the cursor.
    void grab();
    void drop();
    // Within the catch distance of the key's segment; never without the picture.
    bool is_under_cursor() const;
    // While held, strictly between the warning and the foul threshold of the phase.
    bool in_warning_zone() const;
    // The deviation over the span from the warning to the foul threshold; 0 outside the zone.
    float warning_intensity() const;
    void foul();
    void update_hint();
    void draw_shadow(Lumo::Graphics& graphics);

    unsigned iterations_passed() const { return m_iterations_passed; }
    Action action() const { return m_action; }
    int state() const { return m_state; }
    double angle() const { return m_angle; } // in [0, 2π)
    float depth() const { return m_depth; }
    // The key picture's height; 0 without it.
    float image_length() const;
    // The grip end of the key's segment from the keyhole.
    math::Point2<float> grip_end() const;
    // The turn due, or 0 once every iteration is passed.
    float target_angle() const;
    // The depth due, or 0 once every iteration is passed.
    float target_depth() const;
    const lumo::TextSpot& hint_text() const { return m_hint_text; }
    const std::shared_ptr<Lumo::Image>& action_hint_image() const { return m_action_hint_image; }

    // "action_rotation", "action_pushing", else empty.
    static std::string action_name(Action action);

private:
    const PickLockSettings& settings_() const;
    math::Point2<float> mouse_() const;
    void apply_rules_();
    void draw_debug_(Lumo::Graphics& graphics) const;

    PickLock& m_game;
    int m_state = state_free;
    std::shared_ptr<Lumo::Image> m_image;
    std::shared_ptr<Lumo::MemoryImage> m_shadow_image; // black with the key's alpha
    double m_angle = 0;                                // keyhole to grip, y downwards
    float m_depth = 0;
    math::Point2<float> m_grab_offset; // the catch point's offset across the key
    float m_grab_reference = 0;        // mouse distance plus depth at the catch
    unsigned m_iterations_passed = 0;
    Action m_action = action_rotation;
    game::lib::Motion1D m_angle_motion; // the spring-back after a foul
    game::lib::Motion1D m_depth_motion;
    lumo::TextSpot m_hint_text;
    std::shared_ptr<Lumo::Image> m_action_hint_image;
};

// Angles in radians, each argument first wrapped into [0, 2π).
double wrap_angle(double angle);
// In [low, high], or through 0 when high < low.
bool angle_in_interval(double angle, double low, double high);
double angle_distance(double a, double b);
// The turn from a to b the shorter way round.
double shortest_turn(double from, double to);

} // namespace zorva::pick_lock
