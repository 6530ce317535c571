// Input for the in-level dialogs' tests: a click on the middle of a control and a key, as
// window messages through the game's screen system, as a player gives them.
#pragma once

#include "gui/screens/ScreenSystem.h"
#include "lumo/controls/Control.h"
#include "platform/win32/window.h"

#include <cstdint>

namespace gui_test {

inline void click_on(zorva::game::gui::ScreenSystem& screens, const zorva::lumo::Control& control) {
    const auto at = control.screen_position();
    const auto size = control.dimensions();
    const int x = at.x + size.width / 2;
    const int y = at.y + size.height / 2;
    const auto point = static_cast<std::int32_t>((y << 16) | (x & 0xFFFF));
    screens.translate(win::WM_MOUSEMOVE, 0, point);
    screens.translate(win::WM_LBUTTONDOWN, 1, point);
    screens.translate(win::WM_LBUTTONUP, 0, point);
}

inline void press_key(zorva::game::gui::ScreenSystem& screens, int code) {
    screens.translate(win::WM_KEYDOWN, static_cast<win::WPARAM>(code), 0);
    screens.translate(win::WM_KEYUP, static_cast<win::WPARAM>(code), 0);
}

} // namespace gui_test
