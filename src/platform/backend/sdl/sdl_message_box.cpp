/*
 * Shows a message box through SDL and reports which button was pressed. The request's type is
 * first resolved into a layout of buttons, default keys and icon, which is then copied into SDL's
 * structures, with the caption and text converted from code page 1251 to UTF-8. A false result
 * means no box was shown, and the answer is then left untouched.
 */
#include "platform/backend/sdl/sdl_message_box.h"

#include "platform/core/codepage.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

namespace win {

namespace {

const char* label_of_(int button) {
    switch (button) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    default:
        return "?";
    }
}

// SDL has no question icon, so a question shares the information one; 0 asks for no icon.
Uint32 icon_flag_(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::question:
    case MessageBoxIcon::information:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}

// The drivers tests run under show nothing; a box there would wait for nobody.
bool driver_can_show_() {
    // No driver is current until SDL's video is up, so the hint tells which one was asked for.
    // With neither known, a box is taken to be possible.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

} // namespace

bool sdl_show_message_box(const MessageBoxRequest& request, SDL_Window* parent, int* answer) {
    if (!driver_can_show_())
        return false;
    const MessageBoxLayout layout = message_box_layout(request.type);
    // There is room for three buttons, so the layout's count must not exceed that.
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < layout.count; ++i) {
        buttons[i].buttonid = layout.buttons[i];
        buttons[i].text = label_of_(layout.buttons[i]);
        if (layout.buttons[i] == layout.return_button)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (layout.buttons[i] == layout.escape_button)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    // SDL's structure only points at these strings, so they must outlive the call that shows the
    // box.
    const std::string caption = cp1251_to_utf8(request.caption);
    const std::string text = cp1251_to_utf8(request.text);
    SDL_MessageBoxData data = {};
    data.flags = icon_flag_(layout.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = parent;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = layout.count;
    data.buttons = buttons;
    // SDL leaves -1 here when the box is closed without a button, and the answer then comes from
    // the box's type instead.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return false;
    *answer = pressed < 0 ? closed_message_box_answer(request.type) : pressed;
    return true;
}

} // namespace win
