// The demo data's pictures (data/ when run from the root): the main screen's background and the
// default button's four state plates, the level-complete and results panels, the tooltips'
// frame, the campaign map's background, level-button markers and brackets, the menu dialogs'
// pictures (menu_pictures.h) and the galleries' backgrounds (gallery_pictures.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace demo_pictures {

// The files written, relative to the data folder.
std::vector<std::string> picture_files();
// Writes every picture below the data folder; false, after saying which, when one fails.
bool write_pictures(const std::filesystem::path& data_folder);

} // namespace demo_pictures
