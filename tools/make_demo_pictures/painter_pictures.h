// The main menu's painting board in the demo data: its mask (a dark frame round a light inside),
// its surface lighting (a soft gradient, darker over the frame), the three tubes' buttons (red,
// blue and the eraser, in three looks each) and their cursor pictures. The sizes and the values
// the board's checks compute with are named here.
#pragma once

#include "common/plates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace demo_pictures {

inline constexpr int k_painter_width = 320;
inline constexpr int k_painter_height = 200;
// The mask's dark frame, this wide on every side.
inline constexpr int k_painter_frame = 12;
inline constexpr tool_plates::Rgb k_painter_red{220, 40, 40};
inline constexpr tool_plates::Rgb k_painter_blue{40, 80, 220};
inline constexpr int k_painter_tube_size = 40;
inline constexpr int k_painter_cursor_size = 24;

// The lighting's grey at a board pixel: 255 at the inside's top-left corner falling to 176 at
// its bottom-right, 96 over the frame.
int painter_lighting_at(int x, int y);

std::vector<std::string> painter_picture_files();
// False, after saying which, when one could not be written.
bool write_painter_pictures(const std::filesystem::path& data_folder);

} // namespace demo_pictures
