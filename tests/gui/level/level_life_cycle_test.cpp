// A level's life cycle on the desktop over the tests' field level: the default best results and
// the set-up's notice, the change of level, the sounds every level preloads, and the mini-games
// and dialogs the level game shows over the level.
#include "gui/level/desktop_fixture.h"

#include "Core/results/PlayResults.h"
#include "Core/results/ResultsManager.h"
#include "gui/dialogs/DialogsDescription.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/story/DialogScreen.h"
#include "lib/images/ImagesCache.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace logic = zorva::game::logic;

// Fixture of the life cycle tests. It adds one dialog and one playable mini-game to the field
// level, and its helpers send game actions straight to the desktop, look at the top screen and
// measure how deeply the game is locked. Screens change only when step() runs, so the tests call
// it between an action and the check of its effect.
class LevelLifeCycleTest : public gui_test::DesktopTest {
protected:
    // The base comes first, since it makes the sandbox the dialog file is written to. The dialogs'
    // description is reset after the writing, so that one read for an earlier test does not hide
    // this file.
    void SetUp() override {
        DesktopTest::SetUp();
        m_sandbox->write_file((program() / "data/logic/levels/dialogs.xml").string(),
                              R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests>
  <arrival header="Arrival"><dialog><phrase talker="anna" text="Hello"/></dialog></arrival>
</sub_quests></q></quests>
)");
        add_to_skin(R"(<quest_dialog>
  <header position="100; 100" dimensions="600; 30"/>
  <text position="100; 150" dimensions="600; 200"/>
</quest_dialog>)");
        gui::testing::reset_dialogs_description();
        // The pipe's game is not built: the scripted one plays in its slot.
        mini_game_test::install_scripted_game(3);
    }
    // Makers, setting and description outlive a single test, so they are put back here and not in
    // the tests, where a failed assertion would skip it. The description is dropped last, after
    // the base has taken the level down.
    void TearDown() override {
        gui::testing::clear_mini_game_makers();
        set_config("debug/@fast_level_loading", "false");
        DesktopTest::TearDown();
        gui::testing::reset_dialogs_description();
    }

    static gui::GameDesktop::Impl_& impl(gui::GameDesktop& desktop) {
        return Access::impl(desktop);
    }
    static gui::ScreenDataRequests& app_requests() { return *zorva::game::screen_data_requests(); }
    // Null when the top screen is of another type, so callers assert the result before using it.
    // The pointer owns nothing and is good only while the screen exists.
    template <class Screen>
    Screen* top_as() const {
        return dynamic_cast<Screen*>(screens().top_screen());
    }
    // Calls the desktop's handler directly, so whatever the handler does at once can be checked
    // before the next step().
    static void send(gui::GameDesktop& desktop, int kind,
                     std::shared_ptr<logic::GameActionData> payload) {
        desktop.on_game_action(std::make_shared<logic::GameAction>(kind, std::move(payload)));
    }
    // The game's lock counter (the game runs while it is not above 0), found by unlocking and
    // locking and left as it was.
    static int lock_depth(gui::GameDesktop& desktop) {
        // Worked for a counter of 2: two unlocks bring it to 0, one lock to 1, so the result is 2
        // - 1 + 1 = 2 and the restoring loop locks once more. For 0 there is no unlock and one
        // lock, the result is 0 and one unlock restores it.
        int unlocked = 0;
        for (; desktop.game().is_locked() && unlocked < 10; ++unlocked)
            desktop.unlock_game();
        // The limit of 10 in both loops keeps a lock that does not respond from hanging the test.
        // Counters from -9 to 11 are still read exactly; beyond them the result would be wrong.
        int locks = 0;
        for (; !desktop.game().is_locked() && locks < 10; ++locks)
            desktop.lock_game();
        // The counter stands at 1 now.
        const int counter = unlocked - locks + 1;
        // At most one of the two loops runs: the first for a counter above 1, the second for one
        // below 1. Both start from the 1 the search ended at.
        for (int i = 1; i < counter; ++i)
            desktop.lock_game();
        for (int i = 1; i > counter; --i)
            desktop.unlock_game();
        return counter;
    }
    // The callback adds 1 for a win and 0 for a loss, so an empty list means it was not called at
    // all. The list must outlive the mini-game, as only its address is kept.
    static std::shared_ptr<logic::GameActionRunMiniGame> run_mini_game(const std::string& type,
                                                                       std::vector<int>* outcomes) {
        return std::make_shared<logic::GameActionRunMiniGame>(
            type, "first", [outcomes](bool won) { outcomes->push_back(won ? 1 : 0); });
    }
};

