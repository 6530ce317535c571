// Scripted use of the system controls for headless tests: press a button by its text, type into
// the focused edit, double-click a list box item by its text. Steps run in order, each once its
// delay (virtual milliseconds after the previous step ran) has passed and its button exists, from
// the pump of the thread that owns the controls when its queue is empty. One script at a time.
#pragma once

#include "platform/core/types.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace win::testing {

class ControlScript {
public:
    ControlScript();
    ~ControlScript();
    ControlScript(const ControlScript&) = delete;
    ControlScript& operator=(const ControlScript&) = delete;

    // A visible button with this text, under a visible top-level window, is pressed.
    void press(const std::wstring& button_text, DWORD after_ms = 0);
    // The characters go to the focused window as WM_CHAR.
    void type(const std::wstring& text, DWORD after_ms = 0);
    // An item with this text, in a visible list box under a visible window, is double-clicked
    // where it is shown.
    void double_click_item(const std::wstring& item_text, DWORD after_ms = 0);
    // The test's own step, e.g. a look at the windows while their loop runs.
    void run(std::function<void()> step, DWORD after_ms = 0);
    // Steps not yet run.
    std::size_t pending() const;

    // Called by the pump.
    static void run_due_steps();

private:
    enum class Kind { press, type, double_click, action };
    struct Step {
        Kind kind = Kind::type;
        std::function<void()> action; // set: the test's own step
        std::wstring text;
        DWORD after_ms = 0;
    };
    bool run_front_();

    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
    DWORD m_last_step_time = 0; // tick count when the previous step ran (or the script began)
};

} // namespace win::testing
