/*
 * Checks that a drag made in the editor reaches the level's marking when edit mode is left, and
 * that an undo in a second visit reaches it as well. The watch samples the marking three times:
 * before the first input, after the first hand-over and after the last input. The verdict then
 * compares the samples with each other, not with the data file's point.
 */
#include "record_demo_play/editor_places_play.h"

#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "platform/win32/input/key_layout.h"

#include <optional>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace key = win::input::key;
using Point = zorva::math::Point2<float>;

// The input before which the marking holds what the first leaving F4 handed over.
constexpr std::size_t k_handed_over_input = 7;

} // namespace

// The button goes down before the move and up after it, at the same y, so the place shifts along x
// only. The editor's other plays build on these four inputs.
std::vector<EditorInput> enter_and_drag_inputs(int x, int y) {
    return {key_input(key::f4), press_input(x, y), move_input(x + k_editor_drag, y),
            release_input(x + k_editor_drag, y)};
}

bool record_editor_places_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                               const fs::path& out, std::string& errors) {
    const std::optional<demo_level::PlacePoint> cup = demo01_place(data, "cup", errors);
    if (!cup)
        return false;
    std::vector<EditorInput> inputs = enter_and_drag_inputs(cup->x, cup->y);
    // These follow the drag's inputs 0 to 3: Z is 4, X 5, the leaving F4 6, the entering F4 7, Z 8
    // and the last F4 9. A key added before input 7 shifts k_handed_over_input.
    for (const int key_number : {key::z, key::x, key::f4, key::f4, key::z, key::f4})
        inputs.push_back(key_input(key_number));
    std::optional<Point> start, moved, end;
    const EditorPlayWatch watch = [&](std::size_t n, zorva::game::gui::GameDesktop& desktop) {
        const std::optional<Point> marked =
            place_point_of(desktop.game().level_marking_data().places(), cup->obj);
        if (n == 0)
            start = marked;
        else if (n == k_handed_over_input)
            moved = marked;
        else if (n == inputs.size())
            end = marked;
    };
    const EditorPlayVerdict verdict = [&]() -> std::string {
        if (!start || !moved || !end)
            return "the level's marking has no place of " + cup->obj;
        // The comparison is exact: a start at x 100 must give 140 with y unchanged.
        if (*moved != Point(start->x + k_editor_drag, start->y))
            return "the marking's place was not moved by the drag";
        if (*end != *start)
            return "the marking's place did not come back";
        return {};
    };
    return record_editor_play(sandbox, "editor_places_play", inputs, watch, verdict, out, errors);
}

} // namespace demo_play
