// The game's cursor type that stands for a cursor number of the framework, so that the game can
// draw its own picture of the cursor a widget asked the framework for.
#pragma once

namespace zorva::game::lib {

// Arrow, hand, dragging and text are the types 0 to 3; "none" is -1 (no cursor); any other
// number is reported and gives the pointer, 0.
int system_cursor_of(int lumo_cursor);

} // namespace zorva::game::lib
