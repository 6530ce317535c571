// The designer's session through the editor's dialog, committed as a recording and replayed by
// the program itself ("-play") on the headless backend with "debug/@cheating" on: F4 shows the
// panel at the editor control's place and the places' marks beside it; the cup's place is
// dragged, undone, redone and selected again; the panel's point-x field takes "300" and Enter, its
// save button writes the level's files in the sandbox's copy of the data. The game started again in
// the same sandbox reads the saved marking: the cup at x 300, the other places where they were;
// there F7 and F5 move the control with its panel to either edge, F9 shows and hides the
// property panel, and after a drag another level opened from the panel's levels list keeps no
// history: Z there changes nothing. A run without the "editor" module edits with the mouse and keys
// and shows no panel. The frames are written to look at.
#include "main/editor_replay.h"

#include "framework/graphics/drawing/Font.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/EditorInterface.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/LevelPathInfo.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "lumo/properties/PropertyWindow.h"
#include "lumo/properties/PropertyWindowPanel.h"
#include "make_demo_level/marking_places.h"
#include "platform/core/module.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "record_demo_play/editor_places_play.h"
#include "record_demo_play/editor_session_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace editor_session_replay {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace key = win::input::key;
using editor_replay::near;
using editor_replay::Point;
using editor_replay::SettledFrame;
using PropertyPanel = zorva::lumo::PropertyWindowPanel;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_session_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_session_play.dmo editor_session\" and "
    "commit it.";
// Updates between two inputs given to the running game; the frame after is looked at.
constexpr int k_step_ticks = 10;
constexpr int k_key_f5 = key::f4 + 1; // the function keys follow one another
// The levels list's row of the copied level, and the slot of its "open".
const char k_opened_level[] = "/dialogs/demo01_dark";
constexpr int k_open_slot = 0;
const char* const k_level_files[] = {"demo01.dat", "demo01_objs.xml", "demo01_shadows.xml"};
// The panels' face and frame.
const std::uint32_t k_panel_grey = 0xD4D0C8u;
const std::uint32_t k_panel_frame = 0x404040u;
const std::uint32_t k_property_title = 0x0A246Au;
// Rows down the panel's left and right edges, where the frame and the face inside it show.
const int k_edge_rows[] = {100, 400, 700};

bool dark(const win::PresentedFrame& frame, int x, int y) {
    const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    return (shown & 0xFFu) < 80 && ((shown >> 8) & 0xFFu) < 80 && ((shown >> 16) & 0xFFu) < 80;
}

// Whether the frame shows the editor's panel with its left edge at x: its frame on both edges
// and its face just inside.
bool panel_at(const win::PresentedFrame& frame, int x, int width) {
    for (const int y : k_edge_rows)
        if (!near(frame, x, y, k_panel_frame) || !near(frame, x + 1, y, k_panel_grey) ||
            !near(frame, x + width - 1, y, k_panel_frame) ||
            !near(frame, x + width - 2, y, k_panel_grey))
            return false;
    return true;
}

// Whether no pixel of the column at x down the edge rows is the panel's face or frame.
bool no_panel_at(const win::PresentedFrame& frame, int x) {
    for (const int y : k_edge_rows)
        if (near(frame, x, y, k_panel_frame) || near(frame, x, y, k_panel_grey))
            return false;
    return true;
}

demo_play::EditorInput click_input(const zorva::math::Point2<int>& at) {
    return [at](win::testing::ScriptedInput& in) {
        in.move(at.x, at.y);
        in.button_down(0, at.x, at.y);
        in.button_up(0, at.x, at.y);
    };
}

