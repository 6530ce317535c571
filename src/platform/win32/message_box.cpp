#include "platform/win32/message_box.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"

#include <cstdio>
#include <mutex>

namespace win {

namespace {

std::mutex g_sink_lock;
MessageBoxSink g_sink;

// The buttons of each box type, in their order on the box.
int button_of_(UINT type, int index) {
    static constexpr int k_buttons[7][3] = {{IDOK, 0, 0},
                                            {IDOK, IDCANCEL, 0},
                                            {IDABORT, IDRETRY, IDIGNORE},
                                            {IDYES, IDNO, IDCANCEL},
                                            {IDYES, IDNO, 0},
                                            {IDRETRY, IDCANCEL, 0},
                                            {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 6)
        kind = 0;
    int answer = k_buttons[kind][index];
    return answer ? answer : k_buttons[kind][0];
}

} // namespace

int default_message_box_answer(UINT type) {
    return button_of_(type, static_cast<int>((type & MB_DEFMASK) >> 8) % 3);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxRequest request{owner, text ? text : "", caption ? caption : "Error", type};
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> guard(g_sink_lock);
        sink = g_sink;
    }
    if (sink)
        return sink(request);
    int answer = 0;
    if (backend().show_message_box(request, &answer))
        return answer;
    // No window system to ask: the box is shown on the error output and takes its default.
    std::fprintf(stderr, "[%s]\n%s\n", cp1251_to_utf8(request.caption).c_str(),
                 cp1251_to_utf8(request.text).c_str());
    return default_message_box_answer(type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string narrow_text = text ? wide_to_cp1251(text) : std::string();
    std::string narrow_caption = caption ? wide_to_cp1251(caption) : std::string("Error");
    return MessageBoxA(owner, narrow_text.c_str(), narrow_caption.c_str(), type);
}

MessageBoxSink set_message_box_sink(MessageBoxSink sink) {
    std::lock_guard<std::mutex> guard(g_sink_lock);
    MessageBoxSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

} // namespace win
