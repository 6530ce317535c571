// The processor record and the tick source under the profiler and the game's clocks: the
// time-stamp counter when it is usable, else the performance counter, else the millisecond tick
// count. The counter's frequency is measured once per process against the performance counter.
#pragma once

#include "platform/core/types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zorva {

// The machine readings the tick source is built from. The process uses the platform's; tests put
// fakes in their place (a machine without the counter, a failed pin, a counter they move).
struct TickSources {
    std::function<bool()> identification_available;
    std::function<void(std::uint32_t leaf, std::uint32_t registers[4])> identify;
    std::function<bool(std::uint64_t* value)> read_time_stamp; // false: the instruction faults
    std::function<bool(std::int64_t* value)> performance_counter;
    std::function<bool(std::int64_t* value)> performance_frequency;
    std::function<std::uint32_t()> tick_count;
    // Pins the (suspended) measuring thread; false when the processor cannot be had.
    std::function<bool(win::HANDLE thread, win::DWORD_PTR mask)> pin_thread;

    static TickSources system();
};

// Results of the identification instruction, registers a, b, c, d per leaf.
struct CpuidTable {
    std::vector<std::array<std::uint32_t, 4>> standard; // leaves 0 to the highest standard leaf
    std::vector<std::array<std::uint32_t, 4>> extended; // from 0x80000000; empty when absent
};

class CpuInfo {
public:
    // Detection flags: 1 reads the identification table and the counter flag, 2 measures the
    // frequency. A negative processor detects on the calling thread; otherwise a thread pinned
    // to the processor (index modulo 32) does, and the constructor waits for it.
    CpuInfo(int processor, int flags);
    CpuInfo(int processor, int flags, TickSources sources);
    CpuInfo(const CpuInfo&) = delete;
    CpuInfo& operator=(const CpuInfo&) = delete;

    // Time-stamp ticks per second; 0 until measured.
    std::uint64_t counter_frequency() const { return m_counter_frequency; }
    // Null when identification is not available.
    const CpuidTable* identification() const { return m_identification.get(); }
    bool counter_usable() const { return m_counter_usable; }
    const TickSources& sources() const { return m_sources; }

    // Measures the counter against the performance counter; 100000000 when it cannot.
    std::uint64_t timer_frequency() const;

private:
    struct Job;
    static win::DWORD run_detection_(win::LPVOID job);
    void detect_(int flags);
    void read_identification_();

    std::uint64_t m_counter_frequency = 0;
    std::unique_ptr<CpuidTable> m_identification;
    bool m_counter_usable = false;
    TickSources m_sources; // where every reading of this record comes from
};

// The process-wide record, built on first use with flags 3 on processor 0, or on the first
// processor of the process's affinity when 0 is not among them.
const CpuInfo& cpu_info();
// Ticks per second of current_ticks.
std::uint64_t tick_frequency();
// The current tick count of the process's tick source.
std::uint64_t current_ticks();
// Replaces the readings behind the process-wide record and rebuilds it from them; answers the
// sources replaced. For tests, while no other thread reads ticks.
TickSources replace_tick_sources(TickSources sources);

} // namespace zorva
