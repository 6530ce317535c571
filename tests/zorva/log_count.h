// How often a line was logged since a capture began: for tests whose point is that a soft
// check is reported exactly once (or never) per call.
#pragma once

#include "zorva/log_capture.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace zorva::testing {

inline std::size_t count_logged(const LogCapture& log, const std::string& text) {
    const std::string all = log.messages();
    std::size_t found = 0;
    for (std::size_t at = all.find(text); at != std::string::npos;
         at = all.find(text, at + text.size()))
        ++found;
    return found;
}

// The soft checks logged since the capture began, one line each, in order.
inline std::vector<std::string> soft_checks(const LogCapture& log) {
    std::istringstream lines(log.messages());
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("EXPECT: ", 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace zorva::testing