// The defaults are made to differ, so that their order can be checked: 300 for the first, 100 more
// for each next one, 1200 for the tenth.
TEST_F(LevelLifeCycleTest, ALevelWithoutBestResultsGetsTenDefaultsAndOneWithResultsNone) {
    const fs::path field = program() / "data/logic/levels/field.xml";
    std::ifstream in(field);
    std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string zero = "result_default=\"0\" result_default_delta=\"0\"";
    // If the zeros are not in the file, find gives npos and replace throws, so the test cannot go
    // on with an unchanged level.
    xml.replace(xml.find(zero), zero.size(), "result_default=\"300\" result_default_delta=\"100\"");
    m_sandbox->write_file(field.string(), xml);
    std::string names;
    for (int g = 1; g <= 10; ++g)
        names += "<player" + std::to_string(g) + ">P" + std::to_string(g) + "</player" +
                 std::to_string(g) + ">";
    // In place of the demo's default names: the first table of the texts is the one read.
    const fs::path texts = program() / "data/en.xml";
    std::ifstream texts_in(texts, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(texts_in), std::istreambuf_iterator<char>()};
    // The search starts at the best-results tag, so that a default tag earlier in the texts is
    // passed over. If either tag is missing, the result is npos and the assertion stops the test.
    const std::size_t from = text.find("<default>", text.find("<best-results>"));
    ASSERT_NE(from, std::string::npos);
    const std::string end = "</default>";
    // The length runs from the opening tag to the end of the closing one, so the whole element is
    // exchanged and no old name stays behind.
    text.replace(from, text.find(end, from) + end.size() - from,
                 "<default>" + names + "</default>");
    m_sandbox->write_file(texts.string(), text);
    start();
    core::ResultsManager& results = session().results_manager();
    // Level 0;2 has its one result before it is first shown, which is what must keep the defaults
    // out.
    ASSERT_TRUE(results.add_level_result(std::make_shared<core::ScoreLevelResult>(
        zorva::BasicStrDup("Ann"), zorva::BasicStrDup("0;2"), 5)));

    pushed_level("0;1");
    // Asks for up to 20, so that more than ten defaults would be noticed.
    const auto filled = results.level_records(zorva::BasicStrDup("0;1"), 20);
    ASSERT_EQ(filled.size(), 10u);
    for (int g = 1; g <= 10; ++g) {
        SCOPED_TRACE(g);
        // Highest first: the tenth default leads.
        const auto& row = filled[static_cast<std::size_t>(10 - g)];
        // Row 0 is g = 10 with 1200 points and the name P10, row 9 is g = 1 with 300 and P1. The
        // names therefore run backwards together with the scores.
        EXPECT_EQ(row->score(), 300 + 100 * (g - 1));
        EXPECT_EQ(row->player_name(), zorva::BasicStrDup("P" + std::to_string(g)));
    }
    pushed_level("0;2");
    EXPECT_EQ(results.level_records(zorva::BasicStrDup("0;2"), 20).size(), 1u)
        << "a level with results keeps them alone";
}

