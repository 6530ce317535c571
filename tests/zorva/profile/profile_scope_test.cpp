#include "zorva/profile/ProfileScope.h"

#include "zorva/profile/fake_machine.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using zorva::ProfileNode;
using zorva::ProfileScope;
using zorva::testing::FakeMachine;
using zorva::testing::ScopedTickSources;

// Every test names its scopes with its own literals, so the trees of earlier tests in the same
// process never meet them.
const ProfileNode& top_(const char* name) {
    const ProfileNode* node = zorva::this_thread_profile()->root().child(name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
}

class ProfileScopes : public ::testing::Test {
protected:
    ScopedTickSources m_ticks{std::make_shared<FakeMachine>()}; // moves only when told
    void advance(std::int64_t ticks) { m_ticks.machine().counter += ticks; }
};

void count_calibration_nodes_(const ProfileNode& node, int& found, std::uint32_t& count) {
    for (const auto& [name, child] : node.children()) {
        if (std::strcmp(name, "one_profile_time_measure") == 0) {
            ++found;
            count = child.count();
            EXPECT_TRUE(child.children().empty());
        }
        count_calibration_nodes_(child, found, count);
    }
}

TEST_F(ProfileScopes, FirstScopeOfTheProcessCalibratesOnce) {
    static const char k_name[] = "calibration_probe";
    { ProfileScope scope(k_name); }
    EXPECT_TRUE(zorva::profiler_calibrated());
    int found = 0;
    std::uint32_t count = 0;
    for (const zorva::ThreadProfile* record : zorva::thread_profiles())
        count_calibration_nodes_(record->root(), found, count);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(count, 100u);
}

// Only meaningful as the process's first scope, which it is when run on its own.
TEST_F(ProfileScopes, CalibratedCostSaturatesWhenTheCounterStepsBack) {
    if (zorva::profiler_calibrated())
        GTEST_SKIP() << "an earlier test in this process calibrated the profiler";
    static const char k_name[] = "calibration_backstep";
    FakeMachine& machine = m_ticks.machine();
    machine.counter = 1'000'000;
    machine.counter_step = 10;
    machine.reads = 0;
    machine.jump_at_read = 300; // inside the hundred measuring scopes
    machine.jump_by = -900'000;
    { ProfileScope scope(k_name); }
    EXPECT_EQ(zorva::calibrated_scope_cost(), 0u);
}

TEST_F(ProfileScopes, CallersGlobalsAndNamePointersMakeTheNodes) {
    static const char k_caller_a[] = "caller_a";
    static const char k_caller_b[] = "caller_b";
    static const char k_leaf[] = "leaf";
    static const char k_global[] = "global_leaf";
    static const char k_twin_1[] = "twin";
    static const char k_twin_2[] = "twin";
    auto leaf = [] {
        ProfileScope scope(k_leaf);
        ProfileScope global(k_global, false, true);
    };
    {
        ProfileScope a(k_caller_a);
        leaf();
        ProfileScope twin_1(k_twin_1);
    }
    {
        ProfileScope b(k_caller_b);
        leaf();
        leaf();
        ProfileScope twin_2(k_twin_2);
    }
    const ProfileNode& a = top_(k_caller_a);
    const ProfileNode& b = top_(k_caller_b);
    ASSERT_NE(a.child(k_leaf), nullptr);
    ASSERT_NE(b.child(k_leaf), nullptr);
    EXPECT_EQ(a.child(k_leaf)->count(), 1u);
    EXPECT_EQ(b.child(k_leaf)->count(), 2u);
    // The global scope is at the top of the tree, once, whoever opened it.
    EXPECT_EQ(top_(k_global).count(), 3u);
    EXPECT_EQ(a.child(k_leaf)->child(k_global), nullptr);
    // Equal texts at two addresses are two nodes, side by side under one caller.
    ASSERT_NE(a.child(k_twin_1), nullptr);
    EXPECT_EQ(a.child(k_twin_2), nullptr);
    ASSERT_NE(b.child(k_twin_2), nullptr);
    {
        ProfileScope a_again(k_caller_a);
        ProfileScope twin_2(k_twin_2);
    }
    ASSERT_NE(a.child(k_twin_2), nullptr);
    EXPECT_NE(a.child(k_twin_1), a.child(k_twin_2));
    EXPECT_EQ(a.child(k_twin_1)->count(), 1u);
    EXPECT_EQ(a.child(k_twin_2)->count(), 1u);
}

TEST_F(ProfileScopes, StopThenDestructionAddsTheTimeOnce) {
    static const char k_outer[] = "stop_outer";
    static const char k_inner[] = "stop_inner";
    {
        ProfileScope outer(k_outer);
        advance(3);
        {
            ProfileScope inner(k_inner);
            EXPECT_EQ(zorva::this_thread_profile()->current_scope(), &inner);
            EXPECT_EQ(inner.parent(), &outer);
            EXPECT_EQ(inner.node()->active_scope(), &inner);
            advance(5);
            inner.stop();
            EXPECT_FALSE(inner.active());
            EXPECT_EQ(zorva::this_thread_profile()->current_scope(), &outer);
            advance(7);
        }
        advance(2);
    }
    const ProfileNode& outer = top_(k_outer);
    const ProfileNode* inner = outer.child(k_inner);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->time(), 5u);
    EXPECT_EQ(inner->count(), 1u);
    EXPECT_EQ(inner->active_scope(), nullptr);
    EXPECT_EQ(outer.time(), 17u);
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(zorva::this_thread_profile()->current_scope(), nullptr);

    // An explicit start after the stop counts a second entry on the same node.
    {
        ProfileScope scope(k_outer);
        scope.stop();
        scope.start();
        advance(4);
    }
    EXPECT_EQ(outer.count(), 3u);
    EXPECT_EQ(outer.time(), 21u);
}

