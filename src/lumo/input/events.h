// The input events that reach the controls. The screen system turns each window message into
// zero, one or two events, hands each to the controls that accept it and discards it. A control
// tells the kind of an event by its dynamic type; the abstract kinds are in `events`, the events
// the translation makes add BasicEvent, through which they read the input state at the time of
// delivery. The handler field names the first control that reported the event handled.
#pragma once

#include "zorva/math/Point2.h"

#include <cstdint>

namespace zorva::lumo {

class Control;
class Input;

namespace events {

class Event {
public:
    Event() = default;
    virtual ~Event();
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    // The control that first reported the event handled; null while none did.
    Control* handled() const { return m_handler; }
    // The screen system's delivery sets it.
    void set_handled(Control* handler) { m_handler = handler; }

private:
    Control* m_handler = nullptr;
};

class CursorEvent : public Event {
public:
    ~CursorEvent() override;
};

class KeyboardEvent : public Event {
public:
    ~KeyboardEvent() override;
};

// Defined for controls that want them; the translation makes none.
class ActivatedEvent : public Event {
public:
    explicit ActivatedEvent(std::int32_t value) : m_value(value) {}
    ~ActivatedEvent() override;
    std::int32_t value() const { return m_value; }

private:
    std::int32_t m_value;
};

class CursorActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
    ~CursorActivatedEvent() override;
};

class KeyboardActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
    ~KeyboardActivatedEvent() override;
};

} // namespace events

// The input state an event reads; not polymorphic.
class BasicEvent {
public:
    explicit BasicEvent(const Input& input) : m_input(&input) {}
    const Input& input() const { return *m_input; }

private:
    const Input* m_input;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
public:
    explicit CursorEvent(const Input& input) : BasicEvent(input) {}
    ~CursorEvent() override;
    // In logical screen coordinates: where the last mouse move left the cursor.
    math::Point2<int> cursor_position() const;
    bool is_key_down(int key_code) const;
};

// Movement: the position after the move minus the one before.
class PositionEvent : public CursorEvent {
public:
    PositionEvent(const Input& input, const math::Point2<int>& movement)
        : CursorEvent(input), m_movement(movement) {}
    ~PositionEvent() override;
    math::Point2<int> movement() const { return m_movement; }

private:
    math::Point2<int> m_movement;
};

// Select is the left button, context the right one, middle the middle one; open is a double
// click of select, context open one of context.
class SelectPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~SelectPressEvent() override;
};

class SelectReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~SelectReleaseEvent() override;
};

class MiddlePressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~MiddlePressEvent() override;
};

class MiddleReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~MiddleReleaseEvent() override;
};

class ContextPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~ContextPressEvent() override;
};

class ContextReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~ContextReleaseEvent() override;
};

class OpenEvent_ : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~OpenEvent_() override;
};

class ContextOpenEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
    ~ContextOpenEvent() override;
};

// The rotation as the system reports it: 120 a notch, positive away from the user.
class WheelEvent : public CursorEvent {
public:
    WheelEvent(const Input& input, std::int32_t delta) : CursorEvent(input), m_delta(delta) {}
    ~WheelEvent() override;
    std::int32_t delta() const { return m_delta; }

private:
    std::int32_t m_delta;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
public:
    explicit KeyboardEvent(const Input& input) : BasicEvent(input) {}
    ~KeyboardEvent() override;
    bool is_key_down(int key_code) const;
    // Shift, Ctrl, Alt or either Windows key.
    bool is_modifier_down() const;
};

class KeyEvent : public KeyboardEvent {
public:
    KeyEvent(const Input& input, std::int32_t key_code, bool repeat)
        : KeyboardEvent(input), m_key_code(key_code), m_repeat(repeat) {}
    ~KeyEvent() override;
    // The system's virtual-key code.
    std::int32_t key_code() const { return m_key_code; }
    // The key was already down: an automatic repeat.
    bool repeat() const { return m_repeat; }

private:
    std::int32_t m_key_code;
    bool m_repeat;
};

class KeyPressEvent : public KeyEvent {
public:
    using KeyEvent::KeyEvent;
    ~KeyPressEvent() override;
};

class KeyReleaseEvent : public KeyEvent {
public:
    KeyReleaseEvent(const Input& input, std::int32_t key_code) : KeyEvent(input, key_code, false) {}
    ~KeyReleaseEvent() override;
};

// The low byte of the character code (a narrow character).
class CharEvent : public KeyboardEvent {
public:
    CharEvent(const Input& input, std::uint8_t character, bool repeat)
        : KeyboardEvent(input), m_character(character), m_repeat(repeat) {}
    ~CharEvent() override;
    std::uint8_t character() const { return m_character; }
    bool repeat() const { return m_repeat; }

private:
    std::uint8_t m_character;
    bool m_repeat;
};

// The pointer, button, wheel, character and key events: what a control that plays a game
// takes in full.
bool is_play_input(const events::Event& event);

} // namespace zorva::lumo
