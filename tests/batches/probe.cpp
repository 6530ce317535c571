// Tests with every outcome, for the check of the suite's batched runs (check_batches.sh): none of
// them is an entry of the suite itself.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Probe, Passes) {
    EXPECT_EQ(1 + 1, 2);
}

TEST(Probe, Fails) {
    EXPECT_EQ(1 + 1, 3) << "the probe's failure";
}

TEST(Probe, Skips) {
    GTEST_SKIP() << "the probe's reason";
}

TEST(Probe, Crashes) {
    std::abort();
}

TEST(ProbeAfter, PassesAfterTheCrash) {
    SUCCEED();
}

} // namespace
