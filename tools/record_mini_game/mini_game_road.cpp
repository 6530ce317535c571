#include "record_mini_game/mini_game_road.h"

#include "common/memory_image_png.h"
#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/menus/BestResultsScreen.h"
#include "gui/menus/CampaignScreen.h"
#include "lumo/app/steps_run.h"
#include "lumo/controls/Control.h"
#include "make_mini_game_demo/mini_game_demo.h"
#include "platform/core/process.h"
#include "platform/testing/ScriptedInput.h"
#include "support/thread_wait.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

namespace mini_game_road {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;

bool prepare_sandbox(const win::testing::Sandbox& sandbox, const fs::path& data,
                     const std::string& level_id, std::string& errors,
                     const std::string& debug_attributes) {
    // The tutor's lessons hold a game's play while they show (the lock picking's answer to its
    // own actions): they are the tutor's tests' business, and a scripted player plays alone.
    const std::string attributes = "tutor_disable=\"true\" " + debug_attributes;
    // No player in the profiles: a replay starts from saves of its own, empty, so a recording
    // starts without any too, and every run answers the menu's question for a player alike.
    return demo_play::prepare_sandbox(sandbox, data, errors, {level_id, attributes, false}) &&
           mini_game_demo::lay_in_mini_game_nodes(demo_play::data_copy(sandbox), errors);
}

Road::Outcome Road::run(const Script& script, const fs::path& demo_file) {
    m_app = nullptr;
    m_loading = demo_play::LoadingWait();
    m_turn = k_game;
    m_stopped = false;
    m_script_done = false;
    m_script_ending = false;
    m_script_finished = false;
    m_exit_asked = false;
    m_ticks = 0;
    m_ticks_after_script = 0;
    m_steps = 0;
    m_steps_seen = zorva::lumo::testing::steps_run();
    m_failure.clear();
    m_script_failure.clear();
    m_noted.clear();
    // The script's first turn comes after the first step.
    m_wait_steps = 1;
    m_wait_done = nullptr;
    if (demo_file.empty())
        demo_play::clear_demo_arguments();
    else
        demo_play::set_demo_arguments(true, demo_file.string());
    demo_play::start_as_new_process();
    win::keep_presented_frames(true);
    Outcome outcome;
    std::thread script_thread([this, &script] { script_main_(script); });
    {
        PakInterface archive; // the process's archive interface, as the game makes it
        zorva::game::testing::set_tick_observer(
            [this](zorva::game::GameApp& app) { on_tick_(app); });
        outcome.exit_status =
            WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
    }
    // A script still waiting for its turn learns that the game is over.
    m_stopped = true;
    m_turn = k_script;
    script_thread.join();
    demo_play::clear_demo_arguments();
    m_app = nullptr;
    outcome.script_done = m_script_done;
    outcome.ticks = m_ticks;
    outcome.failure = m_script_failure.empty() ? m_failure : m_script_failure;
    if (outcome.failure.empty() && !outcome.script_done)
        outcome.failure = "the game ended before the script";
    return outcome;
}

void Road::script_main_(const Script& script) {
    try {
        lumo_test::wait_for("the game's first tick", [this] { return m_turn == k_script; });
        if (!m_stopped) {
            script(*this);
            m_script_done = true;
        }
    } catch (const Stopped&) {
        m_script_done = m_script_ending;
    } catch (const std::exception& error) {
        m_script_failure = error.what();
    }
    m_script_finished = true;
    m_turn = k_game;
}

void Road::on_tick_(zorva::game::GameApp& app) {
    m_app = &app;
    ++m_ticks;
    const std::uint64_t steps_run = zorva::lumo::testing::steps_run();
    const int stepped = static_cast<int>(steps_run - m_steps_seen);
    m_steps_seen = steps_run;
    m_loading.on_tick(app);
    // A recording starts from no saves: the menu's question for a player is answered first.
    if (demo_play::answer_new_player(app))
        return;
    // A new game's opening comic is read through before the script meets the map.
    if (m_comic.on_tick(app))
        return;
    if (m_script_finished || m_ticks > k_tick_limit) {
        if (!m_script_finished && m_failure.empty())
            m_failure = "the script did not end within " + std::to_string(k_tick_limit) + " ticks";
        // The script has said all it had to: the game ends as its window's close would end it.
        if (!m_exit_asked) {
            m_exit_asked = true;
            app.do_exit(false);
        }
        return;
    }
    // An update that ran no step (the step is longer than the update's period, and a late
    // update catches up with several) neither moved the game nor delivered the script's input.
    if (stepped == 0)
        return;
    m_steps += stepped;
    bool over = false;
    if (m_wait_done) {
        m_wait_held = m_wait_done();
        over = m_wait_held || m_steps >= m_wait_last_step;
    } else {
        m_wait_steps -= stepped;
        over = m_wait_steps <= 0;
    }
    if (!over)
        return;
    m_wait_done = nullptr;
    m_turn = k_script;
    lumo_test::wait_for("the road's script", [this] { return m_turn == k_game; });
}

void Road::yield_(int steps, std::function<bool()> done) {
    m_wait_steps = std::max(1, steps);
    m_wait_last_step = m_steps + m_wait_steps;
    m_wait_held = false;
    m_wait_done = std::move(done);
    m_turn = k_game;
    // A long wait may take minutes of real time on a busy machine: the limit is on a minute
    // without a tick, which means the game hangs.
    for (int seen = m_ticks; m_turn != k_script; seen = m_ticks)
        lumo_test::wait_for("the game's ticks",
                            [this, seen] { return m_turn == k_script || m_ticks != seen; });
    if (m_stopped)
        throw Stopped{};
}

gui::ScreenSystem* Road::screens_() const {
    return m_app ? m_app->game_screen_system() : nullptr;
}

void Road::wait_for_map_again(double seconds) {
    if (!wait_until(
            [this] {
                return idle_() && (top_screen_is<gui::CampaignScreen>() ||
                                   top_screen_is<gui::BestResultsScreen>());
            },
            seconds))
        throw RoadError(
            "never on top: the campaign map or the best results (on top: " + top_name_() + ")");
}

std::string Road::top_name_() const {
    gui::ScreenSystem* screens = screens_();
    zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
    return top ? typeid(*top).name() : "none";
}

bool Road::idle_() const {
    gui::ScreenSystem* screens = screens_();
    return screens && screens->commands_empty();
}

namespace {

int steps_of_(gui::ScreenSystem* screens, double seconds) {
    const double step =
        screens ? static_cast<double>(std::max<std::uint64_t>(1, screens->step_ms())) : 10.0;
    return std::max(1, static_cast<int>(std::lround(seconds * 1000.0 / step)));
}

} // namespace

void Road::wait(double seconds) {
    yield_(steps_of_(screens_(), seconds));
}

bool Road::wait_until(const std::function<bool()>& done, double seconds) {
    if (done())
        return true;
    yield_(steps_of_(screens_(), seconds), done);
    return m_wait_held;
}

void Road::click(int x, int y) {
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.move(x, y);
    input.click(0, x, y);
    yield_(1);
}

void Road::click_on(const zorva::lumo::Control& control) {
    click(control.screen_position().x + control.dimensions().width / 2,
          control.screen_position().y + control.dimensions().height / 2);
}

void Road::press(int x, int y) {
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.move(x, y);
    input.button_down(0, x, y);
    yield_(1);
}

void Road::release(int x, int y) {
    win::testing::ScriptedInput input(m_app->m_hwnd);
    input.move(x, y);
    input.button_up(0, x, y);
    yield_(1);
}

void Road::drag(int from_x, int from_y, int to_x, int to_y, int steps) {
    press(from_x, from_y);
    steps = std::max(1, steps);
    for (int step = 1; step <= steps; ++step) {
        win::testing::ScriptedInput(m_app->m_hwnd)
            .move(from_x + (to_x - from_x) * step / steps, from_y + (to_y - from_y) * step / steps);
        yield_(1);
    }
    release(to_x, to_y);
}

void Road::key(int virtual_key) {
    win::testing::ScriptedInput(m_app->m_hwnd).key(virtual_key);
    yield_(1);
}

void Road::click_to_end(const zorva::lumo::Control& control, double seconds) {
    m_script_ending = true;
    click_on(control);
    wait(seconds);
    m_script_ending = false;
    throw RoadError("the game did not end");
}

gui::MiniGameScreen* Road::mini_game_screen() const {
    gui::ScreenSystem* screens = screens_();
    if (!screens)
        return nullptr;
    const std::vector<zorva::screens::Screen*>& stack = screens->screens();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (auto* screen = dynamic_cast<gui::MiniGameScreen*>(*it))
            return screen;
    return nullptr;
}

const win::PresentedFrame& Road::frame() const {
    return win::presented_frame();
}

void Road::wait_for_frame() {
    const std::int32_t shown = win::presented_frame_count();
    if (!wait_until([shown] { return win::presented_frame_count() > shown; }, 1.0))
        throw RoadError("no frame presented within a second");
}

bool Road::save_frame_png(const fs::path& file) {
    wait_for_frame();
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    return lumo_tools::write_frame_png(file.string(), frame());
}

void Road::note_frame() {
    wait_for_frame();
    m_noted.push_back(frame());
}

} // namespace mini_game_road
