/*
 * Defines the configuration values the application reads, each tying a key to its default. They
 * are constructed during static initialisation in the order written here, but in no fixed order
 * against other units, so another unit's namespace-scope initialiser must not read them.
 */
#include "gui/app/app_declarations.h"

namespace zorva::game::declared {

lumo::ConfigValueReadOnly<std::string> data_path("data/@path", "Data/");
lumo::ConfigValueReadOnly<std::string> music_playlist("data/@music_playlist",
                                                      "Data/Music/playlist.txt");
lumo::ConfigValueReadOnly<float> music_fadein_speed("music/@fadein_speed", 0.01f);
lumo::ConfigValueReadOnly<float> music_fadeout_speed("music/@fadeout_speed", 0.01f);
lumo::ConfigValueReadOnly<int> screen_width("screen/@lx", 1024);
lumo::ConfigValueReadOnly<int> screen_height("screen/@ly", 768);
lumo::ConfigValueReadOnly<bool> cheating("debug/@cheating", false);
lumo::ConfigValueReadOnly<bool> skip_checking_playlists("debug/@skip_checking_playlists", false);

// These are the application's defaults, under keys of their own; the player's choices live in the
// user configuration under "screen/", "sound/" and "music/".
lumo::ConfigValueReadOnly<bool> default_full_screen("user_config_defaults/@full_screen", true);
lumo::ConfigValueReadOnly<bool> default_acceleration_3d("user_config_defaults/@acceleration_3d",
                                                        true);
lumo::ConfigValueReadOnly<bool> default_custom_cursors("user_config_defaults/@custom_cursors",
                                                       true);
lumo::ConfigValueReadOnly<int> default_sound_volume("user_config_defaults/@sound_volume", 50);
lumo::ConfigValueReadOnly<int> default_music_volume("user_config_defaults/@music_volume", 50);

} // namespace zorva::game::declared
