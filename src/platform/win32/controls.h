// The system control classes the crash windows and the developer dialogs use: "EDIT" (multi-line,
// read-only or editable), "BUTTON" (push buttons that send WM_COMMAND to their parent) and
// "LISTBOX" (a column of texts with item data, one selected, double clicks reported to the
// parent), with the button-face brush (cursors and icons come from cursor.h) and narrow window
// texts. A window with such controls is drawn flat with GDI text (paint_window); on the real
// backend the pump presents it while it is the shown window. Headless tests drive the controls
// through win::testing::ControlScript.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/cursor.h"
#include "platform/win32/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WORD BN_CLICKED = 0;
// An edit's selection: (0, -1) selects the whole text, which the next typed character replaces.
constexpr UINT EM_SETSEL = 0x00B1;
// List boxes. Items are appended in order; indices that do not exist give LB_ERR.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189; // the buffer holds LB_GETTEXTLEN characters and a terminator
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_DBLCLK = 2; // with LBS_NOTIFY, after a double click selected an item

constexpr int COLOR_BTNFACE = 15;
// A system icon: LoadIconW offers none, so a class that names it has no icon.
inline LPCWSTR const IDI_ERROR = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32513));

// The button-face colour, 0x00BBGGRR as Windows gives it.
constexpr DWORD k_button_face_color = 0x00C8D0D4;

HBRUSH GetSysColorBrush(int index);

// Narrow texts in code page 1251. GetWindowTextA copies at most size - 1 characters and the
// terminator, answering the characters copied.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
// A child's identifier: the menu argument it was created with.
int GetDlgCtrlID(HWND window);

inline WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}

// The window's client area and its visible children drawn: 0x00RRGGBB words, rows top-down.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
WindowImage paint_window(HWND window);

namespace detail {

// Registers "EDIT", "BUTTON" and "LISTBOX" once; CreateWindowExW calls it before it looks a class
// up.
void ensure_system_classes();
// A click on a window lands on the control under it, as the system's hit test would send it
// there; true when a control took it.
bool forward_click_to_control(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Where a list box shows its item (the middle of its row, in the box's client coordinates);
// false for an item that does not exist.
bool list_item_point(HWND list, int index, POINT* point);
// Whether the window has control children, so the pump presents it (real backend only).
bool has_controls(HWND window);
// A change that the next present shows.
void controls_changed();
// Called by the pump when the calling thread's queue is empty: runs due script steps and, on
// the real backend, presents a changed window with controls.
void controls_idle();

} // namespace detail

} // namespace win
