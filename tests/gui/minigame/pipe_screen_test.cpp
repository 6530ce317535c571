// The pipe connection hosted: a board whose pair names a cell off the board is logged and never
// built, and its screen still closes by its close button, without completion.
#include "gui/level/desktop_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/mini_games_xml.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "minigames/pipe/game.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Named: the folder's tests share one unit.
namespace pipe_screen_test {
namespace {

namespace gui = zorva::game::gui;

constexpr int k_type_pipe = 3;
constexpr int k_complete_action = 18;

class PipeScreenTest : public gui_test::LevelScreensTest {
protected:
    void TearDown() override {
        // The member would otherwise live until the fixture's destructor, which runs after the
        // base's TearDown, so the screen is let go here while the screens it was made over still
        // stand.
        m_pipe_screen.reset();
        gui::testing::reset_mini_games_xml_values();
        LevelScreensTest::TearDown();
    }
    std::shared_ptr<gui::MiniGameScreen> m_pipe_screen;
};

TEST_F(PipeScreenTest, ABoardWithAPairOffTheBoardIsLoggedAndItsScreenClosesByItsButton) {
    // One row of three columns, so the columns run from 0 to 2. A cell is written row first: "0;5"
    // is row 0, column 5, off the board, while "0;2" is the last cell and valid. One bad end is
    // enough to drop the whole pair.
    add_mini_game_description("<valve_bad><board pos=\"100;100\" rows_cols=\"1;3\"><need_connect0 "
                              "cell0=\"0;5\" cell1=\"0;2\"/></board></valve_bad>");
    start();
    note_kinds({k_complete_action});
    zorva::screens::Screen* menu = screens().top_screen();
    auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_pipe, "valve_bad");
    data->prepare();
    // The capture starts after prepare(), so the single message counted below comes from making
    // the screen, pushing it or its first step.
    zorva::testing::LogCapture log;
    m_pipe_screen = gui::create_mini_game_screen(*data);
    ASSERT_TRUE(m_pipe_screen);
    std::vector<std::string> events;
    m_pipe_screen->set_on_close([&events] { events.push_back("close"); });
    m_pipe_screen->set_on_complete([&events] { events.push_back("complete"); });
    controller().push_modal_screen(m_pipe_screen);
    step();
    auto* game = dynamic_cast<zorva::pipe::PipeConnection*>(m_pipe_screen->mini_game());
    ASSERT_TRUE(game) << "the pipe's slot makes the pipe connection";
    EXPECT_EQ(log.count("Mini-game valve_bad: the cell to connect (column 5, row 0) is outside "
                        "the board"),
              1u)
        << log.messages();
    EXPECT_TRUE(game->elements().empty());
    // A board with no elements has nothing left unconnected and might pass for a finished one. Two
    // more steps give it the chance to complete wrongly.
    step();
    step();
    EXPECT_EQ(screens().top_screen(), m_pipe_screen.get()) << "a board never built stays open";

    click_on(m_pipe_screen->close_button());
    step();
    EXPECT_EQ(screens().top_screen(), menu);
    // Both callbacks write to one list, so this comparison shows at once that the close ran
    // exactly once and the completion not at all.
    EXPECT_EQ(events, std::vector<std::string>{"close"});
    EXPECT_TRUE(std::find(m_kinds.begin(), m_kinds.end(), k_complete_action) == m_kinds.end());
}

} // namespace
} // namespace pipe_screen_test
