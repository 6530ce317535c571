// The galleries' backgrounds of the demo data: chapter 0's and the one of every chapter, each a
// whole screen lit from its left (warm on the left, cool on the right, so that a mirrored copy
// shows at a glance) with a frame round the picture box. The colours the gallery's checks sample
// are named here.
#pragma once

#include "common/plates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace demo_pictures {

// The left and right ends of chapter 0's background, and of the all-chapters one.
inline constexpr tool_plates::Rgb k_gallery_chapter_left{150, 96, 50};
inline constexpr tool_plates::Rgb k_gallery_chapter_right{30, 50, 110};
inline constexpr tool_plates::Rgb k_gallery_all_left{70, 120, 60};
inline constexpr tool_plates::Rgb k_gallery_all_right{40, 30, 80};
// The common skin's picture box, and the frame drawn round it.
inline constexpr int k_gallery_box_x = 262, k_gallery_box_y = 150;
inline constexpr int k_gallery_box_width = 500, k_gallery_box_height = 375;
inline constexpr int k_gallery_frame = 6;
inline constexpr tool_plates::Rgb k_gallery_frame_colour{214, 186, 120};

std::vector<std::string> gallery_picture_files();
// False, after saying which, when one could not be written.
bool write_gallery_pictures(const std::filesystem::path& data_folder);

} // namespace demo_pictures
