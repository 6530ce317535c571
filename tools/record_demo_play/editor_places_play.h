// The designer's play of the demo level's editor, recorded as the replay test plays it back:
// with "debug/@cheating" on and the tutor off, the main menu starts the level at once (the
// developers' quick start, `debug/@start_level_id`) once the new player "Tester" is made; F4 enters
// edit mode, the place of "cup" is dragged 40 pixels to the right, Z undoes the drag and X redoes
// it, F4 hands the places to the marking; F4, Z and F4 again put the place back; then the game
// ends.
#pragma once

#include "make_demo_level/demo_level.h"
#include "record_demo_play/demo_play.h"
#include "zorva/math/Point2.h"

#include <filesystem>
#include <list>
#include <optional>
#include <string>

namespace win::testing {
class Sandbox;
}
namespace zorva::game::logic {
class Place;
}

namespace demo_play {

// The drag's length to the right, in pixels.
inline constexpr int k_editor_drag = 40;
// The configuration's attributes of "debug": the level gets its editor; the tutor's lessons,
// which would hold the level's input while they show, stay off.
inline constexpr char k_editor_debug_attributes[] = "cheating=\"true\" tutor_disable=\"true\"";
// The sandbox of the recording and of its replay: the demo level started at once, with its editor.
inline SandboxConfig editor_places_config() {
    return {demo_level::k_demo01_level_id, k_editor_debug_attributes};
}

// The first position's point of the first place of the object; none without one.
std::optional<zorva::math::Point2<float>>
place_point_of(const std::list<zorva::game::logic::Place>& places, const std::string& obj_name);

// Records the play into out, the sandbox prepared with editor_places_config(). False, after
// saying why on errors, when the marking did not show the moved and then the restored place, or
// the file could not be written.
bool record_editor_places_play(const win::testing::Sandbox& sandbox,
                               const std::filesystem::path& data, const std::filesystem::path& out,
                               std::string& errors);

} // namespace demo_play
