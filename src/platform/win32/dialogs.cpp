/*
 * Runs modal dialogs built from in-memory templates. read_template_ unpacks the bytes into a
 * DialogLayout, base_units_ measures the font to turn dialog units into pixels, and
 * DialogBoxIndirectParamW creates the window and its controls and pumps messages until the dialog
 * is marked as ended. The map g_dialogs ties each running dialog to its procedure and result: the
 * window procedure finds the callback there, and EndDialog leaves the result there. EndDialog
 * destroys nothing; the cleanup belongs to the function that runs the loop.
 */
#include "platform/win32/dialogs.h"

#include "platform/core/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/controls.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_geometry.h"
#include "platform/win32/window_object.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace win {

namespace {

constexpr const wchar_t* k_dialog_class = L"#32770";

struct DialogState {
    DLGPROC procedure = nullptr;
    INT_PTR result = 0;
    bool ended = false;
};

std::mutex g_dialogs_lock;
// An entry exists from just before the dialog gets the focus until its loop is over. Messages that
// arrive outside that time, during creation or destruction, find no procedure and get the default
// handling.
std::map<HWND, DialogState> g_dialogs;

struct ItemLayout {
    DLGITEMTEMPLATE item;
    std::wstring class_name; // empty when the class is an atom
    WORD class_atom = 0;
    std::wstring text;
};

struct DialogLayout {
    DLGTEMPLATE dialog;
    std::wstring title;
    WORD point_size = 0;
    std::wstring face;
    std::vector<ItemLayout> items;
};

// Walks the template as the system lays it out.
class TemplateReader {
public:
    // No length is passed, so the template must be complete and well formed: its own counts and
    // terminators decide how far the reader goes.
    explicit TemplateReader(const void* start) : m_start(static_cast<const BYTE*>(start)) {}

    template <typename Record>
    Record record() {
        Record out;
        // Copied rather than cast, since a record may lie at an address not aligned for its type.
        std::memcpy(&out, m_start + m_at, sizeof out);
        m_at += sizeof out;
        return out;
    }
    WORD word() { return record<WORD>(); }
    std::wstring text() {
        std::wstring out;
        // Template text is made of 16-bit units, while wchar_t may be wider on some platforms. The
        // terminating 0 is consumed too, which leaves the reader at the next field.
        for (WORD unit = word(); unit != 0; unit = word())
            out += static_cast<wchar_t>(unit);
        return out;
    }
    // A name, an atom after 0xFFFF, or nothing (a single 0).
    void name_or_atom(std::wstring* name, WORD* atom) {
        // The first word decides the form and is already consumed, so for a name it is put back in
        // front: 'O', 'K', 0 gives "OK", while 0xFFFF, 0x0080 gives the button atom. A single 0
        // leaves both outputs untouched.
        WORD first = word();
        if (first == 0xFFFF) {
            *atom = word();
        } else if (first != 0) {
            *name = static_cast<wchar_t>(first);
            *name += text();
        }
    }
    void skip(std::size_t bytes) { m_at += bytes; }
    // Rounds the offset from the template's start up to a multiple of 4: 26 becomes 28, and 24
    // stays 24.
    void align_dword() { m_at = (m_at + 3) & ~static_cast<std::size_t>(3); }

private:
    const BYTE* m_start;
    std::size_t m_at = 0;
};

DialogLayout read_template_(const DLGTEMPLATE* dialog_template) {
    TemplateReader reader(dialog_template);
    DialogLayout layout;
    layout.dialog = reader.record<DLGTEMPLATE>();
    std::wstring unused_name;
    WORD unused_atom = 0;
    // Menu and class are read only to move past them; every dialog gets k_dialog_class.
    reader.name_or_atom(&unused_name, &unused_atom); // menu
    reader.name_or_atom(&unused_name, &unused_atom); // class
    layout.title = reader.text();
    // These two fields are present only with DS_SETFONT; reading them without it would eat into
    // the first item.
    if (layout.dialog.style & DS_SETFONT) {
        layout.point_size = reader.word();
        layout.face = reader.text();
    }
    for (WORD i = 0; i < layout.dialog.cdit; ++i) {
        reader.align_dword();
        ItemLayout item;
        item.item = reader.record<DLGITEMTEMPLATE>();
        reader.name_or_atom(&item.class_name, &item.class_atom);
        WORD text_atom = 0;
        reader.name_or_atom(&item.text, &text_atom);
        reader.skip(reader.word()); // creation data
        layout.items.push_back(std::move(item));
    }
    return layout;
}

std::wstring class_of_(const ItemLayout& item) {
    // A name takes precedence over an atom. An unknown atom gives an empty string, and the item
    // then gets no control.
    if (!item.class_name.empty())
        return item.class_name;
    switch (item.class_atom) {
    case k_button_atom:
        return L"BUTTON";
    case k_edit_atom:
        return L"EDIT";
    case k_listbox_atom:
        return L"LISTBOX";
    default:
        return {};
    }
}

// Dialog units: a quarter of the font's average character width, an eighth of its height.
struct BaseUnits {
    int x = 6;
    int y = 13;
    // MulDiv rounds to nearest. With the default units, 50 across is 50 * 6 / 4 = 75 pixels, and
    // 14 down is 14 * 13 / 8 = 22.75, so 23.
    int to_x(int units) const { return MulDiv(units, x, 4); }
    int to_y(int units) const { return MulDiv(units, y, 8); }
};

BaseUnits base_units_(HFONT font) {
    BaseUnits units;
    HDC dc = CreateCompatibleDC(nullptr);
    if (font)
        SelectObject(dc, font);
    std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    RECT rect{};
    DrawTextExW(dc, letters.data(), static_cast<int>(letters.size()), &rect, DT_CALCRECT, nullptr);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    DeleteDC(dc);
    // The average over the 52 letters, rounded to nearest: a width of 340 gives 366 / 52 = 7. A
    // measurement of zero leaves the defaults of 6 and 13.
    if (rect.right > 0)
        units.x = (rect.right + 26) / 52;
    if (metrics.tmHeight > 0)
        units.y = metrics.tmHeight;
    return units;
}

LRESULT dialog_window_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The procedure is copied out and the lock released before the call, because the callback may
    // call EndDialog, which takes the same non-recursive mutex. A nonzero answer becomes the
    // message's result; zero lets the default handling go on.
    DLGPROC procedure = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_dialogs_lock);
        auto found = g_dialogs.find(window);
        if (found != g_dialogs.end())
            procedure = found->second.procedure;
    }
    if (procedure) {
        if (INT_PTR answer = procedure(window, message, wparam, lparam))
            return answer;
    }
    if (message == WM_CLOSE) {
        // A dialog is closed through its cancel command, never destroyed here.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void register_dialog_class_() {
    // Dialogs may be opened repeatedly or from several threads, but the class is registered once.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW dialog_class;
        dialog_class.style = CS_DBLCLKS;
        dialog_class.lpfnWndProc = dialog_window_proc_;
        dialog_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        dialog_class.lpszClassName = k_dialog_class;
        RegisterClassExW(&dialog_class);
    });
}

