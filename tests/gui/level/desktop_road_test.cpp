// The demo level on the desktop up to its last take, on the demo data and the headless backend:
// the campaign's first game action names the level, its screen data is prepared on a loader
// thread and taken into a stand-in level screen, the presented frame shows the scene, clicks at
// the places of "demo01.places" take the six objects (a click in the key's hole takes nothing),
// and the level ends complete, with the player's statistics started from the new game, shows the
// level-complete screen and, continued, hands the screen over. The same road without a current
// player (and so without lives) fails at once and takes the six objects all the same.
#include "gui/level/road_fixture.h"

#include "Core/campaign/CampaignBase.h"
#include "Core/campaign/Chapters.h"
#include "Core/campaign/LevelActionDescriptor.h"
#include "Core/profiles/CampaignPlayer.h"
#include "Core/progress/CampaignProgressBase.h"
#include "Core/results/StatsRecord.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/interface/Interface.h"
#include "gui/renderers/objects/ObjRenderer.h"
#include "gui/screen_data/ScreenDataLoader.h"
#include "gui/screen_data/ScreenDataRequests.h"
#include "gui/screen_data/screen_builders.h"
#include "gui/screen_data/screen_data_fixture.h"
#include "gui/tasks/TaskListInterface.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/Game.h"
#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/Mission.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/ddraw/desktop.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/message_queue.h"
#include "zorva/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

class DesktopRoadTest : public gui_test::RoadTest {
protected:
    void TearDown() override {
        gui::set_screen_builder(gui::ScreenDataBasic::k_game, m_replaced_builder);
        RoadTest::TearDown();
    }

    // The level of the campaign's first game action.
    std::shared_ptr<gui::LevelPathInfo> first_game_level() {
        zorva::game::core::CampaignBase* campaign = session().campaign();
        if (!campaign)
            return nullptr;
        const std::vector<zorva::BasicStrDup> ids = campaign->level_ids();
        if (ids.empty())
            return nullptr;
        const zorva::game::core::LevelActionList& actions = campaign->level_actions(ids[0]);
        const unsigned index = zorva::game::core::first_game_action_index(actions);
        if (index >= actions.size())
            return nullptr;
        auto game = std::dynamic_pointer_cast<const zorva::game::core::LevelActionData_Game>(
            actions[index].data);
        if (!game)
            return nullptr;
        return std::make_shared<gui::LevelPathInfo>(zorva::game::core::LevelActionID(ids[0], index),
                                                    game->fname);
    }

    // The level's data requested in the background, prepared by a loader thread and taken into
    // a stand-in level screen, which is pushed.
    gui::GameDesktop& take_level_screen() {
        std::shared_ptr<gui::LevelPathInfo> level = first_game_level();
        EXPECT_TRUE(level);
        if (!level)
            throw std::runtime_error("no game action in the campaign");
        EXPECT_EQ(level->name(), "demo01");
        m_level_id = level->level_action_id().str();
        // As the level-action runner starts the level's action.
        if (const std::shared_ptr<zorva::game::core::Profile> player = session().player())
            if (const auto campaign_player = zorva::game::campaign_player_of(*player))
                campaign_player->progress()->set_level_id_curr(level->level_action_id());
        m_data = std::make_shared<gui::GameScreenData>(&screens(), level);
        m_replaced_builder = gui::set_screen_builder(
            gui::ScreenDataBasic::k_game, [this](gui::ScreenDataBasic& data) {
                auto& level_data = dynamic_cast<gui::GameScreenData&>(data);
                auto screen = std::make_shared<gui_test::StandInLevelScreen>(screens(), level_data);
                screen->desktop().set_up_level(level_data);
                return screen;
            });
        std::vector<std::thread::id> progress_threads;
        std::vector<float> progress;
        gui::testing::set_level_progress_observer([&](float value) {
            progress_threads.push_back(std::this_thread::get_id());
            progress.push_back(value);
        });
        gui::ScreenDataRequests requests;
        requests.request(m_data, true);
        zorva::game::screen_data_loader()->start_next();
        gui_test::wait_until(
            [&] { return requests.state(m_data) == gui::ScreenDataLoader::k_prepared; });
        gui::testing::set_level_progress_observer({});
        EXPECT_FLOAT_EQ(requests.progress(m_data), 1.0f);
        EXPECT_FALSE(progress.empty());
        if (!progress.empty()) {
            EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        }
        for (const std::thread::id thread : progress_threads)
            EXPECT_NE(thread, std::this_thread::get_id()) << "prepared on a loader thread";
        m_screen = std::dynamic_pointer_cast<gui_test::StandInLevelScreen>(requests.take(m_data));
        EXPECT_TRUE(m_screen);
        if (!m_screen)
            throw std::runtime_error("no level screen taken");
        controller().push_screen(m_screen);
        step();
        skip_start_dialog();
        m_road = &m_screen->desktop();
        return m_screen->desktop();
    }

    std::string m_level_id;
    gui::ScreenBuilder m_replaced_builder;
};

