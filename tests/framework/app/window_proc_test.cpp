// The window procedure on a real window of our window layer, the deferred messages it queues,
// demo recording and playback into the widget manager, and the safe-delete list.
#include "framework/widgets/widget_fixture.h"

#include "framework/services/crash/CrashCatcher.h"

#include "platform/testing/ScriptedInput.h"
#include "platform/win32/input/key_layout.h"
#include "platform/win32/keys.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

#include <gtest/gtest.h>

namespace {

using namespace lumo_test;
namespace key = win::input::key;

// The application behind the test window. It overrides the hooks the window procedure and the demo
// player reach, so a mode switch, a cursor update, a redraw or a played-back input leaves a record
// or a count instead of acting. The tests feed messages in and then compare these records.
class ProcApp : public TestApp {
public:
    // No window is remade here, so the fixture's m_window stays valid. The flag is still stored,
    // because the next Alt+Enter has to see the mode it was left in.
    void switch_screen_mode_keep_3d(bool windowed) override {
        m_switches.push_back(windowed);
        m_windowed = windowed;
    }
    void update_cursor() override { ++m_cursor_updates; }
    void redraw(const win::RECT*) override { ++m_redraws; }
    // Keeps the message with both parameters, so the replay test can check positions and key codes
    // as well as the order.
    void on_demo_input(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override {
        m_demo_messages.push_back({message, wparam, lparam});
    }
    struct DemoMessage {
        win::UINT message;
        win::WPARAM wparam;
        win::LPARAM lparam;
        // Lets EXPECT_EQ compare a whole vector of messages at once.
        bool operator==(const DemoMessage&) const = default;
    };
    std::vector<bool> m_switches;             // the windowed flag of each mode switch
    std::vector<DemoMessage> m_demo_messages; // the played-back input, as window messages
    int m_cursor_updates = 0;
    int m_redraws = 0;
};

// Runs the widget fixture's helpers against a second application that owns a real window. For the
// length of a test m_manager points at that application's manager, not at the one of m_app.
class WindowProcTest : public WidgetTest {
protected:
    // The order matters: the base fixture is emptied, m_manager is moved to the new application,
    // the window is made and tied to it, and start-up messages are drained before the widget is
    // added.
    void SetUp() override {
        WidgetTest::SetUp();
        // The window procedure drives the procedure's application and so its manager.
        m_manager->remove_all_widgets(false, true);
        m_proc_app = std::make_unique<ProcApp>();
        m_manager = m_proc_app->m_widget_manager;
        // Both rectangles are 200 by 200, so a client position equals a manager position until a
        // test sets other rectangles.
        m_manager->set_mouse_rects(Lumo::Rect(0, 0, 200, 200), Lumo::Rect(0, 0, 200, 200));
        m_proc_app->m_wide_window = true;
        win::WNDCLASSEXW window_class;
        window_class.style = win::CS_DBLCLKS;
        window_class.lpfnWndProc = Lumo::LumoAppBase::window_proc;
        window_class.lpszClassName = L"ProcTestWindow";
        win::RegisterClassExW(&window_class);
        m_window = win::CreateWindowExW(0, L"ProcTestWindow", L"", win::WS_POPUP, 0, 0, 200, 200,
                                        nullptr, nullptr, nullptr, nullptr);
        // The window procedure is a plain callback, and the window's user data ties it to this
        // application. The pointer is stored after CreateWindowExW returns, so messages sent
        // during creation arrive before it is there.
        win::SetWindowLongPtrW(m_window, win::GWLP_USERDATA,
                               reinterpret_cast<win::LONG_PTR>(m_proc_app.get()));
        m_proc_app->m_hwnd = m_window;
        // Taking the focus produces messages of its own. They are pumped and the deferred list is
        // cleared, so that queued() starts empty in each test.
        win::SetFocus(m_window);
        win::input::reset_input_state();
        pump();
        m_proc_app->m_deferred_messages.clear();
        add("w", 0, 0, 200, 200);
        // Drops the events that adding the widget caused, so a test sees only its own.
        take();
    }
    // The window is destroyed while the application its user data points to is still alive, and
    // before its class is unregistered, which fails while a window of the class exists. m_manager
    // then goes back to m_app's manager, because the base TearDown must not meet a pointer into
    // the application just deleted.
    void TearDown() override {
        win::ReleaseCapture();
        win::DestroyWindow(m_window);
        win::UnregisterClassW(L"ProcTestWindow", nullptr);
        pump();
        m_manager->remove_all_widgets(false, true);
        m_proc_app.reset();
        m_manager = m_app->m_widget_manager;
        WidgetTest::TearDown();
    }
    // Empties the thread's queue for all its windows. TranslateMessage is what turns key presses
    // into character messages, which come back through the same loop.
    static void pump() {
        win::MSG msg;
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
    }
    // Pumps and hands the deferred messages on, as one message phase of the loop.
    void phase() {
        pump();
        // Repeats until the call returns false, so that messages queued while handling an earlier
        // one are handled too.
        while (m_proc_app->process_deferred_messages(false)) {
        }
    }
    // SendMessageW calls the window procedure directly, past the message queue, so the deferred
    // list is already up to date on return and no pump is needed.
    win::LRESULT send(win::UINT message, win::WPARAM wparam = 0, win::LPARAM lparam = 0) {
        return win::SendMessageW(m_window, message, wparam, lparam);
    }
    // Gives the message numbers in queue order and leaves the parameters out.
    std::vector<win::UINT> queued() const {
        std::vector<win::UINT> out;
        for (const auto& deferred : m_proc_app->m_deferred_messages)
            out.push_back(deferred.message);
        return out;
    }