// A click in the middle of the list's row, found when it is given; the rows start below the
// list's margin of 4 pixels.
demo_play::EditorInput row_click_input(gui::EditorDialogPanel::List which, std::string row) {
    return [which, row](win::testing::ScriptedInput& in) {
        const gui::EditorDialogPanel* panel = gui::editor_dialog_panel();
        Lumo::ListWidget* list = panel ? panel->list(which) : nullptr;
        ASSERT_TRUE(list);
        const int index = list->get_line_index(std::wstring(row.begin(), row.end()));
        ASSERT_GE(index, 0) << row;
        const int height =
            list->m_item_height != -1 ? list->m_item_height : list->m_font->get_height();
        click_input(demo_play::on_screen(*list, 10, 4 + index * height + height / 2))(in);
    };
}

std::vector<demo_level::PlacePoint> demo01_places() {
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
        std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
    EXPECT_TRUE(places) << read_errors.str();
    return places ? places->places : std::vector<demo_level::PlacePoint>{};
}

// Whether the desktop plays the level the levels list opened; its path is the levels folder's.
bool opened(gui::GameDesktop& desktop) {
    const std::string& path = desktop.level_path_info().path();
    const std::string name = k_opened_level;
    return path.size() >= name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0;
}

demo_level::PlacePoint place_named(const std::vector<demo_level::PlacePoint>& places,
                                   const std::string& obj) {
    for (const demo_level::PlacePoint& place : places)
        if (place.obj == obj)
            return place;
    ADD_FAILURE() << obj;
    return {};
}

// Inputs given to the running level a few updates apart, each looked at once it is drawn.
struct Step {
    std::string name; // of the frame written to look at, when it has one
    demo_play::EditorInput input;
    std::function<void(gui::GameDesktop&, const win::PresentedFrame&)> look;
    // What the look waits for beyond the few updates, when anything.
    std::function<bool(gui::GameDesktop&)> ready = {};
};

