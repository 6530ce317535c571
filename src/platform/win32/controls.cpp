/*
 * Keeps the state of edit, button and list box windows, answers their messages and draws them in
 * software. ensure_system_classes registers the three window procedures; WM_NCCREATE adds a
 * window's entry to g_controls, WM_NCDESTROY erases it, and in between the entry is read and
 * changed under g_controls_lock. forward_click_to_control passes a click on the parent to the
 * child under it. Changes raise a counter through controls_changed, and controls_idle compares it
 * with the last presented value to decide whether to paint the shown window and hand its pixels to
 * the backend.
 */
#include "platform/win32/controls.h"

#include "platform/backend/backend.h"
#include "platform/core/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_object.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace win {

namespace {

constexpr std::uint32_t k_face = 0xD4D0C8;   // button face, as drawn pixels 0x00RRGGBB
constexpr std::uint32_t k_window = 0xFFFFFF; // an editable box
constexpr std::uint32_t k_shadow = 0x808080;
constexpr std::uint32_t k_dark = 0x404040;
constexpr std::uint32_t k_highlight = 0x316AC5; // a selected list item
constexpr int k_margin = 3;                     // text inside an edit's border
constexpr int k_list_inset = 1;                 // list items inside the box's border
constexpr int k_scroll_bar = 16;                // the width of a drawn scroll bar

enum class ControlKind { edit, button, list };

struct ListItem {
    std::wstring text;
    LPARAM data = 0;
};

// What a control needs beyond its window record. The caption or edited text is not here: it is
// read through window_text, and the enabled state through IsWindowEnabled.
struct ControlState {
    ControlKind kind = ControlKind::edit;
    HFONT font = nullptr;
    int id = 0;
    // The only selection an edit knows: the whole text or nothing.
    bool all_selected = false;   // an edit's whole text is selected
    std::vector<ListItem> items; // a list box's
    // Index into items; -1 means no row, the same value LB_GETCURSEL returns for none.
    int selection = -1;
    int extent = 0; // a list box's horizontal extent in pixels
};

// Guards g_controls and the states in it. It is not recursive, so no message may be sent while it
// is held: the receiver may query a control, whose procedure takes this lock again.
std::mutex g_controls_lock;
std::map<HWND, ControlState> g_controls;
// Starts one ahead of g_presented, so the first look counts as a change.
std::atomic<unsigned> g_changes{1};
unsigned g_presented = 0;          // the change count last presented
HWND g_presented_window = nullptr; // the window last presented
DWORD g_presented_time = 0;        // tick count of the last present
constexpr DWORD k_refresh_ms = 100;
char g_resource_tag[1]; // a distinct non-null handle for the button-face brush

// The caller holds g_controls_lock, and the pointer is good only while it does, since WM_NCDESTROY
// erases the entry.
ControlState* state_(HWND window) {
    auto it = g_controls.find(window);
    return it == g_controls.end() ? nullptr : &it->second;
}

void create_state_(HWND window, LPARAM lparam, ControlKind kind) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    std::lock_guard<std::mutex> guard(g_controls_lock);
    ControlState& state = g_controls[window];
    state.kind = kind;
    // For a child window the hMenu field carries the control's number, not a menu; it comes back
    // in the low word of WM_COMMAND.
    state.id = create ? static_cast<int>(reinterpret_cast<std::intptr_t>(create->hMenu)) : 0;
}

