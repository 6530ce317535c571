// How often a line was logged since a capture began: for tests whose point is that a soft
// check is reported exactly once (or never) per call.
#pragma once

#include "zorva/log_capture.h"

#include <cstddef>
#include <string>

namespace zorva::testing {

inline std::size_t count_logged(const LogCapture& log, const std::string& text) {
    const std::string all = log.messages();
    std::size_t found = 0;
    for (std::size_t at = all.find(text); at != std::string::npos;
         at = all.find(text, at + text.size()))
        ++found;
    return found;
}

} // namespace zorva::testing
