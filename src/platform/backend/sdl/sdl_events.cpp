#include "platform/backend/sdl/sdl_events.h"

#include "platform/win32/input/InputRecord.h"
#include "platform/win32/window.h"
#include "platform/win32/window_object.h"

#include <SDL2/SDL.h>

namespace win {

namespace {

int g_last_x = 0; // the pointer's last logical position, for the wheel
int g_last_y = 0;

// The one real window shows the active window, or the first visible top-level one.
HWND shown_window_() {
    if (HWND active = GetActiveWindow())
        return active;
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    for (HWND window : detail::all_windows())
        if (!window->parent && window->visible && window->procedure)
            return window;
    return nullptr;
}

int button_of_(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return 0;
    }
}

void window_event_(HWND window, const SDL_WindowEvent& event) {
    input::InputRecord record;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        record.kind = input::InputKind::focus_gained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        record.kind = input::InputKind::focus_lost;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        record.kind = input::InputKind::mouse_leave;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        record.kind = input::InputKind::minimised;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        record.kind = input::InputKind::restored;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        record.kind = input::InputKind::close;
        break;
    default:
        return;
    }
    input::feed(window, record);
}

} // namespace

void sdl_pump_events() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HWND window = shown_window_();
        if (!window)
            continue;
        input::InputRecord record;
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL's scancodes are the keyboard's physical positions, our key numbers.
            record.kind =
                event.type == SDL_KEYDOWN ? input::InputKind::key_down : input::InputKind::key_up;
            record.key_number = static_cast<int>(event.key.keysym.scancode);
            input::feed(window, record);
            break;
        case SDL_MOUSEMOTION:
            // The renderer's logical size has already mapped the pointer into the game's pixels.
            g_last_x = event.motion.x;
            g_last_y = event.motion.y;
            record.kind = input::InputKind::mouse_move;
            record.x = g_last_x;
            record.y = g_last_y;
            input::feed(window, record);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            g_last_x = event.button.x;
            g_last_y = event.button.y;
            record.kind = event.type == SDL_MOUSEBUTTONDOWN ? input::InputKind::button_down
                                                            : input::InputKind::button_up;
            record.button = button_of_(event.button.button);
            record.x = g_last_x;
            record.y = g_last_y;
            input::feed(window, record);
            break;
        case SDL_MOUSEWHEEL:
            record.kind = input::InputKind::wheel;
            record.steps =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            record.x = g_last_x;
            record.y = g_last_y;
            input::feed(window, record);
            break;
        case SDL_WINDOWEVENT:
            window_event_(window, event.window);
            break;
        default:
            break;
        }
    }
}

} // namespace win
