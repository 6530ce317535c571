// The gear chain hosted by the mini-game screen over the demo's main menu: the screen makes the
// game of type 0 from the demo description, its developer keys E, G, P and S reach the game only
// with the cheating switch, and a description whose axis picture is missing makes no screen.
#include "gui/minigame/demo_mini_game_fixture.h"

#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/Gears/Gears.h"
#include "minigames/Gears/GearsSettings.h"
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

class GearsScreenTest : public mini_game_test::DemoMiniGameScreenTest {
protected:
    Gears& pushed() { return DemoMiniGameScreenTest::pushed<Gears>(k_type_gears, "gears_1"); }
    std::filesystem::path dump() const { return program() / "gears_points.xml"; }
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

// The demo description with its pictures looked for in a folder without them.
struct AxislessSettings : zorva::gears::GearsSettings {
    void load(const zorva::lumo::XmlAttributesReader& values, const std::string&) override {
        GearsSettings::load(values, "gears_1");
        gears_images_dir = "data/no_gears";
    }
};

TEST_F(GearsScreenTest, AMissingAxisPictureMakesNoScreenAndIsReported) {
    start();
    gui::testing::set_mini_game_makers(
        k_type_gears, [] { return std::make_shared<AxislessSettings>(); }, {},
        [] { return std::unique_ptr<zorva::game::lib::MiniGameBase>(std::make_unique<Gears>()); });
    zorva::testing::LogCapture log;
    auto data = gui::MiniGameBasicScreenData::create(&screens(), k_type_gears, "gears_1");
    data->prepare();
    EXPECT_EQ(gui::create_mini_game_screen(*data), nullptr);
    EXPECT_EQ(log.count("Mini-game gears_1: Could not load image: data/no_gears/axis"), 1u)
        << log.messages();
    EXPECT_FALSE(dynamic_cast<gui::MiniGameScreen*>(screens().top_screen())) << "nothing pushed";
}

} // namespace
