// Results that single calls of our DirectX layers answer instead of doing their work: tests set
// them by method name, the layer takes them as it enters each call. Not locked: the layer's own
// lock guards it.
#pragma once

#include "platform/core/types.h"

#include <map>
#include <string>
#include <string_view>

namespace win {

class CallFailures {
public:
    // The next `times` calls answer the result; 0 times clears.
    void set(const std::string& name, HRESULT result, int times);
    // Every call answers the result until cleared.
    void set_always(const std::string& name, HRESULT result);
    // The result the call answers, or 0 for none; counts one use.
    HRESULT take(std::string_view name);
    bool empty() const { return m_failures.empty(); }
    void clear() { m_failures.clear(); }

private:
    struct Failure {
        HRESULT result = 0;
        int times = 0; // -1: always
    };
    std::map<std::string, Failure, std::less<>> m_failures;
};

} // namespace win
