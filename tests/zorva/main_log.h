// The main log of the test process lives in a temporary folder of its own (set up before the
// first test); a capture reads what was written to it since the capture began.
#pragma once

#include <cstddef>
#include <string>

namespace zorva::testing {

class MainLogCapture {
public:
    MainLogCapture();
    // The text written to the main log since construction.
    std::string text() const;

private:
    std::size_t m_start; // the log's size when the capture began
};

} // namespace zorva::testing
