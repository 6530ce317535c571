// What the designer's recorded plays of the demo level's editor share: with "debug/@cheating" on
// and the tutor off, the main menu starts the level at once (the developers' quick start,
// `debug/@start_level_id`) once the new player "Tester" is made, its start dialog skipped with
// its skip button; the play's inputs then go to the game window one after the other, a few
// updates apart, and the game ends after the last.
#pragma once

#include "make_demo_level/demo_level.h"
#include "make_demo_level/marking_places.h"
#include "record_demo_play/demo_play.h"
#include "zorva/math/Point2.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace win::testing {
class Sandbox;
class ScriptedInput;
} // namespace win::testing
namespace zorva::game::gui {
class GameDesktop;
}
namespace zorva::game::logic {
class Place;
}

namespace demo_play {

// The configuration's attributes of "debug": the level gets its editor; the tutor's lessons,
// which would hold the level's input while they show, stay off.
inline constexpr char k_editor_debug_attributes[] = "cheating=\"true\" tutor_disable=\"true\"";
// The sandbox of an editor play's recording and of its replay: the demo level started at once,
// with its editor.
inline SandboxConfig editor_play_config() {
    return {demo_level::k_demo01_level_id, k_editor_debug_attributes};
}

// The first position's point of the first place of the object; none without one.
std::optional<zorva::math::Point2<float>>
place_point_of(const std::list<zorva::game::logic::Place>& places, const std::string& obj_name);

// The place of the object in the data's "demo01.places"; none, after saying why on errors.
std::optional<demo_level::PlacePoint>
demo01_place(const std::filesystem::path& data, const std::string& obj_name, std::string& errors);

// One input of the designer.
using EditorInput = std::function<void(win::testing::ScriptedInput&)>;
// The designer's inputs: a key pressed and let go; the mouse moved to the point and its left
// button pressed there; the mouse moved to the point; the left button let go at the point.
EditorInput key_input(int key_number);
EditorInput press_input(int x, int y);
EditorInput move_input(int x, int y);
EditorInput release_input(int x, int y);
// Looks at the level before input n is given (n = 0 once the level stands idle, before the
// first) and, with n = the number of inputs, after the last.
using EditorPlayWatch = std::function<void(std::size_t n, zorva::game::gui::GameDesktop&)>;

// Why a play did not show what it plays, asked once the game has ended; empty when it did.
using EditorPlayVerdict = std::function<std::string()>;

// Records the inputs into out, named name in the sandbox prepared with editor_play_config();
// false, after saying why on errors, when the play timed out, the game failed, the verdict found
// a fault or the file could not be written.
bool record_editor_play(const win::testing::Sandbox& sandbox, const std::string& name,
                        const std::vector<EditorInput>& inputs, const EditorPlayWatch& watch,
                        const EditorPlayVerdict& verdict, const std::filesystem::path& out,
                        std::string& errors);

} // namespace demo_play