class StepsPlayer {
public:
    explicit StepsPlayer(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    // True once the last step has been looked at.
    bool on_tick(win::HWND window, gui::GameDesktop& desktop, int tick) {
        if (m_next < 0) // the level's opening fade over first
            m_next = tick + editor_replay::k_idle_ticks;
        if (tick < m_next)
            return false;
        if (m_given > 0) {
            const Step& step = m_steps[m_given - 1];
            if (step.ready && !step.ready(desktop))
                return false;
            SCOPED_TRACE(step.name);
            const win::PresentedFrame& frame = win::presented_frame();
            if (!step.name.empty())
                main_test::save_frame(frame, step.name + ".png");
            step.look(desktop, frame);
        }
        if (m_given == m_steps.size())
            return true;
        win::testing::ScriptedInput input(window);
        m_steps[m_given++].input(input);
        m_next = tick + k_step_ticks;
        return false;
    }
    bool done() const { return m_given == m_steps.size(); }

private:
    std::vector<Step> m_steps;
    std::size_t m_given = 0;
    int m_next = -1;
};

class EditorSessionReplayTest : public editor_replay::EditorReplayTest {
protected:
    // The cup's place as the editor holds it.
    std::optional<Point> edited_cup(gui::GameDesktop& desktop) const {
        if (!desktop.editor())
            return std::nullopt;
        return demo_play::place_point_of(desktop.editor()->places().places(), m_cup.obj);
    }
};

TEST_F(EditorSessionReplayTest, ThePanelMovesAndSavesThePlaceAndTheNextRunReadsIt) {
    ASSERT_TRUE(fs::exists(k_fixture)) << k_stale;
    const fs::path levels = demo_play::data_copy(*m_sandbox) / "logic/levels";
    // Dated back, so that a file the save writes again with the same bytes shows it too.
    const fs::file_time_type long_ago =
        fs::last_write_time(levels / "demo01.dat") - std::chrono::hours(24);
    for (const char* name : k_level_files)
        fs::last_write_time(levels / name, long_ago);
    const int typed_x = demo_play::k_session_place_x;
    const Point typed(static_cast<float>(typed_x), static_cast<float>(m_cup.y));
    const std::vector<demo_level::PlacePoint> places = demo01_places();
    ASSERT_FALSE(places.empty());

    win::testing::MessageBoxScript boxes;
    SettledFrame shown, moved;
    int panel_width = 0;
    std::wstring selected_x;   // the point-x field once the cup is selected
    std::vector<float> cup_xs; // each x the editor's cup took, from F4 on
    EXPECT_EQ(run(k_fixture,
                  [&](gui::GameDesktop& desktop, int ticks) {
                      gui::EditorInterface* editor = desktop.editor();
                      const gui::EditorDialogPanel* panel = gui::editor_dialog_panel();
                      if (!editor || !panel)
                          return false;
                      if (!shown.take(panel->visible(), ticks))
                          return false;
                      panel_width = editor->dimensions().width;
                      if (const std::optional<Point> cup = edited_cup(desktop);
                          cup && (cup_xs.empty() || cup_xs.back() != cup->x))
                          cup_xs.push_back(cup->x);
                      const zorva::game::logic::Place* place = editor->first_selected_place();
                      if (selected_x.empty() && place &&
                          place->m_obj_creation_data.obj_name.str() == m_cup.obj)
                          selected_x = panel->field("point x")->m_text;
                      if (!moved.take(edited_cup(desktop) == typed, ticks))
                          return false;
                      // On to the save and the last F4.
                      return desktop.game().marking_mode() == 0;
                  }),
              0);
    ASSERT_TRUE(moved.taken()) << k_stale;
    main_test::save_frame(shown.frame, "editor_session_panel.png");
    main_test::save_frame(moved.frame, "editor_session_moved.png");
    EXPECT_EQ(selected_x, std::to_wstring(m_cup.x)) << "the selection's point in the field";
    const float x = static_cast<float>(m_cup.x), dragged = x + demo_play::k_editor_drag;
    EXPECT_EQ(cup_xs, (std::vector<float>{x, dragged, x, dragged, static_cast<float>(typed_x)}))
        << "the drag, Z, X and the typed x, each once";
    EXPECT_EQ(panel_width, 300);
    EXPECT_TRUE(panel_at(shown.frame, 0, panel_width)) << "the panel at the control's place";
    int ink = 0; // the labels' system font, left of the first fields
    for (int y = 60; y < 140; ++y)
        for (int x = 4; x < 60; ++x)
            ink += dark(shown.frame, x, y) ? 1 : 0;
    EXPECT_GT(ink, 20) << "the panel's labels";
    for (const demo_level::PlacePoint& place : places)
        if (place.x >= panel_width) {
            EXPECT_TRUE(place_mark_at(shown.frame, place.x, place.y)) << place.obj << "'s mark";
        }
    EXPECT_TRUE(place_mark_at(moved.frame, typed_x + 1, m_cup.y)) << "the cup's mark at x 300";
    EXPECT_FALSE(place_mark_at(moved.frame, m_cup.x, m_cup.y));
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    for (const char* name : k_level_files)
        EXPECT_GT(fs::last_write_time(levels / name), long_ago) << name << " written";

    // The game started again: the saved marking, then the control's keys and the property panel.
    const Point property_panel_at(static_cast<float>(1024 - PropertyPanel::k_width - 8),
                                  8.0f); // the window's top right
    const auto property_panel_shown = [&](const win::PresentedFrame& frame) {
        const int left = static_cast<int>(property_panel_at.x);
        const int top = static_cast<int>(property_panel_at.y);
        return near(frame, left, top + 200, k_panel_frame) &&
               near(frame, left + PropertyPanel::k_width - 1, top + 200, k_panel_frame) &&
               near(frame, left + 150, top + PropertyPanel::k_height - 1, k_panel_frame) &&
               near(frame, left + 250, top + 8, k_property_title);
    };
    const auto nothing = [](gui::GameDesktop&, const win::PresentedFrame&) {};
    const demo_level::PlacePoint gear = place_named(places, "gear");
    std::vector<zorva::game::logic::Place> opened_places;
    // The level the levels list opens: a copy of the dark demo level among the dialogs' files.
    const fs::path dialogs = levels / "dialogs";
    fs::create_directories(dialogs);
    for (const char* suffix : {".xml", ".dat", "_objs.xml", "_shadows.xml", "_light_sources.xml"})
        fs::copy_file(levels / (std::string("demo01_dark") + suffix),
                      dialogs / (std::string("demo01_dark") + suffix));
    StepsPlayer keys({
        {"", demo_play::key_input(key::f4),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             ASSERT_TRUE(desktop.editor());
             EXPECT_EQ(desktop.editor()->position(), zorva::math::Point2<int>(0, 0));
             EXPECT_TRUE(panel_at(frame, 0, panel_width));
         }},
        {"editor_session_right_edge", demo_play::key_input(key::f7),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             const gui::EditorInterface& editor = *desktop.editor();
             EXPECT_EQ(editor.position().x + editor.dimensions().width, frame.width);
             EXPECT_TRUE(panel_at(frame, frame.width - panel_width, panel_width));
             EXPECT_TRUE(no_panel_at(frame, 0));
         }},
        {"", demo_play::key_input(k_key_f5),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             EXPECT_EQ(desktop.editor()->position(), zorva::math::Point2<int>(0, 0));
             EXPECT_TRUE(panel_at(frame, 0, panel_width));
             EXPECT_TRUE(no_panel_at(frame, frame.width - 1));
         }},
        {"editor_session_property_panel", demo_play::key_input(key::f9),
         [&](gui::GameDesktop&, const win::PresentedFrame& frame) {
             EXPECT_TRUE(zorva::lumo::property_window().is_shown());
             EXPECT_TRUE(property_panel_shown(frame));
         }},
        {"", demo_play::key_input(key::f9),
         [&](gui::GameDesktop&, const win::PresentedFrame& frame) {
             EXPECT_FALSE(zorva::lumo::property_window().is_shown());
             EXPECT_FALSE(property_panel_shown(frame));
         }},
        // A drag gives the history a step; then the other level from the levels list.
        {"", demo_play::press_input(gear.x, gear.y), nothing},
        {"", demo_play::move_input(gear.x + demo_play::k_editor_drag, gear.y), nothing},
        {"", demo_play::release_input(gear.x + demo_play::k_editor_drag, gear.y),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame&) {
             ASSERT_TRUE(desktop.editor());
             EXPECT_TRUE(desktop.editor()->places().can_undo());
         }},
        {"", row_click_input(gui::EditorDialogPanel::List::levels, k_opened_level), nothing},
        {"",
         [](win::testing::ScriptedInput& in) {
             const gui::EditorDialogPanel* panel = gui::editor_dialog_panel();
             ASSERT_TRUE(panel && panel->button(k_open_slot));
             const Lumo::ButtonWidget& open = *panel->button(k_open_slot);
             click_input(demo_play::on_screen(open, open.m_width / 2, open.m_height / 2))(in);
         },
         [&](gui::GameDesktop& desktop, const win::PresentedFrame&) {
             EXPECT_TRUE(opened(desktop)) << desktop.level_path_info().path();
             ASSERT_TRUE(desktop.editor());
             EXPECT_EQ(desktop.game().marking_mode(), 1);
             opened_places.assign(desktop.editor()->places().places().begin(),
                                  desktop.editor()->places().places().end());
             EXPECT_FALSE(opened_places.empty());
         },
         [](gui::GameDesktop& desktop) {
             // The dark level's lamp: its places are the editor's.
             return opened(desktop) && desktop.editor() &&
                    demo_play::place_point_of(desktop.editor()->places().places(), "lamp") &&
                    desktop.level_started() && desktop.screen_system_of().commands_empty();
         }},
        {"", demo_play::key_input(key::z),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame&) {
             const auto& places = desktop.editor()->places().places();
             EXPECT_EQ(std::vector<zorva::game::logic::Place>(places.begin(), places.end()),
                       opened_places)
                 << "Z changes nothing in the level opened";
         }},
    });
    std::optional<Point> junction;
    editor_replay::StartedFrame started;
    std::map<std::string, Point> marked;
    EXPECT_EQ(run({},
                  [&](gui::GameDesktop& desktop, int ticks) {
                      if (!started.take(desktop, ticks))
                          return false;
                      if (marked.empty()) {
                          for (const auto& place : desktop.game().level_marking_data().places())
                              marked[place.m_obj_creation_data.obj_name.str()] =
                                  place.m_obj_creation_data.first_position().m_point;
                          junction = cup_junction(desktop);
                      }
                      return keys.on_tick(m_window, desktop, ticks);
                  }),
              0);
    ASSERT_TRUE(started.taken());
    EXPECT_TRUE(keys.done());
    main_test::save_frame(started.frame, "editor_session_started_again.png");
    for (const demo_level::PlacePoint& place : places) {
        SCOPED_TRACE(place.obj);
        const Point expected = place.obj == m_cup.obj ? typed
                                                      : Point(static_cast<float>(place.x),
                                                              static_cast<float>(place.y));
        ASSERT_TRUE(marked.count(place.obj));
        EXPECT_EQ(marked[place.obj], expected);
    }
    ASSERT_TRUE(junction);
    EXPECT_TRUE(cup_at(started.frame, *junction, typed_x, m_cup.y));
    EXPECT_TRUE(background_at(started.frame, m_cup.x, m_cup.y)) << "nothing where the cup was";
}

