#include "zorva/profile/ProfileScope.h"

#include "zorva/errors/raise.h"
#include "zorva/profile/CpuInfo.h"

#include "platform/sys/critical_section.h"
#include "platform/sys/tls.h"

#include <atomic>
#include <list>

namespace zorva {

namespace {

constexpr int k_calibration_scopes = 100;
const char k_calibration_name[] = "one_profile_time_measure";

struct Profiler {
    win::CRITICAL_SECTION lock; // guards the allocation of the slot and the record list
    // Allocated on first use under the lock and never changed after, so a scope reads it without.
    std::atomic<win::DWORD> slot{win::TLS_OUT_OF_INDEXES};
    std::list<ThreadProfile> records; // stable addresses: the slots point into it

    Profiler() { win::InitializeCriticalSection(&lock); }
    ~Profiler() { win::DeleteCriticalSection(&lock); }
};

Profiler& profiler_() {
    static Profiler profiler;
    return profiler;
}

std::atomic<bool> g_calibrated{false};
std::atomic<std::uint64_t> g_scope_cost{0};

class Locked {
public:
    explicit Locked(Profiler& profiler) : m_profiler(profiler) {
        win::EnterCriticalSection(&m_profiler.lock);
    }
    ~Locked() { win::LeaveCriticalSection(&m_profiler.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Profiler& m_profiler;
};

// The calling thread's record. Its slot value is the thread's own, so only a thread's first
// scope takes the lock, to allocate the slot or append the record.
ThreadProfile& thread_record_(Profiler& profiler) {
    const win::DWORD slot = profiler.slot.load(std::memory_order_acquire);
    if (slot != win::TLS_OUT_OF_INDEXES)
        if (auto* record = static_cast<ThreadProfile*>(win::TlsGetValue(slot)))
            return *record;
    Locked lock(profiler);
    if (profiler.slot.load(std::memory_order_relaxed) == win::TLS_OUT_OF_INDEXES) {
        const win::DWORD allocated = win::TlsAlloc();
        if (allocated == win::TLS_OUT_OF_INDEXES)
            raise_runtime_error(ZORVA_HERE, "profiler: no thread-local storage slot");
        profiler.slot.store(allocated, std::memory_order_release);
    }
    const win::DWORD allocated = profiler.slot.load(std::memory_order_relaxed);
    auto* record = static_cast<ThreadProfile*>(win::TlsGetValue(allocated));
    if (!record) {
        record = &profiler.records.emplace_back();
        win::TlsSetValue(allocated, record);
    }
    return *record;
}

} // namespace

const ProfileNode* ProfileNode::child(const char* name) const {
    auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : &it->second;
}

// A reading of the clock costs more than the rest of a scope on some machines, so a scope reads
// it four times: the construction's reading also begins the measure of the start, the reading
// that ends the start begins the scope's time, and the one that begins the stop ends it.
ProfileScope::ProfileScope(const char* name, bool highlight, bool global) : m_name(name) {
    const std::uint64_t now = current_ticks();
    m_timer.start_at(now);
    m_thread_profile = &thread_record_(profiler_());
    start_(highlight, global, now);
}

ProfileScope::~ProfileScope() {
    stop();
}

void ProfileScope::start(bool highlight, bool global) {
    if (!m_active)
        start_(highlight, global, current_ticks());
}

void ProfileScope::start_(bool highlight, bool global, std::uint64_t began) {
    TickTimer own;
    own.start_at(began);

    m_parent = m_thread_profile->m_current_scope;
    m_thread_profile->m_current_scope = this;
    ProfileNode& base = (!m_parent || global) ? m_thread_profile->m_root : *m_parent->m_node;
    m_node = &base.m_children[m_name];
    m_node->m_active_scope = this;

    // A plain read first: the exchange would be a locked instruction in every scope.
    if (!g_calibrated.load(std::memory_order_acquire) && !g_calibrated.exchange(true))
        calibrate_();

    if (highlight && !m_node->m_highlighted) {
        m_node->m_highlighted = true;
        for (ProfileScope* up = m_parent; up; up = up->m_parent) {
            if (up->m_node->m_has_highlighted_descendant)
                break;
            up->m_node->m_has_highlighted_descendant = true;
        }
    }

    ++m_node->m_count;
    m_active = true;
    const std::uint64_t now = current_ticks();
    m_node->m_overhead += own.elapsed_at(now) + g_scope_cost.load(std::memory_order_relaxed);
    m_timer.restart_at(now, 0);
}

std::uint64_t ProfileScope::stop() {
    const std::uint64_t now = current_ticks();
    TickTimer own;
    own.start_at(now);
    if (m_active) {
        m_node->m_time += m_timer.elapsed_at(now);
        m_node->m_active_scope = nullptr;
        m_thread_profile->m_current_scope = m_parent;
        m_active = false;
    }
    const std::uint64_t spent = own.elapsed();
    if (m_node)
        m_node->m_overhead += spent;
    return spent;
}

// Runs inside the first start of the process: the measuring scopes become children of it.
void ProfileScope::calibrate_() {
    if (g_scope_cost.load() != 0)
        return;
    TickTimer timer;
    timer.start();
    for (int i = 0; i < k_calibration_scopes; ++i)
        ProfileScope measure(k_calibration_name);
    const std::uint64_t elapsed = timer.elapsed();
    const std::uint64_t overhead = m_node->m_children[k_calibration_name].m_overhead;
    g_scope_cost = elapsed > overhead ? (elapsed - overhead) / k_calibration_scopes : 0;
}

std::vector<const ThreadProfile*> thread_profiles() {
    Profiler& profiler = profiler_();
    Locked lock(profiler);
    std::vector<const ThreadProfile*> records;
    for (const ThreadProfile& record : profiler.records)
        records.push_back(&record);
    return records;
}

const ThreadProfile* this_thread_profile() {
    const win::DWORD slot = profiler_().slot.load(std::memory_order_acquire);
    if (slot == win::TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<const ThreadProfile*>(win::TlsGetValue(slot));
}

std::uint64_t calibrated_scope_cost() {
    return g_scope_cost.load();
}

bool profiler_calibrated() {
    return g_calibrated.load();
}

} // namespace zorva
