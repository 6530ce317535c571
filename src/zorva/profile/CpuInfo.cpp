/*
 * Identifies the processor, measures the rate of its time stamp counter and serves ticks from the
 * first clock source that works. The first query builds a TickState under a lock, running the
 * detection on a thread pinned to one processor; later queries read the published pointer without
 * locking. Ticks come from the time stamp counter where usable, then the performance counter, then
 * the tick count, and tick_frequency chooses in the same order. Detection reads identification and
 * clocks through TickSources, so replacing the sources builds a new state and measures again.
 */
#include "zorva/profile/CpuInfo.h"

#include "platform/sys/clock.h"
#include "platform/sys/kernel_object.h"
#include "platform/sys/processor.h"
#include "platform/sys/thread.h"

#include <atomic>
#include <bit>
#include <mutex>
#include <new>

namespace zorva {

namespace {

constexpr std::uint64_t k_fallback_frequency = 100000000;
constexpr std::uint32_t k_extended_base = 0x80000000u;
constexpr int k_samples = 20;
constexpr int k_counter_reads_per_sample = 1000;

struct TickState {
    TickSources sources;
    std::unique_ptr<CpuInfo> info;
    // The counter is usable and read by the platform's own function, which the tick count then
    // calls directly: it is read several times in every profiler scope.
    bool machine_counter = false;
};

bool machine_time_stamp_(std::uint64_t* value) {
    return win::read_time_stamp_counter(value);
}

// target() yields null unless the stored callable is a plain function pointer of this type. A
// lambda that merely calls machine_time_stamp_ therefore does not match, and its ticks go through
// the stored function.
bool reads_machine_counter_(const TickSources& sources) {
    auto* const* read = sources.read_time_stamp.target<bool (*)(std::uint64_t*)>();
    return read && *read == &machine_time_stamp_;
}

// The current state; replaced ones stay until exit, as other threads may still read them.
struct TickStates {
    // Guards the building of states and the list; readers of current do not take it.
    std::mutex mutex;
    std::atomic<TickState*> current{nullptr};
    std::vector<std::unique_ptr<TickState>> all;