// Without the "editor" module the editor is as it was before the dialog: F4 enters edit mode and
// draws the places' marks, the mouse drags a place and Z puts it back, and no panel shows.
TEST_F(EditorSessionReplayTest, WithoutTheEditorModuleTheEditorEditsAndShowsNoPanel) {
    const std::vector<demo_level::PlacePoint> places = demo01_places();
    ASSERT_FALSE(places.empty());
    const int x = m_cup.x, y = m_cup.y, dragged = x + demo_play::k_editor_drag;
    const Point at(static_cast<float>(x), static_cast<float>(y));
    const auto nothing = [](gui::GameDesktop&, const win::PresentedFrame&) {};
    StepsPlayer steps({
        {"editor_session_no_module", demo_play::key_input(key::f4),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             EXPECT_EQ(desktop.game().marking_mode(), 1);
             EXPECT_FALSE(desktop.editor_dialog().shown());
             EXPECT_EQ(gui::editor_dialog_panel(), nullptr);
             EXPECT_TRUE(no_panel_at(frame, 0));
             EXPECT_TRUE(background_at(frame, 150, 400)) << "the scene where the panel would be";
             for (const demo_level::PlacePoint& place : places)
                 EXPECT_TRUE(place_mark_at(frame, place.x, place.y)) << place.obj << "'s mark";
         }},
        {"", demo_play::press_input(x, y), nothing},
        {"", demo_play::move_input(dragged, y), nothing},
        {"", demo_play::release_input(dragged, y),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             EXPECT_EQ(edited_cup(desktop), Point(static_cast<float>(dragged), at.y));
             EXPECT_TRUE(place_mark_at(frame, dragged, y));
         }},
        {"", demo_play::key_input(key::z),
         [&](gui::GameDesktop& desktop, const win::PresentedFrame& frame) {
             EXPECT_EQ(edited_cup(desktop), at);
             EXPECT_TRUE(place_mark_at(frame, x, y));
         }},
    });
    bool removed = false;
    EXPECT_EQ(run({},
                  [&](gui::GameDesktop& desktop, int ticks) {
                      // The game registered it at its start; the editor's bridge tries it at
                      // the first F4.
                      if (!removed) {
                          win::remove_module("editor");
                          removed = true;
                      }
                      if (!desktop.screen_system_of().commands_empty())
                          return false;
                      return steps.on_tick(m_window, desktop, ticks);
                  }),
              0);
    gui::register_editor_dialog_module(); // as the game's next start would
    EXPECT_TRUE(steps.done());
}

} // namespace
} // namespace editor_session_replay
