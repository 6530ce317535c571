// The match-three hosted by the mini-game screen over the demo's main menu, on a description of
// the test's own beside the demo's (a board of four by four with the demo's pieces, three
// elements to consume): the progress strip's approach reaches exactly 1 and only then do the
// completion steps run; a stuck board brings the shuffle dialog once with the game locked once,
// and the dialog's answer shuffles the board and lets the game go on; and the approach's three
// values, which have no defaults, make no screen when one is missing.
#include "gui/level/desktop_fixture.h"

#include "gui/dialogs/JumbleNeedShuffleScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/mini_games_xml.h"
#include "minigames/jumble/Jumble.h"
#include "platform/testing/ScriptedInput.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace jumble_screen_test {

namespace gui = zorva::game::gui;
using zorva::jumble::Jumble;
using Rows = std::vector<std::string>;

constexpr int k_type_jumble = 1;
constexpr int k_complete_action = 18;
constexpr int k_left = 400, k_top = 300, k_cell = 48;
// Row 1 slid right by one cell brings an 'a' between the 'a's of column 0: one run of three.
const Rows k_one_run_by_row = {"abcd", "bcda", "adbc", "cadb"};
// Every row and column holds each kind once: no move makes a run.
const Rows k_stuck = {"abcd", "bcda", "cdab", "dabc"};

std::string jumble_description() {
    std::string kinds;
    const char* const ids[] = {"red", "green", "blue", "yellow"};
    for (int n = 0; n < 4; ++n)
        kinds += "<element" + std::to_string(n) + " id=\"" + ids[n] +
                 "\"><states><disappear pos_out_shift=\"-24;-24\" rows_in_animation=\"8\" "
                 "animation_time=\"0.2\"/></states></element" +
                 std::to_string(n) + ">";
    return "<jumble_screen cells_images_dir=\"data/Gui/MiniGames/Jumble\" "
           "num_consume_for_complete=\"3\"><board pos=\"400;300\" rows_cols=\"4;4\"/>"
           "<consume num=\"3\" dist_start=\"8\" dist_finish=\"16\"/><line initial_speed=\"100\" "
           "acceleration=\"4000\" speed_max=\"1500\" back_accel_path=\"60\"/><elements "
           "element_size=\"48;48\"/>" +
           kinds + "</jumble_screen>";
}

class JumbleScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
        gui::testing::reset_mini_games_xml_values();
        insert_before("data/logic/levels/mini_games.xml", "</mini_games>", jumble_description());
    }
    void TearDown() override {
        gui::testing::reset_mini_games_xml_values();
        m_screen_of_game.reset();
        LevelScreensTest::TearDown();
    }
    void insert_before(const std::string& relative, const std::string& at,
                       const std::string& text) const {
        const std::string file = (program() / relative).string();
        std::string content = m_sandbox->read_file(file);
        content.insert(content.rfind(at), text);
        m_sandbox->write_file(file, content);
    }
    // The language skin's approach of the host's strip; before the start.
    void put_approach(const std::string& attributes) const {
        insert_before("data/skin_en.xml", "</menu>",
                      "<MiniGameScreen><progress " + attributes + "/></MiniGameScreen>");
    }
    std::shared_ptr<gui::MiniGameScreen> made() {
        auto data =
            gui::MiniGameBasicScreenData::create(&screens(), k_type_jumble, "jumble_screen");
        data->prepare();
        return gui::create_mini_game_screen(*data);
    }
    // Pushed over the menu, a step run, its board replaced by the rows.
    Jumble& pushed(const Rows& rows) {
        m_screen_of_game = made();
        if (!m_screen_of_game)
            throw std::runtime_error("no screen for jumble_screen");
        controller().push_modal_screen(m_screen_of_game);
        step();
        auto* game = dynamic_cast<Jumble*>(m_screen_of_game->mini_game());
        if (!game)
            throw std::runtime_error("the screen's game is not the match-three");
        zorva::jumble::testing::set_board(*game, rows);
        return *game;
    }
    // The mouse there, its button pressed or let go, and a step.
    void mouse(int x, int y, int button = -1) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.move(x, y);
        if (button == 1)
            input.button_down(0, x, y);
        else if (button == 0)
            input.button_up(0, x, y);
        run_one_step();
    }
    int completions() const {
        int n = 0;
        for (int kind : m_kinds)
            n += kind == k_complete_action;
        return n;
    }

    std::shared_ptr<gui::MiniGameScreen> m_screen_of_game;
};

