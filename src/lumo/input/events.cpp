/*
 * Defines the destructors of the event classes and lets events answer questions about the cursor
 * and keys. Events copy none of that state: they ask the Input they were made with, so an answer
 * is as of the call and the Input must outlive the event.
 */
#include "lumo/input/events.h"

#include "lumo/input/Input.h"

namespace zorva::lumo {

namespace events {

// Out of line, so that each class's type information lives in this unit.
Event::~Event() = default;
CursorEvent::~CursorEvent() = default;
KeyboardEvent::~KeyboardEvent() = default;
ActivatedEvent::~ActivatedEvent() = default;
CursorActivatedEvent::~CursorActivatedEvent() = default;
KeyboardActivatedEvent::~KeyboardActivatedEvent() = default;

} // namespace events

// From here on the concrete classes are meant: this CursorEvent derives from the
// events::CursorEvent defaulted above and adds BasicEvent.
CursorEvent::~CursorEvent() = default;
PositionEvent::~PositionEvent() = default;
SelectPressEvent::~SelectPressEvent() = default;
SelectReleaseEvent::~SelectReleaseEvent() = default;
MiddlePressEvent::~MiddlePressEvent() = default;
MiddleReleaseEvent::~MiddleReleaseEvent() = default;
ContextPressEvent::~ContextPressEvent() = default;
ContextReleaseEvent::~ContextReleaseEvent() = default;
OpenEvent_::~OpenEvent_() = default;
ContextOpenEvent::~ContextOpenEvent() = default;
WheelEvent::~WheelEvent() = default;
KeyboardEvent::~KeyboardEvent() = default;
KeyEvent::~KeyEvent() = default;
KeyPressEvent::~KeyPressEvent() = default;
KeyReleaseEvent::~KeyReleaseEvent() = default;
CharEvent::~CharEvent() = default;

math::Point2<int> CursorEvent::cursor_position() const {
    return input().cursor_position();
}

// Codes outside 0 to 255 read as up, as Input does not store them.
bool CursorEvent::is_key_down(int key_code) const {
    return input().is_key_down(key_code);
}

bool KeyboardEvent::is_key_down(int key_code) const {
    return input().is_key_down(key_code);
}

bool KeyboardEvent::is_modifier_down() const {
    // Shift, Ctrl, Alt, left and right Windows.
    for (int key : {16, 17, 18, 91, 92})
        if (input().is_key_down(key))
            return true;
    return false;
}

// The pointer form of dynamic_cast gives null on a mismatch, so the tests simply run on to the
// next. OpenEvent_ and ContextOpenEvent derive straight from CursorEvent and match none of these,
// so double clicks give false.
bool is_play_input(const events::Event& event) {
    return dynamic_cast<const PositionEvent*>(&event) ||
           dynamic_cast<const SelectPressEvent*>(&event) ||
           dynamic_cast<const SelectReleaseEvent*>(&event) ||
           dynamic_cast<const ContextPressEvent*>(&event) ||
           dynamic_cast<const ContextReleaseEvent*>(&event) ||
           dynamic_cast<const WheelEvent*>(&event) ||
           dynamic_cast<const MiddlePressEvent*>(&event) ||
           dynamic_cast<const MiddleReleaseEvent*>(&event) ||
           dynamic_cast<const CharEvent*>(&event) || dynamic_cast<const KeyPressEvent*>(&event) ||
           dynamic_cast<const KeyReleaseEvent*>(&event);
}

} // namespace zorva::lumo
