// A machine made of fake readings for the tick source, and a guard that puts it behind the
// process's tick count for one test. The sources may be called from several threads at once (the
// profiler's scopes on two threads); each call takes the machine's lock.
#pragma once

#include "zorva/profile/CpuInfo.h"

#include <memory>
#include <mutex>

namespace zorva::testing {

struct FakeMachine {
    bool identification = true;
    bool counter_bit = false;    // bit 4 of register d, leaf 1
    bool counter_faults = false; // executing the counter instruction faults
    bool pin_succeeds = true;
    bool has_performance_counter = true;
    std::uint32_t highest_standard = 1;
    std::uint32_t extended_top = 0; // first result of leaf 0x80000000
    bool extended_mirrors_standard = false;
    std::int64_t counter = 1000;   // performance counter
    std::int64_t counter_step = 0; // added after every read
    std::int64_t reads = 0;
    std::int64_t jump_at_read = -1; // the read after which the counter jumps by jump_by
    std::int64_t jump_by = 0;
    std::int64_t frequency = 1'000'000;
    std::uint64_t stamps_per_count = 30; // time-stamp counter = this × performance counter
    std::uint32_t milliseconds = 5000;
    int pins = 0;
    win::DWORD_PTR pinned_mask = 0; // of the last pin
    std::mutex lock; // held by every call of the sources; tests set the fields between calls

    static TickSources sources_of(const std::shared_ptr<FakeMachine>& machine) {
        TickSources sources;
        sources.identification_available = [machine] {
            std::lock_guard hold(machine->lock);
            return machine->identification;
        };
        sources.identify = [machine](std::uint32_t leaf, std::uint32_t registers[4]) {
            std::lock_guard hold(machine->lock);
            if (leaf >= 0x80000000u && machine->extended_mirrors_standard)
                leaf = machine->highest_standard;
            registers[0] = leaf == 0             ? machine->highest_standard
                           : leaf == 0x80000000u ? machine->extended_top
                                                 : leaf * 16;
            registers[1] = leaf + 1;
            registers[2] = leaf + 2;
            registers[3] = leaf == 1 && machine->counter_bit ? (1u << 4) : 0;
        };
        sources.read_time_stamp = [machine](std::uint64_t* value) {
            std::lock_guard hold(machine->lock);
            if (machine->counter_faults)
                return false;
            *value = machine->stamps_per_count * std::uint64_t(machine->counter);
            return true;
        };
        sources.performance_counter = [machine](std::int64_t* value) {
            std::lock_guard hold(machine->lock);
            if (!machine->has_performance_counter)
                return false;
            *value = machine->counter;
            machine->counter += machine->counter_step;
            if (++machine->reads == machine->jump_at_read)
                machine->counter += machine->jump_by;
            return true;
        };
        sources.performance_frequency = [machine](std::int64_t* value) {
            std::lock_guard hold(machine->lock);
            if (!machine->has_performance_counter)
                return false;
            *value = machine->frequency;
            return true;
        };
        sources.tick_count = [machine] {
            std::lock_guard hold(machine->lock);
            return machine->milliseconds;
        };
        sources.pin_thread = [machine](win::HANDLE, win::DWORD_PTR mask) {
            std::lock_guard hold(machine->lock);
            ++machine->pins;
            machine->pinned_mask = mask;
            return machine->pin_succeeds;
        };
        return sources;
    }
};

class ScopedTickSources {
public:
    explicit ScopedTickSources(std::shared_ptr<FakeMachine> machine)
        : m_machine(std::move(machine)),
          m_previous(replace_tick_sources(FakeMachine::sources_of(m_machine))) {}
    ~ScopedTickSources() { replace_tick_sources(std::move(m_previous)); }
    ScopedTickSources(const ScopedTickSources&) = delete;
    ScopedTickSources& operator=(const ScopedTickSources&) = delete;

    FakeMachine& machine() { return *m_machine; }

private:
    std::shared_ptr<FakeMachine> m_machine;
    TickSources m_previous;
};

} // namespace zorva::testing
