// The main menu over the demo: the player it makes current, the road Play takes, the background
// of the time of day, the developer quick start and the version line.
#include "gui/menus/menus_fixture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/profiles/Profile.h"
#include "Core/profiles/ProfilesList.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/session/Session.h"
#include "framework/graphics/drawing/Font.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "gui/app/game_functions.h"
#include "gui/app/product_files.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/GameBreakScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/menus/SelectPlayerScreen.h"
#include "gui/story/ComicsScreen.h"
#include "lumo/config/ConfigStore.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/spots/TextSpot.h"
#include "lumo/spots/TextSpotProp.h"
#include "platform/testing/local_time.h"
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;

// Adds to the menus' fixture the lookups these tests share, and undoes in TearDown what would
// outlast a test: the fixed clock, the quick start's marks and its configured level.
class MainMenuScreenTest : public gui_test::MenusTest {
protected:
    void TearDown() override {
        // These three are kept outside the menu object. A quick start still marked as done would
        // keep a later test in the same process from seeing it run.
        win::testing::clear_local_time();
        gui::testing::forget_developer_quick_start_done();
        gui::testing::forget_map_start_level_taken();
        // The quick start's level may still be preparing on the loader's thread, which reads
        // the configuration.
        join_loader();
        set_config("debug/@start_level_id", "");
        MenusTest::TearDown();
    }
    // Searches the whole stack, so the menu is found under a dialog too. The result is null when
    // no menu is there, and the tests use it unchecked, so call it only while one is on the stack.
    gui::MainMenuScreen* menu() const {
        for (zorva::screens::Screen* screen : screens().screens())
            if (auto* found = dynamic_cast<gui::MainMenuScreen*>(screen))
                return found;
        return nullptr;
    }
    // Null when the top screen is of another type, so the result serves both as a yes-or-no check
    // and as the pointer to work with. It doesn't keep the screen alive.
    template <class S>
    S* top() const {
        return dynamic_cast<S*>(screens().top_screen());
    }
    // Empty stands for no current player, which lets the tables write "" for that case.
    std::string current_name() const {
        return session().player() ? session().player()->name() : std::string();
    }
};

// One app serves the four rows. Each row replaces the profiles and the last logged name, then has
// the menu decide again. Only a last name that is still among the profiles logs in silently; with
// other profiles left the player is asked to select, with none to enter a name.
TEST_F(MainMenuScreenTest, AtEveryActivationAPlayerIsMadeCurrentOrAskedFor) {
    struct Case {
        const char* what;
        std::vector<std::string> profiles;
        const char* last;
        const char* opens; // "new", "select" or "" for none
        const char* current;
    } const cases[] = {
        {"the last logged player", {"Ada", "Tester"}, "Tester", "", "Tester"},
        {"the last logged player is gone", {"Ada"}, "Tester", "select", ""},
        {"never logged", {"Ada"}, "", "select", ""},
        // Last: the menu, active again when the dialog goes, asks again at once.
        {"no profile", {}, "", "new", ""},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty second argument leaves no current player, so a name found afterwards was set
        // by ensure_player() and not left by the row before.
        set_players(c.profiles, "", c.last);
        menu()->ensure_player();
        settle();
        EXPECT_EQ(top<gui::NewPlayerScreen>() != nullptr, std::string(c.opens) == "new");
        EXPECT_EQ(top<gui::SelectPlayerScreen>() != nullptr, std::string(c.opens) == "select");
        EXPECT_EQ(current_name(), c.current);
        // Pops only what this row opened. In the first row nothing lies over the menu, and a pop
        // would take the menu itself.
        if (*c.opens) {
            gui::pop_screen();
            settle();
        }
    }
}

