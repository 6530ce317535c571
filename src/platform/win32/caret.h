// The system caret, which the edit widget places on tablet computers so that their on-screen
// keyboards follow the text field. This platform is never a tablet: the calls only record
// themselves, so tests that pretend to be one can see them.
#pragma once

#include "platform/core/types.h"
#include "platform/gdi/gdi.h"

#include <string>
#include <vector>

namespace win {

BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL SetCaretPos(int x, int y);
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
BOOL DestroyCaret();

// The calls made since the last take, oldest first ("CreateCaret 0x0", "SetCaretPos 10,20", ...).
std::vector<std::string> take_caret_calls();

} // namespace win
