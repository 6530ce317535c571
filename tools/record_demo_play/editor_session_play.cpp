/*
 * Drives a whole editing session through the editor's dialog: drag, undo, redo, a coordinate typed
 * into a field, save and leave. Clicks on the dialog find their widget when the input is given and
 * turn its middle into a screen point. The watch samples the panel after F4, the editor's place
 * before the save click and the marking's place at the end, and the verdict checks them in that
 * order.
 */
#include "record_demo_play/editor_session_play.h"

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "gui/editor/EditorInterface.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "record_demo_play/editor_places_play.h"
#include "record_demo_play/editor_play.h"

#include <functional>
#include <optional>
#include <vector>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace key = win::input::key;
using Point = zorva::math::Point2<float>;

// The digit keys follow 1 in the key layout, 0 after 9.
constexpr int k_key_3 = key::digit_1 + 2;
constexpr int k_key_0 = key::digit_1 + 9;
// The slot of the save button.
constexpr int k_save_slot = 10;

// The middle of the widget on the screen; none without it.
std::optional<zorva::math::Point2<int>> middle_of(const Lumo::Widget* widget) {
    // The panel's lookups may yield null, which is passed on as no point.
    if (!widget)
        return std::nullopt;
    return on_screen(*widget, widget->m_width / 2, widget->m_height / 2);
}

// A click on the widget the panel shows, found when the input is given.
EditorInput click_input(std::function<const Lumo::Widget*()> widget) {
    return [widget](win::testing::ScriptedInput& in) {
        const auto at = middle_of(widget());
        if (!at)
            return;
        in.move(at->x, at->y);
        in.button_down(0, at->x, at->y);
        in.button_up(0, at->x, at->y);
    };
}

const zorva::game::gui::EditorDialogPanel* panel() {
    return zorva::game::gui::editor_dialog_panel();
}

} // namespace

// Adds up the offsets from the widget itself to its outermost parent. For the point (10, 4) in a
// widget at (20, 5) whose parent stands at (600, 100), the result is (630, 109).
zorva::math::Point2<int> on_screen(const Lumo::Widget& widget, int x, int y) {
    for (const Lumo::WidgetContainer* at = &widget; at; at = at->m_parent) {
        x += at->m_x;
        y += at->m_y;
    }
    return {x, y};
}

bool record_editor_session_play(const win::testing::Sandbox& sandbox, const fs::path& data,
                                const fs::path& out, std::string& errors) {
    const std::optional<demo_level::PlacePoint> cup = demo01_place(data, "cup", errors);
    if (!cup)
        return false;
    std::vector<EditorInput> inputs = enter_and_drag_inputs(cup->x, cup->y);
    inputs.push_back(key_input(key::z));
    inputs.push_back(key_input(key::x));
    // Undo and redo leave nothing selected: the moved place is clicked again.
    inputs.push_back(press_input(cup->x + k_editor_drag, cup->y));
    inputs.push_back(release_input(cup->x + k_editor_drag, cup->y));
    inputs.push_back(click_input([] { return panel() ? panel()->field("point x") : nullptr; }));
    // The cast gives the braced list a single element type, which the loop needs.
    for (const int key_number : {k_key_3, k_key_0, k_key_0, int(key::enter)})
        inputs.push_back(key_input(key_number));
    // Taken before the save click is added, so it is that click's index, 13. The watch at 13 thus
    // runs after Enter and before the save.
    const std::size_t save_input = inputs.size();
    inputs.push_back(click_input([] { return panel() ? panel()->button(k_save_slot) : nullptr; }));
    inputs.push_back(key_input(key::f4));

    // Two samples from two holders: typed comes from the editor, marked from the level's marking
    // after the last F4.
    std::optional<Point> typed, marked;
    bool panel_shown = false;
    const EditorPlayWatch watch = [&](std::size_t n, zorva::game::gui::GameDesktop& desktop) {
        if (n == 1)
            panel_shown = panel() && panel()->visible();
        if (n == save_input && desktop.editor())
            typed = place_point_of(desktop.editor()->places().places(), cup->obj);
        if (n == inputs.size())
            marked = place_point_of(desktop.game().level_marking_data().places(), cup->obj);
    };
    const EditorPlayVerdict verdict = [&]() -> std::string {
        // Only x was typed, so y must still be the one from the places file.
        const Point expected(static_cast<float>(k_session_place_x), static_cast<float>(cup->y));
        if (!panel_shown)
            return "F4 did not show the editor's panel";
        if (typed != expected)
            return "the point-x field did not move the place of " + cup->obj;
        if (marked != expected)
            return "F4 did not hand the moved place of " + cup->obj + " to the marking";
        return {};
    };
    return record_editor_play(sandbox, "editor_session_play", inputs, watch, verdict, out, errors);
}

} // namespace demo_play
