/*
 * Stores the callbacks and invokes them on request, with a fallback where none is set, so a game
 * can call them unconditionally.
 */
#include "minigames/base/MiniGameSettingsBase.h"

#include <utility>

namespace zorva::game::lib {

MiniGameSettingsBase::MiniGameSettingsBase() = default;

MiniGameSettingsBase::~MiniGameSettingsBase() = default;

void MiniGameSettingsBase::load(const lumo::XmlAttributesReader&, const std::string&) {}

// Replaces all three at once; an empty argument drops the earlier callback.
void MiniGameSettingsBase::set_callbacks(MousePosition mouse_position, Notifier send_action_20,
                                         Notifier send_action_21) {
    m_mouse_position = std::move(mouse_position);
    m_send_action_20 = std::move(send_action_20);
    m_send_action_21 = std::move(send_action_21);
}

// Calling an empty std::function throws std::bad_function_call, hence the test here and in both
// senders.
math::Point2<int> MiniGameSettingsBase::mouse_position() const {
    return m_mouse_position ? m_mouse_position() : math::Point2<int>();
}

void MiniGameSettingsBase::send_action_20() const {
    if (m_send_action_20)
        m_send_action_20();
}

void MiniGameSettingsBase::send_action_21() const {
    if (m_send_action_21)
        m_send_action_21();
}

} // namespace zorva::game::lib