// The messages the three kinds share; their own procedures end here for whatever they don't
// handle. The kind matters only at WM_NCCREATE, where it is stored for drawing.
LRESULT common_(HWND window, UINT message, WPARAM wparam, LPARAM lparam, ControlKind kind) {
    switch (message) {
    case WM_NCCREATE:
        create_state_(window, lparam, kind);
        detail::controls_changed();
        // A zero here would refuse the window's creation.
        return TRUE;
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        g_controls.erase(window);
        detail::controls_changed();
        return 0;
    }
    case WM_SETFONT: {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        if (ControlState* state = state_(window))
            state->font = reinterpret_cast<HFONT>(wparam);
        detail::controls_changed();
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        ControlState* state = state_(window);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    // Nothing is stored for these two: painting reads the text and the enabled state afresh, so
    // raising the change count is enough.
    case WM_ENABLE:
    case WM_SETTEXT:
        detail::controls_changed();
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Made at the first use and shared by all controls that were given no font; it must not be
// deleted. The negative height asks for 11 pixels of character height without the internal
// leading.
HFONT default_font_() {
    static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    return font;
}

int line_height_(HDC dc) {
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    // At least 1, because row_at_ divides by the height and the drawing loops advance by it.
    return std::max<int>(1, metrics.tmHeight);
}

// The height of a list box's rows in its font.
int row_height_(HFONT font) {
    // Measures in a memory context of its own, so hit testing gets the same row height as drawing
    // without needing a canvas.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font ? font : default_font_());
    int height = line_height_(dc);
    DeleteDC(dc);
    return height;
}

// Takes the whole-text selection away; true when it was there.
bool take_selection_(HWND window) {
    std::lock_guard<std::mutex> guard(g_controls_lock);
    ControlState* state = state_(window);
    bool selected = state && state->all_selected;
    if (state)
        state->all_selected = false;
    return selected;
}

// Typing works at the end of the text, as there is no insertion point. A character first consumes
// the whole-text selection, if there is one, and then the new text is set as a whole.
LRESULT edit_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONDOWN) {
        SetFocus(window);
        take_selection_(window);
        return 0;
    }
    if (message == EM_SETSEL) {
        // Read before the lock is taken, so that the controls lock covers only the state change.
        std::size_t length = window_text(window).size();
        std::lock_guard<std::mutex> guard(g_controls_lock);
        if (ControlState* state = state_(window))
            state->all_selected = wparam == 0 && (static_cast<int>(lparam) == -1 ||
                                                  static_cast<std::size_t>(lparam) >= length);
        detail::controls_changed();
        return 0;
    }
    if (message == WM_CHAR) {
        auto style = GetWindowLongPtrW(window, GWL_STYLE);
        auto character = static_cast<wchar_t>(wparam);
        // Backspace, printable characters and, in a multi-line edit only, Enter change the text;
        // other control characters are dropped.
        bool changes = character == static_cast<wchar_t>(VK_BACK) || character >= 32 ||
                       (character == L'\r' && (style & ES_MULTILINE));
        // Has to come before take_selection_, so that an ignored key leaves the selection
        // standing.
        if ((style & ES_READONLY) || !changes)
            return 0;
        // A selected text is replaced: typing "x" over "abc" gives "x", and Backspace gives an
        // empty text, since nothing is left for pop_back to remove.
        std::wstring text = take_selection_(window) ? std::wstring() : window_text(window);
        if (character == static_cast<wchar_t>(VK_BACK)) {
            if (!text.empty())
                text.pop_back();
        } else if (character == L'\r') {
            text += L"\r\n";
        } else {
            text += character;
        }
        SetWindowTextW(window, text.c_str());
        detail::controls_changed();
        return 0;
    }
    return common_(window, message, wparam, lparam, ControlKind::edit);
}