TEST_F(LevelLifeCycleTest, TheSetUpNoticeGoesOutOncePerLoadWithTheGameMade) {
    start();
    std::vector<bool> heard; // whether the game was made, per notice
    // The test for m_screen covers a notice sent before the fixture has its screen: it would be
    // noted as false and fail the comparison instead of crashing.
    listen(logic::k_level_set_up, [&](logic::GameAction&) {
        heard.push_back(m_screen && m_screen->desktop().game().is_created());
    });
    pushed_level("0;1");
    EXPECT_EQ(heard, std::vector<bool>{true});
    // Setting up again on the same desktop must send a second notice, so the notice belongs to
    // each load and not to the desktop's first one.
    m_screen->desktop().set_up_level(*m_data);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(LevelLifeCycleTest, AChangeToAnotherLevelEndsTheOldOneCancelsItsRequestsAndLoadsIt) {
    put_field_in_mode("meadow", "by_title");
    put_field_in_mode("pasture", "by_title");
    start();
    set_config("debug/@fast_level_loading", "true");
    gui::GameDesktop& desktop = pushed_level("0;1");
    gui::ScreenDataRequests& own = desktop.screen_data_requests();
    // A request for a level that is not shown stands for one left open. What becomes of it tells a
    // real change of level from one to the level already shown.
    const auto pending = level_data("0;9", "pasture");
    own.request(pending, false);
    ASSERT_EQ(own.use_count(pending), 1);

    // The desktop's own path is passed, so nothing may change: the request stays, and so does the
    // screen.
    desktop.change_level(desktop.level_path_info());
    step();
    EXPECT_EQ(own.use_count(pending), 1) << "the level shown: nothing";
    EXPECT_EQ(own.size(), 1u);
    EXPECT_EQ(screens().top_screen(), m_screen.get());

    const gui::LevelPathInfo meadow(zorva::BasicStrDup("0;2"), "meadow");
    // All checks up to the next step() see what change_level does at once: the old game ends, its
    // open request goes, the new level's request is made and the path is the new one before any
    // data is loaded.
    desktop.change_level(meadow);
    EXPECT_FALSE(desktop.game().is_created()) << "the old level ended";
    EXPECT_FALSE(desktop.level_started());
    // A count of -1 means the request is not known, unlike a count of uses that has run down.
    EXPECT_EQ(own.use_count(pending), -1) << "cancelled";
    // The data is built anew for the question, so requests are found by equality of their contents
    // and not by the same object.
    EXPECT_EQ(own.use_count(level_data("0;2", "meadow")), 1);
    EXPECT_EQ(desktop.level_path_info().path(), meadow.path());
    step();
    ASSERT_TRUE(top_as<gui::CommonLoadingScreen>());
    // The loader is started by hand, after the loading screen is up. The steps then run until the
    // level's screen is on top again, the same screen object as before.
    zorva::game::screen_data_loader()->start_next();
    ASSERT_TRUE(step_until([&] { return screens().top_screen() == m_screen.get(); }))
        << "the meadow's loading";
    ASSERT_EQ(screens().top_screen(), m_screen.get());
    EXPECT_TRUE(desktop.level_started());
    EXPECT_EQ(desktop.level_path_info().name(), "meadow");
    EXPECT_EQ(own.size(), 0u) << "the loaded data's request is released";
}

TEST_F(LevelLifeCycleTest, EveryLevelPreloadsTheSoundsOfTheGameActionsThatAreThere) {
    start();
    const fs::path sounds = program() / "data/sound/game";
    // Only some of the level's sounds are there: the demo data's own go first.
    for (const char* name : {"take_obj", "take_obj_0", "take_obj_1", "take_obj_to_inventory",
                             "bad_click_0", "bad_click_1", "foul", "tip", "dyn_obj_unlock",
                             "compound_obj_changed", "light_source_changed"})
        fs::remove(sounds / (std::string(name) + ".wav"));
    fs::remove(sounds / "TaskElementPlaceObjects/disappearance_start.wav");
    for (const char* name : {"Tip/loupe/start", "Tip/stars_by_contour/start"})
        fs::remove(sounds / (std::string(name) + ".wav"));
    // One existing sound is copied under five names; the content does not matter, only which files
    // are there.
    for (const char* name : {"tip", "bad_click_0", "bad_click_1", "take_obj", "foul"})
        fs::copy_file(sounds / "fairy_appear.wav", sounds / (std::string(name) + ".wav"));
    // The cache is fresh, so its count holds just what the preload put in: 5, with the absent
    // sounds skipped and not counted.
    zorva::game::lib::ImagesCache cache;
    gui::GameDesktop::preload_sounds(cache, gui::GameDesktop::skin_sounds_to_preload());
    EXPECT_EQ(cache.sounds_count(), 5u);
    // Loading them again must give valid ids and leave the count at 5; a rise would mean that the
    // preload had stored them under other paths.
    for (const char* name :
         {"data/sound/game/tip", "data/sound/game/bad_click_1", "data/sound/game/foul"})
        EXPECT_NE(cache.load_sound(name, false, zorva::game::lib::ImagesCache::check_none),
                  zorva::lumo::incorrect_sound_id())
            << name;
    EXPECT_EQ(cache.sounds_count(), 5u) << "each was in the cache already";
}

TEST(MiniGameScreenDataTest, EveryTypeOfTheTableHasAScreenAndNoOtherDoes) {
    // The range goes one past each end: -1 and 15 have no screen, 0 to 14 have one.
    for (int type = -1; type <= 15; ++type) {
        SCOPED_TRACE(type);
        gui::MiniGameBasicScreenData data(nullptr, type, "first");
        EXPECT_EQ(data.has_screen(), type >= 0 && type < 15);
        EXPECT_EQ(data.kind(), gui::ScreenDataBasic::k_mini_game);
        // Null even for the types that have a screen, because the data was built with a null
        // screen system.
        EXPECT_EQ(gui::create_mini_game_screen(data), nullptr) << "without a screen system";
    }
    // One part is changed at a time, so both the type and the name must count for equality.
    const auto pipe = gui::MiniGameBasicScreenData::create(nullptr, 3, "first");
    EXPECT_TRUE(pipe->equals(gui::MiniGameBasicScreenData(nullptr, 3, "first")));
    EXPECT_FALSE(pipe->equals(gui::MiniGameBasicScreenData(nullptr, 3, "second")));
    EXPECT_FALSE(pipe->equals(gui::MiniGameBasicScreenData(nullptr, 4, "first")));
    EXPECT_EQ(pipe->description(), "MiniGameBasicScreenData(first)");
}

TEST_F(LevelLifeCycleTest, EachWayOutOfAMiniGameUnlocksTheLevelOnceAndAnswersAsItEnded) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    struct Row {
        const char* way;
        std::function<void(gui::MiniGameScreen&)> leave;
        std::vector<int> outcomes;
    };
    // The three ways differ in their answer: completing gives 1, the close button 0, and a screen
    // simply popped gives none. The lock must be released in all three, so it cannot depend on the
    // callback.
    const Row rows[] = {
        {"success", [](gui::MiniGameScreen& screen) { screen.complete(); }, {1}},
        {"close button",
         [this](gui::MiniGameScreen& screen) { click_on(screen.close_button()); },
         {0}},
        {"close", [this](gui::MiniGameScreen&) { controller().pop_screen(); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        std::vector<int> outcomes;
        // Guards the row against a lock left by the one before, which would shift the depths
        // measured below.
        ASSERT_FALSE(desktop.game().is_locked());
        send(desktop, logic::k_run_mini_game, run_mini_game("pipe", &outcomes));
        step();
        gui::MiniGameScreen* screen = top_as<gui::MiniGameScreen>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->type(), 3);
        EXPECT_EQ(lock_depth(desktop), 2) << "the mini-game's lock and the covered screen's";
        // The screen is used for the last time here. The step after it takes the screen away, so
        // the pointer must not be followed any more.
        row.leave(*screen);
        step();
        EXPECT_EQ(screens().top_screen(), m_screen.get());
        EXPECT_EQ(outcomes, row.outcomes);
        EXPECT_EQ(lock_depth(desktop), 0) << "unlocked once";
    }

    std::vector<int> outcomes;
    zorva::testing::LogCapture log;
    // A name outside the table is logged once and goes no further: no screen, no answer and, above
    // all, no lock, since no mini-game would come to an end and release it.
    send(desktop, logic::k_run_mini_game, run_mini_game("swim", &outcomes));
    step();
    EXPECT_EQ(log.count("Not exists enum string = swim"), 1u) << log.messages();
    EXPECT_EQ(screens().top_screen(), m_screen.get()) << "no screen for type 15";
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(desktop.game().is_locked());
}

// The painter has no completion rule: hosted, it ends as its close button ends it.
TEST_F(LevelLifeCycleTest, APainterOverTheLevelClosesAsFailedAndUnlocksTheLevelOnce) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    std::vector<int> outcomes;
    zorva::testing::LogCapture log;
    send(desktop, logic::k_run_mini_game, run_mini_game("painter", &outcomes));
    step();
    ASSERT_TRUE(top_as<gui::MiniGameScreen>());
    // The first step brought the screen up; within these two it closes without any input. The
    // answer is the 0 of a failure, and the message is logged once, not once per step.
    step();
    step();
    EXPECT_EQ(log.count("Mini-game first: NOT IMPLEMENTED"), 1u) << log.messages();
    EXPECT_EQ(screens().top_screen(), m_screen.get());
    EXPECT_EQ(outcomes, std::vector<int>{0});
    EXPECT_EQ(lock_depth(desktop), 0) << "unlocked once";
}