TEST_F(JumbleScreenTest, TheCompletionWaitsForTheStripToReachExactlyOne) {
    put_approach("speed_max=\"2\" accel=\"8\" back_accel_path=\"0.1\"");
    start();
    note_kinds({k_complete_action});
    Jumble& game = pushed(k_one_run_by_row);
    gui::MiniGameScreen& screen = *m_screen_of_game;
    EXPECT_EQ(gui::testing::shown_progress(screen), 0.0f);
    // Row 1 dragged a cell to the right with the mouse and let go there.
    const int x = k_left + k_cell + k_cell / 2, y = k_top + k_cell + k_cell / 2;
    mouse(x, y, 1);
    for (const int dx : {12, 24, 36, 48, 48})
        mouse(x + dx, y);
    mouse(x + k_cell, y, 0);
    int steps = 0;
    while (!game.complete() && steps++ < 300)
        run_one_step();
    ASSERT_TRUE(game.complete());
    EXPECT_EQ(game.consumed_count(), 3u);
    // The strip approaches its target; the completion steps wait for it to be full.
    float before = gui::testing::shown_progress(screen);
    steps = 0;
    while (!screen.is_completion_handled() && steps++ < 300) {
        before = gui::testing::shown_progress(screen);
        run_one_step();
        EXPECT_GE(gui::testing::shown_progress(screen), before) << "never back";
    }
    ASSERT_TRUE(screen.is_completion_handled());
    EXPECT_EQ(before, 1.0f) << "handled on the step after the strip was exactly full";
    EXPECT_GT(steps, 2) << "the strip took its time";
    EXPECT_EQ(completions(), 1);
    step();
    EXPECT_TRUE(dynamic_cast<gui::MiniGameCompleteScreen*>(screens().top_screen()));
}

TEST_F(JumbleScreenTest, AStuckBoardBringsTheShuffleDialogOnceAndItsAnswerShufflesAndUnlocks) {
    put_approach("speed_max=\"1\" accel=\"4\" back_accel_path=\"0.1\"");
    start();
    Jumble& game = pushed(k_stuck);
    ASSERT_TRUE(game.is_stuck());
    EXPECT_FALSE(game.is_locked());
    step();
    EXPECT_TRUE(game.is_locked());
    step();
    auto* dialog = dynamic_cast<gui::JumbleNeedShuffleScreen*>(screens().top_screen());
    ASSERT_NE(dialog, nullptr) << "pushed for the stuck board";
    for (int n = 0; n < 5; ++n)
        run_one_step();
    int dialogs = 0;
    for (zorva::screens::Screen* held : screens().screens())
        dialogs += dynamic_cast<gui::JumbleNeedShuffleScreen*>(held) != nullptr;
    EXPECT_EQ(dialogs, 1) << "once, however many steps";
    EXPECT_EQ(zorva::jumble::testing::board_rows(game), k_stuck) << "nothing shuffled yet";

    dialog->on_forward();
    // Its one unlock frees the game before the host's next step: it was locked once.
    EXPECT_FALSE(game.is_locked());
    EXPECT_FALSE(game.is_stuck());
    EXPECT_NE(zorva::jumble::testing::board_rows(game), k_stuck);
    step();
    EXPECT_EQ(screens().top_screen(), m_screen_of_game.get());
    EXPECT_FALSE(game.is_locked());
}

TEST_F(JumbleScreenTest, AnApproachWithoutOneOfItsValuesMakesNoScreen) {
    put_approach("speed_max=\"1\" back_accel_path=\"0.1\"");
    start();
    const zorva::testing::LogCapture log;
    EXPECT_EQ(made(), nullptr);
    EXPECT_EQ(log.count("Mini-game jumble_screen: Attempt to read incorrect value of parameter "
                        "'accel'"),
              1u)
        << log.messages();
}

} // namespace jumble_screen_test
