/*
 * Offers each message box to the backend and, when the backend cannot show it, prints it and picks
 * an answer from its type. MessageBoxW narrows its texts and goes through MessageBoxA, so both
 * take one path. The layout function decodes the type bits into buttons, icon and key answers, and
 * the two fallback answers build on it. The sink is stored here but not called here.
 */
#include "platform/win32/message_box.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/sink_slot.h"

#include <cstdio>

namespace win {

namespace {

SinkSlot<MessageBoxSink> g_message_box_sink;

} // namespace

// For type 0x134 (Yes/No, warning icon, second button as default) the buttons are IDYES and IDNO,
// Return and Escape both answer IDNO, and the icon is the warning.
MessageBoxLayout message_box_layout(UINT type) {
    static constexpr int k_buttons[7][3] = {{IDOK, 0, 0},
                                            {IDOK, IDCANCEL, 0},
                                            {IDABORT, IDRETRY, IDIGNORE},
                                            {IDYES, IDNO, IDCANCEL},
                                            {IDYES, IDNO, 0},
                                            {IDRETRY, IDCANCEL, 0},
                                            {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    UINT kind = type & MB_TYPEMASK;
    // The table has seven rows, 0 to 6; a higher kind is treated as a plain OK box and must not
    // index past them.
    if (kind > 6)
        kind = 0;
    MessageBoxLayout layout;
    // 0 marks the end of a shorter row, which works because no button id is 0.
    for (int i = 0; i < 3 && k_buttons[kind][i]; ++i)
        layout.buttons[layout.count++] = k_buttons[kind][i];
    // MB_DEFBUTTON1 to MB_DEFBUTTON3 shift down to 0, 1 and 2. Asking for the third of two buttons
    // falls back to the first.
    const int default_index = static_cast<int>((type & MB_DEFMASK) >> 8);
    layout.return_button = layout.buttons[default_index < layout.count ? default_index : 0];
    // Cancel is tried before No, so Yes/No/Cancel gets Cancel. Abort/Retry/Ignore has neither and
    // keeps 0.
    for (int wanted : {IDCANCEL, IDNO})
        for (int i = 0; i < layout.count && !layout.escape_button; ++i)
            if (layout.buttons[i] == wanted)
                layout.escape_button = wanted;
    if (!layout.escape_button && layout.count == 1)
        layout.escape_button = layout.buttons[0];
    switch (type & 0xF0) {
    case MB_ICONHAND:
        layout.icon = MessageBoxIcon::error;
        break;
    case MB_ICONQUESTION:
        layout.icon = MessageBoxIcon::question;
        break;
    case MB_ICONEXCLAMATION:
        layout.icon = MessageBoxIcon::warning;
        break;
    case MB_ICONASTERISK:
        layout.icon = MessageBoxIcon::information;
        break;
    default:
        break;
    }
    return layout;
}

int closed_message_box_answer(UINT type) {
    const int escape = message_box_layout(type).escape_button;
    return escape ? escape : IDCANCEL;
}

int unscripted_message_box_answer(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDIGNORE;
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    // Kinds above 6 end here too and answer IDOK through the layout's fallback.
    default:
        return message_box_layout(type).return_button;
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null text becomes an empty one and a null caption becomes "Error"; the request holds its
    // own copies.
    MessageBoxRequest request{owner, text ? text : "", caption ? caption : "Error", type};
    int answer = 0;
    if (backend().show_message_box(request, &answer))
        return answer;
    // Nothing can show the box: it is written to the error output and lets the program go on.
    std::fprintf(stderr, "[%s]\n%s\n", cp1251_to_utf8(request.caption).c_str(),
                 cp1251_to_utf8(request.text).c_str());
    return unscripted_message_box_answer(type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Null is tested before conversion. These strings own the narrow texts and must outlive the
    // call below, which gets bare pointers.
    std::string narrow_text = text ? wide_to_cp1251(text) : std::string();
    std::string narrow_caption = caption ? wide_to_cp1251(caption) : std::string("Error");
    return MessageBoxA(owner, narrow_text.c_str(), narrow_caption.c_str(), type);
}

MessageBoxSink set_message_box_sink(MessageBoxSink sink) {
    return g_message_box_sink.set(std::move(sink));
}

MessageBoxSink message_box_sink() {
    return g_message_box_sink.get();
}

} // namespace win
