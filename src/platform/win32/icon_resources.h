// The program's icon resources, built into the program from data/ (as a Windows program carries
// its icons): the bytes of each, and the one decoder of their file form.
#pragma once

#include "platform/win32/window.h"

#include <string_view>

namespace win::detail {

// "data/icon/main_icon.bmp" as built in.
std::string_view main_icon_bytes();
// A 32-bit uncompressed BMP (rows bottom first or, with a negative height, top first; blue,
// green, red, alpha) of at most 256 × 256 pixels as an icon; null for anything else.
HICON decode_icon(std::string_view bmp);

} // namespace win::detail
