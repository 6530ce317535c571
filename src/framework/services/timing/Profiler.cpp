/*
 * Forwards to the perf functions and keeps a nesting count beside them that neither start nor stop
 * resets.
 */
#include "framework/services/timing/Profiler.h"

#include "framework/services/timing/perf.h"

namespace Lumo {

namespace {

int g_nesting = 0;

} // namespace

bool Profiler::is_running() {
    return perf_is_on();
}

void Profiler::start() {
    perf_begin(false);
}

std::string Profiler::stop() {
    // Must come first: perf_end works out the totals that perf_results prints.
    perf_end();
    return perf_results();
}

void Profiler::nest(bool leaving) {
    if (!leaving)
        ++g_nesting;
    else if (g_nesting > 0)
        --g_nesting;
}

int Profiler::nesting() {
    return g_nesting;
}

} // namespace Lumo