TEST_F(ProfileScopes, AScopeReadsTheClockFourTimesAndCountsEveryTick) {
    static const char k_name[] = "four_readings";
    { ProfileScope first(k_name); } // calibrates, when it is the process's first scope
    const ProfileNode& node = top_(k_name);
    const std::uint64_t time = node.time();
    const std::uint64_t overhead = node.overhead();
    FakeMachine& machine = m_ticks.machine();
    machine.counter_step = 1; // every reading one tick after the one before
    const std::int64_t reads = machine.reads;
    { ProfileScope scope(k_name); }
    EXPECT_EQ(machine.reads - reads, 4);
    // Of the three ticks between the four readings, the middle one is the scope's own time and
    // the others its start's and its stop's.
    EXPECT_EQ(node.time() - time, 1u);
    EXPECT_EQ(node.overhead() - overhead, 2u + zorva::calibrated_scope_cost());
}

TEST_F(ProfileScopes, TwoThreadsKeepTwoRecords) {
    static const char k_name[] = "worker_scope";
    const std::size_t before = zorva::thread_profiles().size();
    const zorva::ThreadProfile* records[2] = {};
    auto work = [&](int i) {
        { ProfileScope scope(k_name); }
        records[i] = zorva::this_thread_profile();
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    const auto all = zorva::thread_profiles();
    EXPECT_EQ(all.size(), before + 2);
    ASSERT_NE(records[0], nullptr);
    ASSERT_NE(records[1], nullptr);
    EXPECT_NE(records[0], records[1]);
    for (const zorva::ThreadProfile* record : records) {
        ASSERT_NE(record->root().child(k_name), nullptr);
        EXPECT_EQ(record->root().child(k_name)->count(), 1u);
    }
}

TEST_F(ProfileScopes, HighlightRisesToTheFirstFlaggedAncestor) {
    static const char k_p[] = "hl_p";
    static const char k_q[] = "hl_q";
    static const char k_g[] = "hl_global";
    static const char k_h1[] = "hl_first";
    static const char k_h2[] = "hl_second";
    {
        ProfileScope p(k_p);
        ProfileScope g(k_g, false, true);
        ProfileScope h(k_h1, true);
    }
    EXPECT_TRUE(top_(k_g).child(k_h1)->highlighted());
    EXPECT_TRUE(top_(k_g).has_highlighted_descendant());
    EXPECT_TRUE(top_(k_p).has_highlighted_descendant());
    {
        // The global node is flagged already, so the walk up stops there and q stays clear.
        ProfileScope q(k_q);
        ProfileScope g(k_g, false, true);
        ProfileScope h(k_h2, true);
    }
    EXPECT_TRUE(top_(k_g).child(k_h2)->highlighted());
    EXPECT_FALSE(top_(k_q).has_highlighted_descendant());
    EXPECT_FALSE(top_(k_q).highlighted());
}

} // namespace