// Answers the dialog through its callback, as the dialog would after its input, first with an
// empty name and then with a real one.
TEST_F(MainMenuScreenTest, ANewPlayersNameIsGreetedAndAnEmptyNameAsksAgainAtOnce) {
    start();
    set_players({}, "", "");
    menu()->ensure_player();
    settle();
    auto* dialog = top<gui::NewPlayerScreen>();
    ASSERT_TRUE(dialog);
    // Cancelled: no profile, and the menu, active again, asks again.
    dialog->callback()("");
    settle();
    EXPECT_EQ(session().profiles().count(), 0u);
    ASSERT_TRUE(top<gui::NewPlayerScreen>()) << "asked again";

    // Looked up again because `dialog` is a raw pointer that doesn't keep the first dialog alive
    // once it has been closed.
    top<gui::NewPlayerScreen>()->callback()("Tester");
    settle();
    ASSERT_TRUE(top<gui::MainMenuScreen>());
    EXPECT_EQ(current_name(), "Tester");
    EXPECT_EQ(menu()->welcome().spot().text(), L"Welcome, Tester!");
}

// The two rounds share one app and one player, and each ends by going back to the menu.
TEST_F(MainMenuScreenTest, PlayLeadsToTheSavedGameDialogWhenALevelWasStartedElseToTheMap) {
    // Without the demo's opening comic, which a new game shows before the map.
    remove_from("data/common_skin.xml", "comics");
    start();
    // The order matters: the second round gives the progress a current level, and nothing here
    // takes it away again, so the new player has to come first.
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "a level was started" : "a new player");
        const auto player = zorva::game::current_campaign_player();
        ASSERT_TRUE(player && player->progress());
        // A current level is what makes started() true, and the campaign's first level is enough
        // for that.
        if (started)
            player->progress()->set_level_id_curr(session().campaign()->level_ids().front());
        EXPECT_EQ(player->progress()->started(), started);
        click_on(menu()->play_button());
        settle();
        EXPECT_EQ(top<gui::ContinueSavedGameScreen>() != nullptr, started);
        EXPECT_EQ(top<gui::CampaignScreen>() != nullptr, !started);
        // Whichever screen Play opened is the one popped, so the next round clicks on the menu
        // again.
        gui::pop_screen();
        settle();
        ASSERT_TRUE(top<gui::MainMenuScreen>());
    }
}

TEST_F(MainMenuScreenTest, PlayShowsTheOpeningComicFirstWhenTheSkinHasOne) {
    // The skin and the picture have to be in place before start(), after which the menu looks for
    // the comic.
    add_to_common_skin("<comics><start><fragment0 position=\"0; 0\"/></start></comics>");
    // A comic without its first page's picture has no page and ends at once.
    ASSERT_TRUE(gui_test::write_solid_picture(program() / "data/Gui/Comics/start/image0.png", 16,
                                              16, 0x336699u));
    start();
    EXPECT_TRUE(gui::opening_comic_exists());
    click_on(menu()->play_button());
    settle();
    EXPECT_TRUE(top<gui::ComicsScreen>());
}

// Cancel comes back to the menu with the progress untouched, while a new game drops the current
// level and goes on to the map. In both cases the dialog has to be gone, though the test itself
// never pops it.
TEST_F(MainMenuScreenTest, TheSavedGameDialogsAnswersLeadOnAfterItIsClosed) {
    struct Case {
        const char* what;
        gui::ContinueSavedGameButtons::ButtonId id;
        bool menu_stays;
        bool level_kept;
    } const cases[] = {
        {"cancel", gui::ContinueSavedGameButtons::cancel, true, true},
        {"a new game", gui::ContinueSavedGameButtons::start_new_game, false, false},
    };
    // Without the demo's opening comic, which a new game shows before the map.
    remove_from("data/common_skin.xml", "comics");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto player = zorva::game::current_campaign_player();
        // Play opens the dialog only for a started game, so each row sets a level first.
        player->progress()->set_level_id_curr(session().campaign()->level_ids().front());
        click_on(menu()->play_button());
        settle();
        auto* dialog = top<gui::ContinueSavedGameScreen>();
        ASSERT_TRUE(dialog);
        dialog->callback()(c.id);
        settle();
        EXPECT_FALSE(top<gui::ContinueSavedGameScreen>());
        EXPECT_EQ(top<gui::MainMenuScreen>() != nullptr, c.menu_stays);
        EXPECT_EQ(top<gui::CampaignScreen>() != nullptr, !c.menu_stays);
        // The player is asked for afresh, so the check reads the progress as it stands after the
        // answer.
        EXPECT_EQ(zorva::game::current_campaign_player()->progress()->started(), c.level_kept);
        if (!c.menu_stays) {
            gui::pop_screen();
            settle();
        }
    }
}

