// The table of live allocations and its report "mem_leaks.txt". One process-wide tracker lives
// from before the entry point to process exit; allocation hooks add and remove its records.
#pragma once

#include "framework/services/values/CriticalSection.h"

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

class LeakTracker {
public:
    ~LeakTracker();
    LeakTracker(const LeakTracker&) = delete;
    LeakTracker& operator=(const LeakTracker&) = delete;

    // The one process-wide tracker, built before the entry point.
    static LeakTracker& instance();

    void add_record(std::uintptr_t address, int size, const char* file, int line);
    void remove_record(std::uintptr_t address);
    void set_report_at_exit(bool on);
    // Writes the report into "mem_leaks.txt" in the current folder and to the debugger output.
    void write_report();

private:
    LeakTracker();

    struct Record {
        int size = 0;     // bytes
        std::string file; // source file of the allocation, at most 260 characters
        int line = 0;
    };

    std::map<std::uintptr_t, Record> m_records; // by block address
    CriticalSection m_lock;
    bool m_report_at_exit = false;
};

// Writes the report of the process-wide tracker; nothing once that tracker is gone.
void dump_memory_leaks();

} // namespace Lumo
