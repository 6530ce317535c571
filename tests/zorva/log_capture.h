// Reads what the main log gained since the capture was made.
#pragma once

#include "zorva/log/LogStream.h"

#include <fstream>
#include <sstream>
#include <string>

namespace zorva::testing {

class LogCapture {
public:
    LogCapture() : m_start(size_()) {}

    std::string text() const {
        std::string all = read_();
        return all.size() >= m_start ? all.substr(m_start) : all;
    }

private:
    static std::string read_() {
        const std::string& path = main_log_stream()->file_buf()->opened_path();
        if (path.empty())
            return {};
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::size_t size_() { return read_().size(); }

    std::size_t m_start; // bytes the log held when the capture began
};

} // namespace zorva::testing
