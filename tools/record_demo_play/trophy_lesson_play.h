// The trophy room's lesson in the running game, recorded as its replay test plays it back: the
// demo's data with the campaign map switched off ("menu/campaign" "enable" false), so that the
// trophy room in play mode is the campaign's hub; from no saves, the main menu's new player
// "Tester", Play, the opening comic paged through when the data has one, the room, whose lesson
// shows at once over the dimmed room; 2.5 s after it came up a click in the screen's corner
// closes it; a look round, the room's menu button and its break dialog's exit back to the main
// menu, Play again into the room, which shows no lesson now, a look round, and out through the
// room's menu, the break dialog's exit and the main menu's exit, confirmed.
#pragma once

#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}

namespace demo_play {

// From the lesson coming up to the click that closes it, in seconds of the game's steps.
inline constexpr double k_trophy_lesson_closed_after = 2.5;
// The corner clicked to close the lesson, beside its tooltip.
inline constexpr int k_trophy_lesson_close_x = 8, k_trophy_lesson_close_y = 8;
// How long the player looks round the room after the lesson and on the second visit.
inline constexpr double k_trophy_room_look_round = 2.0;

// The sandbox as the play needs it: the data copied, the campaign map switched off in the copy's
// common skin; false, after saying why on errors, on a failure.
bool prepare_trophy_lesson_sandbox(const win::testing::Sandbox& sandbox,
                                   const std::filesystem::path& data, std::string& errors);
// Records the play into out, the sandbox prepared so. False, after saying why on errors, when
// the lesson did not show once, on the first visit, or the file could not be written.
bool record_trophy_lesson_play(const win::testing::Sandbox& sandbox,
                               const std::filesystem::path& out, std::string& errors);

} // namespace demo_play
