/*
 * Plays a click, the plane keys and F7 into the demo level's editor and checks the selection, the
 * plane and the control's position on the way. The watch stores what it sees in local strings
 * while the game runs, and the verdict reads them once the game has ended. record_editor_play()
 * drives both and writes the recording.
 */
#include "record_demo_play/editor_drawing_play.h"

#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "logic/objects/placement/Place.h"
#include "platform/win32/input/key_layout.h"
#include "record_demo_play/editor_play.h"

#include <optional>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace key = win::input::key;

constexpr std::size_t input_index(EditorDrawingInput input) {
    return static_cast<std::size_t>(input);
}

} // namespace

bool record_editor_drawing_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                                const fs::path& out, std::string& errors) {
    const std::optional<demo_level::PlacePoint> cup = demo01_place(data, "cup", errors);
    if (!cup)
        return false;
    // The order must match EditorDrawingInput, because the watch finds its moments by those
    // values.
    const std::vector<EditorInput> inputs = {
        key_input(key::f4),     press_input(cup->x, cup->y), release_input(cup->x, cup->y),
        key_input(key::equals), key_input(key::minus),       key_input(key::f7),
        key_input(key::f4),
    };
    // Starts as a fault, so a play that never reaches the last F4 with an editor present fails.
    std::string selected, plane_after_plus, left_edge_fault = "F7 was not pressed";
    // Runs before input n, so a branch sees what the earlier inputs did: at n = 3 (next_plane) the
    // click of inputs 1 and 2 is done, but "+" is still to come.
    const EditorPlayWatch watch = [&](std::size_t n, zorva::game::gui::GameDesktop& desktop) {
        zorva::game::gui::EditorInterface* editor = desktop.editor();
        if (!editor)
            return;
        if (n == input_index(EditorDrawingInput::next_plane)) {
            const zorva::game::logic::Place* place = editor->first_selected_place();
            selected = place ? place->m_obj_creation_data.obj_name.str() : "nothing";
        } else if (n == input_index(EditorDrawingInput::previous_plane)) {
            plane_after_plus = std::to_string(editor->plane_index());
        } else if (n == input_index(EditorDrawingInput::leave)) {
            left_edge_fault.clear();
            // A control at x 600 and 200 wide ends at 800, which passes only on a desktop 800
            // wide.
            const int right_edge = editor->position().x + editor->dimensions().width;
            if (right_edge != desktop.dimensions().width)
                left_edge_fault = "F7 put the control's right edge at " +
                                  std::to_string(right_edge) + ", not the screen's";
        }
    };
    const EditorPlayVerdict verdict = [&]() -> std::string {
        // A string the watch never filled differs from the expected value too, so a skipped check
        // counts as a fault.
        if (selected != cup->obj)
            return "the click selected " + selected + ", not the place of " + cup->obj;
        if (plane_after_plus != "0")
            return "\"+\" went to plane " + plane_after_plus + " of a level with one";
        return left_edge_fault;
    };
    return record_editor_play(sandbox, "editor_drawing_play", inputs, watch, verdict, out, errors);
}

} // namespace demo_play