std::vector<HWND> children_(HWND dialog) {
    // Collects the handles into a list so that callers can send messages to the children without
    // holding the windows lock.
    std::vector<HWND> out;
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    for (HWND window : detail::all_windows())
        if (detail::live_window(window)->parent == dialog)
            out.push_back(window);
    return out;
}

bool is_button_(HWND window) {
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    WindowRecord* record = detail::live_window(window);
    return record && record->class_name == L"BUTTON";
}

bool ended_(HWND dialog) {
    std::lock_guard<std::mutex> guard(g_dialogs_lock);
    auto found = g_dialogs.find(dialog);
    // A dialog without an entry counts as ended, so a loop cannot wait for one that nobody can
    // end.
    return found == g_dialogs.end() || found->second.ended;
}

// Enter and Escape become the dialog's default and cancel commands.
bool dialog_key_(HWND dialog, const MSG& msg) {
    // Only keys aimed at the dialog or its direct children are taken. A true result means the key
    // is used up, and the loop neither translates nor dispatches it.
    if (msg.message != WM_KEYDOWN || (msg.hwnd != dialog && GetParent(msg.hwnd) != dialog))
        return false;
    int command = 0;
    HWND control = nullptr;
    if (msg.wParam == static_cast<WPARAM>(VK_RETURN)) {
        // IDOK with a null control stands when there is no default button. The search does not
        // stop at a match, so the last default button in the list wins. The low four style bits
        // hold the button's kind.
        command = IDOK;
        for (HWND child : children_(dialog))
            if (is_button_(child) &&
                (GetWindowLongPtrW(child, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON) {
                command = GetDlgCtrlID(child);
                control = child;
            }
    } else if (msg.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        command = IDCANCEL;
        control = GetDlgItem(dialog, IDCANCEL);
    } else {
        return false;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
    return true;
}

} // namespace

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialog_template, HWND owner,
                                DLGPROC procedure, LPARAM init_param) {
    if (!dialog_template || !procedure)
        return -1;
    register_dialog_class_();
    DialogLayout layout = read_template_(dialog_template);
    HFONT font = nullptr;
    // Converts points to pixels at 96 dots per inch: 8 points give 11. The negative height asks
    // for a character height rather than a cell height.
    if (layout.point_size)
        font = CreateFontA(-MulDiv(layout.point_size, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0,
                           0, 0, wide_to_cp1251(layout.face).c_str());
    BaseUnits units = base_units_(font);
    // Without an owner the template's position counts from the screen's corner.
    POINT origin{};
    if (owner)
        ClientToScreen(owner, &origin);
    const DLGTEMPLATE& d = layout.dialog;
    // WS_VISIBLE is held back so that the dialog appears only after WM_INITDIALOG has filled it
    // in.
    HWND dialog = CreateWindowExW(d.dwExtendedStyle, k_dialog_class, layout.title.c_str(),
                                  d.style & ~WS_VISIBLE, origin.x + units.to_x(d.x),
                                  origin.y + units.to_y(d.y), units.to_x(d.cx), units.to_y(d.cy),
                                  nullptr, nullptr, instance, nullptr);
    if (!dialog) {
        if (font)
            DeleteObject(font);
        return -1;
    }
    HWND first_tab_stop = nullptr;
    for (const ItemLayout& item : layout.items) {
        // The item's id travels in the menu argument, where GetDlgCtrlID and so GetDlgItem find
        // it. An item whose control cannot be made is skipped, and the dialog still opens.
        std::wstring class_name = class_of_(item);
        const DLGITEMTEMPLATE& i = item.item;
        HWND control =
            class_name.empty()
                ? nullptr
                : CreateWindowExW(
                      i.dwExtendedStyle, class_name.c_str(), item.text.c_str(), i.style | WS_CHILD,
                      units.to_x(i.x), units.to_y(i.y), units.to_x(i.cx), units.to_y(i.cy), dialog,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(i.id)), instance, nullptr);
        if (!control)
            continue;
        if (font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        if (!first_tab_stop && (i.style & WS_TABSTOP))
            first_tab_stop = control;
    }
    {
        // Must come before WM_INITDIALOG: without an entry EndDialog would return FALSE and ended_
        // would report the dialog as over.
        std::lock_guard<std::mutex> guard(g_dialogs_lock);
        g_dialogs[dialog] = DialogState{procedure, 0, false};
    }
    // Remembered so that an owner that was already disabled stays disabled afterwards.
    bool owner_enabled = owner && IsWindowEnabled(owner);
    if (owner_enabled)
        EnableWindow(owner, FALSE);
    // The focus makes the dialog the active window, the one the screen shows.
    SetFocus(dialog);
    // Called directly, not through the window procedure, so a zero answer starts no default
    // handling; it just leaves the focus where it is. Without a tab stop the focus goes to the
    // first child, or to the dialog if it has none.
    if (procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_tab_stop), init_param)) {
        std::vector<HWND> children = children_(dialog);
        SetFocus(first_tab_stop ? first_tab_stop : children.empty() ? dialog : children[0]);
    }
    // If the procedure ended the dialog during WM_INITDIALOG, it is never shown and the loop does
    // not run.
    if (!ended_(dialog))
        ShowWindow(dialog, SW_SHOW);
    while (!ended_(dialog)) {
        MSG msg;
        // The null window filter takes the messages of all the thread's windows, so the others
        // keep working. On WM_QUIT the loop stops, and the result is still the initial 0 if
        // EndDialog was not called.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop that waits for it
            break;
        }
        if (dialog_key_(dialog, msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    INT_PTR result;
    {
        std::lock_guard<std::mutex> guard(g_dialogs_lock);
        // The entry goes before DestroyWindow, so the procedure gets none of the messages sent
        // during destruction.
        result = g_dialogs[dialog].result;
        g_dialogs.erase(dialog);
    }
    // The owner is enabled again before the dialog goes, so that it can take the focus back. The
    // font is deleted only after the controls that use it are gone.
    if (owner_enabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    if (font)
        DeleteObject(font);
    if (owner)
        SetFocus(owner);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    std::lock_guard<std::mutex> guard(g_dialogs_lock);
    auto found = g_dialogs.find(dialog);
    if (found == g_dialogs.end())
        return FALSE;
    // Only marks the dialog; its loop notices after the current message has been handled. A second
    // call before then replaces the result.
    found->second.result = result;
    found->second.ended = true;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    for (HWND child : children_(dialog))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

} // namespace win
