#include "lib/drawing/system_cursor.h"

#include "framework/app/cursor_numbers.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

int system_cursor_of(int lumo_cursor) {
    namespace number = Lumo::cursor_number;
    switch (lumo_cursor) {
    case number::arrow:
    case number::hand:
    case number::dragging:
    case number::text:
        return lumo_cursor;
    case number::none:
        return -1;
    default:
        ZORVA_EXPECT(false);
        return 0;
    }
}

} // namespace zorva::game::lib
