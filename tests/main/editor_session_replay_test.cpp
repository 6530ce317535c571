// The designer's session through the editor's dialog, committed as a recording and replayed by
// the program itself ("-play") on the headless backend with "debug/@cheating" on: F4 shows the
// panel at the editor control's place and the places' marks beside it; the cup's place is
// dragged, undone, redone and selected again; the panel's point-x field takes "300" and Enter, its
// save button writes the level's files in the sandbox's copy of the data. The game started again in
// the same sandbox reads the saved marking: the cup at x 300, the other places where they were. The
// frames are written to look at.
#include "main/editor_replay.h"

#include "framework/widgets/EditWidget.h"
#include "gui/editor/EditorInterface.h"
#include "gui/editor/dialog/EditorDialogPanel.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "logic/objects/placement/Place.h"
#include "make_demo_level/marking_places.h"
#include "platform/testing/ScriptedAnswers.h"
#include "record_demo_play/editor_session_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace editor_session_replay {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using editor_replay::Point;
using editor_replay::SettledFrame;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_session_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_session_play.dmo editor_session\" and "
    "commit it.";
// Updates the started level is left idle before its frame is taken: its opening fade is over.
constexpr int k_idle_ticks = 20;
const char* const k_level_files[] = {"demo01.dat", "demo01_objs.xml", "demo01_shadows.xml"};
const std::uint32_t k_panel_grey = 0xD4D0C8u;

bool dark(const win::PresentedFrame& frame, int x, int y) {
    const std::uint32_t shown = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    return (shown & 0xFFu) < 80 && ((shown >> 8) & 0xFFu) < 80 && ((shown >> 16) & 0xFFu) < 80;
}

class EditorSessionReplayTest : public editor_replay::EditorReplayTest {};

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

    win::testing::MessageBoxScript boxes;
    SettledFrame shown, moved;
    int panel_width = 0;
    std::wstring selected_x; // the point-x field once the cup is selected
    EXPECT_EQ(run(k_fixture,
                  [&](gui::GameDesktop& desktop, int ticks) {
                      gui::EditorInterface* editor = desktop.editor();
                      const gui::EditorDialogPanel* panel = gui::editor_dialog_panel();
                      if (!editor || !panel)
                          return false;
                      if (!shown.take(panel->visible(), ticks))
                          return false;
                      panel_width = editor->dimensions().width;
                      const zorva::game::logic::Place* place = editor->first_selected_place();
                      if (selected_x.empty() && place &&
                          place->m_obj_creation_data.obj_name.str() == m_cup.obj)
                          selected_x = panel->field("point x")->m_text;
                      if (!moved.take(demo_play::place_point_of(editor->places().places(),
                                                                m_cup.obj) == typed,
                                      ticks))
                          return false;
                      // On to the save and the last F4.
                      return desktop.game().marking_mode() == 0;
                  }),
              0);
    ASSERT_TRUE(moved.taken()) << k_stale;
    main_test::save_frame(shown.frame, "editor_session_panel.png");
    main_test::save_frame(moved.frame, "editor_session_moved.png");
    EXPECT_EQ(selected_x, std::to_wstring(m_cup.x)) << "the selection's point in the field";
    EXPECT_EQ(panel_width, 300);
    EXPECT_TRUE(editor_replay::near(shown.frame, panel_width - 8, 700, k_panel_grey));
    int ink = 0; // the labels' system font, left of the first fields
    for (int y = 60; y < 140; ++y)
        for (int x = 4; x < 60; ++x)
            ink += dark(shown.frame, x, y) ? 1 : 0;
    EXPECT_GT(ink, 20) << "the panel's labels";
    EXPECT_TRUE(place_mark_at(moved.frame, typed_x + 1, m_cup.y)) << "the cup's mark at x 300";
    EXPECT_FALSE(place_mark_at(moved.frame, m_cup.x, m_cup.y));
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    for (const char* name : k_level_files)
        EXPECT_GT(fs::last_write_time(levels / name), long_ago) << name << " written";

    std::optional<Point> junction;
    SettledFrame started;
    int idle_since = -1;
    std::map<std::string, Point> marked;
    EXPECT_EQ(run({},
                  [&](gui::GameDesktop& desktop, int ticks) {
                      if (!desktop.screen_system_of().commands_empty())
                          return false;
                      if (idle_since < 0)
                          idle_since = ticks;
                      if (!started.take(ticks >= idle_since + k_idle_ticks, ticks))
                          return false;
                      for (const auto& place : desktop.game().level_marking_data().places())
                          marked[place.m_obj_creation_data.obj_name.str()] =
                              place.m_obj_creation_data.first_position().m_point;
                      junction = cup_junction(desktop);
                      return true;
                  }),
              0);
    ASSERT_TRUE(started.taken());
    main_test::save_frame(started.frame, "editor_session_started_again.png");
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> places = demo_level::read_place_points(
        std::string(LUMO_DATA_DIR) + "/logic/levels/demo01.places", read_errors);
    ASSERT_TRUE(places) << read_errors.str();
    for (const demo_level::PlacePoint& place : places->places) {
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

} // namespace
} // namespace editor_session_replay
