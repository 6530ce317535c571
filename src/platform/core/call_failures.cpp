/*
 * Holds planned results by call name and hands them out, counting down the limited ones.
 */
#include "platform/core/call_failures.h"

namespace win {

void CallFailures::set(const std::string& name, HRESULT result, int times) {
    if (times <= 0)
        m_failures.erase(name);
    else
        m_failures[name] = Failure{result, times};
}

void CallFailures::set_always(const std::string& name, HRESULT result) {
    m_failures[name] = Failure{result, -1};
}

HRESULT CallFailures::take(std::string_view name) {
    if (m_failures.empty())
        return 0;
    auto found = m_failures.find(name);
    if (found == m_failures.end())
        return 0;
    const HRESULT result = found->second.result;
    // An endless entry holds -1 and skips the countdown; a count of 2 answers twice, then the
    // entry goes.
    if (found->second.times > 0 && --found->second.times == 0)
        m_failures.erase(found);
    return result;
}

} // namespace win
