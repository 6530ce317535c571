// The second cursor of the search_differences mode, where the level shows one picture twice in
// two windows: the point under the mouse in one window has its twin at the same place in the
// other. The desktop draws the cursor there and hands the editor's context press the objects
// under the twin point too.
#pragma once

#include "zorva/math/Point2.h"

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class GameDesktop;

class TwinCursor {
public:
    // The desktop outlives it.
    explicit TwinCursor(GameDesktop& desktop) : m_desktop(&desktop) {}

    // In search_differences, with the mouse in one of the game's two windows; false for a game
    // with fewer than two.
    bool in_window() const;
    // The mouse carried from its window into the other; (0, 0) when it lies in none.
    math::Point2<float> twin_point() const;
    // The current cursor at the twin point, while the level plays search_differences on the
    // active, top desktop.
    void draw(Lumo::Graphics& g) const;

private:
    // The index of the first window holding the mouse; -1 for none or fewer than two windows.
    int window_index_() const;

    GameDesktop* m_desktop; // not owned
};

} // namespace zorva::game::gui
