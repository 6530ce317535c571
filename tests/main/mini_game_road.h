// The road to a mini-game for its tests: the real program run headless in a sandbox holding a
// copy of the data with the mini-games' nodes laid in, its configuration starting a campaign
// level at once, the player "Tester" in its profiles. A test gives a script that plays as a
// player would, through the fixture's click, press, release, drag, key and wait, and looks
// between the game's ticks with top_screen_is, mini_game and save_frame_png; every step is on
// the game's virtual clock, bounded. See tools/record_mini_game/mini_game_road.h.
#pragma once

#include "main/program_fixture.h"

#include "Core/campaign/campaign_xml.h"
#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/MainMenuScreen.h"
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
        zorva::game::gui::testing::forget_start_level_taken();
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
    template <class T>
    bool top_screen_is() const {
        return m_road.top_screen_is<T>();
    }
    template <class T>
    T* mini_game() const {
        return m_road.mini_game<T>();
    }
    const win::PresentedFrame& frame() const { return m_road.frame(); }
    // A frame presented after now, in the tests' pictures folder for a person to look at; frame()
    // and pixel() read it afterwards.
    void save_frame_png(const std::string& name) {
        EXPECT_TRUE(m_road.save_frame_png(std::filesystem::path(LUMO_PICTURES_DIR) / name)) << name;
    }
    std::uint32_t pixel(int x, int y) const {
        const win::PresentedFrame& shown = frame();
        return shown.pixels[static_cast<std::size_t>(y * shown.width + x)] & 0xFFFFFFu;
    }

    // What the replay of a recording showed.
    struct RecordingReplay {
        int exit_status = 1; // WinMain's
        int ticks = 0;
        bool shown = false;      // the game of that class was hosted on top
        bool won = false;        // the test's condition held for it after a tick
        bool menu_after = false; // the main menu came on top after the win
        int completions = 0;     // game actions 18 (the mini-game's completion)
    };
    // Plays the recording back in the prepared sandbox as a new process does, until the main menu
    // after the win (when the game ends, as the recording's road ended it) or the tick limit.
    template <class Game>
    RecordingReplay replay_recording(const std::string& recording,
                                     const std::function<bool(Game&)>& won,
                                     int tick_limit = 20000) {
        demo_play::set_demo_arguments(false, recording);
        demo_play::start_as_new_process();
        PakInterface archive;
        demo_play::LoadingWait loading;
        zorva::game::core::Session* listened = nullptr;
        RecordingReplay seen;
        zorva::game::testing::set_tick_observer([&](zorva::game::GameApp& app) {
            loading.on_tick(app);
            if (zorva::game::core::Session* session = zorva::game::current_session();
                session && session != listened) {
                listened = session;
                session->packet_sender().connect(
                    k_mini_game_complete_action,
                    [&seen](zorva::game::logic::GameAction&) { ++seen.completions; });
            }
            zorva::game::gui::ScreenSystem* screens = app.game_screen_system();
            zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
            if (auto* host = dynamic_cast<zorva::game::gui::MiniGameScreen*>(top))
                if (auto* game = dynamic_cast<Game*>(host->mini_game())) {
                    seen.shown = true;
                    seen.won = seen.won || won(*game);
                }
            if (!seen.menu_after && seen.won &&
                dynamic_cast<zorva::game::gui::MainMenuScreen*>(top)) {
                seen.menu_after = true;
                app.do_exit(false);
            }
            if (++seen.ticks == tick_limit)
                app.do_exit(false);
        });
        seen.exit_status =
            WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
        return seen;
    }

    static constexpr int k_mini_game_complete_action = 18;
    mini_game_road::Road m_road;
};

} // namespace main_test
