// The objects behind HCURSOR and HICON, for the backends that show them.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct HICON__ {
    enum class Kind { system, made, icon };
    Kind kind = Kind::system;
    WORD system_id = 0; // a system cursor's number (OCR_*)
    int number = 0;     // made cursors count from 1 in order of creation
    int hot_x = 0;
    int hot_y = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> and_plane; // a made cursor's planes, rows of (width + 7) / 8 bytes
    std::vector<BYTE> xor_plane;
    std::vector<std::uint32_t> pixels; // an icon's 0xAARRGGBB pixels, rows top first
    void* backend_cursor = nullptr;    // what the backend made for it; the backend's to free
};

namespace detail {

// The name a cursor shows in the headless record: "IDC_HAND", "made 2", "none".
std::string cursor_name(HCURSOR cursor);
// The icon the shown window's class names, or null.
HICON class_icon(HWND window);

} // namespace detail

} // namespace win
