// The base of every screen on the stack of a ScreenSystem. A screen names its system when it is
// made, is put on the stack only by the system's commands, and takes itself off the stack when it
// is destroyed. Screens are owned elsewhere (by shared pointer); the stack only points at them.
#pragma once

#include <memory>

namespace zorva::screens {

class ScreenSystem;

class Screen {
public:
    explicit Screen(ScreenSystem& system);
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool is_shown() const;
    bool is_active() const;
    bool is_modal() const;
    // Calls on_shown or on_hidden when the value changes; otherwise does nothing.
    void set_shown(bool shown);
    void hide();
    // The system given at construction; null once that system is gone.
    ScreenSystem* screen_system() const;

protected:
    friend class ScreenSystem;

    virtual void on_shown() {}
    virtual void on_hidden() {}
    // On the top screen, when it is not modal, after a push, modal push or pop was queued.
    virtual void on_top_change_queued() {}
    virtual void on_activated() {}
    virtual void on_deactivated() {}
    // On the top screen, modal or not, after any command was queued.
    virtual void on_command_queued() {}
    // Once per step of the system while the screen is on the stack and shown.
    virtual void on_calculate() {}

private:
    struct Impl;

    // For the stack's use only.
    void activate_();
    void deactivate_();
    void set_modal_();

    std::unique_ptr<Impl> m_impl;
};

} // namespace zorva::screens
