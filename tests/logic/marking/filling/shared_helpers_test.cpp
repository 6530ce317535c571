// The fillings' shared helpers: pools, the random match and creation, the choice of a place and
// an object, the removal by presentation and the thinning, each with its draws counted.
#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/NecessaryObjects.h"
#include "logic/marking/filling/filling_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace filling_test;

// Keeps the pool's own iteration order, which the tests expect to be alphabetical. That order
// matters because a random index into the names picks a different object if it changes.
std::vector<std::string> pool_names(const ObjsPool& pool) {
    std::vector<std::string> result;
    for (const auto& [name, obj] : pool)
        result.push_back(name);
    return result;
}

// Ids stay with their places when others are removed, so they show which places survived, while
// indexes would shift.
std::vector<std::int32_t> ids(const std::vector<Place>& places) {
    std::vector<std::int32_t> result;
    for (const Place& p : places)
        result.push_back(p.m_id);
    return result;
}

using SharedHelpersTest = FillingTest;

TEST_F(SharedHelpersTest, PoolsHoldRandomableObjectsThatAreNoItems) {
    EXPECT_EQ(pool_names(all_objs_pool(m_manager, true)),
              (std::vector<std::string>{"apple", "book", "chest", "cup", "fig", "lid", "lock",
                                        "pear", "pen", "plum"}));
    KeysHolder fruit;
    fruit.insert("fruit");
    EXPECT_EQ(pool_names(objs_pool(m_manager, fruit, false)),
              (std::vector<std::string>{"fig", "pear", "plum"}));
}

