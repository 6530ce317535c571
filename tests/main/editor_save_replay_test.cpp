// The committed recording of the designer's drag before a save, replayed by the program itself
// ("-play") on the headless backend with "debug/@cheating" on: F4 and a drag of 40 pixels move
// the place of "cup"; the editor dialog's save command then runs once (the one step that is not
// input while the dialog has no button for it), writing the level's objects, shadows and marking
// files into the sandbox's copy of the data, never the repository's. The game started again in
// the same sandbox shows the cup 40 pixels to the right. The frame is written to look at.
#include "main/editor_replay.h"

#include "gui/editor/EditorDialogData.h"
#include "gui/editor/EditorDialogLibrary.h"
#include "gui/editor/EditorInterface.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/game/game/Game.h"
#include "logic/marking/LevelMarkingData.h"
#include "platform/testing/ScriptedAnswers.h"
#include "platform/win32/message_box.h"
#include "record_demo_play/editor_places_play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace editor_save_replay {
namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
using editor_replay::Point;
using editor_replay::SettledFrame;

const std::string k_fixture = std::string(LUMO_FIXTURES_DIR) + "/main/editor_save_play.dmo";
const char k_stale[] =
    "The recording no longer replays the play: the game behaves otherwise now. Remake it with "
    "\"record_demo_play data tests/fixtures/main/editor_save_play.dmo editor_save\" and commit "
    "it.";
// The editor dialog's slot of the level's save.
constexpr int k_save_level_data_slot = 10;
const char* const k_level_files[] = {"demo01.dat", "demo01_objs.xml", "demo01_shadows.xml"};

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EditorSaveReplayTest : public editor_replay::EditorReplayTest {};

TEST_F(EditorSaveReplayTest, TheSavedDragShowsTheCupMovedWhenTheGameStartsAgain) {
    ASSERT_TRUE(fs::exists(k_fixture)) << k_stale;
    const fs::path levels = demo_play::data_copy(*m_sandbox) / "logic/levels";
    const fs::path repository_levels = fs::path(LUMO_DATA_DIR) / "logic/levels";
    std::map<std::string, std::string> repository_files;
    // Dated back, so that a file the save writes again with the same bytes shows it too.
    const fs::file_time_type long_ago =
        fs::last_write_time(levels / "demo01.dat") - std::chrono::hours(24);
    for (const char* name : k_level_files) {
        repository_files[name] = bytes_of(repository_levels / name);
        fs::last_write_time(levels / name, long_ago);
    }
    const Point moved(static_cast<float>(m_cup.x + demo_play::k_editor_drag),
                      static_cast<float>(m_cup.y));

    win::testing::MessageBoxScript boxes;
    bool saved = false;
    EXPECT_EQ(run(k_fixture,
                  [&](gui::GameDesktop& desktop, int) {
                      gui::EditorInterface* editor = desktop.editor();
                      if (!editor || editor->holds_point() ||
                          demo_play::place_point_of(editor->places().places(), m_cup.obj) != moved)
                          return false;
                      const gui::EditorDialogData* record = desktop.editor_dialog().user_data();
                      saved = record && record->run_command(k_save_level_data_slot);
                      return true;
                  }),
              0);
    ASSERT_TRUE(saved) << k_stale;
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;
    for (const char* name : k_level_files) {
        EXPECT_GT(fs::last_write_time(levels / name), long_ago)
            << name << " written in the sandbox";
        EXPECT_EQ(bytes_of(repository_levels / name), repository_files[name]) << "the repository's";
    }
    EXPECT_NE(bytes_of(levels / "demo01.dat"), repository_files["demo01.dat"]) << "the moved place";

    std::optional<Point> marked, junction;
    editor_replay::StartedFrame started;
    EXPECT_EQ(run({},
                  [&](gui::GameDesktop& desktop, int ticks) {
                      if (!started.take(desktop, ticks))
                          return false;
                      marked = demo_play::place_point_of(
                          desktop.game().level_marking_data().places(), m_cup.obj);
                      junction = cup_junction(desktop);
                      return true;
                  }),
              0);
    ASSERT_TRUE(started.taken());
    main_test::save_frame(started.frame, "editor_save_started_again.png");
    EXPECT_EQ(marked, moved) << "the marking read back from the saved file";
    ASSERT_TRUE(junction);
    EXPECT_TRUE(cup_at(started.frame, *junction, m_cup.x + demo_play::k_editor_drag, m_cup.y));
    EXPECT_TRUE(background_at(started.frame, m_cup.x, m_cup.y)) << "nothing where the cup was";
}

} // namespace
} // namespace editor_save_replay
