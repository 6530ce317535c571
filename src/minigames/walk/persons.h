// The persons of the stealth walk: the hero, whom the player steers with the mouse, and the
// enemies, each patrolling one enemy path and turning to a hero who comes near. All of them walk
// straight to a destination at their speed, sliding along the walls (the collision response),
// and turn to a destination angle the shorter way; an enemy takes its moves and turns from its
// path as a queue of person actions. The game owns, updates and draws them. Main thread only.
#pragma once

#include "lumo/spots/AnimationSpot.h"
#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/geometry.h"
#include "minigames/walk/settings.h"
#include "minigames/walk/vision.h"
#include "zorva/math/Dimensions2.h"

#include <memory>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace zorva::walk {

class Walk;

// Into [0, 2π); values that are no finite number stay as they are.
float wrap_walk_angle(float angle);
// Of the vector, by atan2: 0 along +x, growing towards +y.
float angle_of(const Vec& v);

class WalkPerson : public WalkVision::Person {
public:
    WalkPerson();
    virtual ~WalkPerson();
    WalkPerson(const WalkPerson&) = delete;
    WalkPerson& operator=(const WalkPerson&) = delete;

    // Walks and turns one step.
    virtual void update(float dt);
    // The image centred on the position, unturned: the vision sector shows the facing.
    virtual void draw(Lumo::Graphics& g);
    virtual void on_select_press() {}
    virtual void on_select_release() {}
    virtual void on_context_press() {}
    virtual void on_context_release() {}
    // The kind's image through the game's cache; null when it does not load.
    virtual std::shared_ptr<Lumo::Image> image() const = 0;
    // Back to what the person starts with.
    virtual void reset() {}

    // Stores the game, then resets.
    void attach(Walk* game);
    // Reported when not attached.
    Walk& game() const;
    bool attached() const { return m_game != nullptr; }

    // Standing still on the point, facing the angle.
    void place(const Point& point, float angle);

    Point position() const override { return m_position; }
    float angle() const override { return m_angle; }
    std::shared_ptr<Lumo::Image> vision_sector() const override;
    const WalkCollisions& collisions() const override;

    const Point& destination() const { return m_destination; }
    float destination_angle() const { return m_destination_angle; }
    float rotation_speed() const { return m_rotation_speed; }
    const PersonSpeedParams& speed_params() const { return m_speed_params; }
    float scale() const { return m_scale; }
    WalkVision& vision() { return m_vision; }
    const WalkVision& vision() const { return m_vision; }

    void set_position(const Point& position) { m_position = position; }
    void set_destination(const Point& destination) { m_destination = destination; }
    void set_angle(float angle);
    void set_destination_angle(float angle, float rotation_speed);
    void set_speed_params(const PersonSpeedParams& params) { m_speed_params = params; }
    void set_scale(float scale) { m_scale = scale; }

    // The image's size; (0, 0) without one.
    math::Dimensions2<int> image_size() const;
    // Half the image's diagonal: what the collision response keeps off the walls.
    float radius() const;

private:
    Walk* m_game = nullptr;
    lumo::AnimationSpot m_spot; // draws the image
    WalkVision m_vision;        // the sight sector; only an enemy's detects
    PersonSpeedParams m_speed_params;
    Point m_position;    // the centre, in the game's drawing area
    Point m_destination; // where the person walks to
    float m_angle = 0;   // facing, radians in [0, 2π)
    float m_destination_angle = 0;
    float m_rotation_speed = 0; // of the turn under way, radians per second
    float m_scale = 1.0f;       // of the drawn image
};

class WalkHero : public WalkPerson {
public:
    WalkHero() = default;

    // Follows the mouse while select is held in play mode; held on his start in edit mode; the
    // arrow keys drive him with debug/@cheating.
    void update(float dt) override;
    void on_select_press() override;
    // Stops where he is.
    void on_select_release() override;
    // With debug/@cheating in play mode: jumps to the mouse.
    void on_context_press() override;
    std::shared_ptr<Lumo::Image> image() const override;
    // On his start with the hero's speeds.
    void reset() override;

    bool select_held() const { return m_select_held; }

private:
    bool m_select_held = false; // the select button is held
};

class WalkEnemy;

// One step of an enemy's patrol. Started when it becomes the running action; a resumed action
// is started again from where the enemy then stands.
class PersonAction {
public:
    explicit PersonAction(WalkEnemy* person) : m_person(person) {}
    virtual ~PersonAction() = default;
    virtual void start() = 0;
    virtual bool is_finished() const = 0;

protected:
    WalkEnemy* m_person; // the enemy, which owns the action
};

class PersonActionMove : public PersonAction {
public:
    PersonActionMove(WalkEnemy* person, const Point& target)
        : PersonAction(person), m_target(target) {}
    // Heads for the target, turning to face it.
    void start() override;
    // Exactly on the target: a wall that stops the enemy short keeps the action running.
    bool is_finished() const override;

    const Point& target() const { return m_target; }

private:
    Point m_target;
};

class PersonActionRotation : public PersonAction {
public:
    PersonActionRotation(WalkEnemy* person, const Rotation& rotation)
        : PersonAction(person), m_rotation(rotation) {}
    // Turns by the angle over the time; a time of 0 or less turns at once, reported.
    void start() override;
    bool is_finished() const override;

    const Rotation& rotation() const { return m_rotation; }

private:
    Rotation m_rotation;
};

class WalkEnemy : public WalkPerson {
public:
    // On the path's first point, facing its second; a path without points is reported and the
    // enemy is never placed: it stands nowhere, is not updated and sees nothing.
    explicit WalkEnemy(const WalkEnemyPath& path);
    ~WalkEnemy() override;

    // Its actions, then a turn to the hero when he is near.
    void update(float dt) override;
    void draw(Lumo::Graphics& g) override;
    std::shared_ptr<Lumo::Image> image() const override;
    // The enemies' speeds.
    void reset() override;

    bool placed() const { return !m_path.points.empty(); }
    // Sees the point through its vision; never when not placed.
    bool can_see(const Point& point) const;

    const WalkEnemyPath& path() const { return m_path; }
    const std::shared_ptr<PersonAction>& action() const { return m_action; }
    const std::shared_ptr<PersonAction>& action_prev() const { return m_action_prev; }
    int point_index() const { return m_point_index; }
    int rotation_index() const { return m_rotation_index; }
    int direction() const { return m_direction; }

    // The next turn at the current point, else the move to the next point; empty for a path of
    // fewer than two points whose turns are done.
    std::shared_ptr<PersonAction> next_path_action();
    // A circular path wraps; another goes back and forth.
    int next_point_index(int index);

private:
    void turn_to_hero_();

    WalkEnemyPath m_path;                        // the patrol route
    std::shared_ptr<PersonAction> m_action;      // the running action
    std::shared_ptr<PersonAction> m_action_prev; // a path action a turn to the hero suspended
    bool m_action_from_path = false;             // m_action came from the path
    int m_direction = 1;                         // along the points: +1 forwards, -1 back
    int m_point_index = -1;                      // the point the enemy is at or walking to
    int m_rotation_index = -1;                   // the last turn started at that point
};

} // namespace zorva::walk
