// Modal dialogs from hand-written templates, the list box and the edit's whole-text selection.
#include "platform/gdi/gdi.h"
#include "platform/sys/clock.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A template written word by word as the system lays it out: a dialog at (10, 20), 100 by 60,
// "Tahoma" 8, with an edit (atom) at (4, 8) 40 by 12 with id 100, a default "Go" button named
// by its class at (50, 30) 40 by 14 with id 7 and a "Stop" button (atom) with id 2.
std::vector<std::uint16_t> hand_made_template() {
    std::vector<std::uint16_t> w;
    // Stores a double word as two words, low half first: 0x80C800C0 becomes 0x00C0 and then
    // 0x80C8.
    auto dword = [&](std::uint32_t v) {
        w.push_back(static_cast<std::uint16_t>(v & 0xFFFF));
        w.push_back(static_cast<std::uint16_t>(v >> 16));
    };
    // Writes one word for each character and a zero word at the end.
    auto text = [&](const wchar_t* s) {
        for (; *s; ++s)
            w.push_back(static_cast<std::uint16_t>(*s));
        w.push_back(0);
    };
    // Every control has to start on a double-word boundary, that is at an even word. Only the last
    // call here pads: the "Go" button ends after 63 words, so one zero is added and "Stop" starts
    // at word 64.
    auto align = [&] {
        if (w.size() % 2)
            w.push_back(0);
    };
    dword(0x80C800C0); // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    dword(0);
    // The number of controls, then x, y, width and height in dialog units. The 3 must match the
    // controls written below, as the reader has no other way to know where the template ends.
    w.insert(w.end(), {3, 10, 20, 100, 60});
    w.insert(w.end(), {0, 0}); // no menu, the dialog class
    text(L"Test");
    // The point size and the font name are here because DS_SETFONT is among the styles; without
    // that style the reader would not expect them.
    w.push_back(8);
    text(L"Tahoma");
    align();
    dword(0x50010000); // WS_CHILD | WS_VISIBLE | WS_TABSTOP
    dword(0x200);      // WS_EX_CLIENTEDGE
    // Place, size and id, then the class: 0xFFFF says that a predefined class number follows in
    // place of a name, 0x0081 for an edit and 0x0080 for a button.
    w.insert(w.end(), {4, 8, 40, 12, 100, 0xFFFF, 0x0081});
    text(L"start");
    // No creation data follows this control.
    w.push_back(0);
    align();
    dword(0x50010001); // a default push button
    dword(0);
    w.insert(w.end(), {50, 30, 40, 14, 7});
    text(L"BUTTON");
    text(L"Go");
    w.insert(w.end(), {2, 0xABCD}); // two bytes of creation data are skipped
    align();
    // Visible child, but neither a tab stop nor the default, so Enter and the first focus must
    // pass this button by.
    dword(0x50000000);
    dword(0);
    w.insert(w.end(), {50, 46, 40, 12, 2, 0xFFFF, 0x0080});
    text(L"Stop");
    w.push_back(0);
    return w;
}

// Carries what the dialog procedure saw back to the test, and the test's on_init action into the
// procedure. It has to be global, because the procedure is a plain function with no object of its
// own.
struct Seen {
    win::HWND dialog = nullptr;
    win::LPARAM init = 0;
    std::vector<int> commands;
    std::function<void(win::HWND)> on_init;
};
Seen g_seen;

win::INT_PTR test_dialog_proc(win::HWND dialog, win::UINT message, win::WPARAM wparam,
                              win::LPARAM lparam) {
    if (message == win::WM_INITDIALOG) {
        g_seen.dialog = dialog;
        g_seen.init = lparam;
        // Runs before the dialog takes its first message from the queue, so an action can post a
        // message that the dialog is sure to find there.
        if (g_seen.on_init)
            g_seen.on_init(dialog);
        // TRUE leaves the focus to the dialog, which gives it to the first tab stop.
        return win::TRUE;
    }
    if (message == win::WM_COMMAND) {
        g_seen.commands.push_back(win::LOWORD(wparam));
        // The result is the id plus 40, so it tells which button ended the dialog: 42 for "Stop"
        // with id 2, 47 for "Go" with id 7.
        win::EndDialog(dialog, 40 + win::LOWORD(wparam));
        return win::TRUE;
    }
    // FALSE passes the message on to the dialog's default handling, which Enter, Escape and
    // closing depend on.
    return win::FALSE;
}

