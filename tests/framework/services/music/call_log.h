// The call texts the recording library doubles keep.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace lumo_test {

// The text is cut at 255 characters, since vsnprintf ends it within the 256-byte buffer; a longer
// call is logged shortened, not lost.
[[gnu::format(printf, 2, 3)]] inline void record_call(std::vector<std::string>& calls,
                                                      const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    calls.push_back(text);
}

// Keeps the logged order. The match is on raw text, so "FSOUND_SetVol" finds the volume calls and
// an empty prefix returns the whole log.
inline std::vector<std::string> calls_starting_with(const std::vector<std::string>& calls,
                                                    const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    return out;
}

} // namespace lumo_test
