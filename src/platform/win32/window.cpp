#include "platform/win32/window.h"

namespace win {

HWND GetActiveWindow() {
    return nullptr;
}

HWND GetLastActivePopup(HWND owner) {
    return owner;
}

} // namespace win
