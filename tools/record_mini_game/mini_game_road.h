// The real road to a mini-game: the game application run in-process on the headless backend, in
// a sandbox holding a copy of the data with the mini-games' nodes laid in, its configuration
// starting a campaign level at once (`debug/@start_level_id`) once the main menu's question for
// a player, asked as a replay's empty saves ask it, is answered with "Tester". A script drives it
// as a player would (clicks, presses, drags, keys, waits) and looks at it between the game's
// steps. The script runs on a thread of its own that takes turns with the game's: while one runs
// the other waits, so every run takes the same steps on the virtual clock, and a script's look at
// the game never meets the game moving. The road test and the mini-game recorder drive the game
// through it.
#pragma once

#include "gui/minigame/MiniGameScreen.h"
#include "gui/screens/ScreenSystem.h"
#include "platform/ddraw/desktop.h"
#include "record_demo_play/demo_play.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace zorva::game {
class GameApp;
}
namespace zorva::lumo {
class Control;
}
namespace win::testing {
class Sandbox;
}

namespace mini_game_road {

// The data copied into the sandbox with the mini-games' nodes laid in and the configuration
// starting the level ("chapter;level"), the tutor off, no player's profile; false, after saying why
// on errors, on a failure.
bool prepare_sandbox(const win::testing::Sandbox& sandbox, const std::filesystem::path& data,
                     const std::string& level_id, std::string& errors,
                     const std::string& debug_attributes = "");

// What went wrong on the road: the script's look found the game elsewhere, or it waited in vain.
class RoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Road {
public:
    using Script = std::function<void(Road&)>;

    struct Outcome {
        int exit_status = 1; // WinMain's
        bool script_done = false;
        std::string failure; // empty when the script went through and the game ended
        int ticks = 0;
        bool ok() const { return failure.empty() && script_done && exit_status == 0; }
    };

    // A run of the program in the prepared sandbox as a new process runs it, the script taking
    // its first turn at the first tick; "-record -demofile <demo_file>" when demo_file is not
    // empty. The game is ended when the script has ended it by then (the game closed at the map,
    // say) or after the tick limit, which is a failure.
    Outcome run(const Script& script, const std::filesystem::path& demo_file = {});

    // --- The script's side, called from the script only.
    // Seconds of the game's steps, at least one step.
    void wait(double seconds);
    // Steps until `done` holds (asked after each update that ran one, on the game's thread) or
    // the seconds of the game's steps have passed; whether it held.
    bool wait_until(const std::function<bool()>& done, double seconds);
    // Until the screen of that type is on top with no screen command waiting; RoadError after
    // the seconds.
    template <class T>
    T& wait_for_top(double seconds = 10.0) {
        if (!wait_until([this] { return idle_() && top_screen<T>(); }, seconds))
            throw RoadError(std::string("never on top: ") + typeid(T).name() +
                            " (on top: " + top_name_() + ")");
        return *top_screen<T>();
    }
    // Until the campaign map is on top again after a level, or the best results that take its
    // place when the level left none to play (the developer quick start skips the levels before
    // its own); RoadError after the seconds.
    void wait_for_map_again(double seconds = 10.0);
    // Each feeds the window and gives the game one step, which delivers it.
    void click(int x, int y);
    void click_on(const zorva::lumo::Control& control); // at its middle
    void press(int x, int y);
    void release(int x, int y);
    // Pressed at from, moved a little at each step, released at to.
    void drag(int from_x, int from_y, int to_x, int to_y, int steps = 10);
    void key(int virtual_key);
    // The click that ends the game (a confirmation's), as the script's last step: the run's end
    // is the script's. RoadError when the game goes on for the seconds.
    void click_to_end(const zorva::lumo::Control& control, double seconds = 5.0);

    template <class T>
    T* top_screen() const {
        zorva::game::gui::ScreenSystem* screens = screens_();
        return screens ? dynamic_cast<T*>(screens->top_screen()) : nullptr;
    }
    template <class T>
    bool top_screen_is() const {
        return top_screen<T>() != nullptr;
    }
    // The topmost mini-game screen of the stack; null when none.
    zorva::game::gui::MiniGameScreen* mini_game_screen() const;
    // Its game when of that class.
    template <class T>
    T* mini_game() const {
        zorva::game::gui::MiniGameScreen* screen = mini_game_screen();
        return screen ? dynamic_cast<T*>(screen->mini_game()) : nullptr;
    }
    zorva::game::GameApp& app() const { return *m_app; }
    // The last presented frame.
    const win::PresentedFrame& frame() const;
    // Steps until the display has presented a frame after now (it draws at its own pace, not at
    // every step); RoadError after a second of the game's steps.
    void wait_for_frame();
    // A frame presented after now, opaque, as a PNG; false when it could not be written.
    bool save_frame_png(const std::filesystem::path& file);
    // A copy of a frame presented after now, kept for the end (the recorder's pictures).
    void note_frame();
    const std::vector<win::PresentedFrame>& noted_frames() const { return m_noted; }

    static constexpr int k_tick_limit = 20000;

private:
    enum Turn { k_game, k_script };
    struct Stopped {}; // thrown into the script when the game ended first

    void on_tick_(zorva::game::GameApp& app);
    void script_main_(const Script& script);
    // The game's turn until the wait is over, counted in the game's steps.
    void yield_(int steps, std::function<bool()> done = {});
    bool idle_() const;
    zorva::game::gui::ScreenSystem* screens_() const;
    // The class of the screen on top, for a failure's message; "none" without one.
    std::string top_name_() const;

    zorva::game::GameApp* m_app = nullptr;
    demo_play::LoadingWait m_loading;
    demo_play::ComicPressThrough m_comic;
    std::atomic<int> m_turn{k_game};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_script_finished{false}; // returned, failed or stopped
    bool m_script_done = false;                 // went through to its end
    bool m_script_ending = false;               // its last click ends the game
    bool m_exit_asked = false;
    std::atomic<int> m_ticks{0}; // the game's thread's; the script's waits watch it
    int m_ticks_after_script = 0;
    // The game's steps since the run began, and the process's count of them at the last tick.
    int m_steps = 0;
    std::uint64_t m_steps_seen = 0;
    // The wait in progress: steps left, or a condition with its last step.
    int m_wait_steps = 0;
    std::function<bool()> m_wait_done;
    int m_wait_last_step = 0;
    bool m_wait_held = false;
    std::string m_failure;        // the game's thread's
    std::string m_script_failure; // the script's thread's
    std::vector<win::PresentedFrame> m_noted;
};

} // namespace mini_game_road
