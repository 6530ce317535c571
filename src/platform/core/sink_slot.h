// One replaceable function that a test installs in place of the backend's behaviour (the
// message-box and shell sinks). Any thread may read it; the call itself runs outside the lock, so
// a sink may take its time or raise another request.
#pragma once

#include <mutex>
#include <utility>

namespace win {

template <class Function>
class SinkSlot {
public:
    // A copy of the installed function; empty when none is.
    Function get() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_function;
    }
    // Installs the function and answers the previous one.
    Function set(Function function) {
        std::lock_guard<std::mutex> guard(m_lock);
        Function previous = std::move(m_function);
        m_function = std::move(function);
        return previous;
    }

private:
    mutable std::mutex m_lock;
    Function m_function;
};

} // namespace win
