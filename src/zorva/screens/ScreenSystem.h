// The stack of screens. Callers queue commands (push, modal push, pop, clear); the stack applies
// them at the start of calculate, which the application's fixed-step tick calls once per step,
// then calls the owner's hook and the per-step logic of every shown screen, bottom to top.
// Derived systems (the application layer's, the game's) learn of every change through the
// notifications. Everything runs on the main thread; nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zorva::screens {

class Screen;

class ScreenSystem {
public:
    struct Command {
        std::int32_t kind; // one of the k_ kinds below
        Screen* screen;    // null for kinds 3 and 5
    };
    static constexpr std::int32_t k_push = 0;
    static constexpr std::int32_t k_push_modal = 1;
    static constexpr std::int32_t k_not_implemented = 2; // queued by nothing
    static constexpr std::int32_t k_pop = 3;
    static constexpr std::int32_t k_pop_to = 4; // queued by no operation of the stack
    static constexpr std::int32_t k_pop_all = 5;

    ScreenSystem();
    // The screens are not notified: owners queue pop_all_screens and calculate first. Screens
    // that outlive the system no longer reach it.
    virtual ~ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;

    // The screen must not be null; a null one is refused with an error in the log.
    void push_screen(Screen* screen);
    void push_modal_screen(Screen* screen);
    void pop_screen();
    void pop_all_screens();

    void calculate();

    // The top entry; null for an empty stack or a destroyed screen on top.
    Screen* top_screen() const;
    // Bottom first; entries of destroyed screens are null until a pop or clear removes them.
    const std::vector<Screen*>& screens() const;
    // True when no live screen is on the stack (entries of destroyed screens do not count).
    bool empty() const;
    bool commands_empty() const;
    bool contains(const Screen* screen) const;

    // Whether the queued commands would cover a screen by a normal push or remove a non-modal
    // screen: when the application layer plays its screen-change transition.
    bool will_change_base_screen() const;
    // The stack as it will be after the queued commands.
    std::vector<Screen*> screens_snapshot() const;

    // Freeze the stack for a transition (the top screen is deactivated and no screen is
    // calculated) and thaw it. Commands still run while suspended.
    void suspend();
    void resume();

    // Set by every queueing operation; after calculate, whether commands are still queued.
    bool m_pending = false;
    bool has_pending_commands() const { return m_pending; }

protected:
    friend class Screen;

    virtual void on_push_requested(Screen*) {}
    virtual void on_push_modal_requested(Screen*) {}
    virtual void on_pop_requested() {}
    virtual void on_command_done() {}
    virtual void on_screen_pushed(Screen*) {}
    virtual void on_modal_screen_pushed(Screen*) {}
    // Before each removal of the top entry; top_screen still names the leaving screen.
    virtual void on_screen_popping() {}
    // After the commands, before the screens' per-step logic.
    virtual void on_calculate() {}
    // Asked before each pass of command execution; false keeps the commands queued.
    virtual bool may_run_commands() { return true; }

    // Queues a command as it stands, without notifications, for derived systems: the kinds that
    // have no queueing operation of their own (pop down to a screen) go this way.
    void queue_command(const Command& command);

private:
    struct Impl;

    // Called by the destructor of Screen only.
    void on_screen_destroyed(Screen* screen);
    void run_commands_();
    void execute_(const Command& command);

    std::shared_ptr<Impl> m_impl; // shared so that screens can tell whether it still exists
};

// The screens that can be seen, top first: from the top down, destroyed entries skipped, up to
// and including the first screen that is not modal.
std::vector<Screen*> visible_screens(const std::vector<Screen*>& stack);

} // namespace zorva::screens
