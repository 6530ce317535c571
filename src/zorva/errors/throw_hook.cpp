/*
 * Reports an error before it is thrown and turns the user's choice into a course of action.
 * on_exception_thrown asks show_assertion_message when the dialog switch is on, logs the error,
 * then breaks, aborts or lets the throw go on. The dialog is drawn by report_error, which puts
 * recent log lines between the message and the extra text and maps the pressed button to a report
 * result. One lock and g_nesting keep a single assertion dialog open in the process.
 */
#include "zorva/errors/throw_hook.h"

#include "zorva/errors/type_name.h"
#include "zorva/log/LogChannel.h"
#include "zorva/log/LogStream.h"

#include "platform/core/debug.h"
#include "platform/sys/critical_section.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window.h"

#include <atomic>
#include <csignal>
#include <deque>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace zorva {

namespace {

LogChannel g_exception_log("exception", 1, 0);
LogChannel g_assertion_log("assertion", 1, 0);
LogChannel g_assertion_info("assertion", 4, 0); // declared beside the error channel; unused

std::atomic<bool> g_show_dialog{false};
// Starts at -1 so that the first increment gives 0 and a second one on the same thread gives 1,
// which marks a nested call.
int g_nesting = -1; // 0 while a dialog is open; read and written under the dialog lock

// A log line is shown up to this many characters in the box.
constexpr std::size_t k_recent_line_width = 259;
constexpr std::size_t k_recent_lines = 9;

// Built on first use, so the section is initialised before anyone enters it, even during static
// construction.
win::CRITICAL_SECTION& dialog_lock_() {
    static struct Lock {
        Lock() { win::InitializeCriticalSection(&section); }
        ~Lock() { win::DeleteCriticalSection(&section); }
        win::CRITICAL_SECTION section;
    } lock;
    return lock.section;
}

struct DialogLockGuard {
    DialogLockGuard() { win::EnterCriticalSection(&dialog_lock_()); }
    ~DialogLockGuard() { win::LeaveCriticalSection(&dialog_lock_()); }
};

} // namespace

// Read from where the log was actually opened, whole lines however long, so that one long line
// does not end the report early.
void write_recent_log_lines(std::ostream& out, const std::string& path) {
    if (path.empty())
        return;
    std::ifstream log(path, std::ios::binary);
    if (!log)
        return;
    std::deque<std::string> recent;
    std::string line;
    while (std::getline(log, line)) {
        if (line.size() > k_recent_line_width)
            line.resize(k_recent_line_width);
        // Only the newest nine lines are held, however long the log is. Blank lines take a place
        // among them and are dropped on output, so two blanks in the last nine leave seven lines.
        recent.push_back(line);
        if (recent.size() > k_recent_lines)
            recent.pop_front();
    }
    for (const std::string& kept : recent)
        if (!kept.empty())
            out << kept << "\n";
}

namespace {

// Maps a button mask to box flags: 3 gives Retry and Cancel, 7 gives Abort, Retry and Ignore with
// Retry as the default. Other masks fall back to a lone OK button; Cancel alone (1) is cleared to
// 0 first.
win::UINT box_type_(int buttons) {
    if (!(buttons & (k_report_retry | k_report_ignore)))
        buttons &= ~k_report_cancel;
    win::UINT type = win::MB_OK;
    if (buttons == 3)
        type = win::MB_RETRYCANCEL;
    else if (buttons == 7)
        type = win::MB_ABORTRETRYIGNORE | win::MB_DEFBUTTON2;
    return type | win::MB_ICONERROR | win::MB_SETFOREGROUND | win::MB_TOPMOST;
}

int report_result_(int pressed) {
    switch (pressed) {
    case win::IDCANCEL:
    case win::IDABORT:
        return k_report_cancel;
    case win::IDRETRY:
    case win::IDTRYAGAIN:
        return k_report_retry;
    case win::IDIGNORE:
    case win::IDCONTINUE:
        return k_report_ignore;
    // OK lands here, and so does the 0 that MessageBoxA answers when it cannot open the box.
    default:
        return 0;
    }
}

} // namespace

void set_show_assertion_dialog(bool show) {
    g_show_dialog = show;
}

bool show_assertion_dialog() {
    return g_show_dialog;
}

