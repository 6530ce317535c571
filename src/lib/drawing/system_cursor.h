// Which of the game's cursor types the framework can show as a system cursor, asked by the
// cursor manager and the game desktop before they draw a cursor picture of their own.
#pragma once

namespace zorva::game::lib {

// "pointer", "hand", "dragging" and "text" (types 0 to 3) are the framework's cursors of the
// same numbers; "dyn_obj_in_separate_window_change" (11) has none, -1; any other type is
// reported and gives the pointer, 0.
int system_cursor_of(int cursor_type);

} // namespace zorva::game::lib
