// An invisible control that hands raw input to its owner's handlers: key presses with their key
// codes, select presses and select releases. Screens that want input without a button (the
// main menu, the painting board, the brush editor) add one to their screen control. It takes
// part in every play input event's dispatch but never captures one, so the controls after it
// still get the event; an event an earlier control handled reaches no handler.
#pragma once

#include "lumo/controls/Control.h"

#include <functional>
#include <memory>

namespace zorva::game::gui {

class InputControl : public lumo::Control {
public:
    InputControl();
    ~InputControl() override;

    // The pointer, button, wheel, character and key events.
    bool accepts(const lumo::events::Event& event) override;
    // Never captures.
    bool handle(const lumo::events::Event& event) override;

    // Each may be empty: its events are then ignored.
    void set_handler(std::function<void(int)> on_key);
    void set_select_press_handler(std::function<void()> on_press);
    void set_select_release_handler(std::function<void()> on_release);

private:
    struct Impl_;
    std::unique_ptr<Impl_> m_impl;
};

} // namespace zorva::game::gui
