// The names of the game's cursor types, as skins and object data write them; a cursor type is
// an index into the table, -1 for none.
#pragma once

#include <string>

namespace zorva::game::lib {

// The cursor types by number, named as the table below names them.
enum CursorType : int {
    cursor_pointer = 0,
    cursor_hand = 1,
    cursor_dragging = 2,
    cursor_text = 3,
    cursor_candle = 4,
    cursor_match = 5,
    cursor_hint = 6,
    cursor_hint_not_avail = 7,
    cursor_dyn_obj_locked = 8,
    cursor_dyn_obj_change = 9,
    cursor_dyn_obj_change_to_separate_window = 10,
    cursor_dyn_obj_in_separate_window_change = 11,
    cursor_animated_obj_change = 12,
    cursor_attach = 13,
    cursor_lighting_on = 14,
    cursor_lighting_off = 15,
    cursor_ghost_aiming = 16,
    cursor_ghost_kicking = 17,
    cursor_blot_eraser = 18,
    cursor_change_location_left = 19,
    cursor_change_location_right = 20,
    cursor_change_location_down = 21,
    cursor_obj_items_show = 22,
    cursor_obj_items_hide = 23,
};

constexpr int k_cursor_types_num = cursor_obj_items_hide + 1;
extern const char* const k_cursor_type_names[k_cursor_types_num];

// "" for -1; a type outside the table is reported and gives "".
std::string cursor_type_to_string(int cursor_type);
// Names compare whole and case-sensitively; an unknown one is reported and gives
// k_cursor_types_num.
int cursor_type_from_string(const std::string& text);

} // namespace zorva::game::lib