// Reports a click to the parent as WM_COMMAND, the control's number in the low word and BN_CLICKED
// in the high one. A disabled button reports nothing.
void click_(HWND window) {
    if (!IsWindowEnabled(window))
        return;
    int id = GetDlgCtrlID(window);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

// The row under a point of the list box's client area; -1 below the last item.
int row_at_(HWND window, int y) {
    HFONT font;
    std::size_t count;
    {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        ControlState* state = state_(window);
        if (!state)
            return -1;
        // Copied out so that the font can be measured after the lock is released.
        font = state->font;
        count = state->items.size();
    }
    // With rows 13 pixels high, y = 27 gives (27 - 1) / 13 = row 2. At y = 0 the division also
    // rounds to 0, so the border pixel is ruled out by the separate test below.
    int row = (y - k_list_inset) / row_height_(font);
    return y >= k_list_inset && static_cast<std::size_t>(row) < count ? row : -1;
}

// Mouse messages select a row and may notify the parent; the LB_ messages read or change the state
// under one lock taken for the whole group.
LRESULT list_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(window);
        int row = row_at_(window, GET_Y_LPARAM(lparam));
        // A click below the last item takes the focus but keeps the selection.
        if (row >= 0) {
            std::lock_guard<std::mutex> guard(g_controls_lock);
            if (ControlState* state = state_(window))
                state->selection = row;
            detail::controls_changed();
        }
        // Sent after the selection is stored and the lock released, so the parent can ask for
        // LB_GETCURSEL in its handler and get the row that was double-clicked.
        if (message == WM_LBUTTONDBLCLK && row >= 0 &&
            (GetWindowLongPtrW(window, GWL_STYLE) & LBS_NOTIFY))
            SendMessageW(GetParent(window), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(window), LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(window));
        return 0;
    }
    case LB_ADDSTRING:
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETCOUNT:
    case LB_GETHORIZONTALEXTENT:
    case LB_SETHORIZONTALEXTENT:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        ControlState* state = state_(window);
        if (!state)
            return LB_ERR;
        auto& items = state->items;
        // Reads wparam as a row index, which holds only for the messages that pass one. It is
        // unsigned, so an index of -1 becomes a huge number and fails the test.
        bool valid = wparam < items.size();
        detail::controls_changed();
        switch (message) {
        case LB_ADDSTRING:
            if (!lparam)
                return LB_ERR;
            // The text is copied, so the caller may drop its string. Items are appended in the
            // order they arrive, never sorted, and the new index is returned.
            items.push_back(ListItem{reinterpret_cast<LPCWSTR>(lparam), 0});
            return static_cast<LRESULT>(items.size() - 1);
        case LB_SETCURSEL:
            // An index out of range, -1 included, clears the selection and returns LB_ERR.
            state->selection = valid ? static_cast<int>(wparam) : -1;
            return valid ? static_cast<LRESULT>(wparam) : LB_ERR;
        case LB_GETCURSEL:
            return state->selection;
        case LB_GETTEXT:
            if (!valid || !lparam)
                return LB_ERR;
            // The caller's buffer must hold the length from LB_GETTEXTLEN plus one unit for the
            // closing zero.
            std::copy(items[wparam].text.begin(), items[wparam].text.end(),
                      reinterpret_cast<wchar_t*>(lparam));
            reinterpret_cast<wchar_t*>(lparam)[items[wparam].text.size()] = 0;
            return static_cast<LRESULT>(items[wparam].text.size());
        case LB_GETTEXTLEN:
            return valid ? static_cast<LRESULT>(items[wparam].text.size()) : LB_ERR;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(items.size());
        case LB_GETHORIZONTALEXTENT:
            return state->extent;
        case LB_SETHORIZONTALEXTENT:
            state->extent = static_cast<int>(wparam);
            return 0;
        case LB_GETITEMDATA:
            // An item whose data is -1 can't be told from a bad index by this result, as LB_ERR
            // has the same value.
            return valid ? items[wparam].data : LB_ERR;
        default: // LB_SETITEMDATA
            if (!valid)
                return LB_ERR;
            items[wparam].data = lparam;
            return 0;
        }
    }
    default:
        return common_(window, message, wparam, lparam, ControlKind::list);
    }
}

// The click is reported on the release of the mouse button or of Space or Enter; the mouse press
// goes on to common_.
LRESULT button_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case BM_CLICK:
    case WM_LBUTTONUP:
        click_(window);
        return 0;
    case WM_KEYUP:
        if (wparam == static_cast<WPARAM>(VK_SPACE) || wparam == static_cast<WPARAM>(VK_RETURN))
            click_(window);
        return 0;
    default:
        return common_(window, message, wparam, lparam, ControlKind::button);
    }
}

