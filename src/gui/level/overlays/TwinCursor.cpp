/*
 * Carries the mouse from the window it is in to the same offset in the other window and draws the
 * cursor there. Nothing is cached: each call reads the game's windows and the mouse again through
 * window_index_(), which also holds the mode check.
 */
#include "gui/level/overlays/TwinCursor.h"

#include "Core/cursors/CursorManager.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/GameView.h"

#include <cstddef>

namespace zorva::game::gui {

namespace {

constexpr std::int32_t k_search_differences = 2;
// The game's marking mode while the level editor edits it.
constexpr std::int32_t k_twin_editing_mode = 1;

} // namespace

int TwinCursor::window_index_() const {
    const logic::GameView& game = logic::view_of(m_desktop->game());
    const std::vector<logic::GameView::WindowRect>& windows = game.windows();
    if (game.play_mode() != k_search_differences || windows.size() < 2)
        return -1;
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const logic::GameView::WindowRect& w = windows[i];
        // Right and bottom edges are exclusive, so windows that touch never both claim a point.
        // Where windows overlap, the lower index wins.
        if (w.x <= mouse.x && mouse.x < w.x + w.width && w.y <= mouse.y && mouse.y < w.y + w.height)
            return static_cast<int>(i);
    }
    return -1;
}

bool TwinCursor::in_window() const {
    return window_index_() >= 0;
}

math::Point2<float> TwinCursor::twin_point() const {
    const int i = window_index_();
    // A third window has no twin of its own: it maps as the second does.
    if (i < 0)
        return {};
    const std::vector<logic::GameView::WindowRect>& windows =
        logic::view_of(m_desktop->game()).windows();
    const logic::GameView::WindowRect& from = windows[static_cast<std::size_t>(i)];
    // An index of 0 or more guarantees at least two windows, so both subscripts are valid.
    const logic::GameView::WindowRect& to = windows[i == 0 ? 1 : 0];
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    // The offset is carried over unscaled. With windows at x = 0 and x = 400, a mouse at 150 maps
    // to 550, and one at 550 maps back to 150.
    return {to.x + (mouse.x - from.x), to.y + (mouse.y - from.y)};
}

void TwinCursor::draw(Lumo::Graphics& g) const {
    const logic::GameView& game = logic::view_of(m_desktop->game());
    // The in_window() test matters here: without it a mouse outside the windows would draw a
    // cursor at (0, 0).
    if (game.play_mode() != k_search_differences || game.marking_mode() == k_twin_editing_mode ||
        !m_desktop->is_active() || !lumo::is_control_on_active_screen(*m_desktop) || !in_window())
        return;
    const math::Point2<float> twin = twin_point();
    m_desktop->screen_system_of().cursor_manager().draw_at(
        g, {static_cast<int>(twin.x), static_cast<int>(twin.y)});
}

} // namespace zorva::game::gui
