// The checks by bipartite matching: the element check with its extra objects, the levelling of
// a group demand, the node ranges and the group check with its freeing step.
#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/filling/filling_helpers.h"
#include "logic/marking/presentation_lookups.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace filling_test;

// Places of those key sets, all empty.
std::vector<Place> keyed(std::vector<std::vector<const char*>> key_sets) {
    std::vector<Place> places;
    for (const auto& keys : key_sets) {
        Place p = place(static_cast<std::int32_t>(places.size()), "");
        for (const char* key : keys)
            p.m_keys.insert(key);
        places.push_back(p);
    }
    return places;
}

using MatchingChecksTest = FillingTest;

TEST_F(MatchingChecksTest, ElementCheck) {
    const std::vector<Place> fruit = keyed({{"fruit"}, {"fruit"}});
    struct Case {
        const char* name;
        std::vector<ObjsList> elements;
        ObjsList extra;
        std::uint32_t extra_num;
        std::vector<Place> places;
        bool answer;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, 0, {}, true},
        // Pear and plum fit only the one fruit place; the apple fits the plain one.
        {"one place for two",
         {objs({"pear"}), objs({"plum"})},
         {},
         0,
         keyed({{"fruit"}, {"none"}}),
         false},
        // The pear takes one fruit place; only one of plum and fig finds the other.
        {"two extra for one place", {objs({"pear"})}, objs({"plum", "fig"}), 2, fruit, false},
        {"one extra for one place", {objs({"pear"})}, objs({"plum", "fig"}), 1, fruit, true},
        // Any candidate of an element will do.
        {"candidates", {objs({"apple", "plum"}), objs({"pear"})}, {}, 0, fruit, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ElementsMatcher().can_place(m_manager, c.elements, c.extra, c.extra_num, c.places),
            c.answer)
            << c.name;
}

TEST_F(MatchingChecksTest, LevellingTakesTheLeastUsedFirst) {
    struct Case {
        std::int64_t needed;
        std::vector<std::string> compulsory;
        std::vector<std::string> optional;
        std::uint32_t optional_num;
    };
    const ObjsList abc = objs({"pear", "plum", "fig"});
    for (const Case& c : {Case{4, {"pear", "plum"}, {"pear", "plum", "fig"}, 2},
                          Case{5, {"pear", "plum", "pear", "plum", "fig"}, {}, 0},
                          Case{1, {}, {"pear", "plum"}, 1}, Case{0, {}, {}, 0}}) {
        const GroupInfo info = make_group_info({abc, {0, 0, 1}, c.needed});
        EXPECT_EQ(names(info.compulsory_objs), c.compulsory) << c.needed;
        EXPECT_EQ(names(info.optional_objs), c.optional) << c.needed;
        EXPECT_EQ(info.optional_num, c.optional_num) << c.needed;
    }
    // Equal counts and needed the number of objects: each compulsory once.
    const GroupInfo even = make_group_info({abc, {2, 2, 2}, 3});
    EXPECT_EQ(names(even.compulsory_objs), (std::vector<std::string>{"pear", "plum", "fig"}));
    EXPECT_EQ(even.optional_num, 0u);
    EXPECT_TRUE(make_group_info({{}, {}, 3}).compulsory_objs.empty());
}

TEST_F(MatchingChecksTest, NodeRangesRunGroupByGroup) {
    GroupsInfo groups;
    const std::vector<Place> places = keyed({{"fruit"}, {"fruit"}, {"fruit"}, {"fruit"}});
    // Group 0: pear and plum compulsory; group 1: nothing; group 2: fig or pear optional.
    ASSERT_TRUE(groups.can_fill(m_manager,
                                {{objs({"pear", "plum", "fig"}), {0, 0, 1}, 2},
                                 {objs({"pear"}), {0}, 0},
                                 {objs({"fig", "pear"}), {0, 0}, 1}},
                                places));
    EXPECT_EQ(groups.first_node(0), 0u);
    EXPECT_EQ(groups.first_optional_node(0), 2u);
    EXPECT_EQ(groups.end_node(0), 2u);
    EXPECT_EQ(groups.first_node(1), 2u);
    EXPECT_EQ(groups.end_node(1), 2u);
    EXPECT_EQ(groups.first_optional_node(2), 2u);
    EXPECT_EQ(groups.end_node(2), 4u);
    EXPECT_EQ(groups.node_group(1).group, 0u);
    EXPECT_EQ(groups.node_group(1).part, 0);
    EXPECT_EQ(groups.node_group(3).group, 2u);
    EXPECT_EQ(groups.node_group(3).part, 1);
    EXPECT_EQ(m_log.messages(), "");
    EXPECT_EQ(groups.first_node(3), 0u);
    EXPECT_EQ(groups.end_node(3), 0u);
    EXPECT_EQ(m_log.messages(), "EXPECT: group_dst_index < m_groups_info.size()\n"
                                "EXPECT: group_index < m_groups_info.size()\n");
}

