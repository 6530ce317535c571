/*
 * Turns each caret call into a line of text in one process-wide log and reports success. record_
 * appends under the log's mutex, and take_caret_calls hands the lines over and leaves the log
 * empty.
 */
#include "platform/win32/caret.h"

#include <mutex>
#include <utility>

namespace win {

namespace {

struct CaretLog {
    std::mutex lock;
    std::vector<std::string> calls;
};

CaretLog& log_() {
    static CaretLog s_log;
    return s_log;
}

BOOL record_(std::string call) {
    CaretLog& log = log_();
    std::lock_guard<std::mutex> guard(log.lock);
    log.calls.push_back(std::move(call));
    return 1;
}

} // namespace

BOOL CreateCaret(HWND, HBITMAP, int width, int height) {
    return record_("CreateCaret " + std::to_string(width) + "x" + std::to_string(height));
}

BOOL SetCaretPos(int x, int y) {
    return record_("SetCaretPos " + std::to_string(x) + "," + std::to_string(y));
}

BOOL ShowCaret(HWND) {
    return record_("ShowCaret");
}

BOOL HideCaret(HWND) {
    return record_("HideCaret");
}

BOOL DestroyCaret() {
    return record_("DestroyCaret");
}

std::vector<std::string> take_caret_calls() {
    CaretLog& log = log_();
    std::lock_guard<std::mutex> guard(log.lock);
    std::vector<std::string> calls;
    // Swapping under the lock empties the log in the same step, so a call from another thread
    // lands in this take or the next.
    calls.swap(log.calls);
    return calls;
}

} // namespace win
