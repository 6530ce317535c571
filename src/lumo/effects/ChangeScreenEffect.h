// Hides the moment one full screen replaces another: when the queued screen commands would
// change the screen, an a3d animation plays forward over the current screen until it is
// covered, only then may the commands run, and the animation plays backward over the new
// screen, which becomes active once uncovered. Modal screens coming and going pass untouched.
// The screen system drives it through update, may_run_commands, on_commands_run and
// on_screen_removed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Lumo {
class Color;
}

namespace zorva::screens {
class ScreenSystem;
}

namespace zorva::lumo {

class BasicScreen;

namespace a3d {
class Animation;
}

class ChangeScreenEffect {
public:
    enum State { k_idle = 0, k_covering = 1, k_covered = 2, k_uncovering = 3 };

    // Loads the animation from the path (the archive or the disk).
    ChangeScreenEffect(screens::ScreenSystem& stack, const std::string& animation_path);
    ChangeScreenEffect(screens::ScreenSystem& stack, std::shared_ptr<a3d::Animation> animation);
    ~ChangeScreenEffect();
    ChangeScreenEffect(const ChangeScreenEffect&) = delete;
    ChangeScreenEffect& operator=(const ChangeScreenEffect&) = delete;

    void update(float dt);
    bool may_run_commands();
    void on_commands_run();
    void on_screen_removed(BasicScreen& screen);

    bool is_enabled() const;
    // Disabled: every command runs at once and nothing is drawn.
    void set_enabled(bool enabled);
    // false skips the covering half: the screen counts as covered at once.
    void set_play_animation(bool play, bool only_next);
    void set_color(const Lumo::Color& color, bool only_next);
    // Called each time the screen has become covered.
    void set_on_covered(std::function<void()> callback);
    // Called once, when the running change next finishes uncovering; empty clears it.
    void set_finished_callback(std::function<void()> callback);

    bool is_running() const;
    // A screen change waits in the queue of a non-empty stack and nothing runs yet.
    bool is_pending() const;
    int state() const;
    // From 0 to 1 while covering and again while uncovering; 1 while covered.
    float progress() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::lumo