// The dialog units the template's font gives: a quarter of the average letter width and an
// eighth of the text height.
void base_units(int* x, int* y) {
    // Eight points at 96 dots to the inch are 8 * 96 / 72, about 11 pixels; the minus sign asks
    // for the height of the characters without the space above them.
    win::HFONT font =
        win::CreateFontA(-11, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::SelectObject(dc, font);
    std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    win::RECT rect{};
    // DT_CALCRECT draws nothing and only sets the rectangle to the size of the 52 letters. Adding
    // 26, half of 52, rounds the average to the nearest pixel: a width of 337 gives 6, and 338
    // gives 7.
    win::DrawTextExW(dc, letters.data(), 52, &rect, win::DT_CALCRECT, nullptr);
    win::TEXTMETRICA metrics;
    win::GetTextMetricsA(dc, &metrics);
    // The font is still selected into the context, so the context goes first and the font after
    // it.
    win::DeleteDC(dc);
    win::DeleteObject(font);
    *x = (rect.right + 26) / 52;
    *y = metrics.tmHeight;
}

class Dialogs : public ::testing::Test {
protected:
    // Clearing g_seen before and after each test keeps an old on_init action or window handle from
    // reaching the next dialog.
    void SetUp() override {
        g_seen = Seen();
        m_owner = win::create_plain_window(100, 50, 400, 300);
    }
    void TearDown() override {
        win::destroy_plain_window(m_owner);
        g_seen = Seen();
    }
    // Returns only once the dialog has ended, with the value given to EndDialog. The words are
    // read in place as the template, so they must stay alive during the call.
    win::INT_PTR run(const std::vector<std::uint16_t>& words, win::LPARAM init = 5) {
        return win::DialogBoxIndirectParamW(nullptr,
                                            reinterpret_cast<const win::DLGTEMPLATE*>(words.data()),
                                            m_owner, test_dialog_proc, init);
    }
    win::HWND m_owner = nullptr;
};

TEST_F(Dialogs, AHandMadeTemplateBecomesItsControlsInDialogUnitsOverTheOwner) {
    int bx = 0;
    int by = 0;
    base_units(&bx, &by);
    std::vector<std::uint16_t> words = hand_made_template();
    win::testing::ControlScript script;
    bool checked = false;
    // The checks run from the script while the dialog is open, since run() below does not return
    // before "Stop" is pressed. A failed ASSERT leaves only this lambda, so the flag set on its
    // last line shows that all of it was reached.
    script.run([&] {
        win::HWND dialog = g_seen.dialog;
        ASSERT_NE(dialog, nullptr);
        win::RECT place;
        win::GetClientRect(dialog, &place);
        // A horizontal unit is a quarter of bx and a vertical one an eighth of by. With bx 6 and
        // by 13, the client area would be 100 * 6 / 4 = 150 wide and 60 * 13 / 8 = 97.5, rounded
        // to 98, high.
        EXPECT_EQ(place.right, win::MulDiv(100, bx, 4));
        EXPECT_EQ(place.bottom, win::MulDiv(60, by, 8));
        win::POINT origin{};
        win::ClientToScreen(dialog, &origin);
        // The template's place counts from the owner's corner, (100, 50), and not from the
        // screen's.
        EXPECT_EQ(origin.x, 100 + win::MulDiv(10, bx, 4));
        EXPECT_EQ(origin.y, 50 + win::MulDiv(20, by, 8));
        win::HWND edit = win::GetDlgItem(dialog, 100);
        win::HWND go = win::GetDlgItem(dialog, 7);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(win::GetDlgItem(dialog, 2), nullptr);
        EXPECT_EQ(win::window_text(edit), L"start");
        EXPECT_EQ(win::window_text(go), L"Go");
        // A font that is not null shows that the dialog passed one on to its controls.
        EXPECT_NE(win::SendMessageW(go, win::WM_GETFONT, 0, 0), 0);
        EXPECT_EQ(win::GetFocus(), edit); // the first tab stop
        // A modal dialog keeps its owner disabled while it is open; the last check of this test
        // sees it enabled again.
        EXPECT_FALSE(win::IsWindowEnabled(m_owner));
        win::WindowImage image = win::paint_window(dialog);
        EXPECT_EQ(image.width, place.right);
        checked = true;
    });
    script.press(L"Stop");
    EXPECT_EQ(run(words), 42);
    EXPECT_TRUE(checked);
    EXPECT_EQ(g_seen.init, 5);
    EXPECT_EQ(g_seen.commands, std::vector<int>{2});
    EXPECT_FALSE(win::IsWindow(g_seen.dialog));
    EXPECT_TRUE(win::IsWindowEnabled(m_owner));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonEscapeAndACloseCancel) {
    struct Row {
        const char* name;
        std::function<void(win::HWND)> action;
        win::INT_PTR result;
    } rows[] = {
        {"enter",
         [](win::HWND dialog) {
             // Posted and not sent, so the key waits for the dialog's own message loop, which
             // turns it into a button press. It goes to the edit, yet presses the default button
             // "Go": 40 + 7 = 47.
             win::PostMessageW(win::GetDlgItem(dialog, 100), win::WM_KEYDOWN, win::VK_RETURN, 0);
         },
         47},
        {"escape",
         [](win::HWND dialog) {
             // Escape and a close both arrive as the cancel command, whose id 2 is also that of
             // "Stop", so both give 42.
             win::PostMessageW(win::GetDlgItem(dialog, 100), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
         },
         42},
        {"close", [](win::HWND dialog) { win::PostMessageW(dialog, win::WM_CLOSE, 0, 0); }, 42},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record for each row makes the count below cover this row's dialog alone.
        g_seen = Seen();
        g_seen.on_init = row.action;
        EXPECT_EQ(run(hand_made_template()), row.result);
        EXPECT_EQ(g_seen.commands.size(), 1u);
    }
}

// Gives each test a parent window whose procedure collects the WM_COMMAND messages. The list is
// static because a window procedure gets no pointer to the fixture.
class ListBox : public ::testing::Test {
protected:
    static win::LRESULT parent_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                    win::LPARAM lparam) {
        if (message == win::WM_COMMAND)
            s_commands.push_back(wparam);
        return win::DefWindowProcW(hwnd, message, wparam, lparam);
    }
    void SetUp() override {
        s_commands.clear();
        win::WNDCLASSEXW window_class;
        window_class.lpfnWndProc = parent_proc;
        window_class.lpszClassName = L"ListBoxTestParent";
        win::RegisterClassExW(&window_class);
        m_parent =
            win::CreateWindowExW(0, L"ListBoxTestParent", L"", win::WS_POPUP | win::WS_VISIBLE, 0,
                                 0, 200, 120, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        win::DestroyWindow(m_parent);
        // The class goes after its last window, so the next SetUp can register the name again.
        win::UnregisterClassW(L"ListBoxTestParent", nullptr);
    }
    win::HWND list(win::DWORD style, int id) {
        return win::CreateWindowExW(
            win::WS_EX_CLIENTEDGE, L"LISTBOX", L"", win::WS_CHILD | win::WS_VISIBLE | style, 10, 10,
            150, 100, m_parent, reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(id)),
            nullptr, nullptr);
    }
    // Runs messages until the script is done and the queue is empty, because a finished script may
    // have left messages behind. The limit of 1000 ticks keeps a step that cannot be carried out
    // from hanging the test.
    static void pump(const win::testing::ControlScript& script) {
        win::DWORD start = win::GetTickCount();
        win::MSG msg;
        while (win::GetTickCount() - start < 1000) {
            while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE))
                win::DispatchMessageW(&msg);
            if (script.pending() == 0 && !win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE))
                return;
        }
    }
    // Adds the text first, since the index in the reply is what the data is then stored under, and
    // returns that index.
    static win::LRESULT add(win::HWND box, const wchar_t* text, win::LPARAM data) {
        win::LRESULT index =
            win::SendMessageW(box, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text));
        win::SendMessageW(box, win::LB_SETITEMDATA, static_cast<win::WPARAM>(index), data);
        return index;
    }

    static inline std::vector<win::WPARAM> s_commands;
    win::HWND m_parent = nullptr;
};

