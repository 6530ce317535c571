/*
 * Maps the game's cursor types to framework cursor numbers in a single switch, with no state.
 */
#include "lib/drawing/system_cursor.h"

#include "framework/app/cursor_numbers.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

int system_cursor_of(int cursor_type) {
    namespace number = Lumo::cursor_number;
    switch (cursor_type) {
    case 0: // "pointer"
        return number::arrow;
    case 1: // "hand"
        return number::hand;
    case 2: // "dragging"
        return number::dragging;
    case 3: // "text"
        return number::text;
    // A known type without a system cursor: -1 and no report, unlike the default's reported 0.
    case 11: // "dyn_obj_in_separate_window_change"
        return -1;
    default:
        ZORVA_EXPECT(false);
        return 0;
    }
}

} // namespace zorva::game::lib
