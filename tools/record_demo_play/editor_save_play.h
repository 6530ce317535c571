// The designer's play of the demo level editor before a save (record_demo_play/editor_play.h),
// recorded as the replay test plays it back: F4 enters edit mode and the place of "cup" is
// dragged 40 pixels to the right; then the game ends, still in edit mode. The save itself is the
// editor dialog's command, which the replay runs.
#pragma once

#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}

namespace demo_play {

// Records the play into out, the sandbox prepared with editor_play_config(). False, after
// saying why on errors, when the editor's place was not moved by the drag or the file could not
// be written.
bool record_editor_save_play(const win::testing::Sandbox& sandbox,
                             const std::filesystem::path& data, const std::filesystem::path& out,
                             std::string& errors);

} // namespace demo_play