TEST_F(ListBox, ItemsKeepTheirOrderAndDataAndMissingIndicesGiveAnError) {
    win::HWND box = list(0, 100);
    // Nothing is selected in a new list, and LB_ERR says so; it cannot be mistaken for item 0.
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETCURSEL, 0, 0), win::LB_ERR);
    EXPECT_EQ(add(box, L"one", 11), 0);
    EXPECT_EQ(add(box, L"two", 22), 1);
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETITEMDATA, 1, 0), 22);
    // With two items only 0 and 1 are valid, so 2 is the first index out of range; 5 and 9 below
    // are refused in the same way.
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETITEMDATA, 2, 0), win::LB_ERR);
    EXPECT_EQ(win::SendMessageW(box, win::LB_SETITEMDATA, 5, 1), win::LB_ERR);
    // The length of "one" without its terminator.
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETTEXTLEN, 0, 0), 3);
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETTEXTLEN, 9, 0), win::LB_ERR);
    // A null text is refused and not added as an empty item.
    EXPECT_EQ(win::SendMessageW(box, win::LB_ADDSTRING, 0, 0), win::LB_ERR);
    win::SendMessageW(box, win::LB_SETHORIZONTALEXTENT, 320, 0);
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETHORIZONTALEXTENT, 0, 0), 320);
}