// --- Drawing.

void fill_(WindowImage& image, int left, int top, int right, int bottom, std::uint32_t color) {
    // Clipping to the image keeps the row arithmetic inside pixels when a control reaches past its
    // parent's edge. Right and bottom are exclusive.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    for (int y = top; y < bottom; ++y)
        std::fill(image.pixels.begin() + y * image.width + left,
                  image.pixels.begin() + y * image.width + right, color);
}

void frame_(WindowImage& image, const RECT& r, std::uint32_t color) {
    fill_(image, r.left, r.top, r.right, r.top + 1, color);
    fill_(image, r.left, r.bottom - 1, r.right, r.bottom, color);
    fill_(image, r.left, r.top, r.left + 1, r.bottom, color);
    fill_(image, r.right - 1, r.top, r.right, r.bottom, color);
}

// Measures without drawing. DT_NOPREFIX counts an ampersand as a character, which matches
// TextOutW, and the copy is there because DrawTextExW takes a writable buffer.
int text_width_(HDC dc, const std::wstring& text) {
    RECT rect{};
    std::wstring copy = text;
    DrawTextExW(dc, copy.data(), static_cast<int>(copy.size()), &rect, DT_CALCRECT | DT_NOPREFIX,
                nullptr);
    return rect.right - rect.left;
}

// Lines as a multi-line edit shows them: its own line ends, then words wrapped to the width.
std::vector<std::wstring> wrapped_lines_(HDC dc, const std::wstring& text, int width) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? end : end - start);
        while (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // At 6 pixels a character and a width of 50, "one two three" takes 78. The spaces end
        // pieces of 18 and 42 pixels, so "one two" is cut off and "three" stays. A single
        // character is never split, which ends the loop even in a box narrower than it.
        while (line.size() > 1 && text_width_(dc, line) > width) {
            std::size_t cut = 0; // the end of the last word that fits
            for (std::size_t space = line.find(L' '); space != std::wstring::npos;
                 space = line.find(L' ', space + 1)) {
                if (text_width_(dc, line.substr(0, space)) > width)
                    break;
                cut = space;
            }
            if (cut == 0) {
                // One word wider than the box: cut by characters.
                cut = line.size() - 1;
                // Ten letters of 6 pixels in a width of 50 start at cut 9, which is 54 wide, and
                // stop at 8, which is 48. At least one character is taken, so the line shrinks
                // each time.
                while (cut > 1 && text_width_(dc, line.substr(0, cut)) > width)
                    --cut;
                lines.push_back(line.substr(0, cut));
                line = line.substr(cut);
            } else {
                lines.push_back(line.substr(0, cut));
                // Skips the space at the cut, which the line break replaces.
                line = line.substr(cut + 1);
            }
        }
        lines.push_back(line);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// A memory context with a bitmap selected into it. The bits belong to the bitmap and last as long
// as it does; paint_window releases both.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    std::uint32_t* bits = nullptr;
};

Canvas make_canvas_(int width, int height) {
    Canvas canvas;
    canvas.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, the order of WindowImage's pixels.
    // With 32 bits a pixel the rows have no padding either, so both buffers copy straight across.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    canvas.bitmap = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    canvas.bits = static_cast<std::uint32_t*>(bits);
    if (canvas.bitmap)
        SelectObject(canvas.dc, canvas.bitmap);
    SetBkMode(canvas.dc, TRANSPARENT);
    return canvas;
}

