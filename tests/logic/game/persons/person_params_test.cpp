// The persons of a level description, as the level's marking reads them.
#include "logic/game/persons/persons_fixture.h"

#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/lists/TasksListGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace persons_test;
using logic::PersonParams;

class PersonParamsTest : public PersonsTest {};

// Two of the four children of task_list must not become titles: one is not a task_element, the
// other has no title_key. That leaves cup and key.
constexpr char k_params_image_person[] =
    "<person_0 image_path=\"data/persons/anna.png\" lang_xml_path=\"menu/persons/anna\" "
    "tooltip_position=\"10;20\" dialog_after_task_success_id=\"s\" "
    "dialog_after_task_fail_id=\"f\" disable_dyn_obj_id=\"door\">"
    "<move_params accel_abs=\"1.5\" speed_max_abs=\"2.5\" back_accel_abs=\"3.5\"/>"
    "<bonus_task size=\"2\"/>"
    "<task_list type=\"titles\" output_group=\"3\" title_key=\"menu/tasks_lists/anna\">"
    "<task_element title_key=\"cup\"/><other title_key=\"no\"/><task_element/>"
    "<task_element title_key=\"key\"/></task_list></person_0>";

TEST_F(PersonParamsTest, AnImagePersonWithItsTitlesList) {
    load_persons(k_params_image_person);
    ASSERT_EQ(persons().size(), 1u);
    const PersonParams& params = persons()[0];
    EXPECT_EQ(params.image_path, "data/persons/anna.png");
    EXPECT_EQ(params.lang_xml_path, "menu/persons/anna");
    EXPECT_EQ(params.move_params, (zorva::game::lib::MotionParams{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(params.tooltip_position, (zorva::game::lib::Vector2I{10, 20}));
    EXPECT_EQ(params.dialog_before_task_id, "");
    EXPECT_EQ(params.dialog_after_task_success_id, "s");
    EXPECT_EQ(params.dialog_after_task_fail_id, "f");
    EXPECT_EQ(params.disable_dyn_obj_id, "door");
    EXPECT_EQ(params.bonus_task_size, 2u);
    EXPECT_EQ(params.task_list_title_key, "menu/tasks_lists/anna");
    // The field holds the base list type, so the cast shows that the type attribute picked the
    // titles list.
    auto list = std::dynamic_pointer_cast<logic::TaskListTitles>(params.task_list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->output_group_size(), 3u);
    std::vector<std::string> titles;
    // Elements of another kind would be passed over here, so what is compared is the titles and
    // their order, not the number of elements.
    for (const logic::TaskElementRecord& record : list->elements())
        if (auto element = std::dynamic_pointer_cast<logic::TaskElementObjByTitle>(record.data))
            titles.push_back(element->title_key);
    EXPECT_EQ(titles, (std::vector<std::string>{"cup", "key"}));
    // The two unusable children are dropped without a report.
    EXPECT_EQ(expects(), std::vector<std::string>());
}

// The dialog alone makes this a person, and the list alone gives it a task: it has neither an
// image nor a bonus task. The group without num is dropped, so red and round remain of the three.
TEST_F(PersonParamsTest, ADialogPersonWithItsGroupsList) {
    load_persons("<person_0 dialog_before_task_id=\"b\"><task_list type=\"groups\" "
                 "output_group=\"1\"><group title_key=\"red\" num=\"2\" key0=\"red\"/>"
                 "<group title_key=\"no_num\" key0=\"x\"/>"
                 "<group title_key=\"round\" num=\"3\" key0=\"round\" key1=\"small\"/>"
                 "</task_list></person_0>");
    ASSERT_EQ(persons().size(), 1u);
    const PersonParams& params = persons()[0];
    EXPECT_EQ(params.dialog_before_task_id, "b");
    EXPECT_EQ(params.image_path, "");
    EXPECT_EQ(params.bonus_task_size, 0u);
    auto list = std::dynamic_pointer_cast<logic::TasksListGroups>(params.task_list);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->output_group_size(), 1u);
    ASSERT_EQ(list->groups().size(), 2u);
    EXPECT_EQ(list->groups().at("red").num_objs, 2);
    // num_objs comes from num and the keys from key0, key1, so the two counts are independent:
    // round has num 3 but two keys.
    EXPECT_EQ(list->groups().at("round").num_objs, 3);
    EXPECT_EQ(list->groups().at("round").keys.size(), 2u);
    // No image: neither its texts nor its tooltip are asked for.
    EXPECT_EQ(expects(), std::vector<std::string>());
}

// Keys that an image person lacks are reported once each, but the person is still kept.
TEST_F(PersonParamsTest, MissingImageKeysAreReported) {
    load_persons("<person_0 image_path=\"data/persons/anna.png\"><bonus_task size=\"1\"/>"
                 "</person_0>");
    ASSERT_EQ(persons().size(), 1u);
    for (const char* key : {"@lang_xml_path", "move_params/@accel_abs", "@tooltip_position"})
        EXPECT_EQ(expect_count(std::string("Not exists value for: level/persons/person_0/") + key),
                  1u)
            << key;
    // A task_list node is optional, so when it is absent its attributes are not asked for.
    EXPECT_EQ(expect_count("Not exists value for: level/persons/person_0/task_list/@output_group"),
              0u);
}

TEST_F(PersonParamsTest, ATooltipPositionWithoutSemicolonIsReportedAndKeepsItsX) {
    load_persons("<person_0 image_path=\"a.png\" lang_xml_path=\"menu/a\" "
                 "tooltip_position=\"10 20\"><move_params accel_abs=\"1\" speed_max_abs=\"1\" "
                 "back_accel_abs=\"1\"/><bonus_task size=\"1\"/></person_0>");
    ASSERT_EQ(persons().size(), 1u);
    // The number before the space is still taken as x, while y stays 0: "10 20" gives {10, 0}.
    EXPECT_EQ(persons()[0].tooltip_position, (zorva::game::lib::Vector2I{10, 0}));
    EXPECT_EQ(expects(), std::vector<std::string>{"incorrect string for Vector2I: 10 20"});
}

// A person needs an image or a dialog before the task, and also a bonus task above 0 or a task
// list. The first one that lacks either ends the reading instead of being skipped, so the good
// person_2 is not reached: the result is b0 alone, not b0 and b2.
TEST_F(PersonParamsTest, TheFirstPersonThatCannotBeReadEndsTheList) {
    struct Case {
        const char* what;
        const char* second; // person_1; person_2 is always a good one
        // 3 when person_1 is good, 1 when it ends the list.
        std::size_t persons;
    };
    const Case cases[] = {
        {"all three read",
         "<person_1 dialog_before_task_id=\"b1\"><bonus_task size=\"1\"/>"
         "</person_1>",
         3},
        {"neither image nor dialog",
         "<person_1 dialog_after_task_success_id=\"s\">"
         "<bonus_task size=\"1\"/></person_1>",
         1},
        {"neither bonus task nor list", "<person_1 dialog_before_task_id=\"b1\"/>", 1},
        {"a bonus task of 0",
         "<person_1 dialog_before_task_id=\"b1\"><bonus_task size=\"0\"/>"
         "</person_1>",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_persons(std::string("<person_0 dialog_before_task_id=\"b0\"><bonus_task size=\"1\"/>"
                                 "</person_0>") +
                     c.second +
                     "<person_2 dialog_before_task_id=\"b2\"><bonus_task size=\"1\"/></person_2>");
        ASSERT_EQ(persons().size(), c.persons);
        std::vector<std::string> ids;
        for (const PersonParams& params : persons())
            ids.push_back(params.dialog_before_task_id);
        const std::vector<std::string> expected = c.persons == 3
                                                      ? std::vector<std::string>{"b0", "b1", "b2"}
                                                      : std::vector<std::string>{"b0"};
        EXPECT_EQ(ids, expected);
    }
    // The last case left one person behind, so an empty result here also shows that a load does
    // not carry over the persons of the load before it.
    load_persons("");
    EXPECT_TRUE(persons().empty());
}

TEST_F(PersonParamsTest, AListOfAKindNoPersonHasIsLeftOutAndTheBonusTaskStays) {
    load_persons("<person_0 dialog_before_task_id=\"b\"><bonus_task size=\"2\"/>"
                 "<task_list type=\"images\" output_group=\"1\"/></person_0>"
                 "<person_1 dialog_before_task_id=\"c\"><task_list type=\"pairs\"/></person_1>");
    // person_0 is kept by its bonus task of 2 alone. Its list is reported and left null, as a
    // person can take titles or groups but not images or pairs.
    ASSERT_EQ(persons().size(), 1u);
    EXPECT_EQ(persons()[0].bonus_task_size, 2u);
    EXPECT_FALSE(persons()[0].task_list);
    EXPECT_EQ(expect_count("NOT IMPLEMENTED: task_list type images"), 1u);
    // Without a bonus task such a person has nothing to give: it ends the list.
    EXPECT_EQ(expect_count("NOT IMPLEMENTED: task_list type pairs"), 1u);
}

// Unlike a known type that a person can't use, an unknown one throws and aborts the whole load.
// The match is case-sensitive: "titles" is a type, "Titles" is not.
TEST_F(PersonParamsTest, ATaskListTypeThatIsNoTypeStopsTheLevelLoad) {
    try {
        load_persons("<person_0 dialog_before_task_id=\"b\"><task_list type=\"Titles\"/>"
                     "</person_0>");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        // Only a part of the message is looked for, so the text around it may change freely.
        EXPECT_NE(std::string(error.what()).find("Wrong task_list_type: Titles"), std::string::npos)
            << error.what();
    }
}

} // namespace