TEST_F(DesktopRoadTest, TheDemoLevelPlaysInTheDesktopUpToItsLastTake) {
    start();
    note_kinds({logic::k_level_set_up, logic::k_level_action_started});
    std::string started_level;
    listen(logic::k_level_action_started, [&](logic::GameAction& action) {
        if (auto id = action.data<logic::GameActionData_Value<zorva::game::core::LevelActionID>>())
            started_level = id->value.level_id().str();
    });
    auto player = zorva::game::campaign_player_of(*session().player());
    ASSERT_TRUE(player);
    player->current_mode_stats().count = 3;
    std::optional<gui_test::RecordedSounds> sounds(std::in_place);
    zorva::testing::LogCapture log;

    // 1. Prepared on a loader thread and taken into the level screen.
    gui::GameDesktop& desktop = take_level_screen();
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_level_set_up, logic::k_level_action_started}));
    EXPECT_EQ(started_level, m_level_id);
    EXPECT_EQ(sounds->played("start_level"), 1);
    sounds.reset();
    ASSERT_TRUE(desktop.game().is_created());
    zorva::game::core::StatsRecord started;
    started.score = desktop.game().points();
    started.game_time = 0.0f;
    EXPECT_EQ(player->current_mode_stats(), started);

    // 2. The presented frame: the background and the six objects at their places.
    expect_scene_presented("demo_level_frame.png");

    // 3. The takes, one click each.
    take_every_object();

    // 4. The task list's last entry is struck through and fades; until it is gone the level
    // waits.
    gui::TaskListInterface* panel = desktop.interface()->task_list();
    ASSERT_TRUE(panel);
    int waited = 0;
    for (; !panel->elements().empty() && waited < 1000; ++waited) {
        EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::in_progress);
        run_one_step();
    }
    EXPECT_TRUE(panel->elements().empty());
    EXPECT_GT(waited, 0);
    // The level-complete screen comes once the takes' coins have landed.
    for (int step = 0;
         step < 1000 && !dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen()); ++step)
        run_one_step();

    // 5. The level is complete: the level-complete screen shows the prize row, the level score
    // and the first place; its continue button closes it and hands the level over, and the
    // level's screen goes, which finishes it.
    ASSERT_TRUE(desktop.game().mission());
    EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::completed);
    EXPECT_EQ(player->current_mode_stats(), started) << "kept since the set-up";
    auto* complete = dynamic_cast<gui::LevelCompleteScreen*>(screens().top_screen());
    ASSERT_TRUE(complete);
    ASSERT_EQ(complete->bonus_rows().size(), 1u);
    EXPECT_EQ(complete->bonus_rows()[0].text, L"Level complete");
    EXPECT_EQ(complete->bonus_rows()[0].value, 100);
    // The six takes' coins, 10 to 29 each, before the prize.
    EXPECT_GE(complete->level_score(), 60);
    EXPECT_LE(complete->level_score(), 174);
    EXPECT_TRUE(complete->result_shown());
    EXPECT_EQ(complete->total_score(), complete->level_score() + 100);
    EXPECT_GE(complete->place(), 5) << "among the level's ten default results, 120 to 390";
    EXPECT_LE(complete->place(), 10);
    EXPECT_TRUE(complete->restart_button().visible());
    EXPECT_FALSE(m_screen->is_popped());
    click_on(complete->continue_button());
    const std::weak_ptr<logic::MaterialObj> background_obj = obj_named("demo01_background");
    ASSERT_FALSE(background_obj.expired());
    gui_test::Gate gate;
    gate.open();
    auto pending = std::make_shared<gui_test::TestData>("pending", &gate);
    desktop.screen_data_requests().request(pending, true);
    // The completion handed the level over: its screen has left the stack.
    EXPECT_TRUE(m_screen->is_popped());
    EXPECT_TRUE(dynamic_cast<gui::MainMenuScreen*>(screens().screens_snapshot().back()));
    step();
    m_screen.reset();
    step();
    EXPECT_TRUE(background_obj.expired()) << "the game is cleared";
    EXPECT_TRUE(zorva::game::screen_data_loader()->debug_lines().empty())
        << "the desktop's requests are cancelled";
    // The demo's skin describes no cursor: the pointer the level asks for is missing, and said
    // so once. The demo has no candle puzzle either, which the need-item hint finds out once
    // for the level.
    EXPECT_EQ(log.count("EXPECT"), 2u) << log.messages();
    EXPECT_EQ(log.count("pointer"), 1u) << log.messages();
}

TEST_F(DesktopRoadTest, WithoutAPlayerTheDemoLevelPlaysWithoutRecords) {
    start(false);
    zorva::testing::LogCapture log;
    gui::GameDesktop& desktop = take_level_screen();
    ASSERT_TRUE(desktop.game().is_created());
    EXPECT_EQ(desktop.game().campaign_data(), nullptr);
    // Without a player there are no lives: the mission fails at once, and its failure skips the
    // player's record.
    ASSERT_TRUE(desktop.game().mission());
    EXPECT_EQ(desktop.game().mission()->state(), logic::Mission::failed);
    EXPECT_EQ(log.count("EXPECT: campaign_player"), 2u) << "at the set-up and the failure";
    expect_scene_presented("demo_level_frame_without_player.png");
    take_every_object();
    EXPECT_EQ(log.count("EXPECT: campaign_player"), 2u) << "the failure is handled once";
}

} // namespace
