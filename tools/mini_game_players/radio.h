// The radio transmitter's player: its level "demo_radio" follows the lock picking's in the demo
// campaign's chapter and starts the demo description "radio_demo". The player steps its wave
// with the panel's four buttons towards the goals read from the hosted game until it matches,
// waits for the transmitter panel, keys the message symbol by symbol on the transmitter key
// (short holds for dots, long ones for dashes, the codes read from the hosted game), waits for
// the win and leaves the completion dialog by its continue button for the campaign map. The data's
// own level serves: the player prepares nothing.
//
// The frames it notes (the recorder's start.png and end.png), at points of the demo's console
// (tools/make_mini_game_demo/radio_data.cpp):
// - start.png: tuning: the wave buttons' steel plates at k_radio_button_points, the console's
//   slate where the transmitter panel will be at k_radio_panel_point, the wave screen's dark
//   recess at k_radio_recess_point and the console at k_radio_background_point.
// - end.png, before the last symbol is keyed: the brass transmitter panel over the wave buttons
//   at k_radio_panel_point, the key's black knob at k_radio_knob_point, the recess and the console
//   unchanged.
#pragma once

#include "mini_game_players/mini_game_player.h"

namespace mini_game_road {
class Road;
}
namespace zorva::radio {
class Radio;
}

namespace mini_game_players {

inline constexpr const char* k_radio_level_name = "demo_radio";
inline constexpr const char* k_radio_description = "radio_demo";
// The level's id in the campaign, "chapter;level".
inline constexpr const char* k_radio_level_id = "0;11";

struct RadioPoint {
    int x, y;
};
// On each wave button's plate, off its arrow: the length's two, then the amplitude's.
inline constexpr RadioPoint k_radio_button_points[] = {
    {318, 350}, {398, 350}, {574, 350}, {654, 350}};
// On the transmitter panel, off its texts and the key, over the tuning buttons' row.
inline constexpr RadioPoint k_radio_panel_point = {500, 360};
// The key's middle, where the player presses it.
inline constexpr RadioPoint k_radio_key_point = {824, 608};
// On the key's knob, up and left of its middle, clear of the mouse pointer resting there.
inline constexpr RadioPoint k_radio_knob_point = {804, 592};
// Inside the wave screen, at its top-left, where no wave reaches.
inline constexpr RadioPoint k_radio_recess_point = {130, 80};
// The console, off the screen and the panel.
inline constexpr RadioPoint k_radio_background_point = {60, 500};

// Holds of the key, in seconds of play: a dot, a dash, and the pause after each.
inline constexpr double k_radio_dot_hold = 0.08, k_radio_dash_hold = 0.3, k_radio_pause = 0.1;

// Clicks the panel's wave buttons until the game leaves tuning; RoadError when it never does.
void tune_radio(mini_game_road::Road& road, zorva::radio::Radio& game);
// One symbol on the transmitter key: pressed, held, released, then the pause, each timed by the
// game's time played.
void key_radio_symbol(mini_game_road::Road& road, zorva::radio::Radio& game, char symbol);
// The hosted radio; RoadError when the level's game is not one.
zorva::radio::Radio& hosted_radio(mini_game_road::Road& road);

extern const MiniGamePlayer k_radio_player;

} // namespace mini_game_players
