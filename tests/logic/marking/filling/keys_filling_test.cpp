// The by-keys kind: its filling under known seeds with the draws counted, the designer's
// objects and the groups' own, the marking check by groups, and its data check.
#include "logic/marking/filling/kinds_fixture.h"

#include "logic/marking/NecessaryObjectsKeys.h"
#include "logic/tasks/lists/TasksListGroups.h"

#include <gtest/gtest.h>

namespace {

using namespace kinds_test;

KeysGroup keys_group(const std::string& title, std::initializer_list<const char*> keys,
                     std::int32_t num) {
    KeysGroup group;
    group.group_title_key = title;
    for (const char* key : keys)
        group.keys.insert(key);
    group.num_objs = num;
    return group;
}

NecessaryObjectsKeys fruit_kind(std::int32_t num = 2) {
    NecessaryObjectsKeys kind;
    kind.groups = {keys_group("t_fruit", {"fruit"}, num)};
    return kind;
}

// The count of each group of the filling's task list.
std::map<std::string, std::int32_t> group_counts(const GeneratedLevelObjs& result) {
    std::map<std::string, std::int32_t> counts;
    auto list = std::dynamic_pointer_cast<TasksListGroups>(result.task_list);
    for (const auto& [title, group] : list->groups())
        counts[title] = group.num_objs;
    return counts;
}

class KeysFillingTest : public KindsFillingTest {
protected:
    GeneratedLevelObjs fill(const NecessaryObjectsKeys& kind, const std::vector<Place>& places,
                            float a, float b) {
        GeneratedLevelObjs result;
        kind.generate_objs(result, m_manager, places, a, b);
        return result;
    }
    static std::vector<Place> pear_two_empty_cup() {
        return {place(0, "pear"), place(1, ""), place(2, ""), place(3, "cup")};
    }
};

TEST_F(KeysFillingTest, PinnedFillings) {
    struct Case {
        float b;
        int seed;
        const int* draws; // the seed's sequence
        std::vector<std::string> objs;
        int draws_made;
    };
    // The designer's pear serves the group first (a subset of one: 41 % 1). The group's
    // unused objects with a fitting empty place are fig and plum; 18467 % 2 draws the plum
    // (48 → 7196 % 2 the fig), and place 1 or 2 by 6334 % 2 (9294 % 2): place 1. The cup
    // is the designer's. b = 0 thins the one place that is not everpresent, the cup
    // (26500 % 1); the group's places stay.
    const std::vector<Case> cases = {
        {100, 1, k_seed_1_more, {"pear@0", "plum@1", "cup@3"}, 3},
        {100, 3, k_seed_3, {"pear@0", "fig@1", "cup@3"}, 3},
        {0, 1, k_seed_1_more, {"pear@0", "plum@1"}, 4},
    };
    for (const Case& c : cases) {
        win::srand(c.seed);
        const GeneratedLevelObjs result = fill(fruit_kind(), pear_two_empty_cup(), 0, c.b);
        EXPECT_EQ(win::rand(), c.draws[c.draws_made]) << c.seed << " " << c.b;
        EXPECT_EQ(records_at(result), c.objs) << c.seed << " " << c.b;
        EXPECT_EQ(group_counts(result), (std::map<std::string, std::int32_t>{{"t_fruit", 2}}));
    }
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(KeysFillingTest, DesignerObjectsBeyondNumAndSharedObjects) {
    // Three fruit by the designer for a group of 2: two serve it, the third is a designer
    // object like the cup and may be thinned.
    const std::vector<Place> three = {place(0, "pear"), place(1, "plum"), place(2, "fig"),
                                      place(3, "cup")};
    const GeneratedLevelObjs kept = fill(fruit_kind(), three, 0, 100);
    EXPECT_EQ(kept.objs.size(), 4u);
    EXPECT_EQ(group_counts(kept)["t_fruit"], 2);
    const GeneratedLevelObjs thinned = fill(fruit_kind(), three, 0, 0);
    EXPECT_EQ(records_at(thinned).size(), 2u);
    for (const std::string& record : records_at(thinned))
        EXPECT_NE(record, "cup@3");

    // One object serves two groups: the plum stands for "t_fruit" (41 % 1) and is drawn
    // again for "t_any" from its own pool (18467 % 3 among fig, pear, plum; 6334 % 1).
    NecessaryObjectsKeys two;
    two.groups = {keys_group("t_fruit", {"fruit"}, 1), keys_group("t_any", {"fruit"}, 2)};
    win::srand(1);
    const GeneratedLevelObjs shared =
        fill(two, {place(0, "plum"), place(1, "", false, {"fruit"})}, 0, 100);
    EXPECT_EQ(win::rand(), k_seed_1[3]);
    EXPECT_EQ(records_at(shared), (std::vector<std::string>{"plum@0", "plum@1"}));
    EXPECT_EQ(group_counts(shared),
              (std::map<std::string, std::int32_t>{{"t_any", 1}, {"t_fruit", 1}}));
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(KeysFillingTest, RandomFillingAndEmptyGroups) {
    // Random 100 without groups: every empty place gets an object while objects last.
    NecessaryObjectsKeys none;
    std::vector<Place> places;
    for (std::int32_t i = 0; i < 5; ++i)
        places.push_back(place(i, "", false, {"fruit"}));
    const GeneratedLevelObjs three_fruit = fill(none, places, 100, 100);
    EXPECT_EQ(three_fruit.objs.size(), 3u); // fig, pear and plum only fit
    EXPECT_TRUE(group_counts(three_fruit).empty());
    std::vector<Place> open;
    for (std::int32_t i = 0; i < 4; ++i)
        open.push_back(place(i, ""));
    EXPECT_EQ(fill(none, open, 100, 100).objs.size(), 4u);
    EXPECT_EQ(fill(none, open, 0, 100).objs.size(), 0u);
    EXPECT_TRUE(none.is_data_correct(m_manager));
    EXPECT_TRUE(none.check_marking(m_manager, open));
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(KeysFillingTest, AGroupOfTheXmlsNegativeNumFillsNothing) {
    put("keys.xml", "<root><necessary_objects num=\"0\" output_group=\"0\">"
                    "<group title_key=\"t_fruit\" num=\"-3\" key0=\"fruit\"/>"
                    "</necessary_objects></root>");
    NecessaryObjectsKeys kind;
    kind.read_xml(zorva::lumo::xml::XmlNodeReader("keys.xml"), "root/necessary_objects");
    ASSERT_EQ(kind.groups.size(), 1u);
    EXPECT_EQ(kind.groups[0].num_objs, 0);
    EXPECT_EQ(m_log.messages(), "EXPECT: group.num >= 0, title_key = t_fruit\n");
    const GeneratedLevelObjs result =
        fill(kind, {place(0, ""), place(1, ""), place(2, "")}, 0, 100);
    EXPECT_TRUE(result.objs.empty());
    EXPECT_EQ(group_counts(result).size(), 0u);
    EXPECT_TRUE(kind.check_marking(m_manager, {place(0, "")}));
}

TEST_F(KeysFillingTest, MarkingCheck) {
    // The group's num objects already stand: no demand.
    EXPECT_TRUE(fruit_kind().check_marking(m_manager, {place(0, "pear"), place(1, "fig")}));
    // One of two stands, one empty place takes the other.
    EXPECT_TRUE(fruit_kind().check_marking(m_manager, {place(0, "pear"), place(1, "")}));
    // Too few fitting empty places.
    EXPECT_FALSE(
        fruit_kind().check_marking(m_manager, {place(0, "pear"), place(1, "", false, {"gold"})}));
    EXPECT_FALSE(fruit_kind(3).check_marking(m_manager, {place(0, ""), place(1, "")}));

    // A fitting designer object that is not randomable lowers the group's need without being
    // marked used, so it counts for the next group as well.
    add_obj("quince", {"fruit"})->randomable = false;
    NecessaryObjectsKeys two;
    two.groups = {keys_group("a", {"fruit"}, 1), keys_group("b", {"fruit"}, 1)};
    EXPECT_TRUE(two.check_marking(m_manager, {place(0, "quince")}));
    // A randomable one is marked used by the first group: the second needs an empty place.
    EXPECT_FALSE(two.check_marking(m_manager, {place(0, "pear")}));
    EXPECT_TRUE(two.check_marking(m_manager, {place(0, "pear"), place(1, "")}));
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(KeysFillingTest, DataCheck) {
    EXPECT_TRUE(fruit_kind().is_data_correct(m_manager));
    NecessaryObjectsKeys gold;
    gold.groups = {keys_group("t_fruit", {"fruit"}, 1), keys_group("t_gold", {"gold", "ring"}, 1)};
    EXPECT_FALSE(gold.is_data_correct(m_manager));
    // The line goes to the unnamed information channel, without "EXPECT: "; the dump to the
    // key holders' own.
    EXPECT_EQ(m_log.messages(), "[] Не найден объект c item = false и keys = \n"
                                "[Logic.KeysHolder] Dumping keys...\n"
                                "[Logic.KeysHolder] gold\n[Logic.KeysHolder] ring\n");
}

} // namespace
