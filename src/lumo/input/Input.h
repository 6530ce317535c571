// The keyboard and cursor state that the screen system keeps while it turns window messages into
// input events: the last cursor position and whether each virtual key is down. The screen
// system's translation is its only writer; the events read it during their delivery.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>
#include <memory>

namespace zorva::lumo {

class Input {
public:
    // The cursor at (0, 0), every key up.
    Input();
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void set_cursor_position(const math::Point2<int>& position);
    math::Point2<int> cursor_position() const;
    // Codes outside 0..255 are no key: they are not stored and never read as down.
    void set_key_state(int key_code, std::uint8_t state);
    // Only a stored 1 is down.
    bool is_key_down(int key_code) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace zorva::lumo
