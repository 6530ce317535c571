// The demo file's constants and the encoding of its records after the header's delta field:
// the short flag, the kind and the payload, bit-packed into the demo buffer. The application's
// recording and playback code and the window procedure write and read records through these.
#pragma once

#include "framework/services/values/Buffer.h"

#include <cstdint>

namespace Lumo {

constexpr std::uint32_t k_demo_signature = 0x42BEEF78;
constexpr std::uint32_t k_demo_version = 2;
// Updates one header's delta field can hold; longer pauses are chained with fillers.
constexpr int k_demo_max_delta = 15;

enum class DemoShortCommand : int { relative_move = 0, mouse_button = 1 };

enum class DemoCommand : int {
    absolute_mouse = 0,
    active = 1,
    minimised = 2,
    key_down = 3,
    key_up = 4,
    character = 5,
    close = 6,
    mouse_enter = 7,
    mouse_leave = 8,
    loading_completed = 9,
    registry_read = 11,
    registry_write = 12,
    file_read = 15,
    http_result = 17,
    data = 18,
    mouse_wheel = 21,
    display_mode = 23,
    filler = 31,
};

// The short flag and kind of a record; the payload follows.
void write_demo_kind(Buffer& buffer, DemoShortCommand kind);
void write_demo_kind(Buffer& buffer, DemoCommand kind);

// Whole records after the delta field.
void write_demo_relative_move(Buffer& buffer, int dx, int dy);
// button: 1 left, 2 left double click, 3 middle, -1 right, -2 right double click.
void write_demo_mouse_button(Buffer& buffer, bool down, int button);
// Only 12 bits per coordinate are kept: positions are clamped to 0...4095 so that a drag
// outside the window replays at the window's edge instead of far away.
void write_demo_absolute_mouse(Buffer& buffer, int x, int y);
// Whether a mouse position needs a record after the last recorded one (the caller writes the
// header first); then the record: absolute when either axis moved by more than 31, else
// relative.
bool demo_mouse_move_needed(int last_x, int last_y, int x, int y);
void write_demo_mouse_move(Buffer& buffer, int last_x, int last_y, int x, int y);
void write_demo_active(Buffer& buffer, bool active);
void write_demo_minimised(Buffer& buffer, bool minimised);
void write_demo_key(Buffer& buffer, bool down, int key_code);
// Always the 16-bit form.
void write_demo_character(Buffer& buffer, int character);
void write_demo_empty(Buffer& buffer, DemoCommand kind);
// wheel_steps: the wheel distance divided by 120.
void write_demo_mouse_wheel(Buffer& buffer, int wheel_steps);
void write_demo_display_mode(Buffer& buffer, bool windowed, int refresh_rate);

// The payload of an input record whose header was read: relative move (a = dx, b = dy),
// button (a = down, b = button), absolute position (a = x, b = y), active and minimised
// (a = flag), keys (a = key code), character (a), wheel (a = steps), display mode
// (a = windowed, b = refresh rate). Records without payload read nothing.
struct DemoInput {
    int a = 0;
    int b = 0;
};
DemoInput read_demo_input(Buffer& buffer, bool short_record, int command);

// The recorded bytes of a replayed read, each handed to take, as many as the stream still holds.
// A record cut short by the end of the stream is where playback ends: the error is logged and
// false answered.
void log_demo_ran_out();
template <class Take>
bool read_demo_bytes(Buffer& stream, std::uint32_t count, Take take) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (stream.at_end()) {
            log_demo_ran_out();
            return false;
        }
        take(stream.read_byte());
    }
    return true;
}

} // namespace Lumo
