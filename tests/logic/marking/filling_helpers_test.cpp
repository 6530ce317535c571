// The fillings' shared helpers: the random subset of indexes under a seeded generator, and the
// object pool's data in name order.
#include "logic/game/random_subset.h"
#include "logic/marking/pool_objs_data.h"
#include "logic/objdata/objects/StaticObjData.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;

// The first draws after srand(1) are 41, 18467, 6334: 41 mod 3 takes 30 (the last entry, so
// nothing moves), 18467 mod 2 takes 20, 6334 mod 1 takes 10.
TEST(RandomSubset, TheFillingsDrawsUnderAKnownSeed) {
    using List = std::vector<std::int32_t>;
    struct Case {
        std::size_t n;
        List expected;
    };
    for (const Case& c : {Case{2, {30, 20}}, Case{5, {30, 20, 10}}, Case{0, {}}}) {
        win::srand(1);
        EXPECT_EQ(random_subset(List{10, 20, 30}, c.n), c.expected) << c.n;
    }
    // Nothing drawn for n = 0: the generator's next result is still its first.
    EXPECT_EQ(win::rand(), 41);
}

TEST(PoolObjsData, ListsThePoolInNameOrder) {
    ObjsPool pool;
    for (const char* name : {"pear", "apple", "fig"}) {
        auto obj = std::make_shared<StaticObjData>();
        obj->name = zorva::BasicStrDup(name);
        pool[name] = obj;
    }
    std::vector<std::string> names;
    for (const auto& obj : pool_objs_data(pool))
        names.push_back(obj->name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "fig", "pear"}));
    EXPECT_TRUE(pool_objs_data({}).empty());
}

} // namespace
