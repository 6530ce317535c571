/*
 * Drives the crash, submit and progress windows and checks what they show and send. A test queues
 * its steps in a ControlScript and then calls show, which returns once the script has ended the
 * window, so a step has to copy what is on screen while the window is open. The windows work on
 * process-wide state, namely crash_state, crash_report_host and crash_report_transfer, which the
 * fixture resets before and after a test. Sending runs against a LoopbackServer, whose recorded
 * request is compared with crash_submission_request; the layout of that request is pinned in a
 * test without windows.
 */
#include "framework/app/app_fixture.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/crash/CrashWindows.h"
#include "framework/services/net/HTTPTransfer.h"
#include "framework/services/net/loopback_server.h"
#include "platform/sys/clock.h"
#include "platform/testing/ControlScript.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_object.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using lumo_test::LoopbackServer;
using lumo_test::Reply;

class ReportApp : public Lumo::LumoAppBase {
public:
    // The fields go in as zeta, alpha; the map sorts them by key, so the request carries alpha
    // first.
    void add_crash_report_fields(std::map<std::string, std::string>& fields) override {
        fields["zeta"] = "z";
        fields["alpha"] = "a";
    }
};

// A copy of a control's state, so that it can still be examined after show has returned and the
// window is gone.
struct Control {
    std::wstring class_name;
    std::wstring text;
    win::RECT rect;
    bool enabled = false;
};

// The children of the visible top-level window of a class, in creation order.
std::vector<Control> controls_of_(const wchar_t* class_name) {
    std::vector<Control> out;
    // The records are read through pointers, so the lock is held until the last one has been
    // copied.
    std::lock_guard<std::recursive_mutex> guard(win::detail::windows_lock());
    for (win::HWND window : win::detail::all_windows()) {
        const win::WindowRecord& record = *win::detail::live_window(window);
        const win::WindowRecord* parent = win::detail::live_window(record.parent);
        if (parent && parent->class_name == class_name && parent->visible)
            out.push_back(Control{record.class_name, record.title, record.client, record.enabled});
    }
    return out;
}

std::vector<Control> buttons_of_(const wchar_t* class_name) {
    std::vector<Control> out;
    for (const Control& control : controls_of_(class_name))
        if (control.class_name == L"BUTTON")
            out.push_back(control);
    return out;
}

class CrashWindowsTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The state outlives a test, so leftovers of the previous one, such as user text or an
        // attachment, could end up in the next report.
        Lumo::CrashCatcherState& state = Lumo::crash_state();
        state.app = nullptr;
        state.submit_allowed = true;
        state.has_attachment = false;
        state.attachment.clear();
        state.user_text.clear();
        Lumo::crash_report_host.clear();
        Lumo::crash_report_transfer().reset();
    }
    void TearDown() override {
        Lumo::crash_report_host.clear();
        Lumo::crash_report_transfer().reset();
        // The pointer may still name an app that was local to the test and no longer exists.
        Lumo::crash_state().app = nullptr;
        AppTest::TearDown();
    }
    // Runs the crash window until the script's last step ends it.
    static void show(win::testing::ControlScript&) {
        // The script is not touched here; as a parameter it makes the caller have one, with its
        // steps queued before the window opens.
        Lumo::crash_show_window("Exception at 0001:0000023A", "Exception: Access Violation\r\n");
    }
};

TEST(CrashButtonRow, OneButtonSpansTheRowTwoShareIt) {
    // The row runs from 8 to 392. Two buttons split its 384 units less a gap of 8, giving 188
    // each, so the second starts at 8 + 188 + 8 = 204.
    auto one = Lumo::crash_button_row(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 8);
    EXPECT_EQ(one[0].y, 268);
    EXPECT_EQ(one[0].width, 384);
    EXPECT_EQ(one[0].height, 24);
    auto two = Lumo::crash_button_row(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].x, 8);
    EXPECT_EQ(two[1].x, 204);
    EXPECT_EQ(two[0].width, 188);
    EXPECT_EQ(two[1].width, 188);
}

TEST(CrashSubmission, TheRequestIsAFormPostInItsFixedOrder) {
    Lumo::CrashSubmission s;
    // Given as b, a, the extra fields come out as a, b and stand ahead of the fixed fields.
    s.extra_fields = {{"b", "2"}, {"a", "1"}};
    s.product = "Game";
    s.version = "1.0";
    s.user_text = "it broke";
    s.error_title = "Exception at 0001:00000010";
    s.error_text = "report";
    s.has_attachment = true;
    // The length is passed because a plain literal would end at the zero byte, which has to
    // survive into the body.
    s.attachment_bytes = std::string("D\0M", 3);
    s.host = "reports.example:8080";
    const std::string b = "---------------------------7d3e1f30eec";
    // A part opens with two dashes and the boundary; the closing delimiter has two more dashes
    // behind it. Content-Length below counts this whole body, the final line break included.
    const std::string body =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nGame\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at "
        "0001:00000010\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nreport\r\n" +
        "--" + b +
        "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"lumo.dmo\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string("D\0M", 3) + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(Lumo::crash_submission_request(s),
              "POST /error_report.php HTTP/1.1\r\n"
              "Content-Type: multipart/form-data; boundary=" +
                  b +
                  "\r\n"
                  "User-Agent: Mozilla/4.0 (compatible; lumo)\r\n"
                  "Host: reports.example:8080\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) +
                  "\r\n"
                  "Connection: close\r\n"
                  "\r\n" +
                  body);
    // Text holding the boundary cannot end a part: the boundary grows past it.
    s.user_text = "--" + b + "--\r\n";
    // One x is enough, as the text has dashes after the boundary and so does not contain the
    // longer one.
    EXPECT_EQ(Lumo::crash_form_boundary(s), b + "x");
}

