// The main menu's level-action runner over a campaign of one chapter and one group whose levels
// hold every kind of action, on the real screen system: the actions in order, each screen as
// it is pushed, the skip ranks, the wait for the screen-change effect, the prefetch, the score
// result, the end of a level and the developer switches.
#include "gui/level/desktop_fixture.h"
#include "zorva/log_capture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/campaign/campaign_xml.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/PlayResults.h"
#include "Core/results/ResultEntry.h"
#include "Core/session/Session.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/dialogs/DialogsDescription.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/loading/CommonLoadingScreen.h"
#include "gui/menus/CampaignManager.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/minigame/scripted_mini_game.h"
#include "gui/screen_data/DialogScreenData.h"
#include "gui/screen_data/MiniGameBasicScreenData.h"
#include "gui/screens/ScreenWithImage.h"
#include "gui/story/AnimationA3D_Screen.h"
#include "gui/story/ComicsScreen.h"
#include "gui/story/DialogScreen.h"
#include "gui/story/ScenarioActionScreen.h"
#include "lumo/a3d/Animation.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "lumo/effects/ChangeScreenEffect.h"
#include "lumo/quests/DiaryRecord.h"
#include "platform/ddraw/desktop.h"
#include "zorva/text/BasicStrDup.h"

#include "common/pixel_distance.h"
#include "platform/sys/virtual_clock.h"
#include "support/thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gui = zorva::game::gui;
namespace core = zorva::game::core;
namespace logic = zorva::game::logic;
using zorva::BasicStrDup;

// One action node of the campaign file.
std::string dialog(const std::string& id, const std::string& background = "") {
    return "type=\"dialog\" id=\"" + id + "\"" +
           (background.empty() ? "" : " background_level=\"" + background + "\"");
}
std::string scenario(const std::string& id) {
    return "type=\"scenario_action\" id=\"" + id + "\" image=\"data/scenario.png\"";
}
std::string comics(const std::string& images_folder = "comic") {
    return "type=\"comics\" fragments_skin_path=\"menu/comics\" images_folder=\"" + images_folder +
           "\"";
}
std::string animation() {
    return "type=\"animation_a3d\" id=\"none\"";
}
std::string mini_game(const std::string& type = "pipe") {
    return "type=\"mini_game\" mini_game_type=\"" + type + "\" id=\"first\"";
}
std::string game() {
    return "type=\"game\" fname=\"field\"";
}

