/*
 * Translates one SDL event into an input record, or answers false when there is nothing to pass
 * on. Keys, mouse and quit are handled in the main switch, and window events go to a helper with a
 * switch of its own. The caller keeps the pointer position between calls: motion and button events
 * store it, and wheel events read it back. Events must therefore be translated in the order they
 * arrived, or the wheel is reported at a stale place.
 */
#include "platform/backend/sdl/sdl_events.h"

#include <SDL2/SDL.h>

namespace win {

namespace {

int button_of_(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    // The left button lands here, and so does any button beyond the middle one: all of them report
    // as 0.
    default:
        return 0;
    }
}

bool window_event_(const SDL_WindowEvent& event, input::InputRecord* record) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        record->kind = input::InputKind::focus_gained;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        record->kind = input::InputKind::focus_lost;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        record->kind = input::InputKind::mouse_leave;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        record->kind = input::InputKind::minimised;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        record->kind = input::InputKind::restored;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        record->kind = input::InputKind::close;
        return true;
    default:
        return false;
    }
}

} // namespace

// The record is reset before the event is looked at, so its old contents are lost even when the
// answer is false. The repeat flag of a key-down is not looked at, so a held key gives a record
// for each repeat.
bool translate_sdl_event(const SDL_Event& event, SdlPointer& pointer, input::InputRecord* record) {
    *record = input::InputRecord{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // SDL's scancodes are the keyboard's physical positions, our key numbers.
        record->kind =
            event.type == SDL_KEYDOWN ? input::InputKind::key_down : input::InputKind::key_up;
        record->key_number = static_cast<int>(event.key.keysym.scancode);
        return true;
    case SDL_MOUSEMOTION:
        // The renderer's logical size has already mapped the pointer into the game's pixels.
        pointer = SdlPointer{event.motion.x, event.motion.y};
        record->kind = input::InputKind::mouse_move;
        record->x = pointer.x;
        record->y = pointer.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointer = SdlPointer{event.button.x, event.button.y};
        record->kind = event.type == SDL_MOUSEBUTTONDOWN ? input::InputKind::button_down
                                                         : input::InputKind::button_up;
        record->button = button_of_(event.button.button);
        record->x = pointer.x;
        record->y = pointer.y;
        return true;
    case SDL_MOUSEWHEEL:
        record->kind = input::InputKind::wheel;
        // With a flipped direction SDL reports the opposite sign, so y = -1 becomes 1 step.
        record->steps =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        record->x = pointer.x;
        record->y = pointer.y;
        return true;
    case SDL_WINDOWEVENT:
        return window_event_(event.window, record);
    case SDL_QUIT:
        // The session asks the program to end (or the terminal interrupts it): the user closing
        // the window says the same to the game.
        record->kind = input::InputKind::close;
        return true;
    default:
        return false;
    }
}

} // namespace win