// A screen over the mini-game, or a command waiting, holds its end back: the pop would take
// another screen.
TEST_F(LevelLifeCycleTest, AMiniGameEndsOnlyWhileItIsOnTopAndNothingWaits) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    std::vector<int> outcomes;
    send(desktop, logic::k_run_mini_game, run_mini_game("pipe", &outcomes));
    step();
    gui::MiniGameScreen* screen = top_as<gui::MiniGameScreen>();
    ASSERT_TRUE(screen);
    gui_test::Log log;
    const auto over = std::make_shared<gui_test::NotedScreen>(screens(), "over", &log);
    controller().push_modal_screen(over);
    // Called before the step that carries out the push, so this end meets the waiting command. The
    // close button below is pressed with the other screen already on top, which is the second
    // case.
    screen->complete();
    step();
    ASSERT_EQ(screens().top_screen(), over.get());
    screen->press_close_button();
    step();
    EXPECT_EQ(screens().top_screen(), over.get()) << "the screen over it stays";
    EXPECT_TRUE(outcomes.empty());

    // The refused ends were dropped, not stored: with the cover gone the mini-game is still there
    // after a step. Completing it again then works and gives the single answer 1.
    controller().pop_screen();
    step();
    ASSERT_EQ(screens().top_screen(), screen);
    screen->complete();
    step();
    EXPECT_EQ(screens().top_screen(), m_screen.get());
    EXPECT_EQ(outcomes, std::vector<int>{1});
    EXPECT_FALSE(desktop.game().is_locked());
}

