// Reads what the main log gained since the capture was made.
#pragma once

#include "platform/core/codepage.h"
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
    // The same with each line's "[channel] kind: " stripped, as the messages were written, and
    // in UTF-8, so that tests compare them with readable texts.
    std::string messages() const {
        std::istringstream lines(text());
        std::string out;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t prefix = line.rfind("[", 0) == 0 ? line.find(": ") : line.npos;
            out += (prefix == line.npos ? line : line.substr(prefix + 2)) + "\n";
        }
        return win::cp1251_to_utf8(out);
    }
    // How often the text appears in what the log gained.
    std::size_t count(const std::string& needle) const {
        const std::string gained = text();
        std::size_t found = 0;
        for (std::size_t at = gained.find(needle); !needle.empty() && at != gained.npos;
             at = gained.find(needle, at + needle.size()))
            ++found;
        return found;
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
