// The SDL backend's input: one SDL event becomes at most one neutral input record for the message
// synthesiser. A plain function of the event, so tests translate constructed events.
#pragma once

#include "platform/win32/input/InputRecord.h"

union SDL_Event;

namespace win {

// The pointer's last logical position, which the wheel reports with.
struct SdlPointer {
    int x = 0;
    int y = 0;
};

// The record for the event; false for events the synthesiser has no use for (text input among
// them: characters come from the key-downs, as TranslateMessage makes them).
bool translate_sdl_event(const SDL_Event& event, SdlPointer& pointer, input::InputRecord* record);

} // namespace win
