#include "zorva/screens/Screen.h"

#include "zorva/screens/ScreenSystem.h"

namespace zorva::screens {

struct Screen::Impl {
    Screen* owner;                    // through which the notifications are made
    ScreenSystem* system;             // the system the screen belongs to
    std::weak_ptr<void> system_alive; // expires with the system, which a screen may outlive
    bool shown = false;
    bool active = false;
    bool modal = false; // set by a modal push and never cleared
};

Screen::Screen(ScreenSystem& system) : m_impl(new Impl{this, &system, system.m_impl}) {}

Screen::~Screen() {
    if (!m_impl->system_alive.expired())
        m_impl->system->on_screen_destroyed(this);
}

bool Screen::is_shown() const {
    return m_impl->shown;
}

bool Screen::is_active() const {
    return m_impl->active;
}

bool Screen::is_modal() const {
    return m_impl->modal;
}

void Screen::set_shown(bool shown) {
    if (m_impl->shown == shown)
        return;
    m_impl->shown = shown;
    if (shown)
        on_shown();
    else
        on_hidden();
}

void Screen::hide() {
    set_shown(false);
}

ScreenSystem* Screen::screen_system() const {
    return m_impl->system_alive.expired() ? nullptr : m_impl->system;
}

void Screen::activate_() {
    if (m_impl->active)
        return;
    m_impl->active = true;
    on_activated();
}

void Screen::deactivate_() {
    if (!m_impl->active)
        return;
    m_impl->active = false;
    on_deactivated();
}

void Screen::set_modal_() {
    m_impl->modal = true;
}

} // namespace zorva::screens
