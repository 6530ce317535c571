// A recording screen system with screens named by letters, driven by small scripts:
//     "push A; modal B; calc; kill B; A.activated>pop"
// Actions: push X, modal X, pop, clear, popto X and none (kinds 4 and 2, queued as they stand),
// calc, kill X (the last owner lets go of X), hide X (the screen hides itself), deny and allow
// (what may_run_commands answers), suspend, resume, mark (forget the trace so far), and
// EVENT>ACTION, which runs the action once when the event is next recorded.
#pragma once

#include "zorva/screens/recording.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

namespace zorva::screens::testing {

class Stage {
public:
    ~Stage() { m_hooks.clear(); }

    RecordingScreen* screen(const std::string& name) {
        auto& screen = m_screens[name];
        if (!screen && !m_killed.count(name))
            screen = std::make_shared<RecordingScreen>(m_system, name, m_trace, m_hooks);
        return screen.get();
    }

    void run_script(const std::string& script) {
        std::stringstream actions(script);
        std::string action;
        while (std::getline(actions, action, ';'))
            run(trim_(action));
    }

    void run(const std::string& action) {
        if (action.empty())
            return;
        if (auto arrow = action.find('>'); arrow != std::string::npos) {
            std::string then = action.substr(arrow + 1);
            m_hooks[action.substr(0, arrow)] = [this, then] { run(then); };
            return;
        }
        std::stringstream words(action);
        std::string verb;
        std::string name;
        words >> verb >> name;
        if (verb == "push")
            m_system.push_screen(screen(name));
        else if (verb == "modal")
            m_system.push_modal_screen(screen(name));
        else if (verb == "pop")
            m_system.pop_screen();
        else if (verb == "clear")
            m_system.pop_all_screens();
        else if (verb == "popto")
            m_system.queue_command({ScreenSystem::k_pop_to, screen(name)});
        else if (verb == "none")
            m_system.queue_command({ScreenSystem::k_not_implemented, nullptr});
        else if (verb == "calc")
            m_system.calculate();
        else if (verb == "kill") {
            m_killed.insert(name);
            m_screens[name].reset();
        } else if (verb == "deny")
            m_system.m_allow_commands = false;
        else if (verb == "allow")
            m_system.m_allow_commands = true;
        else if (verb == "hide")
            screen(name)->hide();
        else if (verb == "suspend")
            m_system.suspend();
        else if (verb == "resume")
            m_system.resume();
        else if (verb == "mark")
            m_trace.events.clear();
        else
            ADD_FAILURE() << "unknown action " << action;
    }

    // "A _ C": bottom first, destroyed entries as "_".
    std::string stack() const { return names_(m_system.screens()); }

    static std::string names_(const std::vector<Screen*>& screens) {
        std::string text;
        for (Screen* screen : screens) {
            if (!text.empty())
                text += ' ';
            text += name_of(screen);
        }
        return text;
    }

    // "A:sa- B:--m": shown, active and modal for every live screen, by name.
    std::string flags() const {
        std::string text;
        for (const auto& [name, screen] : m_screens) {
            if (!screen)
                continue;
            if (!text.empty())
                text += ' ';
            text += name;
            text += ':';
            text += screen->is_shown() ? 's' : '-';
            text += screen->is_active() ? 'a' : '-';
            text += screen->is_modal() ? 'm' : '-';
        }
        return text;
    }

    Trace& trace() { return m_trace; }
    RecordingScreenSystem& system() { return m_system; }

private:
    static std::string trim_(const std::string& text) {
        auto first = text.find_first_not_of(' ');
        auto last = text.find_last_not_of(' ');
        return first == std::string::npos ? "" : text.substr(first, last - first + 1);
    }

    Trace m_trace;
    Hooks m_hooks;
    RecordingScreenSystem m_system{m_trace, m_hooks};
    std::map<std::string, std::shared_ptr<RecordingScreen>> m_screens; // the screens' owners
    std::set<std::string> m_killed;
};

} // namespace zorva::screens::testing
