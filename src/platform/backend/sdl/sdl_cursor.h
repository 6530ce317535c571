// Our cursors as SDL cursors: the nine system shapes as SDL's system cursors, a made cursor's
// AND/XOR planes as SDL's data/mask planes.
#pragma once

#include "platform/win32/window.h"

#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace win {

// SDL's planes of a made cursor. Per pixel (AND, XOR) → (data, mask): (0, 0) black → (1, 1);
// (0, 1) white → (0, 1); (1, 0) transparent → (0, 0); (1, 1) inverted → (1, 0).
struct SdlCursorPlanes {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> mask;
};
SdlCursorPlanes sdl_cursor_planes(const std::vector<std::uint8_t>& and_plane,
                                  const std::vector<std::uint8_t>& xor_plane);

// A new SDL cursor for ours; null when SDL cannot make it. The caller frees it.
SDL_Cursor* make_sdl_cursor(HCURSOR cursor);

} // namespace win
