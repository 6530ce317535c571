// Scripted answers for headless tests: every message box and shell request is recorded (owner,
// texts, type), and each takes the next scripted answer, or the unscripted one when the script
// is used up. Boxes may come from any thread. Each installs its sink for its lifetime.
#pragma once

#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"

#include <deque>
#include <mutex>
#include <vector>

namespace win::testing {

template <class Request>
class ScriptedAnswers {
public:
    ScriptedAnswers() = default;
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // The answer of the next request not yet answered.
    void answer(int value) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.push_back(value);
    }
    // A copy of what was asked so far, in order.
    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests.size();
    }
    void clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.clear();
        m_answers.clear();
    }

protected:
    int take_(const Request& request, int unscripted) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(request);
        if (m_answers.empty())
            return unscripted;
        int value = m_answers.front();
        m_answers.pop_front();
        return value;
    }

private:
    mutable std::mutex m_lock;
    std::deque<int> m_answers;
    std::vector<Request> m_requests;
};

class MessageBoxScript : public ScriptedAnswers<MessageBoxRequest> {
public:
    MessageBoxScript();
    ~MessageBoxScript();

private:
    MessageBoxSink m_previous; // put back at the end
};

// Unscripted requests report that the opener started; nothing is run.
class ShellScript : public ScriptedAnswers<ShellRequest> {
public:
    ShellScript();
    ~ShellScript();

private:
    ShellSink m_previous;
};

} // namespace win::testing
