// The random index choice: the edge sizes, the indices and draws pinned for one seed, and every
// subset equally likely.
#include "zorva/log_capture.h"

#include "lib/random/choose_k_of_n.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using zorva::game::lib::choose_k_of_n;
using Indices = std::vector<unsigned>;

TEST(ChooseKOfN, EdgeSizes) {
    struct Case {
        unsigned n, k;
        Indices expected;
        bool reported;
    } const cases[] = {
        {5, 5, {4, 3, 2, 1, 0}, false},
        {5, 0, {}, false},
        {0, 0, {}, false},
        {3, 4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.k);
        zorva::testing::LogCapture log;
        win::srand(7);
        EXPECT_EQ(choose_k_of_n(c.n, c.k), c.expected);
        EXPECT_EQ(log.messages(), c.reported ? "EXPECT: k <= n\n" : "") << log.messages();
    }
}

TEST(ChooseKOfN, OneDrawPerConsideredIndex) {
    // Seed 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464: index 9 by
    // 41 % 10 < 3, 8 to 3 refused, 2 by 29358 % 3 < 2, 1 by 26962 % 2 < 1 — nine draws.
    win::srand(1);
    EXPECT_EQ(choose_k_of_n(10, 3), (Indices{9, 2, 1}));
    EXPECT_EQ(win::rand(), 24464);
    // All of n wanted: every draw is taken, still one per index.
    win::srand(1);
    EXPECT_EQ(choose_k_of_n(3, 3), (Indices{2, 1, 0}));
    EXPECT_EQ(win::rand(), 26500);
}

TEST(ChooseKOfN, EverySubsetIsEquallyLikely) {
    win::srand(12345);
    std::map<Indices, int> counts;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const Indices chosen = choose_k_of_n(4, 2);
        ASSERT_EQ(chosen.size(), 2u);
        ASSERT_GT(chosen[0], chosen[1]);
        ++counts[chosen];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [subset, count] : counts) {
        SCOPED_TRACE(testing::Message() << subset[0] << "," << subset[1]);
        EXPECT_NEAR(count, draws / 6, draws / 6 * 0.05);
    }
}

} // namespace
