/*
 * Tests the conditions that make a task element available: progress of one element, or mean
 * progress of a group. A condition is evaluated against a TableData of elements paired with their
 * statistics, and TaskElementStatsBase turns a satisfied condition into the time from which it
 * counts. The later tests cover creation from XML, writing to XML and the binary records. Messages
 * of failed checks pile up during a test: expects() returns all of them so far and
 * expects_after(n) skips the first n, so the order of calls matters.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"

#include <gtest/gtest.h>

namespace {

using namespace zorva::game::logic;
using tasks_test::k_inf;
using tasks_test::Record;
using tasks_test::TableData;
using Lines = std::vector<std::string>;

class ConditionsTest : public tasks_test::TasksTest {
protected:
    // Conditions look only at the id here, so one concrete kind of element stands for all of them.
    static std::shared_ptr<TaskElementBase> element(const std::string& id) {
        auto made = std::make_shared<TaskElementObjByTitle>();
        made->id = zorva::BasicStrDup(id);
        return made;
    }
    // The progress given here is the required threshold, not the current progress of the element.
    static ConditionByTaskElementProgress on_element(const std::string& id, float progress) {
        ConditionByTaskElementProgress condition;
        condition.task_element_id = zorva::BasicStrDup(id);
        condition.progress = progress;
        return condition;
    }
};

TEST_F(ConditionsTest, ByElementProgress) {
    TableData data;
    // The table keeps the same statistics object that add() returns, so changing stats->progress
    // below changes what the condition sees. The bound is inclusive: 0.49 fails against 0.5, and
    // 0.5 passes.
    auto stats = data.add(element("e"), 0.49f);
    const ConditionByTaskElementProgress half = on_element("e", 0.5f);
    EXPECT_FALSE(half.satisfied(data));
    stats->progress = 0.5f;
    EXPECT_TRUE(half.satisfied(data));

    // A required 1 needs the completion, not the progress alone.
    const ConditionByTaskElementProgress whole = on_element("e", 1.0f);
    stats->progress = 1.0f;
    EXPECT_FALSE(whole.satisfied(data));
    stats->complete();
    EXPECT_TRUE(whole.satisfied(data));

    // Another element of the same id is enough; pairs with a side missing are reported.
    TableData several;
    several.add(element("x"), 0.1f);
    several.add_pair(element("x"), nullptr);
    several.add(element("x"), 0.9f);
    EXPECT_TRUE(on_element("x", 0.5f).satisfied(several));
    // A threshold of 0 is not met by an element that is absent, nor by an empty id.
    EXPECT_FALSE(on_element("y", 0.0f).satisfied(several));
    EXPECT_FALSE(on_element("", 0.0f).satisfied(TableData()));
    // The pair without statistics is skipped, not fatal to the search. It is reported twice, once
    // by the lookup of "x" and once by that of "y"; the empty id adds the third message.
    EXPECT_EQ(expects(), (Lines{"element_data && element_stats", "element_data && element_stats",
                                "!task_element_id.empty()"}));
}

TEST_F(ConditionsTest, ByGroupProgress) {
    ConditionByTaskElementsGroupProgress condition;
    condition.group_id = zorva::BasicStrDup("g");
    condition.progress = 0.5f;
    TableData data;
    // The mean of the members is compared: (0.25 + 0.75) / 2 = 0.5 meets the threshold, while
    // (0.25 + 0.7) / 2 = 0.475 below does not.
    data.add(element("a"), 0.25f, "g");
    auto b = data.add(element("b"), 0.75f, "g");
    EXPECT_TRUE(condition.satisfied(data));
    b->progress = 0.7f;
    EXPECT_FALSE(condition.satisfied(data));

    // A group with no members is reported but counts as satisfied, so it does not hold the element
    // back.
    EXPECT_TRUE(condition.satisfied(TableData()));
    EXPECT_EQ(expects(), Lines{"!group_elements.empty()"});

    // A member without statistics counts as not completed and adds nothing.
    TableData unknown;
    unknown.add(element("c"), 1.0f, "g");
    unknown.add_to_group("g", element("d"));
    // The divisor includes the member without statistics: (1.0 + 0) / 2 = 0.5, which meets 0.5 and
    // fails 0.6.
    condition.progress = 0.5f;
    EXPECT_TRUE(condition.satisfied(unknown));
    condition.progress = 0.6f;
    EXPECT_FALSE(condition.satisfied(unknown));

    // With a required 1 the mean is not enough: both members have progress 1, yet the condition
    // holds only after the second one is completed too.
    TableData done;
    done.add(element("a"), 1.0f, "g")->complete();
    auto last = done.add(element("b"), 1.0f, "g");
    condition.progress = 1.0f;
    EXPECT_FALSE(condition.satisfied(done));
    last->complete();
    EXPECT_TRUE(condition.satisfied(done));
}

TEST_F(ConditionsTest, TimesTakeEffectAfterTheDelayAndStay) {
    TaskElementObjByTitle guarded;
    auto condition = std::make_shared<ConditionByTaskElementProgress>(on_element("e", 0.5f));
    condition->delay_time = 2.0f;
    guarded.availability_conditions = {condition};
    TableData data;
    auto watched = data.add(element("e"), 0.0f);
    // Built after the conditions are set, because the number of entries in m_conditions_stats is
    // taken from the element at this point.
    TaskElementStatsBase stats(guarded);

    // An entry stays k_inf while its condition has not been satisfied.
    stats.update_conditions(guarded, data, 9.0f);
    EXPECT_EQ(stats.m_conditions_stats, ConditionsStats{k_inf});
    watched->progress = 0.5f;
    // Satisfied at 10 with a delay of 2, so the entry becomes 12; conditions_met() is false at
    // 11.99 and true at exactly 12.
    stats.update_conditions(guarded, data, 10.0f);
    EXPECT_FALSE(stats.conditions_met(11.99f));
    EXPECT_TRUE(stats.conditions_met(12.0f));

    // Once set, the time is kept: neither the drop to 0 nor the later update at 20 changes the 12.
    watched->progress = 0.0f;
    stats.update_conditions(guarded, data, 20.0f);
    EXPECT_EQ(stats.m_conditions_stats, ConditionsStats{12.0f});
    EXPECT_TRUE(expects().empty());

    TaskElementObjByTitle without;
    TaskElementStatsBase free_stats(without);
    free_stats.update_conditions(without, data, 0.0f);
    EXPECT_TRUE(free_stats.conditions_met(0.0f));

    // The list now has two conditions while stats still holds one entry, which gives the first
    // message below. The statistics built afresh have two entries: 30 + 2 = 32 for the real
    // condition and k_inf for the null one, which is reported.
    guarded.availability_conditions.push_back(nullptr);
    stats.update_conditions(guarded, data, 30.0f);
    watched->progress = 0.5f;
    TaskElementStatsBase fresh(guarded);
    fresh.update_conditions(guarded, data, 30.0f);
    EXPECT_EQ(fresh.m_conditions_stats, (ConditionsStats{32.0f, k_inf}));
    EXPECT_EQ(expects(), (Lines{"m_conditions_stats.size() == availability_conditions.size()",
                                "availability_conditions[i]"}));
}

TEST_F(ConditionsTest, Creation) {
    // A missing type gives null without a message, whereas an unknown type gives null with three.
    EXPECT_EQ(create_condition(*node("<availability_condition progress=\"1\"/>")), nullptr);
    EXPECT_TRUE(expects().empty());
    EXPECT_EQ(create_condition(*node("<availability_condition type=\"by_nothing\"/>")), nullptr);
    EXPECT_EQ(expects(),
              (Lines{"Not exists enum string = by_nothing",
                     "type != task_element_availability_condition_types_num", "task_element"}));
    EXPECT_EQ(create_condition(*node("<c type=\"by_element_progress\" progress=\"1\"/>")), nullptr);
    EXPECT_EQ(create_condition(*node("<c type=\"by_elements_group_progress\"/>")), nullptr);
    // Still the three messages from the unknown type: a condition without its id is refused
    // without adding one.
    EXPECT_EQ(expects().size(), 3u);

    auto out_of_range = create_condition(
        *node("<c type=\"by_element_progress\" task_element_id=\"e\" progress=\"1.5\"/>"));
    ASSERT_NE(out_of_range, nullptr);
    // An out-of-range progress is reported but kept as read, not clamped.
    EXPECT_EQ(static_cast<ConditionByTaskElementProgress&>(*out_of_range).progress, 1.5f);
    EXPECT_EQ(expects_after(3), Lines{"0 <= progress && progress <= 1"});

    auto group = create_condition(*node("<c type=\"by_elements_group_progress\" group_id=\"g\"/>"));
    ASSERT_NE(group, nullptr);
    auto& by_group = dynamic_cast<ConditionByTaskElementsGroupProgress&>(*group);
    EXPECT_EQ(by_group.progress, 1.0f);
    EXPECT_EQ(by_group.group_id.str(), "g");
    EXPECT_EQ(by_group.delay_time, 0.0f);
}

// A progress that is no number could never be met, a delay that is infinite would never end:
// both count as missing.
TEST_F(ConditionsTest, NumbersThatAreNotFiniteAreTheDefaults) {
    auto condition = create_condition(*node("<c type=\"by_element_progress\" task_element_id=\"e\" "
                                            "progress=\"nan\" delay_time=\"inf\"/>"));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(static_cast<ConditionByTaskElementProgress&>(*condition).progress, 1.0f);
    EXPECT_EQ(condition->delay_time, 0.0f);
    // The messages say that the xml_node has no such attribute. Their order shows that the delay
    // is read before the progress.
    EXPECT_EQ(expects(),
              (Lines{"У xml_node (name = \"c\") нет атрибута с attr_name = \"delay_time\"",
                     "У xml_node (name = \"c\") нет атрибута с attr_name = \"progress\""}));
}

TEST_F(ConditionsTest, WrittenXml) {
    ConditionByTaskElementProgress condition = on_element("e", 0.5f);
    condition.delay_time = 2.0f;
    zorva::lumo::xml::Node node;
    condition.write_xml(node);
    // The whole map is compared, so an extra attribute fails the test as well. Numbers are written
    // with two decimals.
    const std::map<std::string, std::wstring> expected = {
        {"type", L"by_element_progress"},
        {"delay_time", L"2.00"},
        {"task_element_id", L"e"},
        {"progress", L"0.50"},
    };
    EXPECT_EQ(node.attributes, expected);

    ConditionByTaskElementsGroupProgress group;
    group.group_id = zorva::BasicStrDup("g");
    zorva::lumo::xml::Node group_node;
    group.write_xml(group_node);
    EXPECT_EQ(group_node.attributes.at("type"), L"by_elements_group_progress");
    EXPECT_EQ(group_node.attributes.at("progress"), L"1.00");
    EXPECT_EQ(group_node.attributes.at("group_id"), L"g");
}

TEST_F(ConditionsTest, Records) {
    // The same id and progress end the records of both kinds of condition; only the bytes before
    // them differ.
    const std::string tail = Record().str("e").f32(0.25f).bytes();
    ConditionByTaskElementProgress v1;
    // The 1 after the first float announces a further block with its own delay. That later 3
    // replaces the earlier 1, and writing puts 3 in both places.
    ASSERT_TRUE(read_body(
        v1, Record().byte(0).f32(1.0f).byte(1).byte(0).byte(0).f32(3.0f).raw(tail).bytes()));
    EXPECT_EQ(v1.delay_time, 3.0f);
    EXPECT_EQ(v1.task_element_id.str(), "e");
    EXPECT_EQ(v1.progress, 0.25f);
    EXPECT_EQ(body(v1),
              Record().byte(0).f32(3.0f).byte(1).byte(0).byte(0).f32(3.0f).raw(tail).bytes());

    ConditionByTaskElementProgress v0;
    // With 0 in that position no further block follows, so the delay is the first float, 4.
    ASSERT_TRUE(read_body(v0, Record().byte(0).f32(4.0f).byte(0).raw(tail).bytes()));
    EXPECT_EQ(v0.delay_time, 4.0f);
    EXPECT_EQ(v0.progress, 0.25f);

    // The group record has no early float: its delay follows three bytes, and the text of the tail
    // becomes group_id.
    const std::string group_bytes = Record().byte(0).byte(0).byte(0).f32(5.0f).raw(tail).bytes();
    ConditionByTaskElementsGroupProgress group;
    ASSERT_TRUE(read_body(group, group_bytes));
    EXPECT_EQ(group.delay_time, 5.0f);
    EXPECT_EQ(group.group_id.str(), "e");
    EXPECT_EQ(body(group), group_bytes);
}

} // namespace
