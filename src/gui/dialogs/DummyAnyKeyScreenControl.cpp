/*
 * Turns a select press or a press of the space bar into a call of one handler. accepts lets in
 * more than handle captures: other key events pass the first and get false from the second.
 */
#include "gui/dialogs/DummyAnyKeyScreenControl.h"

#include "lumo/input/events.h"

namespace zorva::game::gui {

namespace {
constexpr int k_space_key = 32;
}

DummyAnyKeyScreenControl::DummyAnyKeyScreenControl(lumo::Control* parent) {
    if (parent)
        parent->add_control(this);
}

bool DummyAnyKeyScreenControl::accepts(const lumo::events::Event& event) {
    return dynamic_cast<const lumo::SelectPressEvent*>(&event) ||
           dynamic_cast<const lumo::KeyEvent*>(&event);
}

bool DummyAnyKeyScreenControl::handle(const lumo::events::Event& event) {
    const auto* key = dynamic_cast<const lumo::KeyPressEvent*>(&event);
    if (!dynamic_cast<const lumo::SelectPressEvent*>(&event) &&
        !(key && key->key_code() == k_space_key))
        return false;
    // The press counts as captured even when no handler is set.
    if (m_handler)
        m_handler();
    return true;
}

} // namespace zorva::game::gui
