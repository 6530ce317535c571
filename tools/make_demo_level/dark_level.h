// The demo level at night, "demo01_dark": demo01's scene and objects under a darkening, with a
// desk lamp whose light cuts it, the torch's and the light points' picture and the software
// darkening; and the demo level's ambient sounds (one looped, one single) with their schedule.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace demo_level {

inline constexpr const char* k_dark_level_name = "demo01_dark";

// The lamp's picture: its point (the foot's middle) and its fire point (the bulb), where its
// light is centred.
inline constexpr int k_lamp_junction_x = 32, k_lamp_junction_y = 92;
inline constexpr int k_lamp_fire_x = 32, k_lamp_fire_y = 20;
// Where the lamp stands and where its light falls, on the scene.
inline constexpr int k_lamp_x = 560;
inline constexpr int k_lamp_y = 440;
inline constexpr int k_lamp_light_x = k_lamp_x - k_lamp_junction_x + k_lamp_fire_x;
inline constexpr int k_lamp_light_y = k_lamp_y - k_lamp_junction_y + k_lamp_fire_y;

// The files written, relative to the data folder.
std::vector<std::string> dark_level_files();

// Writes them after demo01's own files, whose description and places it builds on; false,
// after saying which on errors, when one cannot be written.
bool write_dark_level(const std::filesystem::path& data_folder, std::ostream& errors);

} // namespace demo_level
