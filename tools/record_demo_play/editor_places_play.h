// The designer's play of the demo level's editor, recorded as the replay test plays it back:
// with "debug/@cheating" on, the start button plays the level; F4 enters edit mode, the place
// of "cup" is dragged 40 pixels to the right, Z undoes the drag and X redoes it, F4 hands the
// places to the marking; F4, Z and F4 again put the place back; then the game ends.
#pragma once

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
// The configuration's attribute of "debug" that gives the level its editor.
inline constexpr char k_editor_debug_attributes[] = "cheating=\"true\"";

// The first position's point of the first place of the object; none without one.
std::optional<zorva::math::Point2<float>>
place_point_of(const std::list<zorva::game::logic::Place>& places, const std::string& obj_name);

// Records the play into out, the sandbox prepared with k_editor_debug_attributes. False, after
// saying why on errors, when the marking did not show the moved and then the restored place, or
// the file could not be written.
bool record_editor_places_play(const win::testing::Sandbox& sandbox,
                               const std::filesystem::path& data, const std::filesystem::path& out,
                               std::string& errors);

} // namespace demo_play
