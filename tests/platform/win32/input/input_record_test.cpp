/*
 * Feeds scripted keyboard, mouse, focus and close input to a real window and checks the Win32
 * messages that come out. The script queues input, the pump translates and dispatches it, and the
 * window procedure appends the messages of interest to one global list, which the table test
 * compares entry by entry. The fixture clears that list and the input state before each test,
 * because creating and focusing the window produces messages too. The capture test reads the queue
 * directly instead, since it needs the target window of each message.
 */
#include "platform/sys/clock.h"
#include "platform/sys/virtual_clock.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/InputRecord.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace win;
namespace key = win::input::key;
using win::testing::ScriptedInput;

struct SeenInput {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// Global because a window procedure is a plain function pointer and has no place for a test
// object. Whatever clears it must do so after the last setup call that can send messages.
std::vector<SeenInput> g_seen_input;

// The tests compare exact message counts, so anything outside this list, such as a mouse move,
// must not be recorded. A new row that expects another message needs it added here first.
bool recorded_(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_KILLFOCUS:
    case WM_TIMER:
        return true;
    default:
        return false;
    }
}

// Records before handling, so a message that DefWindowProcW sends from inside this call lands
// after the one that caused it. Alt+F4 relies on this: the key message, then WM_SYSCOMMAND, then
// WM_CLOSE.
LRESULT record_proc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (recorded_(message))
        g_seen_input.push_back(SeenInput{message, wparam, lparam});
    if (message == WM_CLOSE)
        return 0; // the window stays for the next row
    return DefWindowProcW(window, message, wparam, lparam);
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW window_class;
        // Without CS_DBLCLKS a window gets a second plain button-down in place of
        // WM_LBUTTONDBLCLK.
        window_class.style = CS_DBLCLKS;
        window_class.lpfnWndProc = record_proc_;
        window_class.lpszClassName = L"SynthesiserTest";
        RegisterClassExW(&window_class);
        m_window = CreateWindowExW(0, L"SynthesiserTest", L"test", WS_POPUP | WS_VISIBLE, 0, 0, 320,
                                   240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        SetFocus(m_window);
        // Drains what creation and focus left in the queue, so that the clear below leaves the
        // list empty for the test body.
        pump();
        input::reset_input_state();
        g_seen_input.clear();
    }
    // The window goes first because a class can't be unregistered while a window of it exists. The
    // last pump keeps leftovers out of the next test's queue.
    void TearDown() override {
        DestroyWindow(m_window);
        UnregisterClassW(L"SynthesiserTest", nullptr);
        pump();
    }
    // TranslateMessage posts the character message for a key-down, and the same loop then picks it
    // up. That is why WM_CHAR follows its WM_KEYDOWN and precedes the key-up. Returns as soon as
    // the queue is empty.
    static void pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND m_window = nullptr;
};

struct Expected {
    UINT message;
    WPARAM wparam;
    // With the default mask of 0 both sides of the comparison are 0, so lParam is not checked.
    // Bits set in lparam_bits but not in the mask could never match.
    DWORD lparam_mask = 0; // bits of lParam to compare
    DWORD lparam_bits = 0;
};

// Flag bits in the lParam of key messages: Alt held, key already down before, extended key. Bit
// 31, written out in the rows, marks a release.
constexpr DWORD k_alt_bit = 1u << 29;
constexpr DWORD k_previous_bit = 1u << 30;
constexpr DWORD k_extended_bit = 1u << 24;
// -240 as a WORD is 0xFF10, giving 0xFF100000 after the shift. Going through WORD keeps the sign
// from spreading into the upper half of a wider WPARAM.
constexpr WPARAM k_wheel_down_two = static_cast<WPARAM>(static_cast<WORD>(-240)) << 16;

