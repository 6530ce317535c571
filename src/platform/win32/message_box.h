// Message boxes, shown by the backend: the real one through SDL; headless, a sink that the test
// fixture installs records and answers them. Where nothing can show a box (no sink, no video), its
// caption and text go to the error output and it answers as a box nobody presses would let the
// program go on.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// One shown box, as the sink sees it: narrow texts in code page 1251.
struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Answers the headless backend's boxes. Answers the previous sink; without one a headless box
// goes to the error output.
using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;
MessageBoxSink set_message_box_sink(MessageBoxSink sink);
// The installed sink; empty when none is.
MessageBoxSink message_box_sink();

enum class MessageBoxIcon { none, error, question, warning, information };

// What a box of a type shows and which buttons the keys press.
struct MessageBoxLayout {
    int buttons[3] = {}; // the answers of the buttons, in their order on the box
    int count = 0;
    int return_button = 0; // the MB_DEFBUTTONn button, or the first when there is no such one
    int escape_button = 0; // Cancel, else No, else the only button; 0 when Escape does nothing
    MessageBoxIcon icon = MessageBoxIcon::none;
};
MessageBoxLayout message_box_layout(UINT type);
// A box closed without a button answers as its Escape button, or Cancel when it has none.
int closed_message_box_answer(UINT type);
// The answer of a box nobody is there to press: the one that lets the program go on. Ignore
// for Abort/Retry/Ignore (Retry breaks into the debugger), Cancel for Retry/Cancel, No for
// Yes/No; the Return button for the others.
int unscripted_message_box_answer(UINT type);

} // namespace win