TEST_F(CrashWindowsTest, WithoutAHostOnlyCloseNowIsOfferedAcrossTheRow) {
    win::testing::ControlScript script;
    std::vector<Control> buttons;
    std::vector<Control> all;
    // This step has to be queued before Close Now, which ends the window it looks at.
    script.run([&] {
        buttons = buttons_of_(L"SEHWindow");
        all = controls_of_(L"SEHWindow");
        win::HWND window = win::FindWindowW(L"SEHWindow", nullptr);
        EXPECT_EQ(win::window_text(window), L"Fatal Error!");
        win::WindowImage image = win::paint_window(window);
        auto png = ImageLib::Image::create(image.width, image.height);
        // Colour sits in the low 24 bits, as dark_in reads it; the top byte is set to 0xFF so that
        // the picture is opaque.
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            png->m_bits[i] = image.pixels[i] | 0xFF000000u;
        std::filesystem::create_directories(LUMO_PICTURES_DIR);
        EXPECT_TRUE(
            ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/crash_window.png", *png));
        // Dark text where the heading, the report's first line and the button's caption stand,
        // and none in the report's empty rest.
        auto dark_in = [&](int x0, int y0, int width, int height) {
            int count = 0;
            for (int y = y0; y < y0 + height; ++y)
                for (int x = x0; x < x0 + width; ++x) {
                    const std::uint32_t p =
                        image.pixels[static_cast<std::size_t>(y * image.width + x)];
                    // Counts a pixel if red, green and blue are each below 0x60, so 0x5F5F5F
                    // counts and 0x605F5F does not.
                    count += (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
                }
            return count;
        };
        // The areas below reach x 371 and y 287, so a smaller image would be read outside its
        // bounds. A failed assertion leaves the step before that happens.
        ASSERT_GE(image.width, 400);
        ASSERT_GE(image.height, 300);
        EXPECT_GT(dark_in(8, 6, 240, 18), 200);
        EXPECT_GT(dark_in(10, 94, 200, 16), 100);
        // This area lies inside the report's box, which spans 92 to 260, and below its single line
        // of text.
        EXPECT_EQ(dark_in(12, 120, 360, 130), 0);
        EXPECT_GT(dark_in(150, 270, 100, 18), 100);
    });
    script.press(L"Close Now");
    show(script);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].text, L"Close Now");
    EXPECT_EQ(buttons[0].rect.left, 8);
    EXPECT_EQ(buttons[0].rect.right - buttons[0].rect.left, 384);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text, L"An unexpected error has occured!");
    EXPECT_EQ(all[1].text, L"Exception: Access Violation\r\n");
    EXPECT_EQ(all[1].rect.top, 92);
    EXPECT_EQ(all[1].rect.bottom - all[1].rect.top, 168);
    EXPECT_EQ(win::FindWindowW(L"SEHWindow", nullptr), nullptr); // destroyed after the loop
    EXPECT_TRUE(Lumo::crash_state().done);
    EXPECT_EQ(Lumo::crash_state().error_title, "Exception at 0001:0000023A");
}

TEST_F(CrashWindowsTest, WithAHostTwoButtonsShareTheRowAndNeedTheApplication) {
    Lumo::crash_report_host = "127.0.0.1:9";
    for (bool with_app : {false, true}) {
        SCOPED_TRACE(with_app);
        // The app lives for one round; in the round without it Send Report is shown but disabled.
        std::unique_ptr<ReportApp> app = with_app ? std::make_unique<ReportApp>() : nullptr;
        Lumo::crash_state().app = app.get();
        win::testing::ControlScript script;
        std::vector<Control> buttons;
        script.run([&] { buttons = buttons_of_(L"SEHWindow"); });
        script.press(L"Close Now");
        show(script);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].text, L"Send Report");
        EXPECT_EQ(buttons[0].enabled, with_app);
        EXPECT_EQ(buttons[1].text, L"Close Now");
        EXPECT_TRUE(buttons[1].enabled);
        EXPECT_EQ(buttons[0].rect.left, 8);
        EXPECT_EQ(buttons[1].rect.left, 204);
        EXPECT_EQ(buttons[0].rect.right - buttons[0].rect.left, 188);
        EXPECT_EQ(buttons[1].rect.right - buttons[1].rect.left, 188);
    }
}

