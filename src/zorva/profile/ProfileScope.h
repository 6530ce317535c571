// Profiler scopes: an operation opens a named scope as its first statement and lets it close on
// return. Each thread builds its own tree of nodes from its scopes; every node sums the ticks
// spent inside, the profiler's own cost and the number of entries. Nothing in the system reads
// the figures; the read-only accessors below let tools and tests look at the trees.
//     ProfileScope scope("App::UpdateApp()");
#pragma once

#include "zorva/profile/TickTimer.h"

#include <cstdint>
#include <map>
#include <vector>

namespace zorva {

class ProfileScope;

class ProfileNode {
public:
    // Children keyed by the address of the scope's name text, not by its content.
    using Children = std::map<const char*, ProfileNode>;

    const Children& children() const { return m_children; }
    // The child opened under this exact name pointer, or null.
    const ProfileNode* child(const char* name) const;
    std::uint64_t time() const { return m_time; }
    std::uint64_t overhead() const { return m_overhead; }
    std::uint32_t count() const { return m_count; }
    bool highlighted() const { return m_highlighted; }
    bool has_highlighted_descendant() const { return m_has_highlighted_descendant; }
    const ProfileScope* active_scope() const { return m_active_scope; }

private:
    friend class ProfileScope;

    Children m_children;
    std::uint64_t m_time = 0;     // ticks inside the scope, between its start and its stop
    std::uint64_t m_overhead = 0; // ticks of the profiler's own start and stop, plus calibration
    std::uint32_t m_count = 0;    // scopes started on this node
    bool m_highlighted = false;
    bool m_has_highlighted_descendant = false;
    ProfileScope* m_active_scope = nullptr; // the scope running on this node now
};

// One per thread that ever opened a scope; kept until process exit.
class ThreadProfile {
public:
    const ProfileScope* current_scope() const { return m_current_scope; }
    // Its children are the thread's top-level nodes.
    const ProfileNode& root() const { return m_root; }

private:
    friend class ProfileScope;

    ProfileScope* m_current_scope = nullptr; // the innermost open scope
    ProfileNode m_root;
};

class ProfileScope {
public:
    // The caller keeps the name alive (a string literal in practice). A global scope is listed
    // at the top of the thread's tree whatever scope encloses it.
    explicit ProfileScope(const char* name, bool highlight = false, bool global = false);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    // Does nothing while the scope is active.
    void start(bool highlight = false, bool global = false);
    // Adds the scope's time to its node once; answers the ticks the stop spent on itself.
    std::uint64_t stop();

    const ProfileNode* node() const { return m_node; }
    const ProfileScope* parent() const { return m_parent; }
    const char* name() const { return m_name; }
    bool active() const { return m_active; }

private:
    // The start, measured from a reading the caller has taken.
    void start_(bool highlight, bool global, std::uint64_t began);
    void calibrate_();

    ProfileNode* m_node = nullptr;    // where this scope adds up
    ProfileScope* m_parent = nullptr; // the thread's current scope when this one started
    TickTimer m_timer;
    const char* m_name;
    bool m_active = false;
    ThreadProfile* m_thread_profile = nullptr;
};

// Every thread's record, in the order the threads opened their first scope.
std::vector<const ThreadProfile*> thread_profiles();
// The calling thread's record; null before its first scope.
const ThreadProfile* this_thread_profile();
// Ticks charged to every scope for the cost its start and stop cannot measure themselves.
std::uint64_t calibrated_scope_cost();
bool profiler_calibrated();

} // namespace zorva