TEST_F(SharedHelpersTest, RandomMatchDropsObjectsThatFitNowhere) {
    std::vector<Place> places = {place(5, "", false, {"fruit"})};
    // 41 % 2 draws the apple, which fits no fruit place; 18467 % 1 the pear; 6334 % 1 its place.
    ObjsList list = objs({"pear", "apple"});
    win::srand(1);
    const auto [a, i] = match_random_obj_to_place(m_manager, list, places);
    EXPECT_EQ(win::rand(), k_seed_1[3]);
    // Both numbers are indexes: the first into the list after the misfits were dropped, the second
    // into the places. The pear was at 0 before the apple left and still is.
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(i, 0u);
    // A match leaves the chosen object in the list and only writes its name into the place, so
    // removing it is up to the caller.
    EXPECT_EQ(names(list), std::vector<std::string>{"pear"});
    EXPECT_EQ(places[0].m_obj_creation_data.obj_name, BasicStrDup("pear"));

    // A new place is needed, because the match above has already written the pear into the first
    // one.
    std::vector<Place> fruit_place = {place(5, "", false, {"fruit"})};
    ObjsList none = objs({"apple", "book"});
    win::srand(1);
    const auto missed = match_random_obj_to_place(m_manager, none, fruit_place);
    // Two draws, one for each object tried. With no fitting place there is nothing to choose from,
    // so no place is drawn.
    EXPECT_EQ(win::rand(), k_seed_1[2]);
    // The largest value marks a miss in both halves of the pair, since 0 is a valid index. By then
    // the list has been emptied.
    EXPECT_EQ(missed.first, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(missed.second, std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(none.empty());
}

TEST_F(SharedHelpersTest, RandomCreationMakesOneRecordPerPosition) {
    std::vector<Place> places = {place(3, "", false, {}, 2)};
    places[0].m_obj_creation_data.parent_id = "shelf";
    ObjsList list = objs({"cup"});
    GeneratedLevelObjs result;
    // The last argument asks for two positions, and each becomes a record with a single position
    // of its own.
    const PlacedObj placed = create_random_obj_in_place(m_manager, result, list, places, 2);
    ASSERT_EQ(result.objs.size(), 2u);
    float x = 30.0f;
    for (const ObjCreationData& data : result.objs) {
        EXPECT_EQ(data.obj_name, BasicStrDup("cup"));
        EXPECT_EQ(data.parent_id, "shelf");
        ASSERT_EQ(data.positions.size(), 1u);
        // The place's positions lie at x 30 and 31, so the increment also checks that the records
        // follow their order.
        EXPECT_EQ(data.positions[0].m_point.x, x++);
    }
    EXPECT_EQ(placed.obj_data, obj("cup"));
    // The place has already left the vector, so the result must carry its own copy of it.
    EXPECT_EQ(placed.place.m_id, 3);
    EXPECT_TRUE(places.empty());
    EXPECT_TRUE(list.empty());
    // Nothing left: nothing placed.
    EXPECT_FALSE(create_random_obj_in_place(m_manager, result, list, places));

    // A position the place does not have is reported and skipped.
    std::vector<Place> one = {place(4, "")};
    ObjsList pen = objs({"pen"});
    EXPECT_EQ(create_random_obj_in_place(m_manager, result, pen, one, 2).obj_data, obj("pen"));
    // Two records from the cup and one from the pen. The call with nothing left added none, and
    // the pen's missing second position did not undo its first.
    EXPECT_EQ(result.objs.size(), 3u);
    EXPECT_EQ(m_log.messages(), "EXPECT: position_index < place.all_possible_positions().size()\n");
}

TEST_F(SharedHelpersTest, ChoicesSkipPlacesThatHoldAnObject) {
    const std::vector<Place> places = {place(0, "cup"), place(1, "", false, {"fruit"}),
                                       place(2, "")};
    // Many seeds check the rule whatever the draw; the pinned seed further down checks the exact
    // draws.
    for (unsigned seed = 1; seed < 30; ++seed) {
        win::srand(seed);
        const PlaceChoice choice = choose_place_and_obj(m_manager, objs({"apple", "pear"}), places);
        ASSERT_TRUE(choice.found);
        EXPECT_NE(choice.place_index, 0);
        // The fruit place takes only the pear.
        if (choice.place_index == 1) {
            EXPECT_EQ(choice.obj_name, "pear");
        }
    }
    // Options 1 (pear) and 2 (apple, pear): 41 % 2 takes 2, 18467 % 2 the pear.
    win::srand(1);
    const PlaceChoice pinned = choose_place_and_obj(m_manager, objs({"apple", "pear"}), places);
    EXPECT_EQ(win::rand(), k_seed_1[2]);
    EXPECT_EQ(pinned.place_index, 2);
    EXPECT_EQ(pinned.obj_name, "pear");
    // The only place holds a cup, so there is no option to draw from and the choice comes back as
    // not found.
    EXPECT_FALSE(choose_place_and_obj(m_manager, objs({"apple"}), {place(0, "cup")}).found);
    // By presentation: randomable or not, never an item.
    const PlaceChoice vase =
        choose_place_and_obj_by_presentation(m_manager, places, BasicStrDup("vase"));
    EXPECT_TRUE(vase.found);
    EXPECT_EQ(vase.obj_name, "vase");
    EXPECT_FALSE(choose_place_and_obj_by_presentation(m_manager, places, BasicStrDup("key")).found);
}

TEST_F(SharedHelpersTest, RemovalsAndThinning) {
    ObjsList list = objs({"apple", "pear", "cup", "pear"});
    remove_objs_with_presentation(m_manager, list, BasicStrDup("pear"));
    EXPECT_EQ(names(list), (std::vector<std::string>{"apple", "cup"}));

    // Candidates 1, 2, 4; 1.5 truncated is one, 41 % 3 takes place 4.
    std::vector<Place> places = {place(0, "a", true), place(1, "b"), place(2, "c"),
                                 place(3, "d", true), place(4, "e")};
    win::srand(1);
    // The share is the percentage to keep. Of three candidates half should go, and 1.5 truncates
    // to one removal.
    thin_not_everpresent(places, 50.0f);
    EXPECT_EQ(win::rand(), k_seed_1[1]);
    EXPECT_EQ(ids(places), (std::vector<std::int32_t>{0, 1, 2, 3}));
    win::srand(1);
    thin_not_everpresent(places, 100.0f);
    // Keeping everything removes nothing and must not use up a random number.
    EXPECT_EQ(win::rand(), k_seed_1[0]);
    EXPECT_EQ(places.size(), 4u);
    thin_not_everpresent(places, 0.0f);
    // A share of zero removes each remaining candidate, 1 and 2, while the everpresent places 0
    // and 3 stay.
    EXPECT_EQ(ids(places), (std::vector<std::int32_t>{0, 3}));
}

// Converting a float outside the integer's range is undefined in C++, so the limits must apply
// before the cast. With a limit of 4, 1e30 gives 4 and -50 gives 0; NaN, which fails every ordered
// comparison, must give 0 too.
TEST_F(SharedHelpersTest, SharesOutOfRangeAreClamped) {
    struct Case {
        float value;
        std::size_t count;
    };
    for (const Case& c : {Case{1.5f, 1}, Case{-50.0f, 0}, Case{1e30f, 4},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{4.0f, 4}})
        EXPECT_EQ(clamped_count(c.value, 4), c.count) << c.value;
}

} // namespace
