// The menu dialogs' pictures of the demo data: the dialogs' panel, the options' slider and check
// boxes, the credits' background and its two slides. The colours that the pictures of the game's
// frames are checked against are named here.
#pragma once

#include "common/plates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace demo_pictures {

// The slider's thumb, flat in its middle rows.
inline constexpr tool_plates::Rgb k_thumb_face{250, 206, 120};
inline constexpr int k_thumb_width = 20;
inline constexpr int k_thumb_height = 28;
// The first slide's plate, flat left of its letter.
inline constexpr tool_plates::Rgb k_slide0_face{226, 186, 100};
inline constexpr int k_slide_width = 320;
inline constexpr int k_slide_height = 200;

// The files written, relative to the data folder.
std::vector<std::string> menu_picture_files();
// False, after saying which, when one could not be written.
bool write_menu_pictures(const std::filesystem::path& data_folder);

} // namespace demo_pictures
