#include "lumo/input/Input.h"

#include <array>

namespace zorva::lumo {

struct Input::State {
    math::Point2<int> cursor;             // window coordinates, as the last mouse move gave them
    std::array<std::uint8_t, 256> keys{}; // by virtual-key code: 1 down, 0 up
};

Input::Input() : m_state(std::make_unique<State>()) {}

Input::~Input() = default;

void Input::set_cursor_position(const math::Point2<int>& position) {
    m_state->cursor = position;
}

math::Point2<int> Input::cursor_position() const {
    return m_state->cursor;
}

void Input::set_key_state(int key_code, std::uint8_t state) {
    if (key_code >= 0 && key_code < 256)
        m_state->keys[static_cast<std::size_t>(key_code)] = state;
}

bool Input::is_key_down(int key_code) const {
    return key_code >= 0 && key_code < 256 &&
           m_state->keys[static_cast<std::size_t>(key_code)] == 1;
}

} // namespace zorva::lumo
