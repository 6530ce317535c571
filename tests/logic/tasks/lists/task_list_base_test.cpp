/*
 * Checks what TaskList does by itself, through a subclass that opens its index sets and stubs out
 * the element queries. The tests fill the main, bonus and expired sets directly, then ask the base
 * class about membership, about the necessary action and about its binary record. The record is
 * built byte by byte for versions 0 to 3, so its field order is fixed here. Reports raised by the
 * list are collected in expects() and compared as text.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/tasks/lists/TaskList.h"
#include "logic/tasks/lists/task_list_type.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::game::logic::MaterialObj;
using zorva::game::logic::TaskElementBase;
using zorva::game::logic::TaskElementStatsBase;
using zorva::game::logic::TaskList;

// A list whose sets the test lays out by hand.
class SetsList : public TaskList {
public:
    // Type 3 matters below: a version 0 record carries no type, so this value must still be there
    // after reading one.
    SetsList() : TaskList(3) {}

    // The references let a test write the sets directly, so no element gets a manager.
    ElementIndexes& main() { return m_output_group; }
    ElementIndexes& bonus() { return m_output_group_1_cur; }
    ElementIndexes& expired() { return m_expired_elements; }

    // A fixed count: with one index in the expired set, four elements remain.
    std::uint32_t num_elements() const override { return 5; }
    // Follows the expired set, so an element is finished exactly when the test has put its index
    // there.
    std::uint32_t element_remaining(std::uint32_t index) const override {
        return is_expired(index) ? 0 : 1;
    }
    std::shared_ptr<TaskElementBase> element_data(std::uint32_t) const override { return {}; }
    std::shared_ptr<TaskElementStatsBase> element_stats(std::uint32_t) const override { return {}; }
    std::vector<std::uint32_t> element_indexes(const MaterialObj&) const override { return {}; }
    std::int32_t element_index_of_taken(const MaterialObj&) override {
        return task_element_id_invalid();
    }
    zorva::BasicStrDup element_id(std::uint32_t) const override { return {}; }
};

class TaskListBaseTest : public tasks_test::TasksTest {};

// Types 0 to 4 map to themselves; the neighbours on both sides, 5 and -1, give -1.
TEST(TaskListType, GivesTheModeOfTheSameNumber) {
    for (std::int32_t type = 0; type <= 4; ++type)
        EXPECT_EQ(zorva::game::logic::task_list_type_to_mode(type), type);
    EXPECT_EQ(zorva::game::logic::task_list_type_to_mode(5), -1);
    EXPECT_EQ(zorva::game::logic::task_list_type_to_mode(-1), -1);
}

TEST_F(TaskListBaseTest, QueriesOverTheSets) {
    SetsList list;
    list.main() = {1, 3};
    list.bonus() = {2};
    list.expired() = {0};
    EXPECT_EQ(list.num_not_expired_elements(), 4u);
    // The answer is the group's number: 0 for main, 1 for bonus, and -1 for an index in neither.
    EXPECT_EQ(list.output_group_of(3), 0);
    EXPECT_EQ(list.output_group_of(2), 1);
    EXPECT_EQ(list.output_group_of(4), -1);
    EXPECT_TRUE(list.is_outputed(2));
    EXPECT_FALSE(list.is_outputed(0));
    EXPECT_TRUE(list.is_expired(0));
    EXPECT_EQ(list.element_manager(1), nullptr);
    EXPECT_TRUE(expects().empty());

    // Only groups 0 and 1 exist. Asking for another gives an empty set and a report with the
    // number asked for.
    EXPECT_TRUE(list.output_group(2).empty());
    // Element 3 is now in both groups, which breaks the rule of one group per element: the bonus
    // number is returned and "res < 0" is reported.
    list.bonus().insert(3);
    EXPECT_EQ(list.output_group_of(3), 1);
    EXPECT_EQ(expects(), (std::vector<std::string>{"output_group_index = 2", "res < 0"}));
}

TEST_F(TaskListBaseTest, NecessaryActionClearsOnItsObjectOnly) {
    SetsList list;
    list.set_necessary_action("open_door", "door");
    // Another object's change must leave the action alone; the matching id below clears both the
    // title key and the object id.
    list.on_dyn_obj_state_changed("window");
    EXPECT_EQ(list.necessary_action().title_key, "open_door");
    list.on_dyn_obj_state_changed("door");
    EXPECT_TRUE(list.necessary_action().title_key.empty());
    EXPECT_TRUE(list.necessary_action().dyn_obj_id.empty());
}

TEST_F(TaskListBaseTest, RecordWithoutManagers) {
    SetsList list;
    list.set_output_group_size(3);
    list.main() = {1, 3};
    list.bonus() = {2};
    list.expired() = {0};
    list.set_necessary_action("open", "door");
    // The common start of each version: the group size 3, then each set as a count and its
    // entries. That reads 2: 1, 3 for main, 1: 2 for bonus, 0 for an empty set and 1: 0 for
    // expired.
    const auto sets = [](tasks_test::Record& record) -> tasks_test::Record& {
        return record.i32(3).i32(2).i32(1).i32(3).i32(1).i32(2).i32(0).i32(1).i32(0);
    };
    tasks_test::Record v3;
    // Version 3 is what the list writes today: after the strings come the type and two more
    // integers, which version 2 does not have.
    sets(v3.byte(3)).byte(0).str("open").str("door").str("").i32(3).i32(0).i32(0);
    EXPECT_EQ(body(list), v3.bytes());
    tasks_test::Record v2;
    sets(v2.byte(2)).byte(0).str("open").str("door").str("").i32(3);

    SetsList back;
    // The list is read from the older version 2, which must still restore all the fields compared
    // below.
    ASSERT_TRUE(read_body(back, v2.bytes()));
    EXPECT_EQ(back.output_group(0), list.output_group(0));
    EXPECT_EQ(back.output_group_1_cur(), list.output_group_1_cur());
    EXPECT_EQ(back.expired_elements(), list.expired_elements());
    EXPECT_EQ(back.necessary_action(), list.necessary_action());
    EXPECT_EQ(back.output_group_size(), 3u);

    // Version 0: the legacy byte and no type, which stays the kind's own.
    tasks_test::Record v0;
    sets(v0.byte(0)).byte(1).byte(0).str("").str("").str("spare");
    SetsList old;
    ASSERT_TRUE(read_body(old, v0.bytes()));
    EXPECT_EQ(old.type(), 3);
    EXPECT_EQ(old.output_group(0), (TaskList::ElementIndexes{1, 3}));

    // Version 1: the legacy byte, then the type.
    tasks_test::Record v1;
    // The type 4 in the record replaces the 3 set by the constructor.
    sets(v1.byte(1)).byte(1).byte(0).str("").str("").str("").i32(4);
    SetsList typed;
    ASSERT_TRUE(read_body(typed, v1.bytes()));
    EXPECT_EQ(typed.type(), 4);

    // A damaged count stops at the entries that are there.
    tasks_test::Record damaged;
    // The count claims 0x7FFFFFFF entries but only 1 and 3 follow. The read has to fail, yet keep
    // the two entries it got.
    damaged.byte(2).i32(3).i32(0x7FFFFFFF).i32(1).i32(3);
    SetsList broken;
    EXPECT_FALSE(read_body(broken, damaged.bytes()));
    EXPECT_EQ(broken.output_group(0), (TaskList::ElementIndexes{1, 3}));
}

} // namespace