TEST_F(WindowFixture, InputBecomesTheMessagesWindowsWouldSend) {
    struct Row {
        const char* name;
        std::function<void(ScriptedInput&)> script;
        std::vector<Expected> messages;
    };
    // Each list is complete and in order, so a message left out of a row is a claim that it does
    // not come. In the first row the key-down must have repeat count 1 with bits 30 and 31 clear,
    // and the key-up must have both set.
    const std::vector<Row> rows = {
        {"letter",
         [](ScriptedInput& in) { in.key(key::a); },
         {{WM_KEYDOWN, 'A', 0xFFFF | k_previous_bit | (1u << 31), 1},
          {WM_CHAR, 'a'},
          {WM_KEYUP, 'A', k_previous_bit | (1u << 31), k_previous_bit | (1u << 31)}}},
        {"shifted letter",
         [](ScriptedInput& in) {
             // The virtual key stays 'A' with or without Shift; only the character changes from
             // 'a' to 'A'.
             in.key_down(key::left_shift);
             in.key(key::a);
             in.key_up(key::left_shift);
         },
         {{WM_KEYDOWN, VK_SHIFT},
          {WM_KEYDOWN, 'A'},
          {WM_CHAR, 'A'},
          {WM_KEYUP, 'A'},
          {WM_KEYUP, VK_SHIFT}}},
        {"shifted digit",
         [](ScriptedInput& in) {
             in.key_down(key::right_shift);
             in.key(key::digit_1);
             in.key_up(key::right_shift);
         },
         {{WM_KEYDOWN, VK_SHIFT},
          {WM_KEYDOWN, '1'},
          {WM_CHAR, '!'},
          {WM_KEYUP, '1'},
          {WM_KEYUP, VK_SHIFT}}},
        {"control characters",
         [](ScriptedInput& in) {
             // Ctrl with a letter gives the letter's code minus 64: 'C' is 67, so 3, and 'Z' is
             // 90, so 26.
             in.key_down(key::left_ctrl);
             for (int k : {key::c, key::v, key::x, key::z})
                 in.key(k);
             in.key_up(key::left_ctrl);
         },
         {{WM_KEYDOWN, VK_CONTROL},
          {WM_KEYDOWN, 'C'},
          {WM_CHAR, 3},
          {WM_KEYUP, 'C'},
          {WM_KEYDOWN, 'V'},
          {WM_CHAR, 22},
          {WM_KEYUP, 'V'},
          {WM_KEYDOWN, 'X'},
          {WM_CHAR, 24},
          {WM_KEYUP, 'X'},
          {WM_KEYDOWN, 'Z'},
          {WM_CHAR, 26},
          {WM_KEYUP, 'Z'},
          {WM_KEYUP, VK_CONTROL}}},
        {"enter escape tab backspace",
         [](ScriptedInput& in) {
             for (int k : {key::enter, key::escape, key::tab, key::backspace})
                 in.key(k);
         },
         {{WM_KEYDOWN, VK_RETURN},
          {WM_CHAR, 13},
          {WM_KEYUP, VK_RETURN},
          {WM_KEYDOWN, VK_ESCAPE},
          {WM_CHAR, 27},
          {WM_KEYUP, VK_ESCAPE},
          {WM_KEYDOWN, VK_TAB},
          {WM_CHAR, 9},
          {WM_KEYUP, VK_TAB},
          {WM_KEYDOWN, VK_BACK},
          {WM_CHAR, 8},
          {WM_KEYUP, VK_BACK}}},
        {"alt and a key",
         [](ScriptedInput& in) {
             // Alt turns the key messages into their WM_SYS forms. The Alt bit is set on Alt's own
             // key-down but clear on its key-up, because by then Alt is no longer held.
             in.key_down(key::left_alt);
             in.key(key::a);
             in.key_up(key::left_alt);
         },
         {{WM_SYSKEYDOWN, VK_MENU, k_alt_bit, k_alt_bit},
          {WM_SYSKEYDOWN, 'A', k_alt_bit, k_alt_bit},
          {WM_SYSCHAR, 'a'},
          {WM_SYSKEYUP, 'A'},
          {WM_SYSKEYUP, VK_MENU, k_alt_bit, 0}}},
        {"F10 is a system key",
         [](ScriptedInput& in) { in.key(key::f10); },
         {{WM_SYSKEYDOWN, VK_F10, k_alt_bit, 0}, {WM_SYSKEYUP, VK_F10}}},
        {"right keys give the generic codes",
         [](ScriptedInput& in) {
             // Right Ctrl and right Alt differ from the left keys by the extended bit. Right Shift
             // does not have that bit and is told apart by scan code alone. The Ctrl row also
             // checks scan code 29 in bits 16 to 23.
             in.key(key::right_ctrl);
             in.key(key::right_shift);
             in.key(key::right_alt);
         },
         {{WM_KEYDOWN, VK_CONTROL, k_extended_bit | 0xFF0000, k_extended_bit | (29u << 16)},
          {WM_KEYUP, VK_CONTROL},
          {WM_KEYDOWN, VK_SHIFT, k_extended_bit, 0},
          {WM_KEYUP, VK_SHIFT},
          {WM_SYSKEYDOWN, VK_MENU, k_extended_bit, k_extended_bit},
          {WM_SYSKEYUP, VK_MENU}}},
        {"held key repeats",
         [](ScriptedInput& in) {
             // A second key-down with no release between is an auto-repeat. It has the
             // previous-state bit set, and its WM_CHAR carries the same bit.
             in.key_down(key::a);
             in.key_down(key::a);
             in.key_up(key::a);
         },
         {{WM_KEYDOWN, 'A', k_previous_bit, 0},
          {WM_CHAR, 'a', k_previous_bit, 0},
          {WM_KEYDOWN, 'A', k_previous_bit, k_previous_bit},
          {WM_CHAR, 'a', k_previous_bit, k_previous_bit},
          {WM_KEYUP, 'A'}}},
        {"ctrl alt and a key are no system keys",
         [](ScriptedInput& in) {
             // With Ctrl held too, the messages stay plain WM_KEYDOWN and WM_KEYUP, though the Alt
             // bit is still set on D. No character is expected for the combination.
             in.key_down(key::left_ctrl);
             in.key_down(key::left_alt);
             in.key(key::d);
             in.key_up(key::left_alt);
             in.key_up(key::left_ctrl);
         },
         {{WM_KEYDOWN, VK_CONTROL},
          {WM_KEYDOWN, VK_MENU},
          {WM_KEYDOWN, 'D', k_alt_bit, k_alt_bit},
          {WM_KEYUP, 'D'},
          {WM_KEYUP, VK_MENU},
          {WM_KEYUP, VK_CONTROL}}},
        {"alt F4 closes",
         [](ScriptedInput& in) {
             // The close messages come out of DefWindowProcW while F4's key-down is being
             // dispatched, so they precede both releases.
             in.key_down(key::left_alt);
             in.key(key::f4);
             in.key_up(key::left_alt);
         },
         {{WM_SYSKEYDOWN, VK_MENU},
          {WM_SYSKEYDOWN, VK_F4},
          {WM_SYSCOMMAND, SC_CLOSE},
          {WM_CLOSE, 0},
          {WM_SYSKEYUP, VK_F4},
          {WM_SYSKEYUP, VK_MENU}}},
        {"window closed",
         [](ScriptedInput& in) { in.close(); },
         {{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}},
        {"double click",
         [](ScriptedInput& in) {
             // The second click comes 499 ms after the first and 2 pixels off on each axis, so it
             // is a double click. The third is only 101 ms later but starts a new pair, since a
             // double click uses up the click before it.
             in.click(0, 10, 10, 1000);
             in.click(0, 12, 8, 1499);
             in.click(0, 12, 8, 1600);
         },
         {{WM_LBUTTONDOWN, MK_LBUTTON, 0xFFFFFFFF, 10 | (10 << 16)},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDBLCLK, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0}}},
        {"clicks too slow, too far or with another button",
         [](ScriptedInput& in) {
             // Each click misses by one condition: 500 ms is just too late, 3 pixels is just too
             // far, and the last one is in time and in place but uses the other button.
             in.click(0, 10, 10, 1000);
             in.click(0, 10, 10, 1500);
             in.click(0, 13, 10, 1600);
             in.click(1, 13, 10, 1700);
         },
         {{WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_RBUTTONDOWN, MK_RBUTTON},
          {WM_RBUTTONUP, 0}}},
        {"wheel in multiples of 120",
         [](ScriptedInput& in) {
             // The high word of wParam holds steps times 120, so 1 gives 120 and -2 gives -240.
             // The position is packed with x in the low word and y in the high word.
             in.wheel(1, 5, 6);
             in.wheel(-2, 5, 6);
         },
         {{WM_MOUSEWHEEL, WPARAM{120} << 16, 0xFFFFFFFF, 5 | (6 << 16)},
          {WM_MOUSEWHEEL, k_wheel_down_two}}},
        {"focus lost",
         [](ScriptedInput& in) { in.focus(false); },
         {{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS, 0}}},
    };
    ScriptedInput input(m_window);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows share one window, so each starts from a fresh input state; otherwise its result
        // could depend on the row before.
        input::reset_input_state();
        g_seen_input.clear();
        // Brings back activation and focus, which the previous row may have taken away. These
        // calls can send messages straight to the window procedure, hence the second clear.
        SetActiveWindow(m_window);
        SetFocus(m_window);
        g_seen_input.clear();
        row.script(input);
        pump();
        // Must be an ASSERT, as the loop below indexes row.messages by the position in the seen
        // list.
        ASSERT_EQ(g_seen_input.size(), row.messages.size());
        for (std::size_t i = 0; i < g_seen_input.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected& want = row.messages[i];
            EXPECT_EQ(g_seen_input[i].message, want.message);
            EXPECT_EQ(g_seen_input[i].wparam, want.wparam);
            // The cast keeps the low 32 bits, so sign extension from bit 31 of a key-up can't
            // disturb the comparison.
            EXPECT_EQ(static_cast<DWORD>(g_seen_input[i].lparam) & want.lparam_mask,
                      want.lparam_bits);
        }
    }
}

