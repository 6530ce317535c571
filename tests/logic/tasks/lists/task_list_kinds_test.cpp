// What each kind of task list counts as its elements and how it matches what the player takes.
#include "logic/tasks/lists/task_lists_fixture.h"

#include "logic/game/modes/ModeSearchPairs.h"
#include "logic/objdata/objects/DynamicObjData.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListDifferences.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::StaticObj;
using logic::TaskList;
using tasks_test::Sent;
using zorva::BasicStrDup;
using Indexes = TaskList::ElementIndexes;

// Puts objects into the scene and takes them, to see which element of a list each take counts for.
class TaskListKinds : public tasks_test::TaskListsTest {
protected:
    // A static kind of that name whose one presentation has the title and keys.
    std::shared_ptr<StaticObj> obj(const std::string& name, const std::string& title,
                                   std::initializer_list<const char*> keys = {}) {
        // The kind is made only on the first call with a name, so a later call's title and keys
        // are ignored. Each call still adds a new object, which is how a test gets two balls of
        // one kind.
        if (!m_manager->exist(BasicStrDup(name))) {
            static_kind(name, {name});
            presentation(name).title_key = BasicStrDup(title);
            for (const char* key : keys)
                presentation(name).keys.insert(key);
        }
        return add<StaticObj>(name, at(0));
    }
    static logic::KeysHolder keys(std::initializer_list<const char*> list) {
        logic::KeysHolder holder;
        for (const char* key : list)
            holder.insert(key);
        return holder;
    }
};

TEST_F(TaskListKinds, TitlesBounds) {
    logic::TaskListTitles list;
    list.add_element(by_title("a"));
    // A null element is refused with a report, and the count stays at 1.
    list.add_element(nullptr);
    EXPECT_EQ(list.num_elements(), 1u);
    EXPECT_EQ(list.element_id(0), BasicStrDup("a"));
    EXPECT_NE(list.element_stats(0), nullptr);
    EXPECT_EQ(list.element_data(1), nullptr);
    // Read as signed, this index is -1, the value for no element, so it gives null without a
    // report. Index 1, just past the end, gives null too but is reported.
    EXPECT_EQ(list.element_data(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(list.element_id(1).empty());
    EXPECT_EQ(expects(),
              (std::vector<std::string>{
                  "element_data", "(Int)element_index < 0 || element_index < m_elements.size()",
                  "element_index < m_elements.size()"}));
}

// The shown element has the very title of the ball, and still the list names no element for it: a
// titles list does not match takes by itself.
TEST_F(TaskListKinds, TitlesNeverMatchATake) {
    auto list = play(std::make_shared<logic::TaskListTitles>());
    list->add_element(by_title("t_ball"));
    list->output_element(0, 0);
    auto ball = obj("ball", "t_ball");
    EXPECT_EQ(list->element_index_of_taken(*ball), TaskList::task_element_id_invalid());
    EXPECT_TRUE(list->element_indexes(*ball).empty());
}

TEST_F(TaskListKinds, ImagesMatchTheBonusGroupFirst) {
    auto list = std::make_shared<logic::TasksListImages>();
    // Elements 0 and 1 both ask for a ball and 2 for a cube, so a taken ball has two candidates.
    for (int i = 0; i < 3; ++i)
        list->add_image({BasicStrDup(i < 2 ? "ball" : "cube"), 0.0f, false, false});
    play(list);
    list->output_element(0, 0);
    list->output_element(1, 1);
    m_sent.clear();
    // Element 0 in the main group fits as well, but the bonus group is searched first, so 1
    // expires. The next ball then goes to 0.
    take(*obj("ball", "t_ball"));
    EXPECT_TRUE(list->is_expired(1));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{43, 1, 1}, {45, 1}, {44, 1, 1}}));
    take(*obj("ball", "t_ball"));
    EXPECT_TRUE(list->is_expired(0));
    // The cube's element is not shown: nothing is erased.
    m_sent.clear();
    take(*obj("cube", "t_cube"));
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(list->num_not_expired_elements(), 1u);
}

