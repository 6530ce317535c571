// The road to a mini-game for its tests: the real program run headless in a sandbox holding a
// copy of the data with the mini-games' nodes laid in, its configuration starting a campaign
// level at once, the main menu's question for a player answered with "Tester". A test gives a
// script that plays as a player would, through the fixture's click, press, release, drag, key and
// wait, and looks between the game's ticks with top_screen_is, mini_game and save_frame_png;
// every step is on the game's virtual clock, bounded. See tools/record_mini_game/mini_game_road.h.
// A committed recording of a player's play replays through replay_recording().
#pragma once

#include "main/program_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/minigame/MiniGameCompleteScreen.h"
#include "gui/minigame/MiniGameScreen.h"
#include "gui/minigame/mini_game_factories.h"
#include "gui/screen_data/mini_games_xml.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "platform/core/process.h"
#include "record_demo_play/demo_play.h"
#include "record_mini_game/mini_game_road.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace main_test {

class MiniGameRoadTest : public ProgramTest {
protected:
    // The campaign and the mini-games' descriptions were read from this test's copy, the start
    // level taken: the tests after it find them as a new process does.
    void TearDown() override {
        zorva::game::gui::testing::clear_mini_game_makers();
        zorva::game::core::testing::reset_campaign_xml();
        zorva::game::gui::testing::reset_mini_games_xml_values();
        zorva::game::gui::testing::forget_developer_quick_start_done();
        zorva::game::gui::testing::forget_map_start_level_taken();
        demo_play::clear_demo_arguments();
        ProgramTest::TearDown();
    }

    // The data of the tree copied, the nodes laid in, the level ("chapter;level") started at
    // once; further `debug` attributes as written (`cheating="true"`).
    void prepare(const std::string& level_id, const std::string& debug_attributes = "") {
        std::string errors;
        ASSERT_TRUE(mini_game_road::prepare_sandbox(*m_sandbox, LUMO_DATA_DIR, level_id, errors,
                                                    debug_attributes))
            << errors;
    }
    std::filesystem::path data_copy() const { return demo_play::data_copy(*m_sandbox); }

    // The program until the script has played and the game has ended; a failure of the road
    // (a wait in vain, a game elsewhere than the script expects) fails the test.
    void run(const std::function<void()>& script) {
        const mini_game_road::Road::Outcome outcome =
            m_road.run([&script](mini_game_road::Road&) { script(); });
        EXPECT_TRUE(outcome.ok()) << outcome.failure << " (exit status " << outcome.exit_status
                                  << ", " << outcome.ticks << " ticks)";
    }

    // The script's steps and looks.
    void click(int x, int y) { m_road.click(x, y); }
    void click_on(const zorva::lumo::Control& control) { m_road.click_on(control); }
    void press(int x, int y) { m_road.press(x, y); }
    void release(int x, int y) { m_road.release(x, y); }
    void drag(int from_x, int from_y, int to_x, int to_y, int steps = 10) {
        m_road.drag(from_x, from_y, to_x, to_y, steps);
    }
    void key(int virtual_key) { m_road.key(virtual_key); }
    void wait(double seconds) { m_road.wait(seconds); }
    template <class T>
    T& wait_for_top(double seconds = 10.0) {
        return m_road.wait_for_top<T>(seconds);
    }
    void wait_for_map_again() { m_road.wait_for_map_again(); }
    template <class T>
    bool top_screen_is() const {
        return m_road.top_screen_is<T>();
    }
    template <class T>
    T* mini_game() const {
        return m_road.mini_game<T>();
    }
    const win::PresentedFrame& frame() const { return m_road.frame(); }
    // Game actions of that kind from now on; the current session's.
    static void count_actions(int kind, int& count) {
        zorva::game::current_session()->packet_sender().connect(
            kind, [&count](zorva::game::logic::GameAction&) { ++count; });
    }

    // What a replay of a recording saw, in order: the mini-game screen on top with its game of
    // the class asked for, then the completion dialog, then the campaign map again.
    struct ReplaySeen {
        int result = 1; // WinMain's
        int ticks = 0;
        int completions = 0; // game action 18
        bool shown = false;
        bool won = false;
        bool map_after = false;
        bool condition_held = false; // the test's condition, when it gives one, on the game
    };
    // The recording played as a new process plays it, ended as the recorded play ended it (at
    // the campaign map after the win), or at the tick limit.
    template <class Game>
    static ReplaySeen replay_recording(const std::string& recording, int tick_limit,
                                       const std::function<bool(Game&)>& condition = {}) {
        namespace gui = zorva::game::gui;
        demo_play::set_demo_arguments(false, recording);
        demo_play::start_as_new_process();
        PakInterface archive;
        demo_play::LoadingWait loading;
        zorva::game::core::Session* listened = nullptr;
        ReplaySeen seen;
        zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
            loading.on_tick(app);
            if (zorva::game::core::Session* session = zorva::game::current_session();
                session && session != listened) {
                listened = session;
                count_actions(k_action_mini_game_complete, seen.completions);
            }
            gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            if (auto* screen = dynamic_cast<gui::MiniGameScreen*>(top))
                if (auto* game = dynamic_cast<Game*>(screen->mini_game())) {
                    seen.shown = true;
                    seen.condition_held |= condition && condition(*game);
                }
            seen.won |= seen.shown && dynamic_cast<gui::MiniGameCompleteScreen*>(top);
            if (!seen.map_after && seen.won &&
                (dynamic_cast<gui::CampaignScreen*>(top) ||
                 dynamic_cast<gui::BestResultsScreen*>(top))) {
                seen.map_after = true;
                app.do_exit(false);
            }
            if (++seen.ticks == tick_limit)
                app.do_exit(false);
        });
        seen.result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        demo_play::clear_demo_arguments();
        return seen;
    }
    // The recording's replay shows the game, wins it with game action 18 told once and comes
    // back to the map within the tick limit, the condition given holding on the game at some
    // tick; a failure says the stale text, which tells how to remake the recording.
    template <class Game>
    static void expect_replay_wins(const std::string& recording, int tick_limit, const char* stale,
                                   const std::function<bool(Game&)>& condition = {}) {
        ASSERT_TRUE(std::filesystem::exists(recording)) << stale;
        const ReplaySeen seen = replay_recording<Game>(recording, tick_limit, condition);
        if (condition) {
            EXPECT_TRUE(seen.condition_held) << stale;
        }
        EXPECT_EQ(seen.result, 0);
        EXPECT_LT(seen.ticks, tick_limit) << stale;
        EXPECT_TRUE(seen.shown) << stale;
        EXPECT_TRUE(seen.won) << stale;
        EXPECT_TRUE(seen.map_after) << stale;
        EXPECT_EQ(seen.completions, 1) << stale;
    }
    // A frame presented after now, in the tests' pictures folder for a person to look at; frame()
    // and pixel() read it afterwards.
    void save_frame_png(const std::string& name) {
        EXPECT_TRUE(m_road.save_frame_png(std::filesystem::path(LUMO_PICTURES_DIR) / name)) << name;
    }
    std::uint32_t pixel(int x, int y) const {
        const win::PresentedFrame& shown = frame();
        return shown.pixels[static_cast<std::size_t>(y * shown.width + x)] & 0xFFFFFFu;
    }
    static constexpr int k_action_mini_game_complete = 18;

    mini_game_road::Road m_road;
};

} // namespace main_test
