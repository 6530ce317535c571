/*
 * Runs the real game in this process through WinMain and feeds it a list of inputs from a tick
 * observer, while the game records itself. EditorPlayer waits for the level, then alternates the
 * caller's watch with the next input and asks the game to exit after the last. When WinMain has
 * returned, the caller's verdict decides whether the recording is kept. The small functions in
 * between build inputs and look up places for the callers.
 */
#include "record_demo_play/editor_play.h"

#include "framework/services/archive/PakInterface.h"
#include "gui/app/GameApp.h"
#include "gui/app/game_functions.h"
#include "gui/level/GameDesktop.h"
#include "gui/level/screen/GameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "logic/objects/placement/Place.h"
#include "platform/core/process.h"
#include "platform/testing/Sandbox.h"
#include "platform/testing/ScriptedInput.h"

#include <sstream>
#include <system_error>
#include <typeinfo>

namespace demo_play {

namespace {

namespace fs = std::filesystem;
namespace gui = zorva::game::gui;

constexpr int k_step_ticks = 10; // between two inputs of the designer
constexpr int k_play_tick_limit = 4000;

// Steps the play from the game's own ticks. It holds references to the inputs and the watch, so
// both must outlive it.
class EditorPlayer {
public:
    EditorPlayer(const std::vector<EditorInput>& inputs, const EditorPlayWatch& watch)
        : m_inputs(inputs), m_watch(watch) {}

    // Does at most one thing to the level per tick. The early returns are in order: the new
    // player's question, the time limit, the start dialog, then the level itself.
    void on_tick(zorva::game::GameApp& app) {
        ++m_tick;
        m_loading.on_tick(app);
        // A recording starts from no saves: the menu asks for a player first.
        if (answer_new_player(app))
            return;
        gui::ScreenSystem* screens = app.game_screen_system();
        zorva::screens::Screen* top = screens ? screens->top_screen() : nullptr;
        const bool idle = screens && screens->commands_empty();
        m_last_top = top ? typeid(*top).name() : "none";
        // Tested before the start dialog and the level, so a play stuck at either still ends, from
        // tick 4001 on.
        if (m_tick > k_play_tick_limit) {
            m_timed_out = true;
            app.do_exit(false);
            return;
        }
        if (m_start_dialog.on_tick(app))
            return;
        // The cast gives null for a null top as well, so no screen and a different screen are both
        // waited out. Idle is asked for only before the first input; later inputs need just the
        // level on top.
        auto* level = dynamic_cast<gui::GameScreen*>(top);
        if (!level || (m_next_tick == 0 && !idle))
            return;
        // Counts the first pause from the tick the level stands idle: idle at tick 200 puts input
        // 0 at 210 and input 1 at 220, as long as the level stays on top.
        if (m_next_tick == 0)
            m_next_tick = m_tick + k_step_ticks;
        if (m_tick < m_next_tick)
            return;
        m_next_tick = m_tick + k_step_ticks;
        // The watch comes before the input, so it sees the state the earlier inputs left. It also
        // runs once with m_step equal to the number of inputs, just before the exit.
        if (m_watch)
            m_watch(m_step, level->desktop());
        if (m_step < m_inputs.size()) {
            win::testing::ScriptedInput input(app.m_hwnd);
            m_inputs[m_step++](input);
            return;
        }
        app.do_exit(false);
    }

    // Why the play did not go through; empty when it did.
    std::string failure() const {
        // m_step is the index of the input still to be given, so "at input 0" means that none was.
        if (m_timed_out)
            return "timed out under " + m_last_top + " at input " + std::to_string(m_step);
        return {};
    }

private:
    const std::vector<EditorInput>& m_inputs;
    const EditorPlayWatch& m_watch;
    demo_play::LoadingWait m_loading;
    int m_tick = 0;
    int m_next_tick = 0; // the tick of the next input; 0 until the level is on top
    std::size_t m_step = 0;
    StartDialogSkip m_start_dialog;
    bool m_timed_out = false;
    std::string m_last_top; // the top screen's class at the last tick, for a failure's message
};

} // namespace

EditorInput key_input(int key_number) {
    return [key_number](win::testing::ScriptedInput& in) { in.key(key_number); };
}

// The mouse is moved first so that it is already at the point when the button goes down. The
// coordinates are captured by value because the input runs long after this call.
EditorInput press_input(int x, int y) {
    return [x, y](win::testing::ScriptedInput& in) {
        in.move(x, y);
        in.button_down(0, x, y);
    };
}

EditorInput move_input(int x, int y) {
    return [x, y](win::testing::ScriptedInput& in) { in.move(x, y); };
}

// Sends no move of its own; a drag needs a move_input() before it.
EditorInput release_input(int x, int y) {
    return [x, y](win::testing::ScriptedInput& in) { in.button_up(0, x, y); };
}

std::optional<zorva::math::Point2<float>>
place_point_of(const std::list<zorva::game::logic::Place>& places, const std::string& obj_name) {
    for (const zorva::game::logic::Place& place : places)
        if (place.m_obj_creation_data.obj_name.str() == obj_name)
            return place.m_obj_creation_data.first_position().m_point;
    return std::nullopt;
}

// Reads the places file afresh at each call. A file that can't be read and an object that isn't in
// it both give none, each with its own message added to errors.
std::optional<demo_level::PlacePoint>
demo01_place(const fs::path& data, const std::string& obj_name, std::string& errors) {
    const fs::path file = data / "logic/levels/demo01.places";
    std::ostringstream read_errors;
    const std::optional<demo_level::PlacePoints> points =
        demo_level::read_place_points(file.string(), read_errors);
    if (!points) {
        errors += read_errors.str();
        return std::nullopt;
    }
    for (const demo_level::PlacePoint& place : points->places)
        if (place.obj == obj_name)
            return place;
    errors += file.string() + " has no place of " + obj_name + "\n";
    return std::nullopt;
}

bool record_editor_play(const win::testing::Sandbox& sandbox, const std::string& name,
                        const std::vector<EditorInput>& inputs, const EditorPlayWatch& watch,
                        const EditorPlayVerdict& verdict, const fs::path& out,
                        std::string& errors) {
    const fs::path recorded = fs::path(sandbox.temp_folder()) / (name + ".dmo");
    std::error_code error;
    // An old recording must not pass for this run's, and old saves would change how the game
    // starts. The error codes are ignored, so a file or folder that isn't there does no harm.
    fs::remove(recorded, error);
    fs::remove_all(product_folder(sandbox) / "saves", error);
    set_demo_arguments(true, recorded.string());
    start_as_new_process();
    EditorPlayer player(inputs, watch);
    int result = 1;
    {
        PakInterface archive; // the process's archive interface, as the game makes it
        // The observer refers to the local player, so it is taken off again before the player goes
        // out of scope.
        zorva::game::testing::set_tick_observer(
            [&player](zorva::game::GameApp& app) { player.on_tick(app); });
        result = WinMain(win::GetModuleHandleA(nullptr), nullptr, nullptr, win::SW_SHOWNORMAL);
        zorva::game::testing::set_tick_observer({});
    }
    clear_demo_arguments();
    std::string failure = player.failure();
    // The verdict is asked only after a run that ended well; after a time-out or a failed exit its
    // samples may be incomplete and its message would hide the real cause.
    if (failure.empty() && result == 0 && verdict)
        failure = verdict();
    if (!failure.empty() || result != 0) {
        errors += "the play did not go through: " + (failure.empty() ? "" : failure + ", ") +
                  "exit status " + std::to_string(result) + "\n";
        return false;
    }
    return keep_recording(recorded, out, errors);
}

} // namespace demo_play
