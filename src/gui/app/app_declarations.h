// The settings the game application and its user settings read, declared at namespace scope as
// every unit that reads a setting declares it: each registers with the application
// configuration before the entry point runs and stands in the configuration file after the
// first start, whether or not anything reads it. The application's own unit keeps its copies
// of the keys it reads; the declaration check of every start keeps them equal to these.
#pragma once

#include "lumo/config/ConfigValue.h"

#include <string>

namespace zorva::game::declared {

// The game application.
extern lumo::ConfigValueReadOnly<std::string> data_path;      // "data/@path"
extern lumo::ConfigValueReadOnly<std::string> music_playlist; // "data/@music_playlist"
extern lumo::ConfigValueReadOnly<float> music_fadein_speed;   // "music/@fadein_speed"
extern lumo::ConfigValueReadOnly<float> music_fadeout_speed;  // "music/@fadeout_speed"
extern lumo::ConfigValueReadOnly<int> screen_width;           // "screen/@lx"
extern lumo::ConfigValueReadOnly<int> screen_height;          // "screen/@ly"
extern lumo::ConfigValueReadOnly<bool> cheating;              // "debug/@cheating"
// "debug/@skip_checking_playlists": read by nothing; it stands in the file all the same.
extern lumo::ConfigValueReadOnly<bool> skip_checking_playlists;

// The defaults of the user settings' keys, from the application configuration.
extern lumo::ConfigValueReadOnly<bool> default_full_screen;     // "screen/@full_screen"
extern lumo::ConfigValueReadOnly<bool> default_acceleration_3d; // "screen/@acceleration_3d"
extern lumo::ConfigValueReadOnly<bool> default_custom_cursors;  // "screen/@custom_cursors"
extern lumo::ConfigValueReadOnly<int> default_sound_volume;     // "sound/@volume"
extern lumo::ConfigValueReadOnly<int> default_music_volume;     // "music/@volume"

} // namespace zorva::game::declared
