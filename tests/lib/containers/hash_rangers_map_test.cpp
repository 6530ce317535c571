/*
 * Exercises a spatial index that files values by box into size classes by height, then into rows
 * by top edge, and visits the entries overlapping a query. Hand-written tables fix the edge rules
 * and the class sizes. Seeded random runs then compare the visits with a plain scan of the boxes,
 * with a walk over the map's public classes in key order, and with a second map changed by erase
 * and insert. Where the visit order is part of the contract the results are compared unsorted,
 * elsewhere they are sorted first.
 */
#include "lib/containers/HashRangersMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Map = zorva::game::lib::HashRangersMap<float, std::string>;
using Box = Map::Box;

// Keeps the order of the visits, so a caller that cares only about the set of hits has to sort.
std::vector<std::string> hits(const Map& map, const Box& query) {
    std::vector<std::string> found;
    map.visit_intersecting(query, [&](const Map::Entry& entry) { found.push_back(entry.value); });
    return found;
}

// A box of no extent. Overlap is strict on every side, so it hits a box only when it lies inside
// it and not on its edge.
Box point(float x, float y) {
    return {x, y, x, y};
}

TEST(HashRangersMapTest, QueriesAsATable) {
    Map map(1.0f);
    map.insert({0, 0, 10, 10}, "big");
    // Shares the edge x = 10 with the first box, for the query that must hit neither.
    map.insert({10, 0, 12, 1}, "right of big");
    // Both boxes of height 0.9 go to the class of size 1, away from the box of height 10, which
    // goes to 16.
    map.insert({2, -0.5f, 3, 0.4f}, "negative top");
    map.insert({5, 0.5f, 6, 1.4f}, "positive top");
    // Identical boxes have identical keys, so only the order of insertion can tell these two
    // apart.
    map.insert({20, 20, 21, 21}, "twin a");
    map.insert({20, 20, 21, 21}, "twin b");

    struct Case {
        const char* what;
        Box query;
        std::vector<std::string> expected;
        bool in_order = false; // the order of the visits matters
    };
    const Case cases[] = {
        {"a point strictly inside", point(1, 1), {"big"}},
        {"a point on the shared edge hits neither", point(10, 0.5f), {}},
        {"a point on the left edge", point(0, 5), {}},
        {"a box touching at its right side", {-5, 0, 0, 5}, {}},
        {"a box touching at its bottom", {6.5f, -5, 9, 0}, {}},
        {"a point in the negative-top box", point(2.5f, -0.2f), {"negative top"}},
        // Both tops fall into row 0; a query entirely above row 0 still reaches them.
        {"a band above both rows", {0, -0.6f, 6, -0.1f}, {"negative top"}},
        {"a band across both", {1.5f, -1, 5.5f, 1}, {"big", "negative top", "positive top"}},
        {"equal keys, the older first", point(20.5f, 20.5f), {"twin a", "twin b"}, true},
        {"nothing there", {30, 30, 40, 40}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found = hits(map, c.query);
        std::vector<std::string> expected = c.expected;
        // Classes are visited by ascending size, so the band across both reaches the two low boxes
        // before "big". Sorting both sides leaves just the set to compare.
        if (!c.in_order) {
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(found, expected) << c.what;
    }
}

// A class is the smallest doubling of the base that is not below the height: 100 passes 64 and
// lands in 128. A height equal to a class size stays in it, while 2.01 already needs 4.
TEST(HashRangersMapTest, SizeClassesDoubleFromTheBaseAndCompareExactly) {
    Map map(1.0f);
    struct Case {
        float height;
        float size;
    };
    for (Case c : {Case{0, 1}, Case{1.0f, 1}, Case{1.5f, 2}, Case{2.0f, 2}, Case{2.01f, 4},
                   Case{4.0f, 4}, Case{100, 128}})
        EXPECT_EQ(map.class_size(c.height), c.size) << c.height;

    // Heights 0 and 1 share class 1, 1.5 and 2 share class 2, and 2.01 is alone in class 4.
    map.insert({0, 0, 1, 0}, "flat");
    map.insert({0, 0, 1, 1.0f}, "one");
    map.insert({0, 0, 1, 1.5f}, "one and a half");
    map.insert({0, 0, 1, 2.0f}, "two");
    map.insert({0, 0, 1, 2.01f}, "a bit more");
    std::vector<std::pair<float, std::size_t>> classes;
    for (const auto& [size, size_class] : map.classes())
        classes.emplace_back(size, size_class.entries.size());
    EXPECT_EQ(classes, (std::vector<std::pair<float, std::size_t>>{{1, 2}, {2, 2}, {4, 1}}));
    // The extent is the largest height really inserted (2.0 here, against 1.5), which queries use
    // to widen their row range.
    EXPECT_EQ(map.classes().at(2).greatest_height, 2.0f);
}

TEST(HashRangersMapTest, ErasingKeepsTheExtentsAndTheResultsRight) {
    Map map(1.0f);
    // Heights 60, 60 and 40 all lie above 32 and up to 64, so the three boxes share one class.
    Map::Handle tall = map.insert({0, 0, 4, 60}, "tall");
    Map::Handle wide = map.insert({-50, 40, 30, 100}, "wide");
    Map::Handle small = map.insert({1, 50, 2, 90}, "small");
    ASSERT_EQ(map.classes().size(), 1u);

    map.erase(tall);
    const Map::SizeClass& size_class = map.classes().at(64);
    // "wide" is 60 high as well and 80 wide (from -50 to 30), so both extents must still cover it
    // once "tall" is gone.
    EXPECT_EQ(size_class.greatest_height, 60);
    EXPECT_EQ(size_class.greatest_width, 80);
    // Compared unsorted: "wide" has both the smaller top and the smaller left edge, so it comes
    // first.
    EXPECT_EQ(hits(map, point(1.5f, 55)), (std::vector<std::string>{"wide", "small"}));
    // This point lay only in "tall", since the other two boxes begin at y = 40 and y = 50.
    EXPECT_EQ(hits(map, point(1, 10)), std::vector<std::string>{});

    map.erase(wide);
    map.erase(small);
    // An emptied class stays in the map with no entries, and a query has to cope with it.
    ASSERT_EQ(map.classes().size(), 1u);
    EXPECT_TRUE(map.classes().at(64).entries.empty());
    EXPECT_TRUE(hits(map, {-100, -100, 100, 100}).empty());
}

// Many boxes, inserted and erased in a deterministic order, answer as a scan of all of them.
TEST(HashRangersMapTest, AnswersAsAScanOfEveryBox) {
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps, so the sequence is the same on every platform. The upper 24 bits
    // fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not including the
    // range.
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    };
    zorva::game::lib::HashRangersMap<float, int> map(1.0f);
    std::vector<std::pair<Box, zorva::game::lib::HashRangersMap<float, int>::Handle>> live;
    std::vector<bool> erased;
    for (int i = 0; i < 400; ++i) {
        float x = next(200) - 100;
        float y = next(200) - 100;
        // Braces evaluate their parts from left to right, which fixes the order of the draws. Each
        // seventh box may be up to 80 high, so that several size classes are filled.
        Box box{x, y, x + next(30), y + next(i % 7 == 0 ? 80.0f : 6.0f)};
        // The value i is also the position in both vectors, which lets the scan below name its
        // hits by index.
        live.emplace_back(box, map.insert(box, i));
        erased.push_back(false);
    }
    for (int i = 0; i < 400; i += 3) {
        map.erase(live[static_cast<std::size_t>(i)].second);
        erased[static_cast<std::size_t>(i)] = true;
    }
    for (int q = 0; q < 300; ++q) {
        float x = next(240) - 120;
        float y = next(240) - 120;
        // Odd queries are points, because a range of 0 always gives 0. The generator is still
        // advanced.
        Box query{x, y, x + next(q % 2 ? 0.0f : 25.0f), y + next(q % 2 ? 0.0f : 25.0f)};
        std::vector<int> found;
        map.visit_intersecting(query, [&](const auto& entry) { found.push_back(entry.value); });
        std::vector<int> expected;
        for (std::size_t i = 0; i < live.size(); ++i) {
            const Box& b = live[i].first;
            // The reference answer: strict overlap on both axes, tested against each box not
            // erased.
            if (!erased[i] && query.left < b.right && b.left < query.right &&
                query.top < b.bottom && b.top < query.bottom)
                expected.push_back(static_cast<int>(i));
        }
        // The scan yields ascending indexes already, so only the map's answer needs sorting.
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "query " << q;
    }
}

// The visits in their order: per class by ascending size, the entries in key order whose row
// lies between the query's rows (widened upward by the class's greatest height) and whose left
// edge lies between the query's left edge (widened by the greatest width) and its right edge.
std::vector<int> visits_in_key_order(const zorva::game::lib::HashRangersMap<float, int>& map,
                                     const Box& q) {
    std::vector<int> visits;
    for (const auto& [size, size_class] : map.classes()) {
        const float xs = q.left - size_class.greatest_width;
        // The cast cuts toward zero, so with a row height of 1 the tops -0.5 and 0.5 both give row
        // 0. The range has to be computed the same way as the rows in the keys.
        const auto first_row =
            static_cast<std::int32_t>((q.top - size_class.greatest_height) / size_class.row_height);
        const auto last_row = static_cast<std::int32_t>(q.bottom / size_class.row_height);
        // The row and left-edge limits only narrow the candidates. The remaining comparisons
        // decide whether the box really overlaps.
        for (const auto& [key, entry] : size_class.entries)
            if (key.row >= first_row && key.row <= last_row && key.x0 >= xs && key.x0 < q.right &&
                q.left < entry.box.right && q.top < entry.box.bottom && q.bottom > entry.box.top)
                visits.push_back(entry.value);
    }
    return visits;
}

// Sparse rows (a box or two each) and crowded ones (hundreds of boxes sharing a top, most of them
// left or right of the query) give the same visits, in the same order, as the walk in key order.
TEST(HashRangersMapTest, VisitsInKeyOrderInSparseAndCrowdedRows) {
    std::uint32_t seed = 777;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    };
    // Each round fills a new map, while the generator runs on from the round before.
    for (bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "crowded rows" : "sparse rows");
        zorva::game::lib::HashRangersMap<float, int> map(1.0f);
        for (int i = 0; i < 1500; ++i) {
            float x = next(1000);
            float y = crowded ? static_cast<float>(static_cast<int>(next(6))) : next(700);
            // The added 1 keeps boxes from being flat, and the tall fifth spreads them over more
            // size classes.
            map.insert({x, y, x + 1 + next(40), y + 1 + next(i % 5 == 0 ? 120.0f : 20.0f)}, i);
        }
        for (int q = 0; q < 200; ++q) {
            float x = next(1000);
            // Crowded tops lie between 0 and 5 and the shorter boxes end before 26, so the lower
            // queries can be met only by the tall ones.
            float y = next(crowded ? 40.0f : 700.0f);
            float side = q % 2 ? 0.0f : next(30);
            Box query{x, y, x + side, y + side};
            std::vector<int> found;
            map.visit_intersecting(query, [&](const auto& entry) { found.push_back(entry.value); });
            // Not sorted on purpose: a right set of hits in another order fails too.
            ASSERT_EQ(found, visits_in_key_order(map, query)) << "query " << q;
        }
    }
}

