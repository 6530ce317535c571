// The application layer's screen stack: it joins the foundation's stack of screens to the
// framework's widget manager. It owns the input state, turns every queued window message into
// input events and hands each to the controls that accept it, topmost first; it shows at most one
// tooltip as the widget manager's popup, found under the resting mouse; and it forwards the
// application's cursor and display mode for the screens. The game derives its own system from it
// and creates it through the application's create_screen_system. Main thread only.
#pragma once

#include "lumo/input/Input.h"
#include "zorva/screens/ScreenSystem.h"

#include <cstdint>
#include <memory>

namespace Lumo {
class WidgetManager;
}

namespace zorva::lumo {

class ChangeScreenEffect;
class Control;
class ResourceManager;

namespace events {
class Event;
}

class ScreenSystem : public screens::ScreenSystem {
public:
    // Neither is owned; the resource manager is kept for the game's system.
    ScreenSystem(Lumo::WidgetManager* widget_manager, ResourceManager* resource_manager);
    ~ScreenSystem() override;

    // One window message as events (mouse coordinates in the window's client area): called for
    // every queued message by the application's tick, and for WM_MOUSEHOVER by its window
    // procedure. Dropped while screen commands are queued, except that a key going up is still
    // recorded, so that no key stays down through a change of screens.
    void translate(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);

    Lumo::WidgetManager* widget_manager() const;
    ResourceManager* resource_manager() const;
    const Input& input() const;

    // The effect that hides a change of screens, or empty; installing one replaces the old.
    std::shared_ptr<ChangeScreenEffect> change_screen_effect() const;
    void set_change_screen_effect(std::shared_ptr<ChangeScreenEffect> effect);

    // --- The tooltip: the widget manager's popup, placed centred above the point (logical
    // screen coordinates) and kept inside the screen.
    void show_tooltip(std::shared_ptr<Control> tooltip, int x, int y);
    // Shown as it is, without placing it.
    void set_tooltip(std::shared_ptr<Control> tooltip);
    void hide_tooltip();
    // The tooltip shown now, or empty.
    std::shared_ptr<Control> tooltip() const;

    // --- The application's settings, for the screens.
    int cursor() const;
    // Reaches the application only when the number differs.
    void set_cursor(int number);
    // false: remembers the cursor and shows none; true: brings the remembered one back.
    void hide_cursor(bool restore);
    void set_display_mode(bool windowed, bool is_3d);
    bool is_windowed() const;
    void set_custom_cursors(bool on);
    bool custom_cursors() const;
    bool is_3d_accelerated() const;
    bool is_3d_available() const;

    // The basic screens pushed modal and not yet popped.
    int modal_count() const { return m_modal_count; }

protected:
    // A basic screen's background, root control and show effect go into the widget manager as
    // it is pushed, and its background and control come out as it is popped.
    void on_screen_pushed(screens::Screen* screen) override;
    void on_modal_screen_pushed(screens::Screen* screen) override;
    void on_screen_popping() override;
    // The change effect, when one is installed, decides when the queued commands may run and
    // is stepped once per calculate by the application's step.
    void on_command_done() override;
    void on_calculate() override;
    bool may_run_commands() override;

private:
    struct Impl;

    // Hands the event to every live control that accepts it, topmost first; the first that
    // reports it handled becomes its handler.
    void dispatch_(events::Event& event);
    void collect_(Control& control, const events::Event& event);
    // Forgets the shown tooltip and tells it; true when one was shown.
    bool forget_tooltip_();
    // The point of a mouse message's lparam in logical screen coordinates.
    void logical_point_(std::int32_t lparam, int& x, int& y) const;
    // The mouse left the control whose tooltip the hover showed, or the shown tooltip when no
    // control owns it: it goes.
    void hide_tooltip_outside_(int x, int y);
    void on_hover_(std::int32_t lparam);
    // The innermost control under the point that has a tooltip, or null.
    Control* find_tooltip_owner_(Control& control, int x, int y) const;

    std::unique_ptr<Impl> m_impl;
    int m_modal_count = 0;
};

} // namespace zorva::lumo
