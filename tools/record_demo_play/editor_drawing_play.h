// The designer's play of the demo level editor's drawing and small commands
// (record_demo_play/editor_play.h), recorded as the replay test plays it back: F4 enters edit
// mode, a click on the place of "cup" selects it, "+" and "-" try the next and the previous plane
// (demo01 has one), F7 puts the editor's control at the screen's right edge, F4 leaves edit mode;
// then the game ends.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}

namespace demo_play {

// The inputs of the play, in order.
enum class EditorDrawingInput : std::size_t {
    enter,
    press_on_cup,
    release_on_cup,
    next_plane,
    previous_plane,
    show_at_right,
    leave,
};

// Records the play into out, the sandbox prepared with editor_play_config(). False, after
// saying why on errors, when the click did not select the cup's place, the plane changed or the
// control did not go to the right edge, or the file could not be written.
bool record_editor_drawing_play(const win::testing::Sandbox& sandbox,
                                const std::filesystem::path& data, const std::filesystem::path& out,
                                std::string& errors);

} // namespace demo_play