// Shapes are filled into the image and text is drawn on the canvas. So each kind fills first,
// copies the image to the canvas, draws its text there, and the canvas is copied back at the end.
// A fill made after the copy to the canvas would be lost in the copy back.
void draw_control_(WindowImage& image, Canvas& canvas, HWND child, const RECT& r) {
    ControlState state;
    {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        ControlState* found = state_(child);
        if (!found)
            return;
        // A copy, so that measuring and drawing run without the lock.
        state = *found;
    }
    auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_EXSTYLE));
    bool enabled = IsWindowEnabled(child);
    std::wstring text = window_text(child);
    SelectObject(canvas.dc, state.font ? state.font : default_font_());
    int line_height = line_height_(canvas.dc);
    // Text goes onto the canvas, which holds the pixels drawn so far.
    std::copy(image.pixels.begin(), image.pixels.end(), canvas.bits);
    // GDI colours keep red in the low byte, unlike the image's pixels. The text colours used here
    // are black, white and grey, which read the same in both orders.
    SetTextColor(canvas.dc, enabled ? 0x000000 : k_shadow);
    if (state.kind == ControlKind::button) {
        fill_(image, r.left, r.top, r.right, r.bottom, k_face);
        // The low four bits of the style hold the button's type; the default button gets the
        // darker frame.
        frame_(image, r, (style & 0xF) == BS_DEFPUSHBUTTON ? k_dark : k_shadow);
        std::copy(image.pixels.begin(), image.pixels.end(), canvas.bits);
        // Centres the text: a button from 10 to 90 with text 30 wide starts it at 10 + (80 - 30) /
        // 2 = 35.
        int x = r.left + (r.right - r.left - text_width_(canvas.dc, text)) / 2;
        int y = r.top + (r.bottom - r.top - line_height) / 2;
        TextOutW(canvas.dc, x, y, text.c_str(), static_cast<int>(text.size()));
    } else if (state.kind == ControlKind::list) {
        fill_(image, r.left, r.top, r.right, r.bottom, k_window);
        frame_(image, r, k_shadow);
        // Where the rows end. For a box whose right edge is 200, a scroll bar makes it 200 - 1 -
        // 16 = 183, and the bar fills 183 to 198.
        int right = r.right - k_list_inset - ((style & WS_VSCROLL) ? k_scroll_bar : 0);
        if (style & WS_VSCROLL)
            fill_(image, right, r.top + 1, r.right - 1, r.bottom - 1, 0xE8E8E8);
        int y = r.top + k_list_inset;
        // The highlight goes into the image in a pass of its own, before the copy that puts it
        // under the text. Both passes start at the first item and stop at the first row that
        // doesn't fit whole, so their rows line up.
        for (std::size_t i = 0; i < state.items.size() && y + line_height <= r.bottom; ++i) {
            if (static_cast<int>(i) == state.selection)
                fill_(image, r.left + k_list_inset, y, right, y + line_height, k_highlight);
            y += line_height;
        }
        std::copy(image.pixels.begin(), image.pixels.end(), canvas.bits);
        y = r.top + k_list_inset;
        for (std::size_t i = 0; i < state.items.size() && y + line_height <= r.bottom; ++i) {
            SetTextColor(canvas.dc, static_cast<int>(i) == state.selection ? 0xFFFFFF : 0x000000);
            const std::wstring& item = state.items[i].text;
            TextOutW(canvas.dc, r.left + k_list_inset + 1, y, item.c_str(),
                     static_cast<int>(item.size()));
            y += line_height;
        }
        // Text reaching into the scroll bar is covered by it again.
        std::copy(canvas.bits, canvas.bits + image.pixels.size(), image.pixels.begin());
        if (style & WS_VSCROLL)
            fill_(image, right, r.top + 1, r.right - 1, r.bottom - 1, 0xE8E8E8);
        return;
    } else {
        bool bordered = (style & WS_BORDER) || (ex_style & WS_EX_CLIENTEDGE);
        bool editable = !(style & ES_READONLY);
        fill_(image, r.left, r.top, r.right, r.bottom, editable ? k_window : k_face);
        if (bordered)
            frame_(image, r, k_shadow);
        // With a right edge of 200 and a scroll bar this is 200 - 3 - 16 = 181. The bar starts at
        // 181 + 3 - 1 = 183, the same place as in a list box, and the text wraps short of it.
        int right = r.right - k_margin - ((style & WS_VSCROLL) ? 16 : 0);
        if (style & WS_VSCROLL) {
            fill_(image, right + k_margin - 1, r.top + 1, r.right - 1, r.bottom - 1, 0xE8E8E8);
            fill_(image, right + k_margin - 1, r.top + 1, right + k_margin, r.bottom - 1, k_shadow);
        }
        // A single-line edit is drawn as one line however long it is; only the multi-line style
        // wraps.
        std::vector<std::wstring> lines =
            (style & ES_MULTILINE) ? wrapped_lines_(canvas.dc, text, right - r.left - k_margin)
                                   : std::vector<std::wstring>{text};
        int x = r.left + (bordered ? k_margin : 0);
        int y = r.top + (bordered ? k_margin : 0);
        if (state.all_selected) {
            // The selected text, white on the highlight, as the focused edit shows it.
            int top = y;
            // Stops by the same test as the text loop below, so a line is highlighted only if it
            // is drawn.
            for (const std::wstring& line : lines) {
                if (top + line_height > r.bottom)
                    break;
                fill_(image, x, top, x + text_width_(canvas.dc, line), top + line_height,
                      k_highlight);
                top += line_height;
            }
            SetTextColor(canvas.dc, 0xFFFFFF);
        }
        std::copy(image.pixels.begin(), image.pixels.end(), canvas.bits);
        for (const std::wstring& line : lines) {
            if (y + line_height > r.bottom)
                break;
            TextOutW(canvas.dc, x, y, line.c_str(), static_cast<int>(line.size()));
            y += line_height;
        }
    }
    std::copy(canvas.bits, canvas.bits + image.pixels.size(), image.pixels.begin());
}

} // namespace

