// The designer's session in the demo level (record_demo_play/editor_play.h) through the editor's
// dialog, recorded as the replay test plays it back: F4 shows the panel, the place of "cup" is
// dragged 40 pixels to the right, Z puts it back and X moves it again; a click selects it again,
// a click in the panel's point-x field, "300" and Enter move it to x 300; a click on the panel's
// save button writes the level's files; F4 leaves edit mode and the game ends.
#pragma once

#include "zorva/math/Point2.h"

#include <filesystem>
#include <string>

namespace win::testing {
class Sandbox;
}
namespace Lumo {
class Widget;
}

namespace demo_play {

// The x the session types into the point-x field.
inline constexpr int k_session_place_x = 300;

// The point inside the panel's widget, from its top left corner, on the screen.
zorva::math::Point2<int> on_screen(const Lumo::Widget& widget, int x, int y);

// Records the play into out, the sandbox prepared with editor_play_config(). False, after
// saying why on errors, when the place of "cup" did not end at k_session_place_x or the file
// could not be written.
bool record_editor_session_play(const win::testing::Sandbox& sandbox,
                                const std::filesystem::path& data, const std::filesystem::path& out,
                                std::string& errors);

} // namespace demo_play