// The rows sit on both sides of each limit: 19:59 is day and 20:00 night, 5:59 is night and 6:00
// day. The last row, 23:00 without a night file, shows that the day's animation stands in for a
// missing one.
TEST_F(MainMenuScreenTest, TheNightAnimationRunsFromEightInTheEveningToSixInTheMorning) {
    const char* const day = "data/Gui/Screens/MainMenu/animation.a3d";
    const char* const night = "data/Gui/Screens/MainMenu/animation_night.a3d";
    struct Case {
        int hour, minute;
        bool night_file;
        const char* file;
    } const cases[] = {
        {19, 59, true, day}, {20, 0, true, night}, {5, 59, true, night},
        {6, 0, true, day},   {23, 0, false, day},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const std::filesystem::path night_copy = program() / night;
        // Removed in every round, or the file written for an earlier row would still be there at
        // 23:00, where it has to be missing.
        std::filesystem::remove(night_copy);
        if (c.night_file) {
            std::filesystem::create_directories(night_copy.parent_path());
            m_sandbox->write_file(night_copy.string(), "not read here");
        }
        win::SYSTEMTIME time;
        time.wYear = 2026;
        time.wMonth = 12;
        time.wDay = 19;
        time.wHour = static_cast<win::WORD>(c.hour);
        time.wMinute = static_cast<win::WORD>(c.minute);
        // The clock is set before the load, which picks the file by it. Calling the load directly
        // lets one menu serve all the rows.
        win::testing::set_local_time(time);
        menu()->load_background_animation();
        EXPECT_EQ(menu()->background_animation_file(), c.file);
    }
}

TEST_F(MainMenuScreenTest, TheDeveloperQuickStartRunsOncePerProcessAlthoughTheMenuIsBuiltTwice) {
    start();
    // Set after start(), so the quick start happens in the step below and not while the app comes
    // up.
    set_config("debug/@start_level_id", "0;0");
    step();
    settle();
    ASSERT_TRUE(zorva::game::session_controller());
    // Each map on the stack adds one, wherever it lies, so one hidden under another screen would
    // be counted too.
    int maps = 0;
    for (zorva::screens::Screen* screen : screens().screens())
        maps += dynamic_cast<gui::CampaignScreen*>(screen) != nullptr;
    EXPECT_EQ(maps, 1) << "the map, over the menu";
    // A second menu of the same process starts nothing.
    auto again = std::make_shared<gui::MainMenuScreen>(screens());
    gui::push_screen(again);
    settle();
    // Gives the second menu the same step that set off the first one's quick start. The first map
    // is still on the stack, so another start would show as a count of 2.
    step();
    settle();
    maps = 0;
    for (zorva::screens::Screen* screen : screens().screens())
        maps += dynamic_cast<gui::CampaignScreen*>(screen) != nullptr;
    EXPECT_EQ(maps, 1);
}

TEST_F(MainMenuScreenTest, TheVersionEndsAtTheScreensRightEdgeWhateverTheSkinsX) {
    start();
    Lumo::MemoryImage frame;
    frame.Create(1024, 768);
    Lumo::Graphics g(&frame);
    // The menu is drawn once before version_x() is read below.
    menu()->on_screen_control_draw(g);
    zorva::lumo::Skin& common = zorva::lumo::skin_common();
    Lumo::Font* font = common.font_at("menu/main/version/font");
    ASSERT_TRUE(font);
    const std::wstring version = zorva::to_wstring(zorva::game::product_version());
    // An empty version would have no width and make the check on the right edge meaningless.
    ASSERT_FALSE(version.empty());
    // The start and the width have to add up to the window's width: a text 60 pixels wide would
    // start at 964.
    EXPECT_EQ(menu()->version_x() + font->string_width(version), 1024);
}

} // namespace
