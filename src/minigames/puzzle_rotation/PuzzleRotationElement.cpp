/*
 * Moves a tile through a cycle of idle, rising, turning and falling. turn() starts the cycle and
 * fixes the angles, update() carries it on by at most one phase a call, and draw() picks the
 * picture for the phase. A click's new orientation is stored only when the fall ends; until then
 * the goal is worked out from the old orientation and the direction. The game passed in must
 * outlive the tile, which keeps a reference to it and asks it for settings and the mouse position.
 */
#include "minigames/puzzle_rotation/PuzzleRotationElement.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/Image.h"
#include "minigames/puzzle_rotation/PuzzleRotation.h"
#include "minigames/puzzle_rotation/PuzzleRotationSettings.h"
#include "zorva/log/LogChannel.h"
#include "zorva/math/small_helpers.h"

#include <cmath>
#include <limits>
#include <string>

namespace zorva::puzzle_rotation {

namespace {

constexpr float k_pi = 3.1415927f;
constexpr const char* k_rotation_sound = "data//sound//game//game//rotation";
constexpr int k_cursor_hand = 1;

// Without an application object the answer is no, and the rise and the fall then each end on their
// first update.
bool tiles_3d_accelerated_() {
    return Lumo::g_app && Lumo::g_app->is_3d_accelerated();
}

// Left adds a quarter and right takes one away; with the minus sign in quarter_turns_angle() a
// left click lowers the angle.
int step_(int direction) {
    return direction == 0 ? 1 : -1;
}

float cel_area_(const Lumo::Image& image) {
    return static_cast<float>(image.get_cel_width()) * static_cast<float>(image.get_cel_height());
}

} // namespace

float quarter_turns_angle(int quarter_turns) {
    return -static_cast<float>(quarter_turns) * k_pi / 2;
}

PuzzleRotationElement::PuzzleRotationElement(PuzzleRotation& game, const math::Point2<int>& cell,
                                             int quarter_turns, bool rotatable)
    : m_game(game), m_cell(cell), m_rotatable(rotatable), m_quarter_turns(quarter_turns) {
    const std::string name = game.settings().graphics_dir + "/Elements/" + std::to_string(cell.x) +
                             "_" + std::to_string(cell.y);
    m_image_down = game.load_image(name + "_down");
    ZORVA_EXPECT_MSG(m_image_down, "m_image_down");
    if (!m_rotatable)
        return;
    m_image_down_active = game.load_image(name + "_down_active");
    ZORVA_EXPECT_MSG(m_image_down_active, "m_image_down_active");
    m_image_up = game.load_image(name + "_up");
    ZORVA_EXPECT_MSG(m_image_up, "m_image_up");
    if (!m_image_up) {
        ZORVA_EXPECT_MSG(m_image_up, "m_image_up");
        return;
    }
    // The spot is given a plain pointer; m_image_up keeps the picture alive beside it.
    m_spot.set_animation(m_image_up.get());
    m_spot.set_loop(true);
    const math::Point2<float> middle = centre();
    m_spot.set_position_f({middle.x - static_cast<float>(m_image_up->get_cel_width()) / 2,
                           middle.y - static_cast<float>(m_image_up->get_cel_height()) / 2});
    m_spot.set_play_time(std::numeric_limits<float>::max());
    m_spot.reset();
}

PuzzleRotationElement::~PuzzleRotationElement() = default;

math::Point2<float> PuzzleRotationElement::centre() const {
    const PuzzleRotationSettings& s = m_game.settings();
    return {static_cast<float>(s.board_pos.x) +
                (static_cast<float>(m_cell.x) + 0.5f) * static_cast<float>(s.cell_size.x),
            static_cast<float>(s.board_pos.y) +
                (static_cast<float>(m_cell.y) + 0.5f) * static_cast<float>(s.cell_size.y)};
}

// The root turns a ratio of areas into one of sides: 120 by 120 lifted over 100 by 100 lying gives
// 1 / sqrt(1.44), about 0.83. A lying area of 0 is refused before it can divide.
float PuzzleRotationElement::base_scale() const {
    if (!m_image_up || !m_image_down || cel_area_(*m_image_down) <= 0)
        return 1;
    return 1 / std::sqrt(cel_area_(*m_image_up) / cel_area_(*m_image_down));
}

// Takes values just outside the range, as a turn past either end gives them: 4 becomes 0 and -1
// becomes 3.
void PuzzleRotationElement::set_quarter_turns(int quarter_turns) {
    m_quarter_turns = math::wrap_int(quarter_turns, 0, 4);
}

bool PuzzleRotationElement::turn(int direction) {
    if (!m_rotatable || m_turn_state != turn_idle)
        return false;
    m_direction = direction;
    m_turn_state = turn_rising;
    m_scale = base_scale();
    m_spot.set_rotation(quarter_turns_angle(m_quarter_turns));
    // The goal stays unwrapped so that the motion takes the short way: a left click at 3 goes on
    // to 4, from -3π/2 to -2π, where a goal wrapped to 0 would spin back three quarters.
    m_motion.start(quarter_turns_angle(m_quarter_turns),
                   quarter_turns_angle(m_quarter_turns + step_(direction)),
                   m_game.settings().rotation);
    m_game.play_sound(k_rotation_sound, false);
    m_game.settings().send_action_20();
    return true;
}

void PuzzleRotationElement::on_left_click() {
    turn(0);
    m_game.settings().send_action_20();
}

void PuzzleRotationElement::on_right_click() {
    turn(1);
    m_game.settings().send_action_20();
}

bool PuzzleRotationElement::under_mouse_() const {
    return m_game.tile_under(m_game.mouse_position()) == this;
}

// A time of 0 or less ends its phase on the first update, the scale at its end: the step would
// be no number for pictures of equal area.
void PuzzleRotationElement::update(float dt) {
    const PuzzleRotationSettings& s = m_game.settings();
    const float base = base_scale();
    const bool accelerated = tiles_3d_accelerated_();
    if (m_turn_state == turn_rising) {
        // With a base of 0.8, a time of 0.2 and updates of 0.05, each step is 0.05 * 0.2 / 0.2 =
        // 0.05, so four updates reach 1. A lifted picture smaller than the lying one starts above
        // 1 and ends the rise at once.
        m_scale = s.time_up > 0 ? m_scale + dt * (1 - base) / s.time_up : 1.0f;
        if (m_scale >= 1 || !accelerated) {
            m_scale = std::min(m_scale, 1.0f);
            m_turn_state = turn_turning;
        } else {
            m_spot.set_scale(m_scale);
        }
    } else if (m_turn_state == turn_turning) {
        m_motion.update(dt);
        if (m_motion.complete()) {
            m_turn_state = turn_falling;
            m_scale = 1;
            // The spot still has the starting angle, as the turn is drawn without it; it needs the
            // final one before it draws the fall.
            m_spot.set_rotation(quarter_turns_angle(m_quarter_turns + step_(m_direction)));
        }
    } else if (m_turn_state == turn_falling) {
        m_scale = s.time_down > 0 ? m_scale + dt * (base - 1) / s.time_down : base;
        if (base >= m_scale || !accelerated) {
            m_turn_state = turn_idle;
            set_quarter_turns(m_quarter_turns + step_(m_direction));
        } else {
            m_spot.set_scale(m_scale);
        }
    }
    if (m_rotatable && m_turn_state == turn_idle && under_mouse_())
        m_game.set_cursor(k_cursor_hand);
}

// The pivot is relative to the picture's corner. Middle and halves are cut to whole pixels, so the
// picture turns about one fixed point: 101 wide on a middle of 175, it starts at 125 and turns
// about 125 + 50.
void PuzzleRotationElement::draw_centred_(Lumo::Graphics& graphics, Lumo::Image* image,
                                          double angle) const {
    const math::Point2<float> middle = centre();
    const int half_width = image->get_cel_width() / 2, half_height = image->get_cel_height() / 2;
    graphics.draw_image_rotated_f(
        image, static_cast<float>(static_cast<int>(middle.x) - half_width),
        static_cast<float>(static_cast<int>(middle.y) - half_height), angle,
        static_cast<float>(half_width), static_cast<float>(half_height));
}

void PuzzleRotationElement::draw(Lumo::Graphics& graphics) {
    if (m_turn_state == turn_idle) {
        Lumo::Image* image = under_mouse_() ? m_image_down_active.get() : m_image_down.get();
        if (image)
            draw_centred_(graphics, image, quarter_turns_angle(m_quarter_turns));
    } else if (m_turn_state == turn_turning) {
        if (m_image_up)
            draw_centred_(graphics, m_image_up.get(), m_motion.value());
    } else {
        // Fast stretching is off just for the scaled picture; the old setting goes back so that
        // later drawing is unaffected.
        const bool fast = graphics.get_fast_stretch();
        graphics.set_fast_stretch(false);
        m_spot.draw(graphics);
        graphics.set_fast_stretch(fast);
    }
}

} // namespace zorva::puzzle_rotation