// The handle is only an address to compare with, not a GDI object to draw with or delete. Indexes
// other than COLOR_BTNFACE give null.
HBRUSH GetSysColorBrush(int index) {
    return index == COLOR_BTNFACE ? reinterpret_cast<HBRUSH>(&g_resource_tag[0]) : nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return SetWindowTextW(window, cp1251_to_wide(text ? text : "").c_str());
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    std::string text = wide_to_cp1251(window_text(window));
    // The size counts the closing zero: "hello" into a buffer of 4 becomes "hel" and returns 3.
    auto length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), buffer);
    buffer[length] = 0;
    return static_cast<int>(length);
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard<std::mutex> guard(g_controls_lock);
    ControlState* state = state_(window);
    // A window that is not one of these controls gives 0.
    return state ? state->id : 0;
}

// Draws the direct visible children over a button-face background. The windows lock is held only
// to collect them. A window that is gone gives an image without pixels, so callers test for that.
WindowImage paint_window(HWND window) {
    WindowImage image;
    RECT client;
    std::vector<std::pair<HWND, RECT>> children;
    {
        std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
        WindowRecord* record = detail::live_window(window);
        if (!record)
            return image;
        client = record->client;
        // The lookup below is dereferenced without a test: the lock held over the whole loop keeps
        // the listed windows from going away in between. A child's rectangle is in the parent's
        // client coordinates, so it serves as the place to draw.
        for (HWND child : detail::all_windows()) {
            const WindowRecord& child_record = *detail::live_window(child);
            if (child_record.parent == window && child_record.visible)
                children.emplace_back(child, child_record.client);
        }
    }
    image.width = std::max<int>(0, client.right - client.left);
    image.height = std::max<int>(0, client.bottom - client.top);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, k_face);
    if (image.pixels.empty())
        return image;
    Canvas canvas = make_canvas_(image.width, image.height);
    if (canvas.bits)
        for (auto& [child, rect] : children)
            draw_control_(image, canvas, child, rect);
    // A selected bitmap cannot be deleted: the context goes first.
    DeleteDC(canvas.dc);
    if (canvas.bitmap)
        DeleteObject(canvas.bitmap);
    return image;
}

