// The pictures of the demo's heads-up display: the band it stands on and the tip's recharge strip
// (one frame per row, filling up from the bottom), the task-list lesson's region; and demo01's
// start dialog: its two talkers, its panel and its page buttons.
#pragma once

#include "framework/graphics/imagefiles/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace demo_level {

struct InterfacePicture {
    std::string file; // relative to the data folder
    std::unique_ptr<ImageLib::Image> (*draw)();
};

inline constexpr int k_tip_progress_rows = 5;
inline constexpr int k_talker_width = 160;
inline constexpr int k_talker_height = 200;

const std::vector<InterfacePicture>& interface_pictures();

// The two pages of the opening comic that a new game shows before the campaign map.
inline constexpr int k_comic_width = 360;
inline constexpr int k_comic_height = 240;
const std::vector<InterfacePicture>& comic_pictures();

} // namespace demo_level
