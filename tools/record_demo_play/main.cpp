// Records the demo level played from start to end, as the replay test plays it back:
//     record_demo_play <data folder> <out.dmo>
// The game runs in-process on the headless backend, in a fresh sandbox holding a copy of the
// data, with the player "Tester". The start button plays the level; the six objects are clicked
// at their places of "demo01.places", 0.4 s apart on the virtual clock, with one click in the
// key's hole after the second take; the level-complete screen's continue button leads back to
// the main menu, where Escape ends the game. The recording is the framework's own ("-record").
// Run twice, it writes the same bytes.
#include "record_demo_play/demo_play.h"

#include "Core/session/Session.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/dialogs/LevelCompleteScreen.h"
#include "gui/level/GameScreen.h"
#include "gui/menus/MainMenuScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "logic/objects/MaterialObj.h"
#include "lumo/controls/ImageTextPushButton.h"
#include "platform/core/process.h"
#include "platform/ddraw/desktop.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;

// The main menu's start button, at the middle of its plate.
constexpr int k_start_x = 512, k_start_y = 424;
constexpr int k_click_interval_ms = 400;
constexpr int k_tick_limit = 4000;
constexpr std::uintmax_t k_size_limit = 64 * 1024;

zorva::lumo::BasicScreen* top_of(zorva::game::GameApp& app) {
    gui::ScreenSystem* screens = app.game_screen_system();
    return screens ? dynamic_cast<zorva::lumo::BasicScreen*>(screens->top_screen()) : nullptr;
}

// The input of the play, tick by tick, and what the session's sender heard of it.
class Player {
public:
    explicit Player(std::vector<demo_play::PlacePoint> clicks) : m_clicks(std::move(clicks)) {}

    void on_tick(zorva::game::GameApp& app) {
        ++m_tick;
        m_loading.on_tick(app);
        listen_();
        win::testing::ScriptedInput input(app.m_hwnd);
        zorva::lumo::BasicScreen* top = top_of(app);
        const bool idle = app.game_screen_system()->commands_empty();
        switch (m_phase) {
        case 0:
            if (dynamic_cast<gui::MainMenuScreen*>(top) && idle) {
                input.move(k_start_x, k_start_y);
                input.click(0, k_start_x, k_start_y);
                ++m_phase;
            }
            break;
        case 1:
            if (dynamic_cast<gui::GameScreen*>(top) && idle) {
                m_interval =
                    k_click_interval_ms /
                    std::max<int>(1, static_cast<int>(app.game_screen_system()->step_ms()));
                m_next_click = m_tick;
                ++m_phase;
            }
            break;
        case 2:
            if (m_tick >= m_next_click) {
                const demo_play::PlacePoint& at = m_clicks[m_clicked++];
                input.move(at.x, at.y);
                input.click(0, at.x, at.y);
                m_next_click = m_tick + m_interval;
                if (m_clicked == m_clicks.size())
                    ++m_phase;
            }
            break;
        case 3:
            if (auto* complete = dynamic_cast<gui::LevelCompleteScreen*>(top); complete && idle) {
                const zorva::lumo::Control& button = complete->continue_button();
                const int x = button.screen_position().x + button.dimensions().width / 2;
                const int y = button.screen_position().y + button.dimensions().height / 2;
                input.move(x, y);
                input.click(0, x, y);
                ++m_phase;
            }
            break;
        case 4:
            if (dynamic_cast<gui::MainMenuScreen*>(top) && idle) {
                input.key(win::input::key::escape);
                m_menu_again = true;
                ++m_phase;
            }
            break;
        default:
            break;
        }
        if (m_tick > k_tick_limit) {
            m_timed_out = true;
            app.do_exit(false);
        }
    }

    bool timed_out() const { return m_timed_out; }
    bool menu_again() const { return m_menu_again; }
    int takes() const { return m_takes; }
    int bad_clicks() const { return m_bad_clicks; }

private:
    void listen_() {
        zorva::game::core::Session* session = zorva::game::current_session();
        if (session == m_listened || !session)
            return;
        m_listened = session;
        session->packet_sender().connect(9, [this](zorva::game::logic::GameAction&) { ++m_takes; });
        session->packet_sender().connect(
            22, [this](zorva::game::logic::GameAction&) { ++m_bad_clicks; });
    }

    std::vector<demo_play::PlacePoint> m_clicks;
    demo_play::LoadingWait m_loading;
    zorva::game::core::Session* m_listened = nullptr;
    int m_tick = 0;
    int m_phase = 0;
    int m_interval = 1;   // ticks between two clicks
    int m_next_click = 0; // the tick of the next click
    std::size_t m_clicked = 0;
    int m_takes = 0;
    int m_bad_clicks = 0;
    bool m_timed_out = false;
    bool m_menu_again = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: record_demo_play <data folder> <out.dmo>\n";
        return 2;
    }
    ::setenv("LUMO_PLATFORM", "headless", 1);
    const fs::path data = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    const demo_play::PlacePoints points =
        demo_play::read_place_points(data / "logic/levels/demo01.places");
    // The six in the file's order, and after the second take a click in the key's hole.
    std::vector<demo_play::PlacePoint> clicks;
    for (const demo_play::PlacePoint& place : points.places) {
        if (place.obj == "demo01_background")
            continue;
        clicks.push_back(place);
        if (clicks.size() == 2)
            for (const demo_play::PlacePoint& hole : points.holes)
                if (hole.obj == "key")
                    clicks.push_back(hole);
    }
    if (clicks.size() != 7) {
        std::cerr << "record_demo_play: " << (data / "logic/levels/demo01.places").string()
                  << " does not hold the six places and the key's hole\n";
        return 1;
    }

    int result = 1;
    bool complete = false;
    {
        win::testing::Sandbox sandbox;
        std::string errors;
        if (!demo_play::prepare_sandbox(sandbox, data, errors)) {
            std::cerr << "record_demo_play: " << errors;
            return 1;
        }
        const fs::path recorded = fs::path(sandbox.temp_folder()) / "demo01_play.dmo";
        demo_play::set_demo_arguments(true, recorded.string());
        Player player(clicks);
        {
            PakInterface archive; // the process's archive interface, as the game makes it
            zorva::game::testing::set_tick_observer(
                [&player](zorva::game::GameApp& app) { player.on_tick(app); });
            result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
            zorva::game::testing::set_tick_observer({});
        }
        complete = !player.timed_out() && player.menu_again() && player.takes() == 6 &&
                   player.bad_clicks() == 1;
        if (!complete)
            std::cerr << "record_demo_play: the play did not go through: " << player.takes()
                      << " takes, " << player.bad_clicks() << " bad clicks"
                      << (player.timed_out() ? ", timed out" : "")
                      << (player.menu_again() ? "" : ", never back at the main menu") << "\n";
        std::error_code error;
        if (complete && result == 0) {
            fs::copy_file(recorded, out, fs::copy_options::overwrite_existing, error);
            if (error) {
                std::cerr << "record_demo_play: cannot write " << out.string() << ": "
                          << error.message() << "\n";
                return 1;
            }
        }
    }
    if (!complete || result != 0)
        return 1;
    const std::uintmax_t size = fs::file_size(out);
    std::cout << out.string() << ": " << size << " bytes\n";
    if (size > k_size_limit) {
        std::cerr << "record_demo_play: the recording is larger than 64 KiB\n";
        return 1;
    }
    return 0;
}