TEST_F(MatchingChecksTest, GroupCheck) {
    add_obj("a", {"x"});
    add_obj("b", {"x"});
    add_obj("c", {"y"});
    add_obj("d", {"z"});
    // Place 0 takes x, places 1 and 2 take y.
    const std::vector<Place> places = keyed({{"x"}, {"y"}, {"y"}});
    struct Case {
        const char* name;
        std::vector<KeysGroupDemand> demands;
        bool answer;
    };
    const std::vector<Case> cases = {
        {"no demand", {}, true},
        {"needed 0 or no objects", {{objs({"a"}), {0}, 0}, {{}, {}, 2}}, true},
        {"compulsory fits", {{objs({"a", "c"}), {0, 0}, 2}}, true},
        // a and b both need place 0.
        {"compulsory collides", {{objs({"a", "b"}), {0, 0}, 2}}, false},
        // Either of a and b, and c twice over: one of each.
        {"optional", {{objs({"a", "b"}), {0, 0}, 1}, {objs({"c"}), {1}, 2}}, true},
        // Two of a and b wanted: j reaches the group's end.
        {"optional beyond what fits", {{objs({"a", "b", "d"}), {0, 0, 0}, 2}}, false},
        // a placed; b fails; the freeing step places c and moves b into a's place. c, then in
        // use, is passed over, and d fits nowhere: at most two objects stand.
        {"freed node passed over", {{objs({"a", "b", "c", "d"}), {0, 0, 0, 0}, 3}}, false},
        // More than the places: false at once, with nothing levelled.
        {"needed beyond the places", {{objs({"c"}), {0}, 2147483647}}, false},
    };
    for (const Case& c : cases) {
        GroupsInfo groups;
        EXPECT_EQ(groups.can_fill(m_manager, c.demands, places), c.answer) << c.name;
        unsigned in_use = 0;
        for (std::size_t g = 0; g < groups.groups_info().size(); ++g)
            for (std::size_t x = groups.first_node(g); x < groups.end_node(g); ++x)
                in_use += groups.matching().is_x_node_in_use(static_cast<int>(x));
        if (!groups.groups_info().empty()) {
            EXPECT_EQ(groups.matching().matching_size(), in_use) << c.name;
        }
    }
    // A negative count is none.
    GroupsInfo negative;
    EXPECT_TRUE(negative.can_fill(m_manager, {{objs({"a"}), {0}, -3}}, places));
    EXPECT_EQ(m_log.messages(), "EXPECT: needed >= 0\n");
}

// Whenever the group check answers true, the levelled nodes have a filling: every compulsory
// node and optional_num optional nodes of each group on distinct places they fit.
TEST_F(MatchingChecksTest, AnyTrueAnswerHasAFilling) {
    const char* keys[] = {"x", "y", "z"};
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    ObjsList all;
    for (int i = 0; i < 6; ++i) {
        std::vector<const char*> obj_keys;
        for (const char* key : keys)
            if (pick(2))
                obj_keys.push_back(key);
        all.push_back(add_obj(("o" + std::to_string(i)).c_str(), obj_keys));
    }
    int answered_true = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Place> places;
        for (int p = 0, n = 2 + pick(4); p < n; ++p) {
            Place place_p = place(p, "");
            place_p.m_keys.insert(keys[pick(3)]);
            places.push_back(place_p);
        }
        std::vector<KeysGroupDemand> demands(1 + static_cast<std::size_t>(pick(2)));
        for (KeysGroupDemand& demand : demands) {
            for (int i = 0, n = 1 + pick(4); i < n; ++i) {
                demand.objs.push_back(all[static_cast<std::size_t>(pick(6))]);
                demand.use_counts.push_back(static_cast<std::uint32_t>(pick(2)));
            }
            demand.needed = pick(4);
        }
        GroupsInfo groups;
        if (!groups.can_fill(m_manager, demands, places))
            continue;
        ++answered_true;
        // The nodes to stand: every compulsory one, and per group a choice of optional ones.
        std::vector<bool> taken(places.size(), false);
        std::function<bool(std::size_t, std::size_t, std::size_t, std::uint32_t)> fill =
            [&](std::size_t g, std::size_t c, std::size_t o, std::uint32_t chosen) -> bool {
            if (g == groups.groups_info().size())
                return true;
            const GroupInfo& info = groups.groups_info()[g];
            auto try_obj = [&](const ObjData& obj, const std::function<bool()>& next) {
                for (std::size_t p = 0; p < places.size(); ++p) {
                    if (taken[p] || !has_presentation_with_keys(m_manager, obj, places[p].m_keys))
                        continue;
                    taken[p] = true;
                    const bool done = next();
                    taken[p] = false;
                    if (done)
                        return true;
                }
                return false;
            };
            if (c < info.compulsory_objs.size())
                return try_obj(*info.compulsory_objs[c], [&] { return fill(g, c + 1, o, chosen); });
            if (chosen == info.optional_num)
                return fill(g + 1, 0, 0, 0);
            if (o == info.optional_objs.size())
                return false;
            return try_obj(*info.optional_objs[o], [&] { return fill(g, c, o + 1, chosen + 1); }) ||
                   fill(g, c, o + 1, chosen);
        };
        EXPECT_TRUE(fill(0, 0, 0, 0)) << "round " << round;
        unsigned in_use = 0;
        for (std::size_t g = 0; g < groups.groups_info().size(); ++g)
            for (std::size_t x = groups.first_node(g); x < groups.end_node(g); ++x)
                in_use += groups.matching().is_x_node_in_use(static_cast<int>(x));
        EXPECT_EQ(groups.matching().matching_size(), in_use) << "round " << round;
    }
    // The rounds did test something.
    EXPECT_GT(answered_true, 50);
}

} // namespace
