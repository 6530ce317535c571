// A screen and a screen system that write every notification they get into one trace, in order,
// and can run a hook once when a given notification arrives.
#pragma once

#include "zorva/screens/Screen.h"
#include "zorva/screens/ScreenSystem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zorva::screens::testing {

// The system and its screens append to one shared list, so its order is the order of calls across
// all of them.
struct Trace {
    std::vector<std::string> events;

    // Puts one space between events and gives an empty string for no events, the form in which
    // expected traces are written.
    std::string joined() const {
        std::string text;
        for (const std::string& event : events) {
            if (!text.empty())
                text += ' ';
            text += event;
        }
        return text;
    }
};

// Hooks run once, keyed by the event's name as it appears in the trace ("A.activated").
using Hooks = std::map<std::string, std::function<void()>>;

// Records first, so whatever the hook triggers comes after the event that set it off.
inline void fire_(Trace& trace, Hooks& hooks, const std::string& event) {
    trace.events.push_back(event);
    auto it = hooks.find(event);
    if (it == hooks.end())
        return;
    // The hook leaves the map before it runs. It may cause the same event again or add hooks; an
    // entry still in place would then run twice, and changing the map could destroy the function
    // being run.
    std::function<void()> hook = std::move(it->second);
    hooks.erase(it);
    hook();
}

class RecordingScreen : public Screen {
public:
    // Trace and hooks are kept by reference and must outlive the screen.
    RecordingScreen(ScreenSystem& system, std::string name, Trace& trace, Hooks& hooks)
        : Screen(system), m_name(std::move(name)), m_trace(trace), m_hooks(hooks) {}

    const std::string& name() const { return m_name; }

protected:
    void on_shown() override { record_("shown"); }
    void on_hidden() override { record_("hidden"); }
    void on_top_change_queued() override { record_("top_change_queued"); }
    void on_activated() override { record_("activated"); }
    void on_deactivated() override { record_("deactivated"); }
    void on_command_queued() override { record_("command_queued"); }
    void on_calculate() override { record_("calculate"); }

private:
    void record_(const char* what) { fire_(m_trace, m_hooks, m_name + "." + what); }

    std::string m_name;
    Trace& m_trace;
    Hooks& m_hooks;
};

// A null pointer, as left by a destroyed screen, fails the cast too and gives _.
inline std::string name_of(const Screen* screen) {
    auto* recording = dynamic_cast<const RecordingScreen*>(screen);
    return recording ? recording->name() : "_";
}

class RecordingScreenSystem : public ScreenSystem {
public:
    RecordingScreenSystem(Trace& trace, Hooks& hooks) : m_trace(trace), m_hooks(hooks) {}

    using ScreenSystem::queue_command;
    bool m_allow_commands = true; // what may_run_commands answers

protected:
    void on_push_requested(Screen* s) override { record_("push_requested(" + name_of(s) + ")"); }
    void on_push_modal_requested(Screen* s) override {
        record_("push_modal_requested(" + name_of(s) + ")");
    }
    void on_pop_requested() override { record_("pop_requested"); }
    void on_command_done() override { record_("done"); }
    void on_screen_pushed(Screen* s) override { record_("pushed(" + name_of(s) + ")"); }
    void on_modal_screen_pushed(Screen* s) override { record_("modal_pushed(" + name_of(s) + ")"); }
    // The call passes no screen, so the name is read from the top, which is still on the stack at
    // this point; a destroyed one shows as popping(_).
    void on_screen_popping() override { record_("popping(" + name_of(top_screen()) + ")"); }
    void on_calculate() override { record_("calculate"); }
    // Recorded even when the answer is no, so a refusal is visible in the trace.
    bool may_run_commands() override {
        record_("may_run");
        return m_allow_commands;
    }

private:
    void record_(const std::string& event) { fire_(m_trace, m_hooks, event); }

    Trace& m_trace;
    Hooks& m_hooks;
};

} // namespace zorva::screens::testing
