// The bad-click warning's play in the demo level, recorded as its replay test plays it back:
// from no saves, the campaign road to demo01 (the new player "Tester", Play, the opening comic,
// the map's demo01 button); two bad clicks 0.4 s apart in the holes of the key's and the cup's
// pictures bring the error to the warning's threshold (with the defaults a click adds 2, the
// warning shows from 5 - 2 = 3 on and the error drains by 1 a second: 2, then 1.6 + 2 = 3.6), and
// the warning shows over the dimmed level; 2.5 s after it came up a click in the screen's corner
// closes it; 2 s later, the error down below the threshold again, a third bad click in the gear's
// hole, which counts now that the lesson is taught; then the six takes, the level-complete screen,
// the map, and out through its back button and the main menu's exit, confirmed.
#pragma once

#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}

namespace demo_play {

// The clicks before the warning shows, with the defaults.
inline constexpr int k_bad_clicks_to_warning = 2;
// From the warning coming up to the click that closes it, in seconds of the game's steps.
inline constexpr double k_warning_closed_after = 2.5;
// The corner clicked to close the warning, beside the tooltip.
inline constexpr int k_warning_close_x = 8, k_warning_close_y = 8;

// Records the play into out, the sandbox prepared with prepare_campaign_sandbox. False, after
// saying why on errors, when the warning never showed, the clicks were not heard as planned or
// the file could not be written.
bool record_bad_click_lesson_play(const win::testing::Sandbox& sandbox,
                                  const std::filesystem::path& data,
                                  const std::filesystem::path& out, std::string& errors);

} // namespace demo_play
