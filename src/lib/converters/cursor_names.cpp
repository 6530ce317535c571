/*
 * Converts cursor types to their data names and back by handing one table to the generic enum
 * lookups.
 */
#include "lib/converters/cursor_names.h"

#include "lib/converters/enum_strings.h"

namespace zorva::game::lib {

// Position is the type's number, so the order must match CursorType: "candle" stands at 4, like
// cursor_candle. Listing fewer names than k_cursor_types_num still compiles but leaves null
// pointers at the end.
const char* const k_cursor_type_names[k_cursor_types_num] = {
    "pointer",
    "hand",
    "dragging",
    "text",
    "candle",
    "match",
    "hint",
    "hint_not_avail",
    "dyn_obj_locked",
    "dyn_obj_change",
    "dyn_obj_change_to_separate_window",
    "dyn_obj_in_separate_window_change",
    "animated_obj_change",
    "attach",
    "lighting_on",
    "lighting_off",
    "ghost_aiming",
    "ghost_kicking",
    "blot_eraser",
    "change_location_left",
    "change_location_right",
    "change_location_down",
    "obj_items_show",
    "obj_items_hide",
};

std::string cursor_type_to_string(int cursor_type) {
    // The lookup would report -1 as outside the table.
    if (cursor_type == -1)
        return {};
    return enum_to_string(k_cursor_type_names, k_cursor_types_num, cursor_type, true);
}

int cursor_type_from_string(const std::string& text) {
    return enum_from_string(k_cursor_type_names, k_cursor_types_num, text, true);
}

} // namespace zorva::game::lib
