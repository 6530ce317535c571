/*
 * Checks how task elements are created from XML nodes, read again, written back and dumped. Nodes
 * come from fixture files, from inline text or are built by hand, and go through
 * create_task_element_from_xml or straight into read_xml. Much of the behaviour shows only in the
 * log: expects() returns the failed expectations in order, so the lists compared here fix both
 * their wording and the order of the checks. The last tests cover the helpers that read a number
 * from an attribute.
 */
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionByTaskElementsGroupProgress.h"
#include "logic/tasks/element_attributes.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "lumo/gui/skin_settings.h"
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>

namespace {

using namespace zorva::game::logic;
using Lines = std::vector<std::string>;

class TaskElementXmlTest : public tasks_test::TasksTest {};

TEST_F(TaskElementXmlTest, CreationByTheTypeWord) {
    struct Case {
        const char* type; // null: no attribute
        // Null when no element is to be created; index is then not looked at.
        const std::type_info* kind;
        task_element_type index;
        Lines logged;
    };
    // A missing type gives no element and logs nothing, while an unknown word is logged together
    // with the node's name. The order of the good rows is the numbering of the kinds, 0 to 6,
    // which binary records depend on as well.
    const Case cases[] = {
        {nullptr, nullptr, 0, {}},
        {"obj_by_tittle", nullptr, 0, {"Not exists enum string = obj_by_tittle", "task_element"}},
        {"obj_by_title", &typeid(TaskElementObjByTitle), 0, {}},
        {"obj_by_image", &typeid(TaskElementObjByImage), 1, {}},
        {"objs_by_keys", &typeid(TaskElementObjsByKeys), 2, {}},
        {"compound_complete", &typeid(TaskElementCompoundComplete), 3, {}},
        {"place_objects", &typeid(TaskElementPlaceObjects), 4, {}},
        {"group_elements", &typeid(TaskElementGroupElements), 5, {}},
        {"change_obj_state", &typeid(TaskElementChangeObjState), 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "(none)");
        zorva::lumo::xml::Node node;
        node.name = "task_element";
        if (c.type)
            zorva::lumo::xml::set_attribute_narrow(node, "type", c.type);
        // The log runs on through all rows, so only the lines added after this point belong to the
        // current one.
        const std::size_t before = expects().size();
        std::unique_ptr<TaskElementBase> element = create_task_element_from_xml(node);
        if (!c.kind) {
            EXPECT_EQ(element, nullptr);
            EXPECT_EQ(expects_after(before), c.logged);
            continue;
        }
        ASSERT_NE(element, nullptr);
        // The typeid of a dereferenced polymorphic pointer is that of the real object, so this
        // demands the exact kind; a class derived from it would not pass.
        EXPECT_EQ(typeid(*element), *c.kind);
        EXPECT_EQ(element->type, c.index);
    }
}

TEST_F(TaskElementXmlTest, KindWordsBothWays) {
    EXPECT_EQ(task_element_type_to_string(6), "change_obj_state");
    EXPECT_EQ(task_element_type_from_string("obj_by_title"), 0);
    EXPECT_TRUE(expects().empty());
    EXPECT_EQ(task_element_type_to_string(9), "");
    // An unknown word gives 7, one past the last kind, which the next test knows as
    // k_task_element_types_num. Unknown numbers give an empty word.
    EXPECT_EQ(task_element_type_from_string("nothing"), 7);
    EXPECT_EQ(expects(), (Lines{"Not exists enum value = 9", "Not exists enum string = nothing"}));
}

// The kind's word is read again by the element itself: an unknown one leaves 7, written back as
// the empty word.
TEST_F(TaskElementXmlTest, AnUnknownWordReadIntoAnElementNamesNoKind) {
    TaskElementObjByTitle element;
    element.read_xml(*node("<task_element type=\"bogus\"/>"));
    EXPECT_EQ(element.type, k_task_element_types_num);
    zorva::lumo::xml::Node written;
    element.write_xml(written);
    EXPECT_EQ(written.attributes.at("type"), L"");
    EXPECT_EQ(element.dump(), "id = \"\"  type = \"\"  title_key = \"\"");
    // One line for each call in order: read_xml fails on the word, then write_xml and dump each
    // fail on the value 7.
    EXPECT_EQ(expects(), (Lines{"Not exists enum string = bogus", "Not exists enum value = 7",
                                "Not exists enum value = 7"}));
}

TEST_F(TaskElementXmlTest, CommonAttributesOfAFixture) {
    std::unique_ptr<TaskElementBase> element =
        create_task_element_from_xml(*fixture("obj_by_title.xml"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->id.str(), "a1");
    // group_1_id is missing, so group_2_id is never looked at.
    ASSERT_EQ(element->groups.size(), 1u);
    EXPECT_EQ(element->groups.begin()->str(), "fruit");
    EXPECT_EQ(element->dialog_before_appear, "intro");
    EXPECT_EQ(element->dialog_after_disappear, "outro");
    ASSERT_NE(element->completion_message, nullptr);
    EXPECT_EQ(element->completion_message->obj_for_image_id.str(), "apple_obj");
    EXPECT_EQ(element->completion_message->text_skin_path, "messages/apple");
    EXPECT_EQ(static_cast<TaskElementObjByTitle&>(*element).title_key, "apple");
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskElementXmlTest, EqualGroupTextsAreOneGroupWrittenAsTheFirstNumber) {
    auto read = node("<task_element type=\"obj_by_title\" group_0_id=\"g\" group_1_id=\"g\"/>");
    TaskElementObjByTitle element;
    element.read_xml(*read);
    // Groups are a set of texts, and the numbers in the attribute names are given out anew on
    // writing. A gap or a repeat in the source numbers is therefore not kept.
    EXPECT_EQ(element.groups.size(), 1u);
    zorva::lumo::xml::Node written;
    element.write_xml(written);
    EXPECT_EQ(written.attributes.count("group_0_id"), 1u);
    EXPECT_EQ(written.attributes.count("group_1_id"), 0u);
}

TEST_F(TaskElementXmlTest, AZeroDelayTakesTheSkinsDefault) {
    std::unique_ptr<TaskElementBase> element =
        create_task_element_from_xml(*fixture("conditions.xml"));
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->availability_conditions.size(), 2u);
    // The first condition's own delay of 2 is kept, while the second, at zero, gets 1.5. The same
    // fixture gives 0 for the second one when the skin has no such value.
    EXPECT_EQ(element->availability_conditions[0]->delay_time, 2.0f);
    EXPECT_EQ(element->availability_conditions[1]->delay_time, 1.5f);
    EXPECT_NE(dynamic_cast<ConditionByTaskElementsGroupProgress*>(
                  element->availability_conditions[1].get()),
              nullptr);
}

// Replaces the common skin with one whose game node is empty, so there is no default delay to
// find.
class TaskElementNoDefaultDelayTest : public tasks_test::TasksTest {
protected:
    std::string common_skin_text() const override { return "<menu><game/></menu>"; }
};

TEST_F(TaskElementNoDefaultDelayTest, AZeroDelayStaysWithoutTheSkinsValue) {
    EXPECT_EQ(task_elements_conditions_delay_time_default(), 0.0f);
    std::unique_ptr<TaskElementBase> element =
        create_task_element_from_xml(*fixture("conditions.xml"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->availability_conditions[1]->delay_time, 0.0f);
}

TEST_F(TaskElementXmlTest, ReadingAgainReplacesAndKeepsAMessageTheNodeLacks) {
    TaskElementObjByTitle element;
    element.read_xml(*fixture("conditions.xml"));
    element.read_xml(*fixture("obj_by_title.xml"));
    // Holding the message here also keeps its address from being reused, so the pointer comparison
    // at the end proves that it is the same object.
    const std::shared_ptr<GameMessage> message = element.completion_message;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(element.availability_conditions.empty());

    element.read_xml(*fixture("conditions.xml"));
    element.read_xml(*fixture("conditions.xml"));
    // Two reads of a node with two conditions leave two, not four: the list is replaced, not
    // extended. The groups go as well because this node has none, but a missing message leaves the
    // old one in place.
    EXPECT_EQ(element.availability_conditions.size(), 2u);
    EXPECT_TRUE(element.groups.empty());
    EXPECT_EQ(element.completion_message, message);
}

TEST_F(TaskElementXmlTest, UnusableConditionsAreLeftOut) {
    // Three ways to be unusable: no type, an unknown type, and a known type with nothing else
    // given.
    auto read = node("<task_element type=\"obj_by_title\">"
                     "<availability_condition progress=\"1\"/>"
                     "<availability_condition type=\"by_nothing\"/>"
                     "<availability_condition type=\"by_element_progress\"/>"
                     "</task_element>");
    TaskElementObjByTitle element;
    element.read_xml(*read);
    EXPECT_TRUE(element.availability_conditions.empty());
    // The first condition, without a type, is dropped silently; the element reports it.
    EXPECT_EQ(expects(), (Lines{"condition", "Not exists enum string = by_nothing",
                                "type != task_element_availability_condition_types_num",
                                "task_element", "condition", "condition"}));
}

TEST_F(TaskElementXmlTest, WritingSetsEveryCommonAttributeAndChild) {
    TaskElementObjByTitle element;
    element.id = zorva::BasicStrDup("w");
    element.groups = {zorva::BasicStrDup("b"), zorva::BasicStrDup("a")};
    auto condition = std::make_shared<ConditionByTaskElementProgress>();
    condition->task_element_id = zorva::BasicStrDup("other");
    // The null entry is reported and skipped, so only one availability_condition child is written.
    element.availability_conditions = {condition, nullptr};
    element.completion_message = std::make_shared<GameMessage>();

    zorva::lumo::xml::Node written;
    // Already there when the second group is written: the old value is reported and replaced by
    // "b".
    zorva::lumo::xml::set_attribute_narrow(written, "group_1_id", "stale");
    element.write_xml(written);
    // Comparing the whole map also catches attributes that should not be there. Empty texts are
    // written as empty attributes, not left out, and the groups come sorted, "a" as number 0.
    const std::map<std::string, std::wstring> expected = {
        {"type", L"obj_by_title"},
        {"id", L"w"},
        {"dialog_before_appear", L""},
        {"dialog_after_disappear", L""},
        {"group_0_id", L"a"},
        {"group_1_id", L"b"},
        {"title_key", L""},
    };
    EXPECT_EQ(written.attributes, expected);
    ASSERT_EQ(written.children.size(), 2u);
    EXPECT_EQ(written.children[0]->name, "availability_condition");
    EXPECT_EQ(written.children[0]->attributes.at("task_element_id"), L"other");
    EXPECT_EQ(written.children[1]->name, "completion_message");
    EXPECT_TRUE(written.children[1]->attributes.empty());
    EXPECT_EQ(expects(),
              (Lines{"availability_conditions[i]", "!xml_node.attribute(group_name)", "false"}));
}

TEST_F(TaskElementXmlTest, Dump) {
    TaskElementObjByTitle element;
    element.id = zorva::BasicStrDup("a1");
    element.set_title_key("apple");
    // The fields are separated by two spaces, and the element's own field comes after the common
    // ones.
    EXPECT_EQ(element.dump(), "id = \"a1\"  type = \"obj_by_title\"  title_key = \"apple\"");
}

TEST_F(TaskElementXmlTest, NumericAttributes) {
    struct Case {
        const char* text;
        int as_int;
        float as_float;
    };
    // The leading number is taken and the rest ignored: "2.5x" is 2 as an int, which stops at the
    // point, and 2.5 as a float. Text without a number is 0, and an int out of range stops at
    // INT_MAX or INT_MIN.
    const Case cases[] = {
        {"3abc", 3, 3.0f},
        {"abc", 0, 0.0f},
        {" -7", -7, -7.0f},
        {"2.5x", 2, 2.5f},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zorva::lumo::xml::Node read;
        read.name = "task_element";
        zorva::lumo::xml::set_attribute_narrow(read, "num", c.text);
        // The default of 42 appears in no row, so falling back to it would be noticed: "abc" has
        // to give 0, because the attribute is there.
        EXPECT_EQ(int_attribute_or(read, "num", 42, true), c.as_int);
        EXPECT_EQ(float_attribute_or(read, "num", 42.0f, true), c.as_float);
    }
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskElementXmlTest, AMissingOrNotFiniteNumberIsTheDefaultReported) {
    // The Russian text says that the node has no attribute of that name.
    const std::string missing =
        "У xml_node (name = \"task_element\") нет атрибута с attr_name = \"num\"";
    zorva::lumo::xml::Node read;
    read.name = "task_element";
    // The last argument says whether a missing attribute is reported; the default is returned
    // either way.
    EXPECT_EQ(int_attribute_or(read, "num", 5, false), 5);
    EXPECT_EQ(float_attribute_or(read, "num", 0.5f, false), 0.5f);
    EXPECT_TRUE(expects().empty());
    EXPECT_EQ(int_attribute_or(read, "num", 5, true), 5);
    EXPECT_EQ(expects(), Lines{missing});
    // Stored in code page 1251, as every narrow text.
    EXPECT_NE(m_log.text().find(win::utf8_to_cp1251("EXPECT: " + missing)), std::string::npos);

    // "1e40" is a proper number but beyond the largest float, about 3.4e38, so it counts as
    // infinite like the others.
    for (const char* text : {"nan", "inf", "-infinity", "1e40"}) {
        SCOPED_TRACE(text);
        zorva::lumo::xml::set_attribute_narrow(read, "num", text);
        const std::size_t before = expects().size();
        EXPECT_EQ(float_attribute_or(read, "num", 0.5f, false), 0.5f);
        // Reported although the last argument is false, and with the wording for a missing
        // attribute even though the node has one.
        EXPECT_EQ(expects_after(before), Lines{missing});
    }
}

} // namespace