    std::unique_ptr<ProcApp> m_proc_app;
    win::HWND m_window = nullptr;
};

TEST_F(WindowProcTest, DeferralKeepsOneTimerOneDisplayNoticeAndNothingAfterAClose) {
    using win::UINT;
    // Each row pairs what is sent with what stays queued. A timer straight after a queued timer is
    // dropped, but one after a key is kept. A display notice is dropped even with a key in
    // between, and a colour change and a display change count as the same notice. After a close
    // nothing more is queued.
    struct Row {
        std::vector<UINT> sent;
        std::vector<UINT> queued;
    } rows[] = {
        {{win::WM_TIMER, win::WM_TIMER, win::WM_KEYUP, win::WM_TIMER, win::WM_TIMER},
         {win::WM_TIMER, win::WM_KEYUP, win::WM_TIMER}},
        {{win::WM_SYSCOLORCHANGE, win::WM_DISPLAYCHANGE, win::WM_KEYUP, win::WM_SYSCOLORCHANGE},
         {win::WM_SYSCOLORCHANGE, win::WM_KEYUP}},
        {{win::WM_KEYUP, win::WM_CLOSE, win::WM_KEYUP, win::WM_TIMER, win::WM_CLOSE},
         {win::WM_KEYUP, win::WM_CLOSE}},
        // Size changes are queued after the client rectangle is kept.
        {{win::WM_SIZE, win::WM_MOVE, win::WM_ERASEBKGND, win::WM_MOUSEMOVE},
         {win::WM_SIZE, win::WM_MOVE, win::WM_MOUSEMOVE}},
    };
    for (const Row& row : rows) {
        // Without this a close left by one row would keep the next row's messages out.
        m_proc_app->m_deferred_messages.clear();
        for (UINT message : row.sent)
            send(message);
        EXPECT_EQ(queued(), row.queued);
    }
    m_proc_app->m_deferred_messages.clear();
}

TEST_F(WindowProcTest, AltF4ClosesOtherAltKeysOpenNoMenu) {
    win::testing::ScriptedInput input(m_window);
    input.key_down(key::left_alt);
    // Alt with another key comes first, to show that Alt alone is not what queues the close.
    input.key(key::a);
    pump();
    std::vector<win::UINT> before = queued();
    EXPECT_EQ(std::find(before.begin(), before.end(), win::WM_CLOSE), before.end());
    input.key(key::f4);
    input.key_up(key::left_alt);
    pump();
    std::vector<win::UINT> seen = queued();
    EXPECT_NE(std::find(seen.begin(), seen.end(), win::WM_CLOSE), seen.end());
    EXPECT_TRUE(win::IsWindow(m_window)); // the deferred close ends the program instead
    // Bit 29 of lparam is the context code, which says that Alt was held during the press.
    EXPECT_EQ(send(win::WM_SYSKEYDOWN, 'X', 1 << 29), 0);
    // Queuing the close changes nothing yet. Handling it here is what sets the two flags checked
    // below.
    while (m_proc_app->process_deferred_messages(false)) {
    }
    EXPECT_TRUE(m_proc_app->m_shutdown);
    EXPECT_TRUE(m_proc_app->m_closed_by_window);
}

TEST_F(WindowProcTest, AltEnterSwitchesTheModeUnlessForcedAndCtrlAltDTogglesDebugKeys) {
    win::testing::ScriptedInput input(m_window);
    // Alt is up again before the phase runs, so the switch has to come from the key messages
    // themselves and not from the state of Alt afterwards.
    auto alt_enter = [&] {
        input.key_down(key::left_alt);
        input.key(key::enter);
        input.key_up(key::left_alt);
        phase();
    };
    alt_enter();
    EXPECT_EQ(m_proc_app->m_switches, std::vector<bool>{false});
    // With the flag on, the same keys must leave the list at its single entry.
    m_proc_app->m_force_windowed = true;
    alt_enter();
    EXPECT_EQ(m_proc_app->m_switches, std::vector<bool>{false});
    take();

    input.key_down(key::left_ctrl);
    input.key_down(key::left_alt);
    input.key(key::d);
    phase();
    EXPECT_TRUE(m_proc_app->m_debug_keys_enabled);
    // Ctrl and Alt are still down, so a second D alone is enough to turn the debug keys off again.
    input.key(key::d);
    phase();
    EXPECT_FALSE(m_proc_app->m_debug_keys_enabled);
    input.key_up(key::left_alt);
    input.key_up(key::left_ctrl);
    phase();
}

TEST_F(WindowProcTest, PowerOffAndScreenSaverWaitForLoading) {
    // A refusal means an answer of 0 and no shutdown begun.
    auto refused = [&](win::WPARAM command) {
        return send(win::WM_SYSCOMMAND, command, 0) == 0 && !m_proc_app->m_shutdown;
    };
    // The default handling answers 0 as well; what counts is that nothing else happens and the
    // window stays.
    EXPECT_TRUE(refused(win::SC_MONITORPOWER));
    EXPECT_TRUE(refused(win::SC_SCREENSAVE));
    EXPECT_TRUE(win::IsWindow(m_window));
}

TEST_F(WindowProcTest, PressesCaptureUntilTheLastButtonIsUpAndTheFirstMoveEnters) {
    win::testing::ScriptedInput input(m_window);
    input.move(10, 10);
    phase();
    EXPECT_TRUE(m_proc_app->m_mouse_in);
    // A move into the window updates the cursor once, along with setting m_mouse_in.
    EXPECT_EQ(m_proc_app->m_cursor_updates, 1);
    input.button_down(0, 10, 10);
    phase();
    EXPECT_EQ(win::GetCapture(), m_window);
    input.button_down(1, 10, 10);
    phase();
    // Button 1 is still down, so releasing button 0 must leave the capture in place. Only the
    // release of button 1, the last one held, gives it up.
    input.button_up(0, 10, 10);
    phase();
    EXPECT_EQ(win::GetCapture(), m_window);
    input.button_up(1, 10, 10);
    phase();
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST_F(WindowProcTest, RecordedInputReplaysAtItsUpdateCountsAndRealInputIsIgnored) {
    // The window's client is twice the manager's size: the recording keeps manager positions.
    m_manager->set_mouse_rects(Lumo::Rect(0, 0, 200, 200), Lumo::Rect(0, 0, 400, 400));
    // Key events go to the focused widget, so "w" needs the focus to log the keys, both while
    // recording and in the replay.
    m_manager->set_focus(m_widgets.front().get());
    take();
    m_proc_app->m_recording_demo = true;
    send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(100, 120));
    send(win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(100, 120));
    send(win::WM_LBUTTONUP, 0, win::MAKELPARAM(100, 120));
    while (m_proc_app->process_deferred_messages(false)) {
    }
    // The mouse messages are handled before the count moves, so they belong to the starting count
    // and the keys to count 3. The replay has to keep that gap.
    m_proc_app->m_update_count = 3;
    send(win::WM_KEYDOWN, 'A');
    send(win::WM_CHAR, 'a');
    send(win::WM_KEYUP, 'A');
    while (m_proc_app->process_deferred_messages(false)) {
    }
    take();
    m_proc_app->m_recording_demo = false;

    m_proc_app->m_playing_demo = true;
    // The same application has just recorded, so the buffer is rewound and the update, header and
    // last-position fields are reset together before anything is read.
    m_proc_app->m_demo_buffer.seek_front();
    m_proc_app->m_demo_record_update = 0;
    m_proc_app->m_demo_need_header = true;
    m_proc_app->m_demo_last_x = 0;
    m_proc_app->m_demo_last_y = 0;
    // The recorded move left the mouse over the widget. Taking it out lets the replayed move
    // produce "w enter" again.
    m_manager->mouse_exit(300, 300);
    take();
    std::vector<Events> by_update;
    for (int update = 0; update < 5; ++update) {
        m_proc_app->m_update_count = update;
        // Real input during playback reaches nobody.
        send(win::WM_KEYDOWN, 'Q');
        send(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(5, 5));
        while (m_proc_app->process_deferred_messages(false)) {
        }
        // Runs after the real input has been drained, so whatever lands in this update's events
        // comes from the recording.
        m_proc_app->process_demo();
        by_update.push_back(take());
    }
    // Client 100,120 in a 400 by 400 area maps to 50,60 in the manager's 200 by 200.
    EXPECT_EQ(by_update[0],
              (Events{"w enter", "w move 50,60", "w press 50,60 b0 n1", "w release 50,60 b0 n1"}));
    EXPECT_TRUE(by_update[1].empty());
    EXPECT_TRUE(by_update[2].empty());
    EXPECT_EQ(by_update[3], (Events{"w down 65", "w char 97", "w up 65"}));
    EXPECT_TRUE(by_update[4].empty());
    // The layers above hear the same input as the window's messages, at client positions.
    using Message = ProcApp::DemoMessage;
    const win::LPARAM at = win::MAKELPARAM(100, 120);
    // The positions are scaled back up, 50 to 100 and 60 to 120. The button press was sent with
    // MK_LBUTTON but is expected with wparam 0, so the replay does not bring back the key flags.
    EXPECT_EQ(m_proc_app->m_demo_messages, (std::vector<Message>{{win::WM_MOUSEMOVE, 0, at},
                                                                 {win::WM_LBUTTONDOWN, 0, at},
                                                                 {win::WM_LBUTTONUP, 0, at},
                                                                 {win::WM_KEYDOWN, 'A', 0},
                                                                 {win::WM_CHAR, 'a', 0},
                                                                 {win::WM_KEYUP, 'A', 0}}));
    m_proc_app->m_playing_demo = false;
}

TEST_F(WindowProcTest, SafeDeletesWaitUntilTheLoopIsBackAtTheirDepth) {
    // Counts destructions, so the test can tell a deletion without touching the deleted widget.
    struct Counted : Lumo::Widget {
        explicit Counted(int* deleted) : m_deleted(deleted) {}
        ~Counted() override { ++*m_deleted; }
        int* m_deleted;
    };
    int deleted = 0;
    m_proc_app->m_update_app_depth = 1;
    // Asked for at depth 1. Processing at depth 2 must leave the widget alone, since the outer
    // loop may still be using it, and processing at depth 1 deletes it.
    m_proc_app->safe_delete(new Counted(&deleted));
    m_proc_app->m_update_app_depth = 2; // a nested loop
    m_proc_app->process_safe_deletes();
    EXPECT_EQ(deleted, 0);
    m_proc_app->m_update_app_depth = 1;
    m_proc_app->process_safe_deletes();
    EXPECT_EQ(deleted, 1);
    m_proc_app->m_update_app_depth = 0;
}

} // namespace

namespace {

TEST_F(WindowProcTest, WhileTheCatcherReportsNoPaintActivationTimerOrMouseReachesTheApplication) {
    Lumo::CrashCatcherState& catcher = Lumo::crash_state();
    // The pass with reporting off comes first and shows that the same messages do have an effect.
    // Otherwise the zeros of the second pass would prove nothing.
    for (bool reporting : {false, true}) {
        SCOPED_TRACE(reporting);
        catcher.reporting = reporting;
        // The state is set anew in each pass, because the first one changes it: the mouse enters,
        // the pending address is handed on and the timer tick is stored.
        m_proc_app->m_initialized = true;
        m_proc_app->m_loop_running = true;
        m_proc_app->m_redraws = 0;
        m_proc_app->m_mouse_in = false;
        m_proc_app->m_url_open_pending = true;
        m_proc_app->m_pending_url = "http://x";
        // Zero marks that no timer was handled, so any other value afterwards shows that one was.
        m_proc_app->m_last_timer_tick = 0;
        send(win::WM_PAINT);
        win::testing::ScriptedInput(m_window).move(20, 20);
        phase();
        EXPECT_EQ(m_proc_app->m_mouse_in, !reporting);
        send(win::WM_ACTIVATEAPP, 0);
        phase();
        send(win::WM_TIMER, 1);
        phase();
        EXPECT_EQ(m_proc_app->m_redraws, reporting ? 0 : 1);
        EXPECT_EQ(m_proc_app->m_url_open_pending, reporting); // the activation hands it on
        EXPECT_EQ(m_proc_app->m_last_timer_tick != 0, !reporting);
    }
    // The catcher's state lies outside the fixture, so leaving it on would silence the window in
    // later tests.
    catcher.reporting = false;
    m_proc_app->m_loop_running = false;
    m_proc_app->m_url_open_pending = false;
}

} // namespace
