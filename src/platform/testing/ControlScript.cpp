/*
 * Queues scripted steps and plays them back against the live controls, one step for each call of
 * run_due_steps. A call finds the current script through g_script and tries its front step, which
 * leaves the queue only once it has been carried out. Controls are looked up anew at each try,
 * among those the calling thread owns, and are driven by posted messages that the thread's own
 * loop handles later. Two locks share the work: g_running keeps the script alive during a step,
 * m_lock guards its queue.
 */
#include "platform/testing/ControlScript.h"

#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_object.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace win::testing {

namespace {

std::atomic<ControlScript*> g_script{nullptr};
std::mutex g_running; // held while a script's steps run, so the script outlives them

// Visible controls of the class under a visible window of this thread.
std::vector<HWND> controls_of_(const wchar_t* class_name) {
    std::vector<HWND> out;
    // Held for the whole walk, so the records pointed to stay valid; callers get plain handles and
    // send their messages after it is released.
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    for (HWND window : detail::all_windows()) {
        const WindowRecord& record = *detail::live_window(window);
        if (record.class_name != class_name || !record.visible ||
            record.thread_id != GetCurrentThreadId())
            continue;
        // Only the direct parent is looked at: a control without a live parent, or under a hidden
        // one, is left out.
        const WindowRecord* top = detail::live_window(record.parent);
        if (top && top->visible)
            out.push_back(window);
    }
    return out;
}

HWND find_button_(const std::wstring& text) {
    for (HWND button : controls_of_(L"BUTTON"))
        if (window_text(button) == text)
            return button;
    return nullptr;
}

// Posts the double click; false while no list shows the item.
bool double_click_item_(const std::wstring& text) {
    for (HWND list : controls_of_(L"LISTBOX")) {
        auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // A failed length query answers a negative number, which is taken as 0 here.
            std::wstring item(static_cast<std::size_t>(
                                  std::max<LRESULT>(0, SendMessageW(list, LB_GETTEXTLEN, i, 0))),
                              L'\0');
            // LB_GETTEXT writes a terminating null after the text, so the buffer is one longer for
            // the call: a 4-character item needs 5. The extra character goes again before the
            // comparison.
            item.push_back(L'\0');
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(item.data()));
            item.pop_back();
            POINT point;
            // A matching item for which the list gives no point is passed over, and the step is
            // tried again at a later look.
            if (item != text || !detail::list_item_point(list, static_cast<int>(i), &point))
                continue;
            LPARAM where = MAKELPARAM(point.x, point.y);
            // The order in which Windows reports a double click: the second press arrives as
            // WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
            PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
            PostMessageW(list, WM_LBUTTONUP, 0, where);
            PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
            PostMessageW(list, WM_LBUTTONUP, 0, where);
            return true;
        }
    }
    return false;
}

} // namespace

ControlScript::ControlScript() : m_last_step_time(GetTickCount()) {
    g_script.store(this);
}

ControlScript::~ControlScript() {
    // Waits for a step running on another thread to end before the script goes. A step must not
    // destroy its own script, since g_running is already held while it runs.
    std::lock_guard<std::mutex> guard(g_running);
    g_script.store(nullptr);
}

void ControlScript::press(const std::wstring& button_text, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Kind::press, {}, button_text, after_ms});
}

void ControlScript::type(const std::wstring& text, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Kind::type, {}, text, after_ms});
}

void ControlScript::double_click_item(const std::wstring& item_text, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Kind::double_click, {}, item_text, after_ms});
}

void ControlScript::run(std::function<void()> step, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{Kind::action, std::move(step), {}, after_ms});
}

std::size_t ControlScript::pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps.size();
}

// Answers false, leaving the queue as it was, when the front step is not due or its target is not
// there yet; later steps wait behind it.
bool ControlScript::run_front_() {
    Step step;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_steps.empty())
            return false;
        // Copied, so that m_lock can be released before the step acts; an action may then add
        // steps or ask pending without blocking on itself.
        step = m_steps.front();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 0x20, that is 32 ms.
        if (GetTickCount() - m_last_step_time < step.after_ms)
            return false;
    }
    if (step.kind == Kind::action) {
        step.action();
    } else if (step.kind == Kind::press) {
        HWND button = find_button_(step.text);
        if (!button)
            return false;
        PostMessageW(button, BM_CLICK, 0, 0);
    } else if (step.kind == Kind::double_click) {
        if (!double_click_item_(step.text))
            return false;
    } else {
        HWND focus = GetFocus();
        if (!focus)
            return false;
        for (wchar_t character : step.text)
            PostMessageW(focus, WM_CHAR, static_cast<WPARAM>(character), 0);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Steps are added only at the back, so the front is still the one just run, even if its action
    // queued more.
    m_steps.pop_front();
    // Read after the step, so time spent inside an action does not count towards the next step's
    // delay.
    m_last_step_time = GetTickCount();
    return true;
}

void ControlScript::run_due_steps() {
    // While one thread runs a step, another thread's look is skipped, not queued up behind it.
    std::unique_lock<std::mutex> guard(g_running, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    ControlScript* script = g_script.load();
    // One step per empty look: its messages are handled before the next one runs.
    if (script)
        script->run_front_();
}

} // namespace win::testing
