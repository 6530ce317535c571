/*
 * Shows the crash report to the user and, if the user agrees, posts it to the report server.
 * crash_show_window() runs the one message loop for three windows: the crash window leads to the
 * submit window, and that one to the progress window. The submission runs on a thread of its own,
 * while the progress window polls the shared transfer for its result. The windows end the loop by
 * setting the catcher state's done flag; after that the threads are joined and the windows and
 * fonts released.
 */
#include "framework/services/crash/CrashWindows.h"

#include "framework/app/LumoAppBase.h"
#include "framework/services/crash/CrashCatcher.h"
#include "framework/services/net/HTTPTransfer.h"
#include "platform/core/process.h"
#include "platform/core/version.h"
#include "platform/gdi/gdi.h"
#include "platform/sys/exceptions.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"
#include "platform/win32/window_geometry.h"

#include <list>
#include <mutex>
#include <thread>

namespace Lumo {

namespace {

// The starting value only: crash_form_boundary() lengthens it when the text to be sent contains
// it.
const char* const k_boundary = "---------------------------7d3e1f30eec";
constexpr int k_user_text_room = 8192; // 8191 characters and the terminator
constexpr win::DWORD k_window_style =
    win::WS_POPUP | win::WS_CLIPCHILDREN | win::WS_DLGFRAME | win::WS_MINIMIZEBOX;
constexpr win::DWORD k_child = win::WS_CHILD | win::WS_VISIBLE;
constexpr win::DWORD k_text_box = k_child | win::ES_MULTILINE | win::ES_READONLY;
constexpr win::DWORD k_button = k_child | win::BS_DEFPUSHBUTTON;
constexpr win::UINT_PTR k_poll_timer = 0;
constexpr win::UINT_PTR k_tick_timer = 1;
// No window procedure here handles this timer. Its messages exist to wake the loop, which extends
// the watchdog for each message it takes.
constexpr win::UINT_PTR k_watchdog_timer = 2; // the crash window's

// Reset as a whole for each crash window. The two button handles belong to the window shown last:
// each step overwrites them, so the window procedures compare a click with the current buttons.
struct CrashWindows {
    bool windows_9x = false;
    win::HFONT normal_font = nullptr; // "Tahoma" 8 point
    win::HFONT bold_font = nullptr;   // "Tahoma" 10 point bold
    win::HFONT title_font = nullptr;  // "Arial" 9 point bold, the crash window's
    win::HFONT report_font = nullptr; // "Courier New" 8 point
    win::HFONT submit_font = nullptr; // "Arial" 9 point bold, the submit window's
    win::HWND crash_window = nullptr;
    win::HWND submit_window = nullptr;
    win::HWND progress_window = nullptr;
    win::HWND send_button = nullptr;  // Send Report, later Continue
    win::HWND close_button = nullptr; // Close Now, later Abort
    win::HWND user_text_box = nullptr;
    win::HWND status_text = nullptr;
    int ticks = 0;
};
CrashWindows g_windows;

// Guards the list below, not the threads in it.
std::mutex g_threads_lock;
std::list<std::thread> g_submission_threads; // joined when the loop ends

// A negative height asks for the character height without the internal leading. At 96 dots per
// inch, 8 points are 8 * 96 / 72, about 11 pixels, hence -11.
win::HFONT make_font_(int height, int weight, const char* face) {
    return win::CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

void delete_font_(win::HFONT& font) {
    if (font)
        win::DeleteObject(font);
    font = nullptr;
}

void register_class_(const wchar_t* name, win::WNDPROC procedure) {
    win::WNDCLASSEXW window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = win::GetModuleHandleA(nullptr);
    window_class.hIcon = win::LoadIconW(nullptr, win::IDI_ERROR);
    window_class.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    window_class.hbrBackground = win::GetSysColorBrush(win::COLOR_BTNFACE);
    window_class.lpszClassName = name;
    // A second crash window in one process finds its class made already.
    win::RegisterClassExW(&window_class);
}

// Width and height are those of the client area, which the child positions rely on. The adjusted
// rectangle grows outwards from 0,0, so its left and top can be negative and the outer size is the
// difference of its edges.
win::HWND make_window_(const wchar_t* class_name, const wchar_t* title, int x, int y, int width,
                       int height) {
    win::RECT rect{0, 0, width, height};
    win::AdjustWindowRectEx(&rect, k_window_style, win::FALSE, 0);
    return win::CreateWindowExW(0, class_name, title, k_window_style, x, y, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr,
                                win::GetModuleHandleA(nullptr), nullptr);
}

win::HWND make_child_(win::HWND parent, const wchar_t* class_name, const wchar_t* text,
                      win::DWORD style, int x, int y, int width, int height, win::HFONT font) {
    win::HWND child = win::CreateWindowExW(0, class_name, text, style, x, y, width, height, parent,
                                           nullptr, win::GetModuleHandleA(nullptr), nullptr);
    // On Windows 9x the children keep the system's default font.
    if (child && !g_windows.windows_9x)
        win::SendMessageW(child, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font), 0);
    return child;
}

// A control's WM_COMMAND carries its window handle in lparam. The null test matters because menu
// commands carry 0 there, which would otherwise match a button that does not exist.
bool from_(win::LPARAM lparam, win::HWND button) {
    return button && reinterpret_cast<win::HWND>(lparam) == button;
}

// Nothing escapes the submission thread: a submission that cannot be built is never posted,
// and the progress window's Abort ends the wait for it.
void start_submission_() {
    std::lock_guard<std::mutex> guard(g_threads_lock);
    g_submission_threads.emplace_back([] {
        win::ensure_signal_stack();
        // An exception leaving a thread's function would call std::terminate and end the process
        // while the crash windows are still up.
        try {
            crash_submit_report();
        } catch (...) {
        }
    });
}

// The list is emptied under the lock but joined outside it, so the lock is not held during a long
// wait. Each thread must be joined, since destroying a joinable std::thread terminates the
// process.
void join_submissions_() {
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(g_threads_lock);
        threads.swap(g_submission_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

// A handle whose window is already gone is only cleared. Null is accepted, so crash_show_window()
// can pass windows that were not reached.
void destroy_(win::HWND& window) {
    if (window && win::IsWindow(window))
        win::DestroyWindow(window);
    window = nullptr;
}

// The crash and submit windows: a close request or the close button ends the loop (the window
// stays until the loop is over), the send button takes the window's next step.
win::LRESULT step_window_proc_(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                               win::LPARAM lparam, void (*send)(win::HWND)) {
    if (message == win::WM_CLOSE) {
        // DefWindowProcW would destroy the window on WM_CLOSE; returning 0 leaves that to the
        // cleanup after the loop.
        crash_state().done = true;
        return 0;
    }
    if (message == win::WM_COMMAND) {
        if (from_(lparam, g_windows.send_button))
            send(hwnd);
        else if (from_(lparam, g_windows.close_button))
            crash_state().done = true;
    }
    return win::DefWindowProcW(hwnd, message, wparam, lparam);
}

// One form field: the delimiter line, the header, an empty line, then the value as it is. The
// value is not escaped, which is why the boundary must not occur in it.
std::string part_(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
           value + "\r\n";
}

} // namespace

// One transfer for the whole process: the submission thread posts through it while the progress
// window polls, aborts and resets the same object.
HTTPTransfer& crash_report_transfer() {
    static HTTPTransfer transfer;
    return transfer;
}

std::vector<CrashButtonPlace> crash_button_row(int count) {
    std::vector<CrashButtonPlace> row;
    if (count < 1)
        return row;
    // Each button has 8 pixels to its left: two give (392 - 16) / 2 = 188 wide at x 8 and 204, and
    // one gives 384 at x 8. A count below 1 returned above, so the division is by a positive
    // number.
    int width = (392 - 8 * count) / count;
    for (int i = 0; i < count; ++i)
        row.push_back(CrashButtonPlace{8 + i * (width + 8), 268, width, 24});
    return row;
}

std::wstring crash_progress_text(int ticks) {
    std::wstring text = L"Please Wait";
    // The dots start over at multiples of ten: 3 ticks show three, 9 show nine and 10 show none.
    for (int i = 0; i < ticks % 10; ++i)
        text += L" .";
    return text;
}

// Multipart text is split wherever the delimiter appears, so a boundary found inside a field would
// cut that field. The lambda refers to the boundary itself, so each round tests the lengthened
// one. The loop ends at the latest when the boundary is longer than the longest field.
std::string crash_form_boundary(const CrashSubmission& s) {
    std::string boundary = k_boundary;
    auto held = [&](const std::string& text) { return text.find(boundary) != std::string::npos; };
    for (;;) {
        bool clash = held(s.product) || held(s.version) || held(s.user_text) ||
                     held(s.error_title) || held(s.error_text) ||
                     (s.has_attachment && held(s.attachment_bytes));
        for (const auto& [name, value] : s.extra_fields)
            clash = clash || held(name) || held(value);
        if (!clash)
            return boundary;
        boundary += "x";
    }
}

std::string crash_submission_request(const CrashSubmission& s) {
    std::string boundary = crash_form_boundary(s);
    // The body is complete before the header is written, because Content-Length needs its size in
    // bytes.
    std::string body;
    for (const auto& [name, value] : s.extra_fields)
        body += part_(boundary, name, value);
    body += part_(boundary, "prod", s.product);
    body += part_(boundary, "version", s.version);
    body += part_(boundary, "usertext", s.user_text);
    body += part_(boundary, "errortitle", s.error_title);
    body += part_(boundary, "errortext", s.error_text);
    // The file's bytes go in unencoded. The string keeps its length apart from its content, so
    // zero bytes in the file do not end it.
    if (s.has_attachment)
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"lumo.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" +
                s.attachment_bytes + "\r\n";
    // The two hyphens after the boundary mark the end of the form; a plain delimiter would
    // announce another field.
    body += "--" + boundary + "--\r\n";
    return "POST /error_report.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" +
           boundary + "\r\nUser-Agent: Mozilla/4.0 (compatible; lumo)\r\nHost: " + s.host +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// Runs on the submission thread and gathers the fields anew on each call, so a retry needs nothing
// from the failed attempt. Without an application, its extra fields, product, version and
// attachment are left out.
void crash_submit_report() {
    CrashCatcherState& state = crash_state();
    CrashSubmission submission;
    LumoAppBase* app = state.app;
    if (app) {
        app->add_crash_report_fields(submission.extra_fields);
        submission.product = app->m_product_name;
        submission.version = app->m_product_version;
    }
    submission.user_text = state.user_text;
    submission.error_title = state.error_title;
    submission.error_text = state.error_text;
    if (state.has_attachment && app) {
        Buffer file;
        app->read_file_to_buffer(state.attachment, file, true);
        // Set before the data is looked at: a file that gave no data is still sent as a file part,
        // without content.
        submission.has_attachment = true;
        if (file.get_data())
            submission.attachment_bytes.assign(reinterpret_cast<const char*>(file.get_data()),
                                               static_cast<std::size_t>(file.get_data_len()));
    }
    submission.host = crash_report_host;
    crash_report_transfer().post(crash_report_host, crash_submission_request(submission));
}

void crash_show_window(const std::string& error_title, const std::string& report) {
    CrashCatcherState& state = crash_state();
    win::OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    win::GetVersionExA(&version);
    g_windows = CrashWindows{};
    g_windows.windows_9x = version.dwPlatformId != win::VER_PLATFORM_WIN32_NT;
    g_windows.normal_font = make_font_(-11, win::FW_NORMAL, "Tahoma");
    g_windows.bold_font = make_font_(-13, win::FW_BOLD, "Tahoma");
    win::SetCursor(win::LoadCursorW(nullptr, win::IDC_ARROW));
    // Stored before a window exists, since the submission thread reads both texts from here later.
    // The done flag is cleared because an earlier crash window leaves it set, and the loop would
    // end at once.
    state.error_title = error_title;
    state.error_text = report;
    state.done = false;

    register_class_(L"SEHWindow", crash_window_proc);
    win::HWND window = make_window_(L"SEHWindow", L"Fatal Error!", 64, 64, 400, 300);
    g_windows.crash_window = window;
    if (window) {
        g_windows.title_font = make_font_(-12, win::FW_BOLD, "Arial");
        g_windows.report_font = make_font_(-11, win::FW_NORMAL, "Courier New");
        make_child_(window, L"EDIT", L"An unexpected error has occured!", k_text_box, 8, 8, 384, 84,
                    g_windows.title_font);
        win::HWND report_box =
            make_child_(window, L"EDIT", L"", k_text_box | win::WS_BORDER | win::WS_VSCROLL, 8, 92,
                        384, 168, g_windows.report_font);
        win::SetWindowTextA(report_box, report.c_str());
        // Sending is offered only when it is allowed and a host is set. The button row then has
        // two places instead of one, and the close button takes whichever place is left.
        bool offer_send = state.submit_allowed && !crash_report_host.empty();
        std::vector<CrashButtonPlace> row = crash_button_row(offer_send ? 2 : 1);
        std::size_t next = 0;
        if (offer_send) {
            const CrashButtonPlace& place = row[next++];
            // Without an application the button is shown but disabled.
            g_windows.send_button = make_child_(
                window, L"BUTTON", L"Send Report", k_button | (state.app ? 0 : win::WS_DISABLED),
                place.x, place.y, place.width, place.height, g_windows.title_font);
        }
        const CrashButtonPlace& place = row[next];
        g_windows.close_button =
            make_child_(window, L"BUTTON", L"Close Now", k_button, place.x, place.y, place.width,
                        place.height, g_windows.title_font);
        win::ShowWindow(window, win::SW_SHOW);
        // Each message the loop takes tells the fault handler's watchdog that the filter goes
        // on; the timer brings one a second while the user reads, and a loop that hangs lets the
        // watchdog end the process.
        win::SetTimer(window, k_watchdog_timer, 1000, nullptr);
        win::MSG message;
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; testing for a positive result ends
        // the loop in both cases.
        while (!state.done && win::GetMessageW(&message, nullptr, 0, 0) > 0) {
            win::extend_fault_watchdog();
            // GetMessageW also delivers messages sent directly to the windows, so the flag may
            // have been set while it waited. The message just taken is then dropped.
            if (state.done)
                break;
            win::TranslateMessage(&message);
            win::DispatchMessageW(&message);
        }
        win::KillTimer(window, k_watchdog_timer);
    }
    // Joined first: a submission may still be at work with the shared state and transfer when the
    // flag is set. The windows go next and the fonts last, as the controls use them until they are
    // destroyed. If the crash window could not be made, this cleanup still releases the two fonts
    // created before it.
    join_submissions_();
    destroy_(g_windows.progress_window);
    destroy_(g_windows.submit_window);
    destroy_(g_windows.crash_window);
    for (win::HFONT* font : {&g_windows.normal_font, &g_windows.bold_font, &g_windows.title_font,
                             &g_windows.report_font, &g_windows.submit_font})
        delete_font_(*font);
}

win::LRESULT crash_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                               win::LPARAM lparam) {
    return step_window_proc_(hwnd, message, wparam, lparam, [](win::HWND window) {
        // Hidden, not destroyed: destroying the window would also end its timer, which keeps
        // messages coming to the loop during the later steps.
        win::ShowWindow(window, win::SW_HIDE);
        crash_show_submit_window();
    });
}

void crash_show_submit_window() {
    CrashCatcherState& state = crash_state();
    register_class_(L"SubmitInfoWindow", crash_submit_window_proc);
    win::HWND window = make_window_(L"SubmitInfoWindow", L"Error Details", 80, 80, 400, 300);
    g_windows.submit_window = window;
    if (!window)
        return;
    g_windows.submit_font = make_font_(-12, win::FW_BOLD, "Arial");
    make_child_(window, L"EDIT",
                L"Please help out by providing as much information as you can about this crash.",
                k_text_box, 8, 8, 384, 84, g_windows.submit_font);
    g_windows.user_text_box = make_child_(
        window, L"EDIT", L"", k_child | win::ES_MULTILINE | win::WS_BORDER | win::WS_VSCROLL, 8, 92,
        384, 168, g_windows.normal_font);
    win::SetFocus(g_windows.user_text_box);
    // From here on the shared handles mean this window's buttons. The places are those
    // crash_button_row(2) would give.
    g_windows.send_button =
        make_child_(window, L"BUTTON", L"Continue", k_button | (state.app ? 0 : win::WS_DISABLED),
                    8, 268, 188, 24, g_windows.submit_font);
    g_windows.close_button = make_child_(window, L"BUTTON", L"Abort", k_button, 204, 268, 188, 24,
                                         g_windows.submit_font);
    win::ShowWindow(window, win::SW_SHOW);
}

win::LRESULT crash_submit_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                      win::LPARAM lparam) {
    return step_window_proc_(hwnd, message, wparam, lparam, [](win::HWND window) {
        win::ShowWindow(window, win::SW_HIDE);
        // GetWindowTextA cuts longer text to the room given and ends it with a zero; the cleared
        // buffer leaves an empty text if nothing is read.
        char text[k_user_text_room] = {};
        win::GetWindowTextA(g_windows.user_text_box, text, k_user_text_room);
        // Must be stored before the thread starts, because crash_submit_report() reads it there
        // without a lock.
        crash_state().user_text = text;
        crash_show_progress_window();
        start_submission_();
    });
}

void crash_show_progress_window() {
    register_class_(L"SEHProgressWindow", crash_progress_window_proc);
    win::HWND window = make_window_(L"SEHProgressWindow", L"Submitting Report", 64, 64, 240, 64);
    g_windows.progress_window = window;
    g_windows.ticks = 0;
    if (!window)
        return;
    // The result is polled every 20 ms and the waiting text advances once a second, so the two
    // timers need different identifiers for the window procedure to tell them apart.
    win::SetTimer(window, k_poll_timer, 20, nullptr);
    win::SetTimer(window, k_tick_timer, 1000, nullptr);
    g_windows.status_text = make_child_(window, L"EDIT", L"Please Wait", k_child | win::ES_READONLY,
                                        24, 10, 224, 24, g_windows.bold_font);
    g_windows.close_button =
        make_child_(window, L"BUTTON", L"Abort", k_button, 72, 36, 96, 22, g_windows.normal_font);
    // This window has no send button, and from_() matches nothing against null.
    g_windows.send_button = nullptr;
    win::ShowWindow(window, win::SW_SHOW);
}

win::LRESULT crash_progress_window_proc(win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                        win::LPARAM lparam) {
    CrashCatcherState& state = crash_state();
    HTTPTransfer& transfer = crash_report_transfer();
    if (message == win::WM_CLOSE) {
        // Closing only asks the transfer to stop. The loop goes on until the poll timer sees the
        // aborted result, and the Abort button takes the same way.
        transfer.abort();
        return 0;
    }
    if (message == win::WM_COMMAND && from_(lparam, g_windows.close_button))
        transfer.abort();
    if (message == win::WM_TIMER && wparam == k_poll_timer) {
        int result = transfer.get_result();
        if (result == HTTPTransfer::k_done || result == HTTPTransfer::k_aborted) {
            state.done = true;
        } else if (result != HTTPTransfer::k_idle && result != HTTPTransfer::k_pending) {
            // Idle and pending both mean waiting, as the thread may not have posted yet; what
            // remains is a failure. The reset comes before the box because MessageBoxW runs a
            // message loop of its own, in which the poll timer goes on: a failure still standing
            // would open another box at the next poll.
            transfer.reset();
            int answer = win::MessageBoxW(hwnd, L"Failed to connect to server.",
                                          L"Connection Failed", win::MB_RETRYCANCEL);
            // A retry starts a new thread and leaves this window and its timers running; the
            // finished thread stays in the list until the final join.
            if (answer == win::IDRETRY)
                start_submission_();
            else
                state.done = true;
        }
    }
    if (message == win::WM_TIMER && wparam == k_tick_timer) {
        ++g_windows.ticks;
        win::SetWindowTextW(g_windows.status_text, crash_progress_text(g_windows.ticks).c_str());
    }
    return win::DefWindowProcW(hwnd, message, wparam, lparam);
}

} // namespace Lumo
