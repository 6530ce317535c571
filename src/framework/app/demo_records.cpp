/*
 * Packs input events into the demo buffer bit by bit and unpacks them again. Each writer puts down
 * the short flag and kind first, then a payload whose widths read_demo_input must match field by
 * field, since nothing in the stream marks where a field ends. A width changed on one side alone
 * shifts what is read after it.
 */
#include "framework/app/demo_records.h"

#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <cstdlib>

namespace Lumo {

// A leading 1 leaves one bit for the kind, so the frequent small moves and buttons cost two bits
// before their payload.
void write_demo_kind(Buffer& buffer, DemoShortCommand kind) {
    buffer.write_bits(1, 1);
    buffer.write_bits(static_cast<std::uint32_t>(kind), 1);
}

// Five bits hold kinds 0 to 31, and filler already takes 31.
void write_demo_kind(Buffer& buffer, DemoCommand kind) {
    buffer.write_bits(0, 1);
    buffer.write_bits(static_cast<std::uint32_t>(kind), 5);
}

void write_demo_relative_move(Buffer& buffer, int dx, int dy) {
    write_demo_kind(buffer, DemoShortCommand::relative_move);
    // Negative steps survive as the low six bits: -5 is stored as 111011, which the signed read
    // turns back into -5.
    buffer.write_bits(static_cast<std::uint32_t>(dx), 6);
    buffer.write_bits(static_cast<std::uint32_t>(dy), 6);
}

void write_demo_mouse_button(Buffer& buffer, bool down, int button) {
    write_demo_kind(buffer, DemoShortCommand::mouse_button);
    buffer.write_bits(down ? 1 : 0, 1);
    // Three bits read back signed give -4 to 3, enough for the button numbers -2 to 3.
    buffer.write_bits(static_cast<std::uint32_t>(button), 3);
}

void write_demo_absolute_mouse(Buffer& buffer, int x, int y) {
    write_demo_kind(buffer, DemoCommand::absolute_mouse);
    buffer.write_bits(static_cast<std::uint32_t>(std::clamp(x, 0, 4095)), 12);
    buffer.write_bits(static_cast<std::uint32_t>(std::clamp(y, 0, 4095)), 12);
}

bool demo_mouse_move_needed(int last_x, int last_y, int x, int y) {
    return x != last_x || y != last_y;
}

void write_demo_mouse_move(Buffer& buffer, int last_x, int last_y, int x, int y) {
    int dx = x - last_x;
    int dy = y - last_y;
    // Six signed bits hold -32 to 31; the test is symmetric, so a step of -32 also goes absolute.
    // From x 100 to 131 is relative, to 132 absolute.
    if (std::abs(dx) > 31 || std::abs(dy) > 31)
        write_demo_absolute_mouse(buffer, x, y);
    else if (dx != 0 || dy != 0)
        write_demo_relative_move(buffer, dx, dy);
}

void write_demo_active(Buffer& buffer, bool active) {
    write_demo_kind(buffer, DemoCommand::active);
    buffer.write_bits(active ? 1 : 0, 1);
}

void write_demo_minimised(Buffer& buffer, bool minimised) {
    write_demo_kind(buffer, DemoCommand::minimised);
    buffer.write_bool(minimised);
}

void write_demo_key(Buffer& buffer, bool down, int key_code) {
    write_demo_kind(buffer, down ? DemoCommand::key_down : DemoCommand::key_up);
    buffer.write_bits(static_cast<std::uint32_t>(key_code), 8);
}

void write_demo_character(Buffer& buffer, int character) {
    write_demo_kind(buffer, DemoCommand::character);
    // The width flag: 1 makes the reader take (1 + 1) * 8 = 16 bits, 0 would make it take 8.
    buffer.write_bits(1, 1);
    buffer.write_bits(static_cast<std::uint32_t>(character), 16);
}

void write_demo_empty(Buffer& buffer, DemoCommand kind) {
    write_demo_kind(buffer, kind);
}

void write_demo_mouse_wheel(Buffer& buffer, int wheel_steps) {
    write_demo_kind(buffer, DemoCommand::mouse_wheel);
    buffer.write_bits(static_cast<std::uint32_t>(wheel_steps), 8);
}

void write_demo_display_mode(Buffer& buffer, bool windowed, int refresh_rate) {
    write_demo_kind(buffer, DemoCommand::display_mode);
    buffer.write_bool(windowed);
    buffer.write_byte(static_cast<std::uint32_t>(refresh_rate));
}

// The caller has already consumed the short flag and kind and passes them in; only the payload is
// read here, in the order it was written.
DemoInput read_demo_input(Buffer& buffer, bool short_record, int command) {
    DemoInput input;
    if (short_record) {
        if (command == static_cast<int>(DemoShortCommand::relative_move)) {
            // True asks for sign extension, needed for moves to the left or up.
            input.a = buffer.read_bits(6, true);
            input.b = buffer.read_bits(6, true);
        } else {
            input.a = buffer.read_bits(1, false);
            input.b = buffer.read_bits(3, true);
        }
        return input;
    }
    switch (static_cast<DemoCommand>(command)) {
    case DemoCommand::absolute_mouse:
        input.a = buffer.read_bits(12, false);
        input.b = buffer.read_bits(12, false);
        break;
    case DemoCommand::active:
        input.a = buffer.read_bits(1, false);
        break;
    case DemoCommand::minimised:
        input.a = buffer.read_byte();
        break;
    case DemoCommand::key_down:
    case DemoCommand::key_up:
        input.a = buffer.read_bits(8, false);
        break;
    case DemoCommand::character: {
        int wide = buffer.read_bits(1, false);
        input.a = buffer.read_bits((wide + 1) * 8, false);
        break;
    }
    case DemoCommand::mouse_wheel:
        input.a = buffer.read_bits(8, true);
        break;
    case DemoCommand::display_mode:
        input.a = buffer.read_byte();
        input.b = buffer.read_byte();
        break;
    // Other kinds consume nothing and return zeros, so a payload such as that of file_read stays
    // in the stream for the caller.
    default:
        break;
    }
    return input;
}

void log_demo_ran_out() {
    zorva::log_error.message("Demo: the recording ends inside a record; playback ends here.")
        << std::endl;
}

} // namespace Lumo
