/*
 * Carries a piece from loose through dragged and gliding to settled, driven by calls from the
 * game. on_catch() records the offset to the mouse, update() makes the position follow it, and
 * on_release() either leaves the piece loose or starts the glide that later calls of update()
 * carry on to attach_now(). Mouse, picture position and settings are asked from the game when
 * needed, and the settings are used without a null check, so a piece works only while its game
 * holds settings.
 */
#include "minigames/puzzle/Piece.h"

#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lumo/config/ConfigValue.h"
#include "minigames/puzzle/Puzzle.h"
#include "minigames/puzzle/PuzzleSettings.h"

#include <cstdint>

namespace zorva::puzzle {

namespace {

lumo::ConfigValueReadOnly<bool> g_puzzle_show_small_pieces("debug/@puzzle__show_small_pieces",
                                                           false);

// The cursor kinds a piece asks for.
constexpr int k_cursor_hand = 1, k_cursor_dragging = 2, k_cursor_attach = 13;
// A piece of fewer pixels is outlined with debug/@puzzle__show_small_pieces.
constexpr int k_small_piece_pixels = 50;
// Pixels below this alpha are not the piece's for a click.
constexpr std::uint32_t k_alpha_to_catch = 10;

const char k_sound_catch[] = "data//sound//game//puzzle//element_catch";
const char k_sound_release_correct[] = "data//sound//game//puzzle//element_release_correct";
const char k_sound_release_wrong[] = "data//sound//game//puzzle//element_release_wrong";

} // namespace

// Both positions start as the part's place in the picture, but m_pos is read as screen coordinates
// afterwards, so the game sets it before the piece is drawn or hit.
Piece::Piece(Puzzle& game, const game::lib::ImageCutterByMask::Part& part)
    : m_game(&game), m_orig_pos(part.position), m_pos(part.position), m_image(part.image),
      m_shadow(part.shadow) {}

math::Point2<int> Piece::target() const {
    const math::Point2<int> at = m_game->image_pos();
    return {at.x + m_orig_pos.x, at.y + m_orig_pos.y};
}

void Piece::update(float dt) {
    if (m_dragging) {
        const math::Point2<int> mouse = m_game->mouse_position();
        m_pos = {mouse.x + m_grab_offset.x, mouse.y + m_grab_offset.y};
    }
    if (m_attached && !m_settled) {
        // The speed grows before the progress uses it: with initial speed 1, acceleration 2 and
        // steps of 0.1 s, the speed becomes 1.2 and the progress 0.12, then 1.4 and 0.26.
        m_speed += m_game->settings()->attach_acceleration * dt;
        m_t += dt * m_speed;
        if (m_t >= 1)
            attach_now();
    }
    if (m_dragging)
        m_game->set_cursor(is_near_target() ? k_cursor_attach : k_cursor_dragging);
    else if (!m_attached && m_game->piece_under_cursor() == this)
        m_game->set_cursor(k_cursor_hand);
}

void Piece::draw(Lumo::Graphics& graphics) const {
    const math::Point2<int> shift = m_game->settings()->shadow_shift;
    if (!m_attached) {
        if (m_shadow)
            graphics.draw_image(m_shadow.get(), m_pos.x + shift.x, m_pos.y + shift.y);
        graphics.draw_image(m_image.get(), m_pos.x, m_pos.y);
    } else if (m_settled) {
        // Whole pixels at its place: the software path's float blit leaves a piece's edges out,
        // which would show the background along every cut of the finished picture.
        const math::Point2<int> place = target();
        if (m_shadow)
            graphics.draw_image(m_shadow.get(), place.x, place.y);
        graphics.draw_image(m_image.get(), place.x, place.y);
    } else {
        const math::Point2<int> place = target();
        // m_pos stays at the drop point during the glide and only the progress moves the picture:
        // from 100 to 140 at 0.25 it is drawn at 110, and a shadow shift of 8 has shrunk to 6.
        const float x = static_cast<float>(m_pos.x) + static_cast<float>(place.x - m_pos.x) * m_t;
        const float y = static_cast<float>(m_pos.y) + static_cast<float>(place.y - m_pos.y) * m_t;
        if (m_shadow)
            graphics.draw_image_f(m_shadow.get(), x + static_cast<float>(shift.x) * (1 - m_t),
                                  y + static_cast<float>(shift.y) * (1 - m_t));
        graphics.draw_image_f(m_image.get(), x, y);
    }
    if (g_puzzle_show_small_pieces.value() &&
        m_image->get_width() * m_image->get_height() < k_small_piece_pixels) {
        graphics.push_state();
        graphics.set_color(Lumo::Color(255, 0, 0));
        graphics.draw_rect(m_pos.x, m_pos.y, m_image->get_width(), m_image->get_height());
        graphics.pop_state();
    }
}

void Piece::on_catch() {
    if (m_attached)
        return;
    m_dragging = true;
    const math::Point2<int> mouse = m_game->mouse_position();
    // Keeps the grabbed spot under the mouse: a piece at 100 caught at 130 gets -30, and with the
    // mouse at 200 update() puts it at 170.
    m_grab_offset = {m_pos.x - mouse.x, m_pos.y - mouse.y};
    m_game->play_sound(k_sound_catch, false);
}

void Piece::on_release() {
    // The game passes a release to all its pieces, so this test keeps those that are not held
    // silent and in place.
    if (m_attached || !m_dragging)
        return;
    m_dragging = false;
    const PuzzleSettings& settings = *m_game->settings();
    if (is_near_target()) {
        m_attached = true;
        m_t = 0;
        m_speed = settings.attach_initial_speed;
        if (!settings.glide_ends())
            attach_now();
        settings.send_action_21();
    }
    m_game->play_sound(m_attached ? k_sound_release_correct : k_sound_release_wrong, false);
}

bool Piece::contains(const math::Point2<int>& point) const {
    const int x = point.x - m_pos.x;
    const int y = point.y - m_pos.y;
    if (x < 0 || y < 0 || x >= m_image->get_width() || y >= m_image->get_height())
        return false;
    // Pixels lie row by row with alpha in the top byte, so the bounds test above must come first.
    const std::uint32_t pixel =
        m_image->GetBits()[static_cast<std::size_t>(y) *
                               static_cast<std::size_t>(m_image->get_width()) +
                           static_cast<std::size_t>(x)];
    return (pixel >> 24) >= k_alpha_to_catch;
}

bool Piece::is_near_target() const {
    const math::Point2<int> place = target();
    // Widened before subtracting, since an offset of 50000 squares to 2.5 billion, beyond a 32-bit
    // int. With distance 5, an offset of (3, 4) gives 25 <= 25 and still counts as near.
    const std::int64_t dx = std::int64_t{place.x} - m_pos.x;
    const std::int64_t dy = std::int64_t{place.y} - m_pos.y;
    const std::int64_t distance = m_game->settings()->attach_distance;
    return dx * dx + dy * dy <= distance * distance;
}

void Piece::set_position(const math::Point2<int>& point) {
    m_pos = point;
}

// Leaves m_pos alone: draw() takes a settled piece's place from target(), while position() keeps
// giving the last loose position.
void Piece::attach_now() {
    m_attached = true;
    m_settled = true;
    m_dragging = false;
    m_t = 1;
}

} // namespace zorva::puzzle
