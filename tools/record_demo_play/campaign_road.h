// The campaign road that the demo's recording plays and its replay test plays back: from no
// saves, the main menu's new player "Tester", Play, the opening comic read through with its next
// button, the map's demo01 button, the level's start dialog paged through with next and its
// closing question answered with ok, the task list's lesson closed with a click on its tooltip
// 2.5 s after it came up (as every lesson met on the road is), the six takes at their places of
// "demo01.places" with a click in the key's hole after the second, the level-complete screen's
// continue, the map's demo_jigsaw button, the jigsaw assembled piece by piece by its scripted
// player, the completion dialog's continue, the map's back button and its dialog's exit, the
// main menu's best results and their close, and the main menu's exit, confirmed. The game runs
// in-process on the headless backend (mini_game_road::Road).
#pragma once

#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}
namespace mini_game_road {
class Road;
}

namespace demo_play {

// From a tutor's lesson coming up to the click on its tooltip that closes it, in seconds of the
// game's steps.
inline constexpr double k_lesson_closed_after = 2.5;

// The sandbox as the road needs it: the data copied with the mini-games' nodes laid in (the
// jigsaw's host screen), "Tester" alone in the player's own profiles file (a replay never reads
// it); false, after saying why on errors, on a failure.
bool prepare_campaign_sandbox(const win::testing::Sandbox& sandbox,
                              const std::filesystem::path& data, std::string& errors);
// The road recorded into out by the game run in the prepared sandbox, from no saves (as a
// replay starts: its saves are its own, in "replay" below the product's folder, emptied first;
// the player's stay untouched). False, after saying why on errors, when the play did not go
// through or the file could not be written.
bool record_play(const win::testing::Sandbox& sandbox, const std::filesystem::path& data,
                 const std::filesystem::path& out, std::string& errors);

// The road's steps that other plays take too (RoadError when the game is found elsewhere).
// From the start, once the main menu has its new player: Play, the opening comic (which the road
// reads through itself), the map, the level's button, the level on top (the lessons shown on the
// way closed; demo01's start dialog paged through and answered).
void play_to_level(mini_game_road::Road& road, const std::string& button);
// From the level's end: the level-complete screen's continue, the map again.
void level_complete_to_map(mini_game_road::Road& road);
// From the map: its back button's exit, the main menu's exit, confirmed, which ends the game.
void map_to_end(mini_game_road::Road& road);

} // namespace demo_play