std::string position_text(const SourcePosition& position) {
    std::string text;
    if (position.file && *position.file) {
        text += position.file;
        text += '(';
        text += std::to_string(position.line);
        text += ") : ";
    }
    if (position.function && *position.function) {
        text += position.function;
        text += " : ";
    }
    return text;
}

bool on_exception_thrown(const SourcePosition& position, const std::exception& error) {
    int answer = k_dialog_continue;
    if (g_show_dialog)
        answer = show_assertion_message(position, error.what());
    // Logged after the dialog but before its answer is acted on, so the entry is written before
    // the program breaks or aborts.
    g_exception_log.message(demangled_type_name(typeid(error)))
        << "\n    " << position_text(position) << "\n    " << error.what() << std::endl;
    if (answer == k_dialog_debug)
        return true;
    if (answer == k_dialog_stop) {
        // raise returns if a handler for SIGABRT does; the breakpoint then still stops here.
        std::raise(SIGABRT);
        win::DebugBreak();
    }
    return false;
}

int show_assertion_message(const SourcePosition& position, const char* text) {
    DialogLockGuard guard;
    // A critical section lets its owner in again, so a failure raised on this thread while the box
    // is open reaches this test. It is only logged and counts as continue; other threads wait at
    // the lock.
    if (++g_nesting > 0) {
        --g_nesting;
        g_assertion_log.message("Nested failed assertion: \n")
            << "    " << position_text(position) << (text ? text : "") << std::endl;
        return k_dialog_continue;
    }
    try {
        win::HWND active = win::GetActiveWindow();
        win::HWND owner = active ? win::GetLastActivePopup(active) : nullptr;
        // A pending quit message would close the box at once: hold it back while it is open.
        win::MSG quit;
        bool had_quit =
            win::PeekMessageA(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE) != 0;

        std::ostringstream details;
        if (position.file && *position.file)
            details << "File:     " << position.file << "\n";
        if (position.line != 0)
            details << "Line:     " << position.line << "\n";
        if (position.function)
            details << "Function: " << position.function << "\n";
        details << "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug "
                   "program\nPress 'Ignore' to continue program execution\n";
        std::string extra = details.str();

        int result = report_error(text, "Assertion failed!", 7, owner, extra.c_str());
        // Posted again with its exit code, so the program still ends once the box is closed.
        if (had_quit)
            win::PostQuitMessage(static_cast<int>(quit.wParam));
        --g_nesting;
        if (result == k_report_ignore)
            return k_dialog_continue;
        if (result == k_report_retry)
            return k_dialog_debug;
        return k_dialog_stop;
    } catch (...) {
        // Back to the idle value, or each later assertion would be taken for a nested one.
        g_nesting = -1;
        g_assertion_log.message("\n")
            << "    " << position_text(position) << "\n"
            << "    Unexpected exception within z::show_assertion_message()" << std::endl;
        return k_dialog_stop;
    }
}

int report_error(const char* text, const char* caption, int buttons, win::HWND owner,
                 const char* extra_text) {
    try {
        std::ostringstream box;
        if (text)
            box << text << "\n\n";
        LogStream* log = log_info.stream();
        if (log && log->file_buf()) {
            LogFileBuf* buffer = log->file_buf();
            box << "Recent log entries (\"" << buffer->file_name() << "\"):\n";
            write_recent_log_lines(box, buffer->opened_path());
            box << "\n";
        }
        if (extra_text)
            box << extra_text;
        std::string shown = box.str();
        return report_result_(win::MessageBoxA(owner, shown.c_str(), caption, box_type_(buttons)));
    } catch (const std::exception& error) {
        // Nothing thrown while the box is built gets out: it is logged and answered as Cancel,
        // which show_assertion_message turns into stop.
        log_error.message("z::report_error() failed with std::exception: ")
            << error.what() << std::endl;
        return k_report_cancel;
    } catch (...) {
        log_error.message("z::report_error() failed") << std::endl;
        return k_report_cancel;
    }
}

int report_exception(const std::exception& error, int buttons, win::HWND owner,
                     const char* extra_text) {
    std::string caption = demangled_type_name(typeid(error));
    return report_error(error.what(), caption.c_str(), buttons, owner, extra_text);
}

} // namespace zorva
