#include "zorva/profile/ProfileScope.h"

#include "zorva/errors/raise.h"

#include "platform/sys/critical_section.h"
#include "platform/sys/tls.h"

#include <atomic>
#include <list>

namespace zorva {

namespace {

constexpr int k_calibration_scopes = 100;
const char k_calibration_name[] = "one_profile_time_measure";

struct Profiler {
    win::CRITICAL_SECTION lock;                // guards the slot index and the record list
    win::DWORD slot = win::TLS_OUT_OF_INDEXES; // allocated on first use
    std::list<ThreadProfile> records;          // stable addresses: the slots point into it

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

} // namespace

const ProfileNode* ProfileNode::child(const char* name) const {
    auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : &it->second;
}

ProfileScope::ProfileScope(const char* name, bool highlight, bool global) : m_name(name) {
    m_timer.start();
    Profiler& profiler = profiler_();
    {
        Locked lock(profiler);
        if (profiler.slot == win::TLS_OUT_OF_INDEXES) {
            profiler.slot = win::TlsAlloc();
            if (profiler.slot == win::TLS_OUT_OF_INDEXES)
                raise_runtime_error(ZORVA_HERE, "profiler: no thread-local storage slot");
        }
        m_thread_profile = static_cast<ThreadProfile*>(win::TlsGetValue(profiler.slot));
        if (!m_thread_profile) {
            m_thread_profile = &profiler.records.emplace_back();
            win::TlsSetValue(profiler.slot, m_thread_profile);
        }
    }
    start(highlight, global);
}

ProfileScope::~ProfileScope() {
    stop();
}

void ProfileScope::start(bool highlight, bool global) {
    if (m_active)
        return;
    TickTimer own;
    own.start();

    m_parent = m_thread_profile->m_current_scope;
    m_thread_profile->m_current_scope = this;
    ProfileNode& base = (!m_parent || global) ? m_thread_profile->m_root : *m_parent->m_node;
    m_node = &base.m_children[m_name];
    m_node->m_active_scope = this;

    if (!g_calibrated.exchange(true))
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
    m_node->m_overhead += own.elapsed() + g_scope_cost.load();
    m_timer.restart(0);
}

std::uint64_t ProfileScope::stop() {
    TickTimer own;
    own.start();
    if (m_active) {
        m_node->m_time += m_timer.elapsed();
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
    Profiler& profiler = profiler_();
    Locked lock(profiler);
    if (profiler.slot == win::TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<const ThreadProfile*>(win::TlsGetValue(profiler.slot));
}

std::uint64_t calibrated_scope_cost() {
    return g_scope_cost.load();
}

bool profiler_calibrated() {
    return g_calibrated.load();
}

} // namespace zorva
