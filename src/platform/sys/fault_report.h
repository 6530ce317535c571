// What an unhandled-exception filter may do inside the signal handler before anything else: write
// a short report with async-signal-safe calls only (no allocation, no lock, no stdio). The file
// is named ahead, outside the handler: its folder is opened and its name matched through the
// path resolver then, so that the handler only creates or truncates it by that name. The stack
// comes from backtrace, warmed up once when the file is prepared (its first call loads the
// unwinder, which allocates).
#pragma once

#include <cstddef>
#include <string>

namespace win {

struct FaultReportFile {
    int folder = -1;     // the open folder; -1 while none is prepared
    char name[256] = {}; // the file's name in it, as it is on disk
};

// Opens the folder of the system path and matches the file's name; false when the folder cannot
// be opened or the name is too long. A file prepared before is given back first.
bool prepare_fault_report_file(const std::string& system_path, FaultReportFile& file);
void release_fault_report_file(FaultReportFile& file);

// Async-signal-safe from here on.
// Creates or truncates the prepared file; -1 when none is prepared or it cannot be made.
int open_fault_report_file(const FaultReportFile& file);
// Writes all bytes, retrying short writes; false when the descriptor fails.
bool write_fault_report(int descriptor, const char* bytes, std::size_t size);
// The calling thread's stack, a line a frame ("module(symbol+offset) [address]").
void write_fault_backtrace(int descriptor);
void close_fault_report(int descriptor);

// A bounded text built without allocation, for a report line.
class FaultText {
public:
    static constexpr std::size_t k_capacity = 1024;
    FaultText& text(const char* text);
    // Hexadecimal with at least `digits` digits, upper- or lower-case.
    FaultText& hex(unsigned long long value, int digits, bool upper = true);
    const char* data() const { return m_text; }
    std::size_t size() const { return m_size; }

private:
    char m_text[k_capacity] = {};
    std::size_t m_size = 0; // what fits; the rest is cut
};

} // namespace win
