// The trophy room's pictures of the demo data: the room of chapter 0, each trophy's picture and
// icon (flat plates of the trophy's own colour), the shop panel, the slot's background, the
// panel toggle's two looks, the slots' scroll buttons and the sign over the room in view mode. The
// trophies' names, sizes and colours are named here, for the pictures' checks.
#pragma once

#include "common/plates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace demo_pictures {

struct DemoTrophy {
    const char* fname;
    tool_plates::Rgb face; // flat over the picture's middle
};
inline constexpr DemoTrophy k_demo_trophies[] = {
    {"cup", {90, 200, 190}},   {"globe", {80, 130, 230}},      {"lamp_red", {230, 80, 70}},
    {"vase", {200, 120, 220}}, {"lamp_blue", {100, 170, 255}},
};
inline constexpr int k_trophy_size = 64;
inline constexpr int k_trophy_icon_size = 40;
// The room's wall, flat above its shelf line.
inline constexpr tool_plates::Rgb k_room_wall{86, 60, 44};
inline constexpr tool_plates::Rgb k_shop_panel_face{30, 34, 70};
inline constexpr int k_shop_panel_width = 260;
// The frames, the shelf line and the scroll buttons' face; grey while a button is disabled.
inline constexpr tool_plates::Rgb k_trophy_gold{214, 186, 120};
inline constexpr tool_plates::Rgb k_scroll_disabled_face{96, 96, 104};
// The slots' scroll buttons, and the sign over the room in view mode (flat in its middle).
inline constexpr int k_scroll_button_width = 24;
inline constexpr int k_scroll_button_height = 40;
inline constexpr tool_plates::Rgb k_view_sign_face{70, 40, 90};
inline constexpr int k_view_sign_width = 360;
inline constexpr int k_view_sign_height = 56;

std::vector<std::string> trophy_picture_files();
// False, after saying which, when one could not be written.
bool write_trophy_pictures(const std::filesystem::path& data_folder);

} // namespace demo_pictures