TEST_F(LevelLifeCycleTest, AMiniGameRunTakesOnlyTheFirstKeptDataAndTheEndReleasesTheRest) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    gui::GameDesktop::Impl_& d = impl(desktop);
    // Two equal requests with 1 as the last argument are kept, the jumble with 0 is not, hence two
    // entries for three loads.
    const auto load = [] {
        return std::make_shared<logic::GameActionLoadMiniGame>("pipe", "first", 1);
    };
    send(desktop, logic::k_load_mini_game, load());
    send(desktop, logic::k_load_mini_game, load());
    send(desktop, logic::k_load_mini_game,
         std::make_shared<logic::GameActionLoadMiniGame>("jumble", "other", 0));
    ASSERT_EQ(d.m_preloaded_screen_data.size(), 2u) << "only those kept";
    // This copy keeps the data alive after the desktop's list is emptied, so that its count can
    // still be asked for. The two loads are equal and share one request, which is why the count is
    // 2.
    const std::shared_ptr<gui::ScreenDataBasic> second = d.m_preloaded_screen_data[1];
    EXPECT_EQ(app_requests().use_count(second), 2);

    std::vector<int> outcomes;
    // The run uses up one kept entry, the first: the list falls from 2 to 1 and the count with it.
    // The second is left for a later run.
    send(desktop, logic::k_run_mini_game, run_mini_game("pipe", &outcomes));
    ASSERT_EQ(d.m_preloaded_screen_data.size(), 1u);
    EXPECT_EQ(d.m_preloaded_screen_data[0], second);
    EXPECT_EQ(app_requests().use_count(second), 1);
    step();
    controller().pop_screen();
    step();

    // Ending the level gives back what no run has taken, so the last use goes and the request is
    // unknown afterwards.
    d.end_level();
    EXPECT_TRUE(d.m_preloaded_screen_data.empty());
    EXPECT_EQ(app_requests().use_count(second), -1);
}

