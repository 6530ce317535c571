/*
 * Moves, turns and draws the walkers of the walk minigame: a hero steered by mouse or cheat keys,
 * and enemies that patrol a path of points. A person holds a current position and angle plus
 * wanted ones; the base update steps the current values towards the wanted ones, and input and
 * actions mostly just set the wanted ones. An enemy runs one action at a time and asks its path
 * for the next when the current state exactly equals the wanted one. A person has to be attached
 * before it is updated, since settings and collisions come through the game.
 */
#include "minigames/walk/persons.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/images/Image.h"
#include "lib/drawing/image_helpers.h"
#include "lumo/config/ConfigValue.h"
#include "lumo/input/Input.h"
#include "minigames/walk/game.h"
#include "minigames/walk/walls.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"
#include "zorva/profile/ProfileScope.h"

#include <cmath>
#include <limits>

namespace zorva::walk {

namespace {

constexpr float k_persons_two_pi = 6.2831855f;
constexpr float k_persons_pi = 3.1415927f;
// The hero's cheat turn: 0.66 of a half turn a second, the factor a float widened to double.
constexpr double k_cheat_turn = 3.1415927 * static_cast<double>(0.66f);
// Windows virtual-key codes of the arrow keys.
constexpr int k_key_left = 37, k_key_up = 38, k_key_right = 39, k_key_down = 40;

lumo::ConfigValueReadOnly<bool> g_persons_cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> g_persons_draw_circle("debug/@walk_draw_person_circle", false);
lumo::ConfigValueReadOnly<bool> g_persons_mouse_disabled("debug/@walk_hero_disable_moving_by_mouse",
                                                         false);

// No tolerance is needed: a step that covers the rest of the way aims at the destination itself,
// not at a computed point near it.
bool points_differ(const Point& a, const Point& b) {
    return a.x != b.x || a.y != b.y;
}

} // namespace

float wrap_walk_angle(float angle) {
    return math::wrap(angle, 0, k_persons_two_pi);
}

// The result lies in -pi..pi, so it has to be wrapped before it is compared with a stored angle.
float angle_of(const Vec& v) {
    return std::atan2(v.y, v.x);
}

// ---------------------------------------------------------------------------------------------

WalkPerson::WalkPerson() : m_vision(this) {}

WalkPerson::~WalkPerson() = default;

void WalkPerson::attach(Walk* game) {
    // The game is set first because the hero's and enemy's reset() read their settings through
    // game().
    m_game = game;
    reset();
}

Walk& WalkPerson::game() const {
    ZORVA_EXPECT(m_game);
    return *m_game;
}

// Wanted values equal the current ones, so the next update neither walks nor turns; the rotation
// speed of 0 is therefore harmless.
void WalkPerson::place(const Point& point, float angle) {
    set_position(point);
    set_destination(point);
    set_angle(angle);
    set_destination_angle(angle, 0);
}

void WalkPerson::set_angle(float angle) {
    m_angle = wrap_walk_angle(angle);
}

void WalkPerson::set_destination_angle(float angle, float rotation_speed) {
    m_destination_angle = wrap_walk_angle(angle);
    m_rotation_speed = rotation_speed;
}

std::shared_ptr<Lumo::Image> WalkPerson::vision_sector() const {
    return game().load_image(game().settings().vision_sector_path());
}

const WalkCollisions& WalkPerson::collisions() const {
    return game().collisions();
}

math::Dimensions2<int> WalkPerson::image_size() const {
    const std::shared_ptr<Lumo::Image> picture = image();
    if (!picture)
        return {0, 0};
    return {picture->get_width(), picture->get_height()};
}

float WalkPerson::radius() const {
    const math::Dimensions2<int> size = image_size();
    // Half the image diagonal: 60 x 80 gives sqrt(10000 / 4) = 50. The draw scale is not counted,
    // and without an image the radius is 0.
    return std::sqrt(static_cast<float>(size.width * size.width + size.height * size.height) /
                     4.0f);
}

void WalkPerson::update(float dt) {
    ProfileScope scope("WalkPerson::update()");
    if (points_differ(m_position, m_destination)) {
        const Vec v = vec(m_position, m_destination);
        const float d = v.length();
        const float s = m_speed_params.speed_max_abs * dt;
        // With 10 left to go and a reach of 4, the target is 4/10 of the way; within reach it is
        // the exact destination, which avoids overshooting.
        const Point target = d <= s ? m_destination : shift(m_position, v * (s / d));
        // The collision code decides where the person ends up. If that is short of the
        // destination, the destination stays and the next update tries again.
        m_position = game().collisions().position_dst(image_size(), m_position, target);
    }
    if (m_angle != m_destination_angle) {
        const float a = wrap_walk_angle(m_angle);
        const float b = wrap_walk_angle(m_destination_angle);
        const float diff = b - a;
        // Picks the shorter way round. From 6.0 to 0.2 diff is -5.8, larger than pi in size, so
        // the sign is +1 and the turn passes through 2 pi; from 1 to 2 it is plainly +1.
        const float sign = (diff >= 0) != (std::abs(diff) > k_persons_pi) ? 1.0f : -1.0f;
        float distance = std::abs(m_angle - m_destination_angle);
        if (distance > k_persons_pi)
            distance = k_persons_two_pi - distance;
        const float step = dt * m_rotation_speed;
        // The last step assigns the wanted angle itself, so PersonActionRotation::is_finished()
        // can compare for equality.
        if (step >= distance)
            m_angle = m_destination_angle;
        else
            set_angle(m_angle + sign * step);
    }
}

void WalkPerson::draw(Lumo::Graphics& g) {
    const std::shared_ptr<Lumo::Image> picture = image();
    ZORVA_EXPECT_MSG(picture, "image_");
    if (!picture)
        return;
    m_spot.set_animation(picture.get());
    // The position is the person's centre, while the image is placed by its corner.
    m_spot.set_position_f({m_position.x - static_cast<float>(picture->get_width()) / 2.0f,
                           m_position.y - static_cast<float>(picture->get_height()) / 2.0f});
    m_spot.set_scale(m_scale);
    m_spot.reset();
    m_spot.draw(g);
    if (g_persons_draw_circle.value())
        game::lib::draw_circle_outline(g, {m_position, radius()}, Lumo::Color(255, 255, 0), 20);
}

// ---------------------------------------------------------------------------------------------

void WalkHero::update(float dt) {
    ProfileScope scope("WalkHero::update()");
    // The base step runs first, on the destination left by the previous update; one chosen below
    // is walked from the next update on.
    WalkPerson::update(dt);
    Walk& walk = game();
    const WalkSettings& settings = walk.settings();
    if (walk.mode() != Walk::play) {
        ZORVA_EXPECT_MSG(walk.mode() == Walk::edit, "game().mode() == Walk::edit");
        place(settings.hero_start_position(), settings.hero_start_angle());
    } else if (!g_persons_mouse_disabled.value() && m_select_held) {
        set_destination(math::to_point2f(settings.mouse_position()));
        settings.send_action_20();
        // With the cursor exactly on the hero there is no direction to take, so the wanted angle
        // is kept.
        if (points_differ(destination(), position()))
            set_destination_angle(angle_of(vec(position(), destination())),
                                  speed_params().rotation_speed_abs);
    }
    if (!g_persons_cheating.value())
        return;
    const lumo::Input* keys = walk.keyboard_state();
    if (!keys)
        return;
    const Vec ahead(std::cos(angle()), std::sin(angle()));
    const float reach = speed_params().speed_max_abs * dt;
    // The destination is set only one update's reach away, so the key must stay down to keep
    // walking. Down walks backwards without turning, and wins if both keys are held.
    if (keys->is_key_down(k_key_up))
        set_destination(shift(position(), ahead * reach));
    if (keys->is_key_down(k_key_down))
        set_destination(shift(position(), ahead * -reach));
    if (keys->is_key_down(k_key_left))
        set_angle(static_cast<float>(angle() - k_cheat_turn * dt));
    if (keys->is_key_down(k_key_right))
        set_angle(static_cast<float>(angle() + k_cheat_turn * dt));
}

void WalkHero::on_select_press() {
    m_select_held = true;
}

void WalkHero::on_select_release() {
    m_select_held = false;
    // Drops what is left of the walk and turn; otherwise the hero would go on to the last cursor
    // point.
    set_destination(position());
    set_destination_angle(angle(), 0);
}

void WalkHero::on_context_press() {
    if (g_persons_cheating.value() && game().mode() == Walk::play)
        place(math::to_point2f(game().settings().mouse_position()), angle());
}

std::shared_ptr<Lumo::Image> WalkHero::image() const {
    return game().load_image(game().settings().hero_image_path());
}

void WalkHero::reset() {
    const WalkSettings& settings = game().settings();
    place(settings.hero_start_position(), settings.hero_start_angle());
    set_speed_params(settings.hero_speed_params());
}

// ---------------------------------------------------------------------------------------------

void PersonActionMove::start() {
    // Walking and turning are started together, and the person's own update carries out both.
    m_person->set_destination(m_target);
    m_person->set_destination_angle(angle_of(vec(m_person->position(), m_target)),
                                    m_person->speed_params().rotation_speed_abs);
}

bool PersonActionMove::is_finished() const {
    // Only the position counts, so the next action may start while the turn is still under way.
    return !points_differ(m_person->position(), m_target);
}

void PersonActionRotation::start() {
    ZORVA_EXPECT(m_rotation.dtime > 0);
    // An angle of -1.5 over 0.5 s gives a speed of 3; the sign matters only for the wanted angle
    // below, which is relative to the angle at the moment of starting.
    const float speed = m_rotation.dtime > 0 ? std::abs(m_rotation.angle) / m_rotation.dtime
                                             : std::numeric_limits<float>::infinity();
    m_person->set_destination_angle(m_person->angle() + m_rotation.angle, speed);
}

bool PersonActionRotation::is_finished() const {
    return m_person->angle() == m_person->destination_angle();
}

// ---------------------------------------------------------------------------------------------

WalkEnemy::WalkEnemy(const WalkEnemyPath& path) : m_path(path) {
    ZORVA_EXPECT_MSG(!m_path.points.empty(), "!m_path.points.empty()");
    if (m_path.points.empty())
        return;
    // The enemy starts out facing its second point; a path of one point gives angle 0.
    const float start_angle =
        m_path.points.size() >= 2 ? angle_of(vec(m_path.points[0].pos, m_path.points[1].pos)) : 0;
    place(m_path.points[0].pos, start_angle);
    m_point_index = 0;
}

WalkEnemy::~WalkEnemy() {
    // Both actions were made with a pointer to this enemy, so they are let go before its members
    // are destroyed.
    m_action.reset();
    m_action_prev.reset();
}

void WalkEnemy::reset() {
    // Only the speeds are reset; the place on the path and the running action carry on.
    set_speed_params(game().settings().enemy_speed_params());
}

std::shared_ptr<Lumo::Image> WalkEnemy::image() const {
    return game().load_image(game().settings().enemy_image_path());
}

bool WalkEnemy::can_see(const Point& point) const {
    return placed() && vision().can_see(point);
}

void WalkEnemy::draw(Lumo::Graphics& g) {
    if (placed())
        WalkPerson::draw(g);
}

void WalkEnemy::update(float dt) {
    ProfileScope scope("WalkEnemy::update()");
    if (!placed())
        return;
    // Moving before the check lets an action that completes in this step hand over to the next one
    // in the same update.
    WalkPerson::update(dt);
    if (!m_action || m_action->is_finished()) {
        // A path action set aside by turn_to_hero_() comes before a new one. It is started again,
        // so a move takes its direction from where the enemy now stands.
        if (m_action_prev) {
            m_action = std::move(m_action_prev);
            m_action_prev.reset();
        } else {
            m_action = next_path_action();
        }
        if (m_action) {
            m_action->start();
            m_action_from_path = true;
        }
    }
    turn_to_hero_();
}

void WalkEnemy::turn_to_hero_() {
    Walk& walk = game();
    const WalkPerson* hero = walk.hero();
    const float radius = walk.settings().turn_to_hero_radius();
    if (!hero || distance2(hero->position(), position()) >= radius * radius)
        return;
    // Runs on each update with the hero in range, so the flag makes sure the path action is saved
    // once and not overwritten by a later turn. The turn changes just the wanted angle: a walk
    // already begun goes on.
    if (m_action_from_path) {
        ZORVA_EXPECT_MSG(!m_action_prev, "!m_action_prev");
        m_action_prev = m_action;
    }
    m_action_from_path = false;
    const float delta = angle_of(vec(position(), hero->position())) - angle();
    // delta can reach -3 pi, as the stored angle runs up to 2 pi. For -9.2, g becomes |6.28 - 9.2|
    // = 2.92, the shorter way.
    float g = std::abs(delta);
    if (g > k_persons_pi)
        g = std::abs(k_persons_two_pi - g);
    const float dtime = g / walk.settings().turn_to_hero_speed();
    // Zero means the enemy already faces the hero; a rotation needs a positive time.
    if (dtime != 0) {
        m_action = std::make_shared<PersonActionRotation>(this, Rotation{delta, dtime});
        m_action->start();
    }
}

std::shared_ptr<PersonAction> WalkEnemy::next_path_action() {
    const int count = static_cast<int>(m_path.points.size());
    if (m_point_index >= 0 && m_point_index < count) {
        const auto& rotations = m_path.points[static_cast<std::size_t>(m_point_index)].rotations;
        // The index is -1 on arrival, so a point with two rotations gives 0, then 1, then the move
        // onwards. m_point_index already names the target during that move.
        if (m_rotation_index + 1 < static_cast<int>(rotations.size())) {
            ++m_rotation_index;
            return std::make_shared<PersonActionRotation>(
                this, rotations[static_cast<std::size_t>(m_rotation_index)]);
        }
    }
    if (count > 1) {
        m_point_index = next_point_index(m_point_index);
        m_rotation_index = -1;
        return std::make_shared<PersonActionMove>(
            this, m_path.points[static_cast<std::size_t>(m_point_index)].pos);
    }
    // A single point with its rotations used up has nothing more to do; the enemy stays there and
    // update() asks again each time.
    return {};
}

int WalkEnemy::next_point_index(int index) {
    const int count = static_cast<int>(m_path.points.size());
    if (count <= 1)
        return index;
    // May also flip m_direction, so each call advances the patrol. On an open path of three points
    // the order is 0, 1, 2, 1, 0, 1: the ends are not repeated. The early return for one point
    // keeps count - 2 from going negative.
    index += m_direction;
    if (m_path.circular) {
        if (index == count)
            index = 0;
        return index;
    }
    if (index == count) {
        m_direction = -1;
        index = count - 2;
    }
    if (index == -1) {
        m_direction = 1;
        index = 1;
    }
    return index;
}

} // namespace zorva::walk
