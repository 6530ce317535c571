/*
 * Sorts each unhandled event by its type and calls the matching handler, if one is set. The
 * handlers live in a private structure made with the control, so they can be set at once and
 * replaced at any time.
 */
#include "gui/controls/InputControl.h"

#include "lumo/input/events.h"

namespace zorva::game::gui {

struct InputControl::Impl_ {
    std::function<void(int)> on_key;  // given the key code
    std::function<void()> on_press;   // a select press
    std::function<void()> on_release; // a select release
};

InputControl::InputControl() : m_impl(std::make_unique<Impl_>()) {}

// Defined here because the unique_ptr needs the complete Impl_ to delete it.
InputControl::~InputControl() = default;

bool InputControl::accepts(const lumo::events::Event& event) {
    return lumo::is_play_input(event);
}

bool InputControl::handle(const lumo::events::Event& event) {
    if (event.handled())
        return false;
    // A copy: a handler may replace the handlers or end the screen that holds this control.
    if (const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event)) {
        // The local copy keeps the running function alive even if its own call replaces the stored
        // one.
        if (const std::function<void(int)> on_key = m_impl->on_key)
            on_key(key->key_code());
    } else if (dynamic_cast<const lumo::SelectPressEvent*>(&event)) {
        if (const std::function<void()> on_press = m_impl->on_press)
            on_press();
    } else if (dynamic_cast<const lumo::SelectReleaseEvent*>(&event)) {
        if (const std::function<void()> on_release = m_impl->on_release)
            on_release();
    }
    // No member is touched after a handler returns, as this control may be gone by then.
    return false;
}

void InputControl::set_handler(std::function<void(int)> on_key) {
    m_impl->on_key = std::move(on_key);
}

void InputControl::set_select_press_handler(std::function<void()> on_press) {
    m_impl->on_press = std::move(on_press);
}

void InputControl::set_select_release_handler(std::function<void()> on_release) {
    m_impl->on_release = std::move(on_release);
}

} // namespace zorva::game::gui
