// The designer's play of the demo level's editor (record_demo_play/editor_play.h), recorded as
// the replay test plays it back: F4 enters edit mode, the place of "cup" is dragged 40 pixels to
// the right, Z undoes the drag and X redoes it, F4 hands the places to the marking; F4, Z and F4
// again put the place back; then the game ends.
#pragma once

#include "record_demo_play/editor_play.h"

#include <filesystem>
#include <string>
#include <vector>

namespace win::testing {
class Sandbox;
}

namespace demo_play {

// The drag's length to the right, in pixels.
inline constexpr int k_editor_drag = 40;

// F4, then the place at the point dragged k_editor_drag pixels to the right and let go.
std::vector<EditorInput> enter_and_drag_inputs(int x, int y);

// Records the play into out, the sandbox prepared with editor_play_config(). False, after
// saying why on errors, when the marking did not show the moved and then the restored place, or
// the file could not be written.
bool record_editor_places_play(const win::testing::Sandbox& sandbox,
                               const std::filesystem::path& data, const std::filesystem::path& out,
                               std::string& errors);

} // namespace demo_play
