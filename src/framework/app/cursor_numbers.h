// The cursor numbers that widgets and screens hand to LumoAppBase::set_cursor. update_cursor shows
// each as a system cursor, or as the number's image cursor where one applies. The numbers are the
// stored ones; any other number shows the arrow.
#pragma once

namespace Lumo::cursor_number {

constexpr int arrow = 0;
constexpr int hand = 1;        // the application's own hand (m_hand_cursor)
constexpr int dragging = 2;    // the application's own closed hand (m_dragging_cursor)
constexpr int text = 3;        // the text beam
constexpr int system_hand = 4; // the system's pointing hand
constexpr int size_all = 5;    // move
constexpr int size_nesw = 6;   // size north-east to south-west
constexpr int size_ns = 7;     // size north to south
constexpr int size_nwse = 8;   // size north-west to south-east
constexpr int size_we = 9;     // size west to east
constexpr int wait = 10;
constexpr int none = 11;         // hidden
constexpr int always_image = 12; // hidden as a system cursor; its image shows even with image
                                 // cursors off
constexpr int count = 13;

} // namespace Lumo::cursor_number