TEST_F(WindowFixture, TimersCoalesceAndMessagesArriveInOrder) {
    UINT notify = RegisterWindowMessageA("Notify");
    // Registered messages are numbered from 0xC000 up. Names are matched without regard to case,
    // so the second spelling gives the same number.
    EXPECT_GE(notify, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("NOTIFY"), notify);
    EXPECT_NE(RegisterWindowMessageA("Other"), notify);

    ASSERT_EQ(SetTimer(m_window, 100, 50, nullptr), 100u);
    // A long stall gives one timer message, not one per period.
    headless::advance_virtual_time_ms(400);
    // Eight periods of 50 ms have passed by now, yet the posted message still comes out first:
    // WM_TIMER is produced only when no posted message is waiting.
    PostMessageW(m_window, WM_KEYUP, 'Q', 0);
    pump();
    ASSERT_EQ(g_seen_input.size(), 2u);
    EXPECT_EQ(g_seen_input[0].message, static_cast<UINT>(WM_KEYUP)); // posted before the timer
    EXPECT_EQ(g_seen_input[1].message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(g_seen_input[1].wparam, 100u);
    g_seen_input.clear();
    // Empty looks move headless time a millisecond each: the next period is 50 of them away, and
    // the pump's last look was the first.
    MSG msg;
    int looks = 0;
    // Counts the looks that find nothing: 49 here plus the pump's one make 50 ms. The limit of
    // 1000 ends the loop if the timer never fires.
    while (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && looks < 1000)
        ++looks;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(looks, 49);
    EXPECT_TRUE(KillTimer(m_window, 100));
    EXPECT_FALSE(KillTimer(m_window, 100));

    // A dead window takes no messages.
    HWND gone = CreateWindowExW(0, L"SynthesiserTest", L"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageW(gone, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(gone, WM_USER, 0, 0), 0);
}

TEST_F(WindowFixture, CaptureTakesTheMouseAndLeaveComesOncePerRequest) {
    // A borderless popup at (100, 50), so its client origin is that same point.
    HWND other = CreateWindowExW(0, L"SynthesiserTest", L"other", WS_POPUP, 100, 50, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    ScriptedInput input(m_window);
    SetCapture(other);
    // The point lies outside the 10 by 10 window, so only capture can bring the press there. Its
    // coordinates are relative to the capturing window: 120 - 100 = 20 and 70 - 50 = 20.
    input.button_down(0, 120, 70);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 20);
    EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
    ReleaseCapture();
    // With capture released first, the same point goes to the window under it, which is the
    // fixture's.
    input.button_up(0, 120, 70);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, m_window);
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
    DestroyWindow(other);

    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_window;
    ASSERT_TRUE(TrackMouseEvent(&track));
    input.leave();
    // One TrackMouseEvent request pays for one WM_MOUSELEAVE, so this second leave must produce
    // none.
    input.leave();
    int leaves = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        leaves += msg.message == WM_MOUSELEAVE;
    EXPECT_EQ(leaves, 1);
}

} // namespace