TEST_F(ListBox, ADoubleClickSelectsTheItemAndNotifiesOnlyWithNotifications) {
    // Made without LBS_NOTIFY, so the double click moves the selection but the parent hears
    // nothing.
    win::HWND quiet = list(0, 4);
    add(quiet, L"quiet", 1);
    win::testing::ControlScript first;
    first.double_click_item(L"quiet");
    pump(first);
    EXPECT_EQ(win::SendMessageW(quiet, win::LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(s_commands.empty());
    // Both lists take the same place in the parent, so this one goes before the next is made.
    win::DestroyWindow(quiet);

    win::HWND box = list(win::LBS_NOTIFY | win::WS_VSCROLL, 9);
    add(box, L"alpha", 1);
    add(box, L"beta", 2);
    add(box, L"gamma", 3);
    win::testing::ControlScript script;
    script.double_click_item(L"gamma");
    pump(script);
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(s_commands.size(), 1u);
    EXPECT_EQ(win::LOWORD(s_commands[0]), 9);
    EXPECT_EQ(win::HIWORD(s_commands[0]), win::LBN_DBLCLK);
    // A click below the last item selects nothing.
    win::SendMessageW(box, win::WM_LBUTTONDBLCLK, 0, win::MAKELPARAM(20, 95));
    // The point (20, 95) lies inside the list but under its three rows, so the earlier selection
    // stays and the parent hears nothing more.
    EXPECT_EQ(win::SendMessageW(box, win::LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(s_commands.size(), 1u);

    // The selected row is drawn highlighted, the others on white.
    win::POINT selected;
    win::POINT other;
    ASSERT_TRUE(win::detail::list_item_point(box, 2, &selected));
    ASSERT_TRUE(win::detail::list_item_point(box, 0, &other));
    EXPECT_FALSE(win::detail::list_item_point(box, 3, &other));
    // Fetched again because the refused call above was handed the same variable.
    win::detail::list_item_point(box, 0, &other);
    win::WindowImage image = win::paint_window(m_parent);
    // Takes only the row from the point and reads a fixed column 120 pixels into the list, to the
    // right of these short texts, so that a letter's pixel is not read for the background. The
    // tens are the list's offset in the parent.
    auto at = [&](win::POINT p) {
        return image.pixels[static_cast<std::size_t>((10 + p.y) * image.width + 10 + 120)];
    };
    EXPECT_EQ(at(selected), 0x316AC5u);
    EXPECT_EQ(at(other), 0xFFFFFFu);
}

TEST_F(ListBox, AWholeSelectedEditTextIsReplacedByTyping) {
    win::HWND edit = win::CreateWindowExW(0, L"EDIT", L"2:00", win::WS_CHILD | win::WS_VISIBLE, 10,
                                          10, 100, 20, m_parent, nullptr, nullptr, nullptr);
    win::SetFocus(edit);
    // From 0 to -1 selects the whole text, so the first character typed replaces all of "2:00".
    win::SendMessageW(edit, win::EM_SETSEL, 0, -1);
    win::testing::ControlScript script;
    script.type(L"1:3\x01");
    // The 0 needs a call of its own: written straight after \x01 it would be read as part of that
    // escape.
    script.type(L"0");
    pump(script);
    EXPECT_EQ(win::window_text(edit), L"1:30"); // a control character changes nothing
    win::SendMessageW(edit, win::EM_SETSEL, 0, 2);
    // Only a selection of the whole text is replaced, so with two of the four characters selected
    // the 5 is added at the end.
    win::SendMessageW(edit, win::WM_CHAR, '5', 0);
    EXPECT_EQ(win::window_text(edit), L"1:305"); // a part selection is not the whole text
}

} // namespace