TEST_F(CrashWindowsTest, SendingPostsTheReportWithTheUserTextCutAndTheDemo) {
    LoopbackServer server({Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}}});
    Lumo::crash_report_host = "127.0.0.1:" + std::to_string(server.port());
    ReportApp app;
    app.m_product_name = "Game";
    app.m_product_version = "1.2";
    // The attachment name below has no folder and is found in the sandbox's current folder.
    m_sandbox->write_file(m_sandbox->path("current/demo.dmo"), std::string("DM\0\1", 4));
    Lumo::CrashCatcherState& state = Lumo::crash_state();
    state.has_attachment = true;
    state.attachment = "demo.dmo";
    win::testing::ControlScript script;
    std::vector<Control> submit;
    script.press(L"Send Report");
    // Send Report opens the submit window, so its controls can be read from this step on. The text
    // goes to the focused control, which has to be the edit box for the report to carry it.
    script.run([&] {
        submit = controls_of_(L"SubmitInfoWindow");
        win::SetWindowTextA(win::GetFocus(), std::string(9000, 'u').c_str());
    });
    script.type(L"!");
    script.press(L"Continue");
    show(script);
    ASSERT_EQ(submit.size(), 4u);
    EXPECT_EQ(submit[0].text,
              L"Please help out by providing as much information as you can about this crash.");
    EXPECT_EQ(submit[2].text, L"Continue");
    EXPECT_EQ(submit[3].text, L"Abort");
    EXPECT_EQ(submit[3].rect.left, 204);
    // Of the 9000 characters 8191 are kept, and the exclamation mark typed after them does not
    // appear.
    EXPECT_EQ(state.user_text, std::string(8191, 'u'));
    ASSERT_EQ(server.requests().size(), 1u);
    // Building the expected request with the tested program's own function leaves its layout to
    // the CrashSubmission test; what counts here is which values were gathered, the fields from
    // ReportApp included.
    Lumo::CrashSubmission expected;
    expected.extra_fields = {{"alpha", "a"}, {"zeta", "z"}};
    expected.product = "Game";
    expected.version = "1.2";
    expected.user_text = std::string(8191, 'u');
    expected.error_title = "Exception at 0001:0000023A";
    expected.error_text = "Exception: Access Violation\r\n";
    expected.has_attachment = true;
    expected.attachment_bytes = std::string("DM\0\1", 4);
    expected.host = Lumo::crash_report_host;
    EXPECT_EQ(server.requests()[0], Lumo::crash_submission_request(expected));
    EXPECT_EQ(Lumo::crash_report_transfer().get_result(), Lumo::HTTPTransfer::k_done);
}

TEST_F(CrashWindowsTest, AFailedTransferAsksToRetryAndRetryOrCancelDecides) {
    for (int answer : {win::IDRETRY, win::IDCANCEL}) {
        SCOPED_TRACE(answer);
        // The first request fails and a second would succeed, so Retry leads to two requests and
        // one box, Cancel to one of each.
        LoopbackServer server({Reply{{"HTTP/1.1 500 Broken\r\n\r\n"}},
                               Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}}});
        Lumo::crash_report_host = "127.0.0.1:" + std::to_string(server.port());
        ReportApp app;
        Lumo::crash_report_transfer().reset(); // idle, as at the start of a process
        m_box_script->clear();
        m_box_script->answer(answer);
        win::testing::ControlScript script;
        script.press(L"Send Report");
        script.press(L"Continue");
        show(script);
        std::vector<win::MessageBoxRequest> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Failed to connect to server.");
        EXPECT_EQ(shown[0].caption, "Connection Failed");
        EXPECT_EQ(shown[0].type & win::MB_TYPEMASK, win::MB_RETRYCANCEL);
        EXPECT_EQ(server.requests().size(), answer == win::IDRETRY ? 2u : 1u);
    }
}

TEST_F(CrashWindowsTest, TheProgressTextCountsDotsBySecondsModuloTen) {
    Lumo::crash_show_progress_window();
    win::HWND window = win::FindWindowW(L"SEHProgressWindow", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win::window_text(window), L"Submitting Report");
    auto status = [] { return controls_of_(L"SEHProgressWindow").at(0).text; };
    EXPECT_EQ(status(), L"Please Wait");
    win::DWORD opened = win::GetTickCount();
    auto run_until = [&](win::DWORD ms) {
        win::MSG msg;
        // A window handles its posted messages when they are dispatched, so waiting has to pump
        // the queue for the text to move on. The unsigned difference of ticks stays right when the
        // counter wraps.
        while (win::GetTickCount() - opened < ms)
            while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE))
                win::DispatchMessageW(&msg);
    };
    // The 50 ms past the full second leave time for the update. The dots are the seconds modulo
    // 10: three at 3 s, none at 10 s, and three again for 13.
    run_until(3050);
    EXPECT_EQ(status(), L"Please Wait . . .");
    run_until(10050);
    EXPECT_EQ(status(), L"Please Wait");
    EXPECT_EQ(Lumo::crash_progress_text(13), L"Please Wait . . .");
    // No script closes this window, so the test has to destroy it.
    win::DestroyWindow(window);
}

} // namespace