// Moving entries by reinsert, within one index and into another, leaves both indexes as erasing
// and inserting does: the same visits in the same order, equal keys included.
TEST(HashRangersMapTest, ReinsertIsEraseAndInsert) {
    using IntMap = zorva::game::lib::HashRangersMap<float, int>;
    std::uint32_t seed = 4242;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
    };
    auto box_at = [&next](bool on_grid) {
        // Boxes on a coarse grid share their keys, so the order among equal keys is tested too.
        float x = on_grid ? static_cast<float>(static_cast<int>(next(10)) * 10) : next(300);
        float y = on_grid ? static_cast<float>(static_cast<int>(next(10)) * 10) : next(300);
        return Box{x, y, x + 1 + next(30), y + 1 + next(60)};
    };
    // Each pair is one scenario with two indexes. Both pairs get the same operations, one through
    // erase and insert, the other through reinsert.
    IntMap erased[2] = {IntMap(1.0f), IntMap(1.0f)}; // erase, then insert
    IntMap moved[2] = {IntMap(1.0f), IntMap(1.0f)};  // reinsert
    // Tracks one entry in both scenarios: which index of the pair holds it now, and its current
    // handle in each.
    struct Filed {
        int index;
        IntMap::Handle by_erase;
        IntMap::Handle by_move;
    };
    std::vector<Filed> filed;
    for (int i = 0; i < 300; ++i) {
        Box box = box_at(i % 2 == 0);
        filed.push_back({0, erased[0].insert(box, i), moved[0].insert(box, i)});
    }
    for (int round = 0; round < 600; ++round) {
        // The reference lets the new handles and index be stored back. The remainder keeps the
        // position within the vector.
        Filed& entry = filed[static_cast<std::size_t>(next(300)) % filed.size()];
        Box box = box_at(round % 3 == 0);
        // Every fourth round moves the entry to the other index, 1 - index swapping 0 and 1. The
        // other rounds refile it where it is.
        int target = round % 4 == 0 ? 1 - entry.index : entry.index;
        // Differs from the first values 0 to 299 and from other rounds, so a stale value would
        // show up in the visits.
        int value = 1000 + round;
        erased[entry.index].erase(entry.by_erase);
        entry.by_erase = erased[target].insert(box, value);
        // Called on the index that holds the entry, with the target as an argument, which may be
        // the same index. The old handle is replaced by the returned one.
        entry.by_move = moved[entry.index].reinsert(entry.by_move, moved[target], box, value);
        // Changed last, since the erase and the reinsert above still need the old index.
        entry.index = target;
    }
    std::size_t visits = 0;
    for (int q = 0; q < 200; ++q) {
        float x = next(320);
        float y = next(320);
        Box query{x, y, x + next(40), y + next(40)};
        for (int index : {0, 1}) {
            std::vector<int> by_erase;
            std::vector<int> by_move;
            erased[index].visit_intersecting(
                query, [&](const IntMap::Entry& e) { by_erase.push_back(e.value); });
            moved[index].visit_intersecting(
                query, [&](const IntMap::Entry& e) { by_move.push_back(e.value); });
            ASSERT_EQ(by_move, by_erase) << "query " << q << ", index " << index;
            visits += by_move.size();
        }
    }
    // Two empty answers would also be equal, so this makes sure the comparisons had something to
    // compare.
    EXPECT_GT(visits, 1000u);
}

} // namespace