TEST_F(LevelLifeCycleTest, ADialogSoonAfterTheStartOrAnotherDialogClosesAtOnce) {
    // The borders' opening animation shows whether the dialog was asked to open closed.
    const std::filesystem::path borders =
        program() / "data/Gui/Screens/Dialog/output_borders/animation.a3d";
    std::filesystem::create_directories(borders.parent_path());
    // Without an animation file the borders would have nothing to play, and the test could not
    // tell an opening from a closing one. It must be there before the start.
    std::filesystem::copy_file(std::string(LUMO_FIXTURES_DIR) + "/a3d/anim_v4.a3d", borders);
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    gui::GameDesktop::Impl_& d = impl(desktop);
    struct Row {
        const char* when;
        bool started;
        float since_start;
        float since_last_dialog;
        bool close;
    };
    // Each row leaves one reason in force. A k_never puts the last dialog out of reach, so that
    // the level's start alone decides, while 10 seconds since the start leave the decision to the
    // last dialog.
    const Row rows[] = {
        {"0.3 s after a dialog closed", true, 10.0f, 0.3f, true},
        {"0.6 s after a dialog closed", true, 10.0f, 0.6f, false},
        {"in the level's first 0.5 s", true, 0.2f, gui::k_never, true},
        {"before the level started", false, 10.0f, gui::k_never, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.when);
        // The times are set back from the present game time, as the desktop compares differences:
        // with 0.3 s since the last dialog the new one closes at once, with 0.6 s it does not.
        const float now = desktop.game().game_time();
        d.m_level_started = row.started;
        d.m_level_start_time = now - row.since_start;
        d.m_last_dialog_end_time = now - row.since_last_dialog;
        int completed = 0;
        send(desktop, logic::k_start_dialog,
             std::make_shared<logic::GameActionData_StartDialog>("arrival",
                                                                 [&completed] { ++completed; }));
        // The choice between opening and closing has been made within send, so the level can count
        // as started again before the screen comes up.
        d.m_level_started = true;
        step();
        gui::DialogScreen* dialog = top_as<gui::DialogScreen>();
        ASSERT_TRUE(dialog);
        const auto& opening = dialog->page().borders_animation();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(gui::DialogScreen::DialogPage::borders_closed(), row.close);
        EXPECT_EQ(dialog->playlist(), "") << "the level's music goes on";
        // An input during the borders' animation may end just that, so a second is given if the
        // page is not yet shown. Either way the dialog completes once and notes its end time, from
        // which the next dialog's wait is measured.
        dialog->on_any_input();
        if (!dialog->page().shown())
            dialog->on_any_input(); // the first ends the borders animation
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(d.m_last_dialog_end_time, desktop.game().game_time());
        // The dialog needs some steps to leave the stack. The callback is counted again
        // afterwards, since the closing must not call it a second time.
        for (int i = 0; i < 3; ++i)
            step();
        EXPECT_EQ(screens().top_screen(), m_screen.get());
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(LevelLifeCycleTest, ADialogPreparedAheadIsKeptUntilTheLevelEnds) {
    start();
    gui::GameDesktop& desktop = pushed_level("0;1");
    gui::GameDesktop::Impl_& d = impl(desktop);
    // The same dialog is asked for twice, kept and not kept. Both share one request with a count
    // of 2, but only the kept one enters the list, so the level's end takes the count down to 1
    // and not to nothing.
    send(desktop, logic::k_load_dialog,
         std::make_shared<logic::GameActionData_LoadDialog>("arrival", true));
    send(desktop, logic::k_load_dialog,
         std::make_shared<logic::GameActionData_LoadDialog>("arrival", false));
    ASSERT_EQ(d.m_preloaded_screen_data.size(), 1u);
    const std::shared_ptr<gui::ScreenDataBasic> kept = d.m_preloaded_screen_data[0];
    EXPECT_EQ(app_requests().use_count(kept), 2);
    d.end_level();
    EXPECT_EQ(app_requests().use_count(kept), 1) << "the one not kept waits for its dialog";
}

} // namespace