namespace detail {

// Has to run before a window of these classes is created; call_once makes repeated calls from
// several threads harmless.
void ensure_system_classes() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW edit;
        edit.lpfnWndProc = edit_proc_;
        edit.lpszClassName = L"EDIT";
        RegisterClassExW(&edit);
        WNDCLASSEXW button;
        button.lpfnWndProc = button_proc_;
        button.lpszClassName = L"BUTTON";
        RegisterClassExW(&button);
        WNDCLASSEXW list;
        // Without this style the second press would come as another WM_LBUTTONDOWN, and LBN_DBLCLK
        // would never be sent.
        list.style = CS_DBLCLKS;
        list.lpfnWndProc = list_proc_;
        list.lpszClassName = L"LISTBOX";
        RegisterClassExW(&list);
    });
}

// False means that no control lies under the point and the click is the window's own to handle.
bool forward_click_to_control(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    int x = GET_X_LPARAM(lparam);
    int y = GET_Y_LPARAM(lparam);
    HWND target = nullptr;
    RECT place;
    {
        std::lock_guard<std::recursive_mutex> guard(windows_lock());
        for (HWND child : all_windows()) {
            const WindowRecord& record = *live_window(child);
            if (record.parent == window && record.visible && x >= record.client.left &&
                x < record.client.right && y >= record.client.top && y < record.client.bottom) {
                // No break here: where children overlap the last one wins, the one paint_window
                // draws on top.
                target = child;
                place = record.client;
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        if (!target || !state_(target))
            return false;
    }
    // The point becomes relative to the child: a click at 50,40 on a control placed at 30,30
    // arrives as 20,10. Both locks are released by now, because the control's procedure takes the
    // controls lock itself.
    SendMessageW(target, message, wparam, MAKELPARAM(x - place.left, y - place.top));
    return true;
}

bool list_item_point(HWND list, int index, POINT* point) {
    HFONT font;
    {
        std::lock_guard<std::mutex> guard(g_controls_lock);
        ControlState* state = state_(list);
        if (!state || state->kind != ControlKind::list || index < 0 ||
            static_cast<std::size_t>(index) >= state->items.size())
            return false;
        font = state->font;
    }
    // The vertical middle of the row, the reverse of row_at_: index 2 with rows of 13 gives 1 + 26
    // + 6 = 33, and (33 - 1) / 13 is 2 again.
    int height = row_height_(font);
    *point = POINT{k_list_inset + 1, k_list_inset + index * height + height / 2};
    return true;
}

bool has_controls(HWND window) {
    std::lock_guard<std::mutex> guard(g_controls_lock);
    for (auto& [control, state] : g_controls)
        if (GetParent(control) == window)
            return true;
    return false;
}

// Touches only the atomic counter, so it may be called with or without the controls lock.
void controls_changed() {
    ++g_changes;
}

void controls_idle() {
    // Comes before the tests below, so scripted steps run even where nothing is presented.
    testing::ControlScript::run_due_steps();
    // Only the main thread presents (backend.h): a control window of another thread (a crash
    // window on the faulting thread) is shown by the main thread's next idle look.
    if (backend().real_time() == false || !headless::on_main_thread())
        return;
    HWND shown = shown_window();
    // Read before painting: a change made meanwhile leaves the count ahead of g_presented, and the
    // next look paints again.
    unsigned changes = g_changes.load();
    // Unchanged windows are shown again now and then: the machine's window may have been
    // resized or uncovered since, and nothing else repaints it.
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps around to 0.
    bool stale = now - g_presented_time >= k_refresh_ms;
    if (!shown || (shown == g_presented_window && changes == g_presented && !stale) ||
        !has_controls(shown))
        return;
    g_presented_window = shown;
    g_presented = changes;
    g_presented_time = now;
    WindowImage image = paint_window(shown);
    // The drawn pixels have a zero top byte; this makes them opaque for the backend.
    for (std::uint32_t& pixel : image.pixels)
        pixel |= 0xFF000000u;
    if (!image.pixels.empty())
        backend().present(image.pixels.data(), image.width, image.height);
}

} // namespace detail

} // namespace win