TEST_F(TaskListKinds, GroupsCountTheirObjectsDown) {
    auto list = std::make_shared<logic::TasksListGroups>();
    // Groups are ordered by title key and not by insertion: "b" is added first but ends up at
    // index 1, after "a". Indexes are therefore settled only once all groups are added.
    list->add_group("b", keys({"fruit"}), 3);
    // Without a number a group wants one object, so a single take completes it.
    list->add_group("a", keys({"red"}));
    EXPECT_EQ(list->group(1).group_title_key, "b");
    EXPECT_EQ(list->group(0).group_title_key, "a");
    play(list);
    list->output_element(0, 1);
    list->output_element(1, 0);
    m_sent.clear();

    // Red fruit belongs to both shown groups: the bonus group's "a" counts it.
    take(*obj("ring", "t_ring", {"fruit", "red"}));
    EXPECT_TRUE(list->is_expired(0));
    for (std::uint32_t remaining : {2u, 1u}) {
        take(*obj("cone", "t_cone", {"fruit"}));
        EXPECT_EQ(list->element_remaining(1), remaining);
        EXPECT_TRUE(list->is_outputed(1));
    }
    take(*obj("cone", "t_cone", {"fruit"}));
    EXPECT_TRUE(list->is_expired(1));
    EXPECT_EQ(list->element_remaining(1), 0u);
    // Counting down sends nothing; messages go out only when a group reaches zero and expires.
    EXPECT_EQ(m_sent, (std::vector<Sent>{{43, 1, 0},
                                         {45, 1},
                                         {44, 1, 0}, //
                                         {43, 0, 1},
                                         {45, 0},
                                         {44, 0, 1}}));
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskListKinds, GroupsReportWhatTheyCannotCount) {
    auto list = std::make_shared<logic::TasksListGroups>();
    list->add_group("a", keys({"fruit"}));
    // The same title with other keys is reported. The first keys stay, while the numbers add up to
    // 1 + 1 = 2.
    list->add_group("a", keys({"red"}));
    EXPECT_EQ(list->group(0).keys, keys({"fruit"}));
    EXPECT_EQ(list->group(0).num_objs, 2);
    EXPECT_TRUE(list->group(5).group_title_key.empty());
    list->add_group("b", keys({"red"}));
    play(list);
    list->output_element(0, 0);
    list->output_element(0, 1);

    auto ghost = obj("ghost", "t_ghost");
    // The object exists already, so removing the presentations leaves it pointing at one that is
    // gone. The take then matches no group, is reported, and leaves the remaining number at 2.
    m_manager->data()->presentations.clear();
    take(*ghost);
    EXPECT_EQ(list->element_remaining(0), 2u);
    EXPECT_EQ(expects(), (std::vector<std::string>{
                             "m_groups[group_title_key].keys == keys", "index < m_groups.size()",
                             "game.objs_data_manager().presentation_exists(presentation_id)",
                             "game.objs_data_manager().presentation_exists(presentation_id)",
                             "Взят объект name = ghost , для которого нет группы"}));
}

TEST_F(TaskListKinds, PairsCountedByNumber) {
    auto list = std::make_shared<logic::TasksListPairs>(logic::TasksListPairs::num);
    for (const char* title : {"t_ball", "t_cube", "t_cone"})
        list->add_pair_title(title);
    // Counted by number, the three titles make one element that stands for all the pairs.
    EXPECT_EQ(list->num_elements(), 1u);
    play(list);
    list->output_element(0, 0);
    m_sent.clear();
    auto a = obj("ball", "t_ball");
    auto b = obj("ball", "t_ball");
    // The remaining number counts objects, two for each pair, so three pairs give 6, 4 and 2. The
    // same two objects can be used each time, as the list only counts them.
    for (std::uint32_t remaining : {6u, 4u, 2u}) {
        EXPECT_EQ(list->element_remaining(0), remaining);
        EXPECT_TRUE(list->want_take_pair(*a, *b));
        list->on_pair_taken(*a, *b);
    }
    EXPECT_EQ(m_sent, (std::vector<Sent>{{43, 0, 0}, {45, 0}, {44, 0, 0}}));
    EXPECT_TRUE(expects().empty());
    EXPECT_FALSE(list->want_take_pair(*a, *b));
    // A pair beyond the last is reported twice but still counted, so pairs_left falls to -1, while
    // the remaining number is held at 0.
    list->on_pair_taken(*a, *b);
    EXPECT_EQ(list->pairs_left(), -1);
    EXPECT_EQ(list->element_remaining(0), 0u);
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"want_take_pair(obj0, obj1)", "m_pairs_left > 0"}));
}