    // The body runs before the members are destroyed, so current is cleared before the states it
    // could point to are freed.
    ~TickStates() { current = nullptr; }
};

TickStates& states_() {
    static TickStates states;
    return states;
}

// Processor 0 where the process may run on it. A process started on a subset of the processors
// (taskset, a container's cpuset) could never pin there and would lose the counter; the first
// processor it has stands in.
int measuring_processor_() {
    // The lowest set bit is the first allowed processor: mask 0b1100 gives 2. An empty mask gives
    // 0.
    const win::DWORD_PTR mask = win::process_affinity_mask();
    return mask == 0 ? 0 : std::countr_zero(mask);
}

// The caller must hold the mutex. The state is fully built and owned by the list before the
// pointer is published, so a reader without the lock never sees a half-built one. If the
// construction throws, the current state stays in place.
TickState& install_(TickStates& states, TickSources sources) {
    auto state = std::make_unique<TickState>();
    state->sources = std::move(sources);
    state->info = std::make_unique<CpuInfo>(measuring_processor_(), 3, state->sources);
    state->machine_counter =
        state->info->counter_usable() && reads_machine_counter_(state->sources);
    TickState* raw = state.get();
    states.all.push_back(std::move(state));
    states.current = raw;
    return *raw;
}

TickState& state_() {
    TickStates& states = states_();
    if (TickState* state = states.current.load())
        return *state;
    std::lock_guard lock(states.mutex);
    // Checked again because another thread may have installed a state while this one waited for
    // the lock; without it the measurement would run twice.
    if (TickState* state = states.current.load())
        return *state;
    return install_(states, TickSources::system());
}

} // namespace

TickSources TickSources::system() {
    TickSources sources;
    sources.identification_available = [] { return win::cpuid_available(); };
    sources.identify = [](std::uint32_t leaf, std::uint32_t registers[4]) {
        win::cpuid(leaf, registers);
    };
    sources.read_time_stamp = &machine_time_stamp_;
    sources.performance_counter = [](std::int64_t* value) {
        win::LARGE_INTEGER count{};
        if (!win::QueryPerformanceCounter(&count))
            return false;
        *value = count.QuadPart;
        return true;
    };
    sources.performance_frequency = [](std::int64_t* value) {
        win::LARGE_INTEGER frequency{};
        if (!win::QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
            return false;
        *value = frequency.QuadPart;
        return true;
    };
    sources.tick_count = [] { return win::GetTickCount(); };
    sources.pin_thread = [](win::HANDLE thread, win::DWORD_PTR mask) {
        return win::SetThreadAffinityMask(thread, mask) != 0;
    };
    return sources;
}

// Lives on the constructor's stack while the detection thread uses it, which is why the
// constructor has to wait for that thread.
struct CpuInfo::Job {
    CpuInfo* info;
    int flags;
};

CpuInfo::CpuInfo(int processor, int flags) : CpuInfo(processor, flags, TickSources::system()) {}

CpuInfo::CpuInfo(int processor, int flags, TickSources sources) : m_sources(std::move(sources)) {
    // A negative processor number means no pinning: the detection runs on the calling thread.
    if (processor < 0) {
        detect_(flags);
        return;
    }
    // The measurement wants one processor's counter throughout. It asks for time-critical
    // priority as far as the process may, and never touches the process's scheduling class.
    Job job{this, flags};
    // Created suspended so that priority and affinity are set before the first reading is taken.
    win::HANDLE thread =
        win::CreateThread(nullptr, 0, run_detection_, &job, win::CREATE_SUSPENDED, nullptr);
    if (!thread)
        return;
    win::SetThreadPriority(thread, win::THREAD_PRIORITY_TIME_CRITICAL);
    // The shift count stays within 0 to 31, so processor 35 maps to bit 3.
    const win::DWORD_PTR mask = win::DWORD_PTR(1) << (processor % 32);
    if (m_sources.pin_thread(thread, mask)) {
        win::ResumeThread(thread);
        win::WaitForSingleObject(thread, win::INFINITE);
    }
    // A thread that could not be pinned is released without running and joined here.
    win::CloseHandle(thread);
}

win::DWORD CpuInfo::run_detection_(win::LPVOID job) {
    auto* detection = static_cast<Job*>(job);
    detection->info->detect_(detection->flags);
    return 0;
}

void CpuInfo::detect_(int flags) {
    // Either flag needs the identification, as the frequency measurement depends on the counter
    // bit found in it.
    if ((flags & 3) && m_sources.identification_available())
        read_identification_();
    // Bit 4 of the last register of leaf 1 is CPUID's flag for the time stamp counter. The flag
    // alone is not enough: a trial read must succeed too.
    if (m_identification && m_identification->standard.size() > 1 &&
        (m_identification->standard[1][3] & (1u << 4))) {
        std::uint64_t probe = 0;
        m_counter_usable = m_sources.read_time_stamp(&probe);
    }
    // Must follow the probe, since timer_frequency returns the fallback while the counter is not
    // marked usable.
    if (flags & 2)
        m_counter_frequency = timer_frequency();
}

void CpuInfo::read_identification_() {
    std::uint32_t first[4] = {};
    m_sources.identify(0, first);
    const std::uint32_t highest_standard = first[0];
    std::uint32_t extended[4] = {};
    m_sources.identify(k_extended_base, extended);
    std::uint32_t last_standard[4] = {};
    m_sources.identify(highest_standard, last_standard);
    // Some processors answer an unsupported leaf with the data of their highest standard leaf. An
    // extended answer equal to that one is taken as no extended range.
    const bool same_as_standard =
        extended[0] == last_standard[0] && extended[1] == last_standard[1] &&
        extended[2] == last_standard[2] && extended[3] == last_standard[3];
    const bool has_extended = !same_as_standard && (extended[0] & k_extended_base);

    m_identification.reset();
    try {
        auto table = std::make_unique<CpuidTable>();
        // The reported leaf number is itself valid, hence the extra entry: a highest leaf of 13
        // gives 14 rows.
        table->standard.resize(std::size_t(highest_standard) + 1);
        for (std::uint32_t leaf = 0; leaf < table->standard.size(); ++leaf)
            m_sources.identify(leaf, table->standard[leaf].data());
        if (has_extended) {
            table->extended.resize(std::size_t(extended[0] - k_extended_base) + 1);
            for (std::uint32_t i = 0; i < table->extended.size(); ++i)
                m_sources.identify(k_extended_base + i, table->extended[i].data());
        }
        // Stored only once complete, so running out of memory leaves no table rather than a partly
        // filled one.
        m_identification = std::move(table);
    } catch (const std::bad_alloc&) {
        m_identification.reset();
    }
}

// Averages samples that each time the stamp counter against the performance counter. With
// 3,000,000 stamps over 10,000 counts at 10 MHz, a sample gives 3,000,000 x 10,000,000 / 10,000 =
// 3 GHz. One failed read abandons the whole measurement for the fallback.
std::uint64_t CpuInfo::timer_frequency() const {
    std::int64_t frequency = 0;
    if (!m_counter_usable || !m_sources.performance_frequency(&frequency) || frequency <= 0)
        return k_fallback_frequency;
    std::uint64_t sum = 0;
    for (int sample = 0; sample < k_samples; ++sample) {
        std::int64_t counter_start = 0;
        std::int64_t counter_end = 0;
        std::uint64_t stamp_start = 0;
        std::uint64_t stamp_end = 0;
        if (!m_sources.performance_counter(&counter_start) ||
            !m_sources.read_time_stamp(&stamp_start))
            return k_fallback_frequency;
        // The repeated reads stretch the interval being timed; only the last value is kept as the
        // sample's end.
        for (int read = 0; read < k_counter_reads_per_sample; ++read)
            if (!m_sources.performance_counter(&counter_end))
                return k_fallback_frequency;
        if (!m_sources.read_time_stamp(&stamp_end))
            return k_fallback_frequency;
        // A counter that did not move would divide by zero: a fault of the measurement.
        if (counter_end <= counter_start)
            return k_fallback_frequency;
        // Widened, so that a long preemption inside a sample cannot wrap the product.
        unsigned __int128 stamps = stamp_end - stamp_start;
        sum += static_cast<std::uint64_t>(stamps * std::uint64_t(frequency) /
                                          std::uint64_t(counter_end - counter_start));
    }
    return sum / k_samples;
}

const CpuInfo& cpu_info() {
    return *state_().info;
}

std::uint64_t tick_frequency() {
    const TickState& state = state_();
    if (state.info->counter_usable())
        return state.info->counter_frequency();
    std::int64_t frequency = 0;
    if (state.sources.performance_frequency(&frequency) && frequency > 0)
        return std::uint64_t(frequency);
    // The tick count of the last resort runs in milliseconds.
    return 1000;
}

std::uint64_t current_ticks() {
    const TickState& state = state_();
    if (state.machine_counter) {
        // Still asked each time: under a virtual clock the counter reads as absent.
        std::uint64_t stamp = 0;
        if (machine_time_stamp_(&stamp))
            return stamp;
    } else if (state.info->counter_usable()) {
        std::uint64_t stamp = 0;
        if (state.sources.read_time_stamp(&stamp))
            return stamp;
    }
    std::int64_t counter = 0;
    if (state.sources.performance_counter(&counter))
        return std::uint64_t(counter);
    return state.sources.tick_count();
}

TickSources replace_tick_sources(TickSources sources) {
    // Called before locking because state_ may take the same non-recursive mutex. The reference
    // outlives the replacement, as the list keeps old states.
    TickState& previous = state_();
    TickStates& states = states_();
    std::lock_guard lock(states.mutex);
    TickSources replaced = previous.sources;
    install_(states, std::move(sources));
    return replaced;
}

} // namespace zorva
