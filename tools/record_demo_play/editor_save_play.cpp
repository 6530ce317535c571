/*
 * Checks a drag in the editor without leaving edit mode. The moved point is therefore read from
 * the editor's own places and not from the level's marking, to which only a leaving F4 would hand
 * it. The expected point is worked out from the places file.
 */
#include "record_demo_play/editor_save_play.h"

#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "record_demo_play/editor_places_play.h"

#include <optional>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
using Point = zorva::math::Point2<float>;

} // namespace

bool record_editor_save_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                             const fs::path& out, std::string& errors) {
    const std::optional<demo_level::PlacePoint> cup = demo01_place(data, "cup", errors);
    if (!cup)
        return false;
    const std::vector<EditorInput> inputs = enter_and_drag_inputs(cup->x, cup->y);
    std::optional<Point> edited;
    const EditorPlayWatch watch = [&](std::size_t n, zorva::game::gui::GameDesktop& desktop) {
        // With the four inputs of the drag this is n = 4, after the button was let go and before
        // the game exits.
        if (n == inputs.size() && desktop.editor())
            edited = place_point_of(desktop.editor()->places().places(), cup->obj);
    };
    const EditorPlayVerdict verdict = [&]() -> std::string {
        const Point moved(static_cast<float>(cup->x + k_editor_drag), static_cast<float>(cup->y));
        // An empty optional is unequal to any point, so a missing editor or place fails here too.
        if (edited != moved)
            return "the drag did not move the editor's place of " + cup->obj;
        return {};
    };
    return record_editor_play(sandbox, "editor_save_play", inputs, watch, verdict, out, errors);
}

} // namespace demo_play