class CampaignManagerTest : public gui_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        core::testing::reset_campaign_xml();
        gui::testing::reset_dialogs_description();
        m_sandbox->write_file((program() / "data/logic/levels/dialogs.xml").string(),
                              R"(<?xml version="1.0" encoding="windows-1251"?>
<quests><q><sub_quests>
  <d1 header="One"><dialog><phrase talker="anna" text="Hello"/></dialog></d1>
  <d2 header="Two"><dialog><phrase talker="anna" text="Again"/></dialog></d2>
  <d3 header="Three"><dialog><phrase talker="anna" text="Bye"/></dialog></d3>
  <s1 header="Scene"><dialog><phrase talker="anna" text="Look"/></dialog></s1>
  <s2 header="Scene"><dialog><phrase talker="anna" text="Look"/></dialog></s2>
  <r1 header="Diary"><dialog><phrase talker="anna" text="Noted"/>
    <diary_record lang_xml_path="diary/noted" diary_chapter="2"/></dialog></r1>
</sub_quests></q></quests>
)");
        put_cursor_picture("unused", 0xFF000000);
        std::filesystem::copy_file(program() / "data/gui/cursors/unused.png",
                                   program() / "data/scenario.png");
        mini_game_test::install_scripted_game(3);
        // A caption of two steps: the animation without a file then ends by itself.
        add_to_skin(R"(<level_actions><animation_a3d><none>
  <text_fragment_0 life_time="0.05"/></none></animation_a3d></level_actions>)");
        // The comics' pages: one in "comic", two in "comic_2", so that the two are told apart.
        for (const char* page : {"comic/image0.png", "comic_2/image0.png", "comic_2/image1.png"})
            ASSERT_TRUE(gui_test::write_solid_picture(program() / page, 16, 16, 0xFF405060u));
    }
    // Presses the comic's next button until it has ended: through every page, then once more.
    static void end_comic(gui::ComicsScreen& comic) {
        for (int i = 0; i < 10 && comic.state() != gui::ComicsScreen::k_finished; ++i)
            comic.on_next();
        comic.on_next();
    }
    void TearDown() override {
        join_loader();
        m_runner.reset();
        for (const char* key : {"debug/@fast_level_loading", "debug/@play_all_game_actions",
                                "debug/@skip_dialogs", "debug/@skip_level_game_actions"})
            set_config(key, "false");
        set_config("debug/@start_level_id", "");
        gui::testing::clear_mini_game_makers();
        DesktopTest::TearDown();
        core::testing::reset_campaign_xml();
        gui::testing::reset_dialogs_description();
    }

    // The campaign's one group, a level per list of actions ("0;0;0", "0;0;1", ...).
    // With no fouls allowed a level would be lost at its first update.
    void put_campaign(const std::vector<std::vector<std::string>>& levels) const {
        std::string xml = "<root><campaign type=\"graph_groups\" "
                          "num_fouls_for_level=\"3\"><chapter0 background=\"\">"
                          "<group0 level_button_id=\"g\">";
        for (std::size_t l = 0; l < levels.size(); ++l) {
            xml += "<level" + std::to_string(l) + ">";
            for (std::size_t a = 0; a < levels[l].size(); ++a)
                xml += "<action" + std::to_string(a) + " " + levels[l][a] + "/>";
            xml += "</level" + std::to_string(l) + ">";
        }
        xml += "</group0></chapter0></campaign></root>";
        m_sandbox->write_file((program() / "data/logic/levels/campaign.xml").string(), xml);
        core::testing::reset_campaign_xml();
    }
    // At the main menu with a fresh campaign for the player "Tester".
    gui::MainMenuScreen& start_campaign() {
        start();
        set_config("debug/@fast_level_loading", "true");
        const auto player = zorva::game::current_campaign_player();
        player->new_campaign(session().campaign());
        auto* menu = dynamic_cast<gui::MainMenuScreen*>(screens().top_screen());
        m_runner = std::make_unique<zorva::game::CampaignManager>(*menu);
        return *menu;
    }
    // The level-action runner over the menu, made by start_campaign.
    zorva::game::CampaignManager& runner() const { return *m_runner; }
    std::unique_ptr<zorva::game::CampaignManager> m_runner;
    core::CampaignProgressBase& progress() const {
        return *zorva::game::current_campaign_player()->progress();
    }
    // Steps until no command waits, the screen-change effect is still and no loading screen is
    // on top, noting each screen that comes on top.
    void settle() {
        note_top_();
        for (int guard = 0; guard < 400; ++guard) {
            const auto effect = screens().change_screen_effect();
            const bool effect_still = !effect || (!effect->is_running() &&
                                                  !(effect->is_enabled() && effect->is_pending()));
            if (screens().commands_empty() && effect_still) {
                if (top_kind() != "loading")
                    return;
                // A mini-game's data is prepared by the loader's thread: waited for on the
                // deadline.
                ASSERT_TRUE(
                    lumo_test::wait_until([this] { return !top<gui::CommonLoadingScreen>(); },
                                          [this] {
                                              run_one_step();
                                              note_top_();
                                          }))
                    << "the loading screen";
                continue;
            }
            run_one_step();
            note_top_();
        }
        ADD_FAILURE() << "the screens never settled";
    }
    template <class S>
    S* top() const {
        return dynamic_cast<S*>(screens().top_screen());
    }

    // What the top screen is, and whether it was pushed as a modal screen.
    std::string top_kind() const {
        const auto* screen = screens().top_screen();
        const std::string modal = screen && screen->is_modal() ? " (modal)" : "";
        if (top<gui::DialogScreen>())
            return "dialog" + modal;
        if (top<zorva::glimmer_field::ScenarioActionScreen>())
            return "scenario" + modal;
        if (top<gui::ComicsScreen>())
            return "comics" + modal;
        if (top<gui::AnimationA3D_Screen>())
            return "animation" + modal;
        if (top<gui::MiniGameScreen>())
            return "mini-game" + modal;
        // The loading screen of a mini-game is passed through; a game level's is where a play
        // stops.
        if (top<gui::CommonLoadingScreen>() && at_mini_game_action_())
            return "loading" + modal;
        if (top<gui::CommonLoadingScreen>() || top<gui::GameScreen>())
            return "game" + modal;
        if (top<gui::MainMenuScreen>())
            return "menu" + modal;
        return "other" + modal;
    }
    // Plays the screens that come up as a player would, each closed normally (but the first
    // dialog when asked), until the menu or the game level is on top. The screens that came on
    // top, in order, without the menu between them; the animation without a file ends by
    // itself.
    std::vector<std::string> play(bool skip_first_dialog = false) {
        m_seen.clear();
        bool skip = skip_first_dialog;
        for (int guard = 0; guard < 40; ++guard) {
            settle();
            if (auto* dialog = top<gui::DialogScreen>()) {
                // Read to its end: ok after the half second that would count as a skip.
                for (int i = 0; i < 20 && !skip; ++i) {
                    win::headless::advance_virtual_time_ms(32);
                    run_one_step();
                }
                skip ? dialog->on_skip() : dialog->on_ok();
                skip = false;
            } else if (auto* scenario = top<zorva::glimmer_field::ScenarioActionScreen>()) {
                scenario->finish();
            } else if (auto* comic = top<gui::ComicsScreen>()) {
                end_comic(*comic);
            } else if (auto* mini = top<gui::MiniGameScreen>()) {
                dynamic_cast<mini_game_test::ScriptedGame*>(mini->mini_game())->m_won = true;
                run_one_step();
            } else if (auto* end = top<gui::MiniGameCompleteScreen>()) {
                click_on(end->continue_button());
            } else if (top<gui::AnimationA3D_Screen>()) {
                run_one_step(); // its caption runs out
            } else {
                break;
            }
        }
        std::vector<std::string> shown;
        for (const std::string& kind : m_seen)
            if (kind != "menu" && kind != "other (modal)" && kind != "loading")
                shown.push_back(kind);
        return shown;
    }
    bool done(const std::string& key) const {
        return zorva::game::current_campaign_player()->done_keys().count(key) != 0;
    }

