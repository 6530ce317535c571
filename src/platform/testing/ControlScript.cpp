#include "platform/testing/ControlScript.h"

#include "platform/sys/clock.h"
#include "platform/sys/thread.h"
#include "platform/win32/controls.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_object.h"

#include <atomic>

namespace win::testing {

namespace {

std::atomic<ControlScript*> g_script{nullptr};
std::mutex g_running; // held while a script's steps run, so the script outlives them

HWND find_button_(const std::wstring& text) {
    std::lock_guard<std::recursive_mutex> guard(detail::windows_lock());
    for (HWND window : detail::all_windows()) {
        if (window->class_name != L"BUTTON" || window->title != text || !window->visible ||
            window->thread_id != GetCurrentThreadId())
            continue;
        HWND top = window->parent;
        if (top && top->visible)
            return window;
    }
    return nullptr;
}

} // namespace

ControlScript::ControlScript() : m_last_step_time(GetTickCount()) {
    g_script.store(this);
}

ControlScript::~ControlScript() {
    std::lock_guard<std::mutex> guard(g_running);
    g_script.store(nullptr);
}

void ControlScript::press(const std::wstring& button_text, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{true, {}, button_text, after_ms});
}

void ControlScript::type(const std::wstring& text, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{false, {}, text, after_ms});
}

void ControlScript::run(std::function<void()> step, DWORD after_ms) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.push_back(Step{false, std::move(step), {}, after_ms});
}

std::size_t ControlScript::pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps.size();
}

bool ControlScript::run_front_() {
    Step step;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_steps.empty())
            return false;
        step = m_steps.front();
        if (GetTickCount() - m_last_step_time < step.after_ms)
            return false;
    }
    if (step.action) {
        step.action();
    } else if (step.press) {
        HWND button = find_button_(step.text);
        if (!button)
            return false;
        PostMessageW(button, BM_CLICK, 0, 0);
    } else {
        HWND focus = GetFocus();
        if (!focus)
            return false;
        for (wchar_t character : step.text)
            PostMessageW(focus, WM_CHAR, static_cast<WPARAM>(character), 0);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.pop_front();
    m_last_step_time = GetTickCount();
    return true;
}

void ControlScript::run_due_steps() {
    std::unique_lock<std::mutex> guard(g_running, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    ControlScript* script = g_script.load();
    // One step per empty look: its messages are handled before the next one runs.
    if (script)
        script->run_front_();
}

} // namespace win::testing
