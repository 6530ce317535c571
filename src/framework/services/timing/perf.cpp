#include "framework/services/timing/perf.h"

#include "framework/services/timing/counters.h"

#include "platform/sys/clock.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace Lumo {

namespace {

struct Sample {
    const char* name;
    std::uint64_t stamp;
    bool is_start;
};

struct Section {
    std::string name;
    std::uint64_t start_stamp = 0; // of the outermost open start
    std::uint64_t total_ticks = 0;
    double total_ms = 0;
    double longest = 0; // ticks of the longest run; milliseconds after the end
    int depth = 0;
    int calls = 0;
};

// Names fold case as the C library's stricmp does outside any locale: ASCII letters only.
struct FoldedLess {
    static char fold_(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
    bool operator()(const std::string& a, const std::string& b) const {
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(fold_(a[i]));
            unsigned char y = static_cast<unsigned char>(fold_(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

std::int64_t g_cpu_speed = 0;
bool g_on = false;
std::uint64_t g_start_stamp = 0;
std::uint64_t g_collation_overhead = 0;
double g_total_time = 0;
struct Sections {
    std::vector<Sample> samples;
    std::map<std::string, Section, FoldedLess> sections;
};

Sections& sections_() {
    static Sections sections;
    return sections;
}

} // namespace

std::int64_t get_cpu_speed() {
    if (g_cpu_speed <= 0) {
        g_cpu_speed = measure_cpu_speed();
        if (g_cpu_speed <= 0)
            g_cpu_speed = 1;
    }
    return g_cpu_speed;
}

std::int64_t measure_cpu_speed() {
    // The thread's priority is left as it is: raising it is only a help against being scheduled
    // away during the hundredth of a second, and not every system allows it.
    std::int64_t frequency = 0;
    if (!query_performance_frequency(frequency) || frequency <= 0)
        return 0;
    std::int64_t start = 0;
    query_performance_counter(start);
    std::int64_t now = start;
    std::int64_t target = start + frequency / 100;
    // A counter that does not move (a virtual clock nobody advances) must not hang the spin.
    win::ULONGLONG give_up = win::monotonic_nanoseconds() + 1000000000ull;
    std::uint64_t first = read_time_stamp();
    do {
        if (!query_performance_counter(now))
            break;
    } while (now < target && win::monotonic_nanoseconds() < give_up);
    std::uint64_t last = read_time_stamp();
    if (now <= start)
        return frequency;
    return static_cast<std::int64_t>(static_cast<double>(last - first) *
                                     static_cast<double>(frequency) /
                                     static_cast<double>(now - start));
}

void forget_cpu_speed() {
    g_cpu_speed = 0;
}

void make_perf_sections() {
    sections_();
}

bool perf_is_on() {
    return g_on;
}

void perf_begin(bool measure_overhead) {
    sections_().sections.clear();
    sections_().samples.clear();
    g_collation_overhead = 0;
    if (!measure_overhead)
        g_on = true;
    g_start_stamp = read_time_stamp();
}

void perf_end() {
    std::uint64_t end_stamp = read_time_stamp();
    perf_collate();
    g_on = false;
    double speed = static_cast<double>(get_cpu_speed());
    // The collation runs after the end stamp, so its cost can exceed a very short profile.
    std::uint64_t elapsed = end_stamp - g_start_stamp;
    elapsed = elapsed > g_collation_overhead ? elapsed - g_collation_overhead : 0;
    g_total_time = static_cast<double>(elapsed) * 1000 / speed;
    for (auto& [name, section] : sections_().sections) {
        section.total_ms = static_cast<double>(section.total_ticks) * 1000 / speed;
        section.longest = section.longest * 1000 / speed;
    }
}

std::string perf_results() {
    char line[1024];
    std::snprintf(line, sizeof line, "Total Time: %.2f\n", g_total_time);
    std::string text = line;
    for (const auto& [name, section] : sections_().sections) {
        // A zero total (begin and end in one tick) shares nothing rather than dividing by it.
        double share = g_total_time != 0 ? section.total_ms / g_total_time * 100 : 0;
        double average = section.calls != 0 ? section.total_ms / section.calls : 0;
        std::snprintf(
            line, sizeof line, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n",
            section.name.c_str(), section.calls, share, section.total_ms, average, section.longest);
        text += line;
    }
    return text;
}

void perf_queue_sample(const char* name, bool is_start) {
    if (g_on && name)
        sections_().samples.push_back({name, read_time_stamp(), is_start});
}

void perf_collate() {
    std::uint64_t started = read_time_stamp();
    for (const Sample& sample : sections_().samples)
        perf_process_sample(sample.name, sample.stamp, sample.is_start);
    sections_().samples.clear();
    g_collation_overhead += read_time_stamp() - started;
}

void perf_process_sample(const char* name, std::uint64_t stamp, bool is_start) {
    if (is_start) {
        auto [it, created] = sections_().sections.try_emplace(name);
        Section& section = it->second;
        if (created)
            section.name = name;
        ++section.calls;
        if (++section.depth == 1)
            section.start_stamp = stamp;
        return;
    }
    auto it = sections_().sections.find(name);
    if (it == sections_().sections.end())
        return;
    Section& section = it->second;
    if (--section.depth == 0) {
        std::uint64_t run = stamp - section.start_stamp;
        section.total_ticks += run;
        if (static_cast<double>(run) > section.longest)
            section.longest = static_cast<double>(run);
    }
}

} // namespace Lumo