private:
    // Whether the action the progress stands at is a mini-game.
    bool at_mini_game_action_() const {
        const BasicStrDup level = progress().level_id_curr();
        const auto& actions = session().campaign()->level_actions(level);
        const std::int32_t index = progress().level_action_curr_index(level);
        return index >= 0 && static_cast<std::size_t>(index) < actions.size() &&
               actions[static_cast<std::size_t>(index)].type ==
                   core::LevelActionDescriptor::mini_game;
    }
    void note_top_() {
        const std::string kind = top_kind();
        // A game level's loading screen and the level it brings are one "game".
        if (m_seen.empty() || m_seen.back() != kind ||
            (screens().top_screen() != m_last_top && kind != "game"))
            m_seen.push_back(kind);
        m_last_top = screens().top_screen();
    }

    std::vector<std::string> m_seen;
    const void* m_last_top = nullptr;
};

TEST_F(CampaignManagerTest, TheActionsRunInOrderEachOnItsScreenAndTheNextLevelFollows) {
    put_campaign(
        {{dialog("d1"), scenario("s1"), comics(), animation(), mini_game(), game()}, {comics()}});
    start_campaign();
    int levels_changed = 0;
    runner().set_on_levels_changed([&] { ++levels_changed; });
    ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
    const std::vector<std::string> expected = {"dialog (modal)", "scenario",          "comics",
                                               "animation",      "mini-game (modal)", "game"};
    EXPECT_EQ(play(), expected);
    EXPECT_EQ(progress().level_action_curr_index(BasicStrDup("0;0;0")), 5);
    EXPECT_TRUE(done("s1")); // the scenario's quest change
    // The level's data is prepared on the loader thread, behind the loading screen and then
    // behind the level's own screen; the level is won only once it has started.
    ASSERT_TRUE(lumo_test::wait_until(
        [this] {
            const auto* screen = top<gui::GameScreen>();
            return screen && screen->desktop().level_started();
        },
        [this] { run_one_step(); }))
        << "the level's start; on top: " << top_kind();

    // The game level won and continued after: the level is over, the next one starts.
    const std::shared_ptr<gui::GameScreenData> level = runner().last_data();
    ASSERT_TRUE(level);
    level->on_level_complete()();
    level->on_level_finished()();
    settle();
    EXPECT_TRUE(progress().level_info(BasicStrDup("0;0;0")).complete);
    EXPECT_EQ(levels_changed, 1);
    EXPECT_EQ(progress().level_id_curr().str(), "0;0;1");
    EXPECT_EQ(top_kind(), "comics");
}

