// Random picks from a list: the order drawn, one draw per pick, and short lists.
#include "logic/game/random_subset.h"

#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using zorva::game::logic::random_subset;
using List = std::vector<std::int32_t>;

// Each pick is the draw modulo the entries left. Index 1 takes 20 and 50 moves into its place,
// giving 10, 50, 30, 40; index 3 takes 40; index 1 of 10, 50, 30 takes 50.
TEST(RandomSubset, PicksInDrawOrderMovingTheLastEntryIntoThePickedPlace) {
    // Under seed 1 the draws are 41, 18467, 6334, 26500: indexes 1 of 5, 3 of 4, 1 of 3.
    win::srand(1);
    EXPECT_EQ(random_subset(List{10, 20, 30, 40, 50}, 3), (List{20, 40, 50}));
    EXPECT_EQ(win::rand(), 26500) << "one draw per pick, no more";
}

TEST(RandomSubset, ShortListsAndCounts) {
    struct Case {
        List list;
        std::size_t n;
        std::size_t picked;
        int draws;
    };
    // Asking for 5 of 3 entries gives all three with three draws; an empty list or n = 0 draws
    // nothing.
    const Case cases[] = {
        {{}, 3, 0, 0},
        {{7, 8}, 0, 0, 0},
        {{7, 8, 9}, 5, 3, 3},
        {{7}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        win::srand(1);
        const List picked = random_subset(c.list, c.n);
        ASSERT_EQ(picked.size(), c.picked) << c.n;
        // Sorting brings equal entries together, which proves a double pick because the entries of
        // each case differ.
        List sorted = picked;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            << "no entry is picked twice";
        for (std::int32_t v : picked)
            EXPECT_NE(std::find(c.list.begin(), c.list.end(), v), c.list.end());
        // Skips the expected number of draws to learn the value that must come next after the
        // call.
        win::srand(1);
        for (int i = 0; i < c.draws; ++i)
            win::rand();
        const int next = win::rand();
        win::srand(1);
        (void)random_subset(c.list, c.n);
        EXPECT_EQ(win::rand(), next) << "draws for n = " << c.n;
    }
}

// The same draws pick indexes 1, 3 and 1 again, so b, d and e match 20, 40 and 50.
TEST(RandomSubset, OtherElementTypesPickTheSameWay) {
    win::srand(1);
    const std::vector<std::string> picked =
        random_subset(std::vector<std::string>{"a", "b", "c", "d", "e"}, 3);
    EXPECT_EQ(picked, (std::vector<std::string>{"b", "d", "e"}));
}

} // namespace
