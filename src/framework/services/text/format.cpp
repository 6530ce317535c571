#include "framework/services/text/format.h"

#include "framework/services/text/strings.h"
#include "platform/core/debug.h"

#include <cstdio>
#include <cwchar>
#include <vector>

namespace Lumo {

namespace {

constexpr int k_first_capacity = 160;
constexpr int k_growth_limit = 1000000;

// Formats into a buffer of capacity characters plus the terminator. Answers what the formatter
// answers: the length of the whole text, or -1 when it did not fit (the wide formatter) or
// cannot be formatted.
template <typename Char>
int format_into_(Char* buffer, int capacity, const Char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    int result;
    if constexpr (sizeof(Char) == 1)
        result = std::vsnprintf(buffer, static_cast<std::size_t>(capacity) + 1, format, copy);
    else
        result = std::vswprintf(buffer, static_cast<std::size_t>(capacity) + 1, format, copy);
    va_end(copy);
    return result;
}

template <typename Char>
std::basic_string<Char> vformat_(const Char* format, va_list arguments) {
    Char small[k_first_capacity + 1];
    int result = format_into_(small, k_first_capacity, format, arguments);
    if (result >= 0 && result <= k_first_capacity)
        return small;
    int capacity = k_first_capacity;
    std::vector<Char> heap;
    while ((result == -1 || result > capacity) && capacity < k_growth_limit) {
        capacity *= 2;
        heap.assign(static_cast<std::size_t>(capacity) + 1, Char());
        result = format_into_(heap.data(), capacity, format, arguments);
    }
    // Past the doubling limit a text whose length is known is formatted whole, not cut.
    if (result > capacity) {
        capacity = result;
        heap.assign(static_cast<std::size_t>(capacity) + 1, Char());
        result = format_into_(heap.data(), capacity, format, arguments);
    }
    if (result < 0)
        return std::basic_string<Char>();
    return std::basic_string<Char>(heap.data());
}

} // namespace

std::string vformat_string(const char* format, va_list arguments) {
    return vformat_(format, arguments);
}

std::string format_string(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = vformat_string(format, arguments);
    va_end(arguments);
    return text;
}

std::wstring vformat_wstring(const wchar_t* format, va_list arguments) {
    return vformat_(format, arguments);
}

std::wstring format_wstring(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::wstring text = vformat_wstring(format, arguments);
    va_end(arguments);
    return text;
}

void output_debug(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::wstring text = vformat_wstring(format, arguments);
    va_end(arguments);
    win::OutputDebugStringA(wstring_to_string(text).c_str());
}

} // namespace Lumo