TEST_F(CampaignManagerTest, AQuickCloseOfADialogPassesOverTheMinorActionsThatFollow) {
    struct Case {
        const char* what;
        bool quick;
        std::vector<std::string> shown;
    } const cases[] = {
        // The comic (rank 3) shows and leaves the rank as it was: s2 and d3 are passed over
        // too; the animation (rank 4) shows.
        {"quick", true, {"dialog (modal)", "comics", "animation"}},
        {"normal",
         false,
         {"dialog (modal)", "scenario", "dialog (modal)", "comics", "scenario", "dialog (modal)",
          "animation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_campaign({{dialog("d1"), scenario("s1"), dialog("d2"), comics(), scenario("s2"),
                       dialog("d3"), animation()},
                      {}});
        start_campaign();
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
        EXPECT_EQ(play(c.quick), c.shown);
        EXPECT_EQ(top_kind(), "menu");
        // A passed-over scenario still records its quest change.
        EXPECT_TRUE(done("s1"));
        EXPECT_TRUE(done("s2"));
        EXPECT_TRUE(progress().level_info(BasicStrDup("0;0;0")).complete);
        m_runner.reset(); // its screens' data hold the application's images
        m_app.reset();
    }
}

TEST_F(CampaignManagerTest, ADialogThatWasPlayedAddsItsDiaryPageOnce) {
    using zorva::lumo::quests::DiaryRecord;
    using Records = std::vector<DiaryRecord>;
    const Records page = {DiaryRecord("diary/noted", 2)};
    struct Case {
        const char* what;
        std::vector<std::string> actions;
        const char* switch_on; // a developer switch set for the run, or none
        bool quick;
        Records chapter_2;
    } const cases[] = {
        {"read to its end", {dialog("r1"), comics()}, nullptr, false, page},
        {"closed at once", {dialog("r1"), comics()}, nullptr, true, page},
        {"a dialog without a page", {dialog("d1"), comics()}, nullptr, false, {}},
        {"skipped by the switch", {dialog("r1"), comics()}, "debug/@skip_dialogs", false, {}},
        // The first dialog closed at once passes over the second, which is never seen.
        {"passed over after a quick close",
         {dialog("d1"), dialog("r1"), comics()},
         nullptr,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_campaign({c.actions, {}});
        start_campaign();
        if (c.switch_on)
            set_config(c.switch_on, "true");
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
        play(c.quick);
        EXPECT_EQ(top_kind(), "menu");
        EXPECT_TRUE(progress().level_info(BasicStrDup("0;0;0")).complete);
        EXPECT_EQ(progress().diary_records(2), c.chapter_2);
        // A dialog without a page leaves its chapter 0 alone too.
        EXPECT_TRUE(progress().diary_records(0).empty());
        if (c.switch_on)
            set_config(c.switch_on, "false");
        m_runner.reset();
        m_app.reset();
    }
}

TEST_F(CampaignManagerTest, TheNextActionWaitsForTheScreenChangeToFinish) {
    // Two comics told apart by their folders: a screen's address may be reused by the next.
    put_campaign({{comics("comic"), comics("comic_2")}, {}});
    gui::MainMenuScreen& menu = start_campaign();
    screens().set_change_screen_effect(std::make_shared<zorva::lumo::ChangeScreenEffect>(
        screens(), std::shared_ptr<zorva::lumo::a3d::Animation>()));
    const auto effect = screens().change_screen_effect();
    const auto comics_queued = [this] {
        int count = 0;
        for (zorva::screens::Screen* screen : screens().screens_snapshot())
            count += dynamic_cast<gui::ComicsScreen*>(screen) != nullptr;
        return count;
    };
    struct Case {
        const char* what;
        bool runner_goes; // the owner lets the runner go while it waits
    } const cases[] = {{"the next comic follows", false}, {"the wait is called off", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runner = std::make_unique<zorva::game::CampaignManager>(menu);
        ASSERT_TRUE(runner->start_level(BasicStrDup("0;0;0")));
        settle();
        auto* first = top<gui::ComicsScreen>();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->pages().size(), 1u);
        end_comic(*first); // its pop changes the screen: the effect is about to play
        EXPECT_TRUE(effect->is_pending());
        EXPECT_EQ(comics_queued(), 0); // the next comic waits for the effect
        if (c.runner_goes)
            runner.reset();
        settle();
        EXPECT_EQ(comics_queued(), c.runner_goes ? 0 : 1);
        if (!c.runner_goes) {
            ASSERT_TRUE(top<gui::ComicsScreen>());
            EXPECT_EQ(top<gui::ComicsScreen>()->pages().size(), 2u);
            end_comic(*top<gui::ComicsScreen>());
            settle();
        }
        progress().restart(*session().campaign());
    }
}

TEST_F(CampaignManagerTest, StartingALevelPrefetchesTheScreensThatFollow) {
    put_campaign({{scenario("s1"), dialog("d2", "field"), mini_game()}, {animation()}});
    start_campaign();
    zorva::game::CampaignManager& runner = this->runner();
    ASSERT_TRUE(runner.start_level(BasicStrDup("0;0;0")));
    const auto background = level_data("", "/dialogs/field");
    const auto dialog_data = std::make_shared<gui::DialogScreenData>(
        &screens(), gui::DialogScreen::screen_skin_name(), "d2", 0);
    // After the scenario (rank 1) the dialog is the first of a higher rank and the next one:
    // its background level, then the dialog.
    EXPECT_EQ(runner.requests().size(), 2u);
    EXPECT_EQ(runner.requests().use_count(background), 1);
    EXPECT_EQ(runner.requests().use_count(dialog_data), 1);

    // The same level again keeps the data, its uses counted afresh; another level lets it go.
    ASSERT_TRUE(runner.start_level(BasicStrDup("0;0;0")));
    EXPECT_EQ(runner.requests().size(), 2u);
    EXPECT_EQ(runner.requests().use_count(dialog_data), 1);
    ASSERT_TRUE(runner.start_level(BasicStrDup("0;0;1")));
    EXPECT_EQ(runner.requests().size(), 0u);

    // A level's start (game action 80) prefetches what follows its key.
    logic::GameAction started(logic::k_level_action_started,
                              std::make_shared<logic::GameActionData_Value<core::LevelActionID>>(
                                  core::LevelActionID(BasicStrDup("0;0;0"), 1)));
    session().packet_sender().send_packet(started);
    const auto mini_game_data =
        gui::MiniGameBasicScreenData::create(&screens(), gui::mini_game_type_of("pipe"), "first");
    EXPECT_EQ(runner.requests().use_count(mini_game_data), 1);
    settle();
}

TEST_F(CampaignManagerTest, ACompletionOfTheCampaignRecordsTheScoreOfTheLastKind) {
    put_campaign({{comics()}});
    start_campaign();
    progress().inc_score(120, core::CampaignProgressBase::k_event_level_complete);
    const std::int32_t score = progress().score(2);
    const std::size_t before = session().best_results(100).size();
    logic::GameAction complete(logic::k_campaign_complete);
    session().packet_sender().send_packet(complete);
    const std::vector<core::ResultEntry> after = session().best_results(100);
    ASSERT_EQ(after.size(), before + 1);
    int found = 0;
    for (const core::ResultEntry& entry : after)
        if (const auto* result = dynamic_cast<const core::GameScoreResult*>(entry.result().get()))
            found += entry.name() == "Tester" && result->score() == score;
    EXPECT_EQ(found, 1);
}

TEST_F(CampaignManagerTest, AtTheEndOfALevelTheNextIncompleteLevelOfTheGroupStarts) {
    struct Case {
        const char* what;
        std::vector<const char*> complete_before; // levels completed beforehand
        const char* next;                         // empty: nothing starts
    } const cases[] = {
        {"the one after it", {}, "0;0;2"},
        {"from the start when the rest is done", {"0;0;2"}, "0;0;0"},
        {"every level done", {"0;0;0", "0;0;2"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_campaign({{comics()}, {comics()}, {comics()}});
        start_campaign();
        int levels_changed = 0;
        runner().set_on_levels_changed([&] { ++levels_changed; });
        for (const char* id : c.complete_before) {
            progress().set_level_id_curr(BasicStrDup(id));
            progress().level_action_done(BasicStrDup(id), 0);
        }
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;1")));
        settle();
        end_comic(*top<gui::ComicsScreen>());
        settle();
        EXPECT_EQ(progress().level_id_curr().str(), c.next);
        EXPECT_EQ(top_kind(), *c.next ? "comics" : "menu");
        EXPECT_EQ(levels_changed, *c.next ? 1 : 0);
        m_runner.reset();
        m_app.reset();
    }
}

// The campaign's last level over: the exit picture comes up over the menu, and only when the
// language skin has "survival"; the program goes on until the player answers it.
TEST_F(CampaignManagerTest, TheEndOfTheCampaignShowsTheSurvivalPictureWhenTheSkinHasIt) {
    constexpr std::uint32_t k_colour = 0xFF2C7A3E;
    constexpr int k_width = 200, k_height = 120;
    for (const bool with_picture : {false, true}) {
        SCOPED_TRACE(with_picture ? "with the picture" : "without it");
        const std::filesystem::path picture = program() / "survival.png";
        if (with_picture) {
            auto image = ImageLib::Image::create(k_width, k_height);
            ASSERT_TRUE(image);
            std::fill_n(image->m_bits.get(), k_width * k_height, k_colour);
            ASSERT_TRUE(ImageLib::write_png(picture.string(), *image));
        }
        put_campaign({{comics()}});
        start_campaign();
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
        settle();
        ASSERT_TRUE(top<gui::ComicsScreen>());
        end_comic(*top<gui::ComicsScreen>());
        settle();
        EXPECT_TRUE(progress().levels_active().empty());
        EXPECT_TRUE(progress().level_id_curr().empty()) << "nothing started";
        EXPECT_FALSE(m_app->exit_requested());
        if (!with_picture) {
            EXPECT_EQ(top_kind(), "menu");
            m_runner.reset();
            m_app.reset();
            continue;
        }
        ASSERT_TRUE(top<gui::ScreenWithImage>()) << "on top: " << top_kind();
        m_app->draw_dirty();
        const win::PresentedFrame frame = win::presented_frame();
        EXPECT_TRUE(gui_test::write_look_picture("campaign_end_survival.png", frame.pixels.data(),
                                                 frame.width, frame.height));
        ASSERT_EQ(frame.width, 1024);
        const auto at = [&frame](int x, int y) {
            return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
        };
        // The picture from the top left corner, the menu beside it.
        for (const auto& [x, y] : {std::pair{0, 0}, {k_width - 1, k_height - 1}, {k_width / 2, 7}})
            EXPECT_LE(lumo_tools::channel_distance(at(x, y), k_colour), 8) << x << "," << y;
        EXPECT_GT(lumo_tools::channel_distance(at(k_width + 300, k_height + 300), k_colour), 8);
        // A key on it ends the program.
        top<gui::ScreenWithImage>()->on_any_input();
        EXPECT_TRUE(m_app->exit_requested());
        m_runner.reset();
        m_app.reset();
        std::filesystem::remove(picture);
    }
}

TEST_F(CampaignManagerTest, TheDeveloperSwitchesCompleteActionsWithoutTheirScreens) {
    struct Case {
        const char* key;
        std::vector<std::string> shown;
    } const cases[] = {
        // Animations and games still play.
        {"debug/@play_all_game_actions", {"animation", "game"}},
        {"debug/@skip_dialogs", {"scenario", "comics", "animation", "mini-game (modal)", "game"}},
        {"debug/@skip_level_game_actions",
         {"dialog (modal)", "scenario", "comics", "animation", "mini-game (modal)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        put_campaign(
            {{dialog("d1"), scenario("s1"), comics(), animation(), mini_game(), game()}, {}});
        start_campaign();
        set_config(c.key, "true");
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
        EXPECT_EQ(play(), c.shown);
        join_loader();
        set_config(c.key, "false");
        m_runner.reset();
        m_app.reset();
    }
}

TEST_F(CampaignManagerTest, AStartLevelThatNoPassReachesEndsTheDeveloperSkip) {
    // A graph campaign keeps a level without actions, which stays active for ever: only a pass
    // that completes nothing ends the skip.
    m_sandbox->write_file((program() / "data/logic/levels/campaign.xml").string(),
                          "<root><campaign type=\"graph\"><chapter0 background=\"\">"
                          "<level0 level_button_id=\"a\"><action0 " +
                              comics() + "/><action1 " + comics() +
                              "/></level0><level1 level_button_id=\"b\"/>"
                              "</chapter0></campaign></root>");
    core::testing::reset_campaign_xml();
    gui::MainMenuScreen& menu = start_campaign();
    ASSERT_EQ(progress().levels_active().size(), 2u);
    set_config("debug/@start_level_id", "0;7");
    {
        zorva::testing::LogCapture log;
        zorva::game::CampaignManager runner(menu);
        EXPECT_TRUE(progress().level_info(BasicStrDup("0;0")).complete);
        EXPECT_EQ(log.count("debug/@start_level_id: no active level is 0;7"), 1u) << log.messages();
    }
    // A level that a pass reaches stops the skip before it.
    progress().restart(*session().campaign());
    set_config("debug/@start_level_id", "0;1");
    zorva::game::CampaignManager reaching(menu);
    EXPECT_TRUE(progress().level_info(BasicStrDup("0;0")).complete);
    EXPECT_EQ(progress().level_id_curr().str(), "0;0");
}

TEST_F(CampaignManagerTest, AnActionWithoutItsScreenStaysWhereItIs) {
    struct Case {
        const char* what;
        std::string action;
        std::vector<const char*> logged;
    } const cases[] = {
        // An unknown type stays one past the last, and the host refuses it.
        {"an unknown mini-game",
         mini_game("swim"),
         {"EXPECT: Not exists enum string = swim", "Incorrect mini-game type"}},
        {"a scenario without its picture",
         "type=\"scenario_action\" id=\"s1\" image=\"data/missing.png\"",
         {"Can not load image: data/missing.png"}},
        {"a scenario not in the dialogs", scenario("nowhere"), {"nowhere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_campaign({{c.action, comics()}});
        start_campaign();
        zorva::testing::LogCapture log;
        ASSERT_TRUE(runner().start_level(BasicStrDup("0;0;0")));
        settle();
        EXPECT_EQ(top_kind(), "menu");
        EXPECT_EQ(progress().level_action_curr_index(BasicStrDup("0;0;0")), 0);
        for (const char* line : c.logged)
            EXPECT_NE(log.count(line), 0u) << log.messages();
        m_runner.reset();
        m_app.reset();
    }
}

} // namespace
