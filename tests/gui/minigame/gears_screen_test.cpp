// The gear chain hosted by the mini-game screen over the demo's main menu: the screen makes the
// game of type 0 from the demo description, its developer keys E, G, P and S reach the game only
// with the cheating switch, and a description whose axis picture is missing makes no screen.
#include "gui/level/desktop_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "minigames/Gears/Gears.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace gui = zorva::game::gui;
using zorva::gears::Gears;

constexpr int k_type_gears = 0;
// Key numbers by position (USB usage numbers) of E, G and P.
constexpr int k_key_e = 8, k_key_g = 10, k_key_p = 19;

class GearsScreenTest : public gui_test::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        set_common_skin("");
    }
    void TearDown() override {
        set_config("debug/@cheating", "false");
        m_screen_of_game.reset();
        LevelScreensTest::TearDown();
    }
    Gears& pushed() {
        auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_gears, "gears_1");
        data->prepare();
        m_screen_of_game = gui::create_mini_game_screen(*data);
        EXPECT_TRUE(m_screen_of_game);
        controller().push_modal_screen(m_screen_of_game);
        step();
        auto* game = dynamic_cast<Gears*>(m_screen_of_game->mini_game());
        EXPECT_TRUE(game);
        return *game;
    }
    void key(int code) const {
        win::testing::ScriptedInput input(m_app->m_hwnd);
        input.key(code);
        run_one_step();
    }
    std::filesystem::path dump() const { return program() / "gears_points.xml"; }

    std::shared_ptr<gui::MiniGameScreen> m_screen_of_game;
};

TEST_F(GearsScreenTest, TheDeveloperKeysReachTheGameOnlyWithCheating) {
    start();
    Gears& game = pushed();
    ASSERT_EQ(game.gears().size(), 3u) << "the demo's start, finish and free gear";
    std::filesystem::remove(dump());
    for (const int code : {k_key_e, k_key_g, win::input::key::s}) {
        key(code);
        SCOPED_TRACE(code);
        EXPECT_EQ(game.mode(), Gears::play);
        EXPECT_FALSE(game.show_teeth_outlines());
        EXPECT_FALSE(std::filesystem::exists(dump()));
    }

    set_config("debug/@cheating", "true");
    key(k_key_e);
    EXPECT_EQ(game.mode(), Gears::edit);
    key(k_key_g);
    EXPECT_TRUE(game.show_teeth_outlines());
    key(k_key_g);
    EXPECT_FALSE(game.show_teeth_outlines());
    key(k_key_p);
    EXPECT_EQ(game.mode(), Gears::play);
    key(win::input::key::s);
    ASSERT_TRUE(std::filesystem::exists(dump())) << "in the current folder";
    EXPECT_NE(m_sandbox->read_file(dump().string()).find("  point1 = \"362; 384\""),
              std::string::npos);
}

TEST_F(GearsScreenTest, AMissingAxisPictureMakesNoScreenAndIsReported) {
    start();
    zorva::testing::LogCapture log;
    auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_gears, "no_such_gears");
    data->prepare();
    EXPECT_EQ(gui::create_mini_game_screen(*data), nullptr);
    EXPECT_EQ(log.count("Mini-game no_such_gears: Could not load image: /axis"), 1u)
        << log.messages();
}

} // namespace