TEST_F(TaskListKinds, PairsByTitleTakeTheShownTitleOnly) {
    auto list = std::make_shared<logic::TasksListPairs>(logic::TasksListPairs::titles);
    // Counted by title, each entry is an element of its own, so "t_ball" can be found twice, as 0
    // and as 2.
    for (const char* title : {"t_ball", "t_cube", "t_ball"})
        list->add_pair_title(title);
    play(list);
    list->output_element(0, 0);
    list->output_element(0, 2);
    auto pear0 = obj("cube", "t_cube");
    auto pear1 = obj("cube", "t_cube");
    // The cubes are a pair and have an element, but element 1 is not shown, so the list does not
    // want them.
    EXPECT_FALSE(list->want_take_pair(*pear0, *pear1));
    auto a = obj("ball", "t_ball");
    auto b = obj("ball", "t_ball");
    // One pair finishes one element, the lower index first. The second pair finishes 2, which
    // leaves 1 of the 3 pairs, the cubes.
    list->on_pair_taken(*a, *b);
    EXPECT_TRUE(list->is_expired(0));
    EXPECT_FALSE(list->is_expired(2));
    list->on_pair_taken(*a, *b);
    EXPECT_TRUE(list->is_expired(2));
    EXPECT_EQ(list->pairs_left(), 1);
}

TEST_F(TaskListKinds, DifferencesEraseTheirElementAtTheLast) {
    // The 2 is the number of differences to find; the list has a single element that lasts until
    // the last one.
    auto list = play(std::make_shared<logic::TasksListDifferences>(2));
    list->output_element(0, 0);
    m_sent.clear();
    list->on_difference_found();
    EXPECT_EQ(list->element_remaining(0), 1u);
    EXPECT_TRUE(m_sent.empty());
    logic::Mission mission;
    mission.set_game(*m_game);
    // The mission learns of the list's state only in on_update, so it is called after each find to
    // see the state change.
    mission.on_update();
    EXPECT_EQ(mission.state(), logic::Mission::in_progress);
    list->on_difference_found();
    EXPECT_EQ(list->num_not_expired_elements(), 0u);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{43, 0, 0}, {45, 0}, {44, 0, 0}}));
    mission.on_update();
    EXPECT_EQ(mission.state(), logic::Mission::completed);
    // One find too many is reported, and the counter still goes down to -1.
    list->on_difference_found();
    EXPECT_EQ(list->num_left(), -1);
    EXPECT_EQ(expects(), (std::vector<std::string>{"m_num_left > 0"}));
}

// One object pair for is_pair: the first object is fixed with title "t_fruit" and key "red", and
// the case gives the second. Mode 0 compares titles only, mode 1 titles and keys, and mode 2 finds
// no pair even when both agree.
struct PairCase {
    const char* what;
    const char* second_title;
    std::vector<const char*> second_keys;
    std::int32_t mode;
    bool pair;
};

class IsPair : public TaskListKinds, public ::testing::WithParamInterface<PairCase> {};

TEST_P(IsPair, ByTitleAndKeys) {
    const PairCase& c = GetParam();
    auto first = obj("first", "t_fruit", {"red"});
    // Built step by step because obj() takes its keys as an initializer list, which the vector in
    // the case cannot become.
    static_kind("second", {"second"});
    presentation("second").title_key = BasicStrDup(c.second_title);
    for (const char* key : c.second_keys)
        presentation("second").keys.insert(key);
    auto second = add<StaticObj>("second", at(0));
    EXPECT_EQ(logic::ModeSearchPairs::is_pair(first.get(), second.get(), c.mode), c.pair) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsPair,
    ::testing::Values(PairCase{"same title", "t_fruit", {}, 0, true},
                      PairCase{"other title", "t_other", {"red"}, 0, false},
                      PairCase{"same title and keys", "t_fruit", {"red"}, 1, true},
                      PairCase{"same title, other keys", "t_fruit", {"green"}, 1, false},
                      PairCase{"another mode", "t_fruit", {"red"}, 2, false}));

// Both objects share a title, so mode 0 would accept them; each check below brings in one reason
// to refuse.
TEST_F(TaskListKinds, IsPairRefusesSomeObjects) {
    auto first = obj("first", "t_fruit");
    auto second = obj("second", "t_fruit");
    EXPECT_FALSE(logic::ModeSearchPairs::is_pair(first.get(), first.get(), 0));
    EXPECT_FALSE(logic::ModeSearchPairs::is_pair(first.get(), nullptr, 0));
    presentation("second").takeable = false;
    EXPECT_FALSE(logic::ModeSearchPairs::is_pair(first.get(), second.get(), 0));
    // Set back to true, so that the last refusal can come only from the changed kind.
    presentation("second").takeable = true;
    // Only the data of the kind changes; the object in the scene is still a StaticObj, so the
    // refusal comes from the data.
    m_manager->data()->objs[BasicStrDup("second")]->kind = logic::ObjDataKind::dynamic_obj;
    EXPECT_FALSE(logic::ModeSearchPairs::is_pair(first.get(), second.get(), 0));
    EXPECT_TRUE(expects().empty());
}

} // namespace
