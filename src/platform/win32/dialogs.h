// Modal dialog boxes from in-memory templates, in the system's template layout: a DLGTEMPLATE
// with its menu, class and title (and with DS_SETFONT the point size and face), then per item a
// DWORD-aligned DLGITEMTEMPLATE with its class (an atom after 0xFFFF or a name), its text and a
// creation-data length. Items of the button, edit and list box classes become the controls of
// controls.h; positions and sizes are in dialog units of the template's font. The dialog is
// drawn flat like every window with controls, and headless tests drive it through
// win::testing::ControlScript.
#pragma once

#include "platform/core/types.h"
#include "platform/win32/window.h"

#include <cstdint>

namespace win {

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr UINT WM_INITDIALOG = 0x0110;
// The class atoms an item may name.
constexpr WORD k_button_atom = 0x0080;
constexpr WORD k_edit_atom = 0x0081;
constexpr WORD k_listbox_atom = 0x0083;

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    WORD cdit = 0; // the number of items
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};
struct DLGITEMTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    WORD id = 0;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);

// Creates the dialog as a top-level window placed over its owner's client area, sends the procedure
// WM_INITDIALOG with the parameter (a TRUE answer puts the focus on the first tab stop), disables
// the owner and runs the dialog's own message loop until EndDialog; answers EndDialog's result, or
// -1 when the dialog could not be made. Enter presses the default button (IDOK without one), Escape
// sends IDCANCEL; a close request the procedure leaves alone does the same.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND owner,
                                DLGPROC procedure, LPARAM init_param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);

} // namespace win
