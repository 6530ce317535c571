// The ways the objects of a scene can complete an element, per element kind and per list kind,
// and what a hint picks from them.
#include "logic/game/scene_fixture.h"

#include "logic/game/task_elements/task_element_actions.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementCompoundComplete.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementObjByImage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementObjsByKeys.h"
#include "logic/tasks/elements/TaskElementPlaceObjects.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "logic/tasks/lists/TasksListPairs.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

namespace {

using namespace scene_test;
using logic::TaskElementAction;
using logic::TaskElementActions;
using logic::TaskElementActionsVariants;
using zorva::BasicStrDup;

// Results are turned into plain strings so that a whole outcome compares in one expectation.
// Objects of the same name give the same text, so a test that cares which object was picked
// compares the obj pointers as well.
class ElementActions : public SceneTest {
protected:
    // The objects of each variant with their action kinds, as "name:kind".
    static std::vector<std::vector<std::string>> shown(const TaskElementActionsVariants& variants) {
        std::vector<std::vector<std::string>> out;
        // Variants and the actions inside them keep their order, so an expectation on the strings
        // also checks the order.
        for (const TaskElementActions& actions : variants)
            out.push_back(shown(actions));
        return out;
    }
    static std::vector<std::string> shown(const TaskElementActions& actions) {
        std::vector<std::string> out;
        // The kind is written as its number. The draws test further down shows that click prints
        // as 1 and move as 2.
        for (const TaskElementAction& action : actions)
            out.push_back(action.obj->obj_data_id().str() + ":" + std::to_string(action.kind));
        return out;
    }
    using Lines = std::vector<std::vector<std::string>>;
};

// One object is enough for a title, so three apples give three variants of one action, in the
// order they were put. The pear between them leaves no gap.
TEST_F(ElementActions, EveryObjectWithTheTitleIsAVariantOfItsOwn) {
    auto first = put("apple");
    put("pear");
    auto second = put("apple");
    put("apple");
    // The last argument limits the match to what the objects show at the moment; the lid test
    // below covers both of its values.
    TaskElementActionsVariants variants =
        logic::task_element_actions(*m_game, by_title("apple"), true);
    EXPECT_EQ(shown(variants), (Lines{{"apple:0"}, {"apple:0"}, {"apple:0"}}));
    EXPECT_EQ(variants[0][0].obj, first);
    EXPECT_EQ(variants[1][0].obj, second);
}

// A keys element needs its whole number of objects together, so the result is one variant with two
// actions and not a variant per object.
TEST_F(ElementActions, KeysPickTheirNumberAtRandom) {
    // Kept in the order of putting, so an index here is also the index among the five candidates
    // before the first draw.
    std::vector<std::shared_ptr<logic::StaticObj>> fruit;
    for (const char* name : {"plum", "cherry", "grape", "plum", "cherry"})
        fruit.push_back(put(name));
    // The apple must not count as a candidate. With six of them the first draw would give 41 % 6 =
    // 5 and not 41 % 5 = 1, and the expected picks would change.
    put("apple");
    auto element = std::make_shared<logic::TaskElementObjsByKeys>();
    element->keys.insert("fruit");
    element->num = 2;
    // Draws 41 and 18467: index 1 of five, then 3 of four (the last moved into place 1).
    win::srand(1);
    TaskElementActionsVariants variants = logic::task_element_actions(*m_game, element, true);
    ASSERT_EQ(variants.size(), 1u);
    ASSERT_EQ(variants[0].size(), 2u);
    // The first draw takes place 1, and the last fruit moves there, leaving the indexes 0, 4, 2,
    // 3. The second draw is 18467 % 4 = 3, which is still fruit[3]. Closing the gap by shifting
    // would give fruit[4], so the way the taken candidate is removed is part of the expected
    // result.
    EXPECT_EQ(variants[0][0].obj, fruit[1]);
    EXPECT_EQ(variants[0][1].obj, fruit[3]);
    EXPECT_EQ(expects(), std::vector<std::string>{});

    // A second key narrows the match, since an object has to carry both.
    element->keys.insert("red"); // the cherries only
    // Two cherries cannot fill three places. The result is then empty with a report, not a shorter
    // pick of two.
    element->num = 3;
    EXPECT_TRUE(logic::task_element_actions(*m_game, element, true).empty());
    EXPECT_EQ(expects(),
              std::vector<std::string>{"task_element_actions.size() >= task_element_.num"});
}

TEST_F(ElementActions, CompoundPlaceAndChangeStateElements) {
    auto compound = std::make_shared<logic::TaskElementCompoundComplete>();
    compound->presentation_data_id = BasicStrDup("chest");
    // The chest is the compound itself and gets no action; the actions fall on the parts lying in
    // the scene.
    auto chest = put("chest");
    put("lid");
    put("base");
    // The lid was put before the base but comes second here, so the order of the parts is not the
    // order of the scene.
    EXPECT_EQ(shown(logic::task_element_actions(*m_game, compound, true)),
              (Lines{{"base:1", "lid:1"}}));
    // The lid and the base still lie in the scene after this. It is the chest's installed parts
    // that leave the element with nothing to do.
    chest->install_compound_part(0);
    chest->install_compound_part(1);
    EXPECT_TRUE(logic::task_element_actions(*m_game, compound, true).empty())
        << "every part set: nothing to do";

    auto place = std::make_shared<logic::TaskElementPlaceObjects>();
    // The action falls on the second name of the pair, the vase. No shelf is put in this test, and
    // the element still gets its action.
    place->items = {{BasicStrDup("shelf"), BasicStrDup("vase")}};
    // A missing vase gives an empty result and a report. The missing door below behaves the same
    // way, but another check reports it.
    EXPECT_TRUE(logic::task_element_actions(*m_game, place, true).empty());
    EXPECT_TRUE(expected("!task_element_actions.empty()"));
    put("vase");
    EXPECT_EQ(shown(logic::task_element_actions(*m_game, place, true)), (Lines{{"vase:2"}}));

    auto change = std::make_shared<logic::TaskElementChangeObjState>();
    change->obj_data_id = BasicStrDup("door");
    EXPECT_TRUE(logic::task_element_actions(*m_game, change, true).empty());
    EXPECT_TRUE(expected("obj"));
    put("door");
    EXPECT_EQ(shown(logic::task_element_actions(*m_game, change, true)), (Lines{{"door:1"}}));
}

// The members' actions are joined into one variant, in the order of the group's elements. A member
// with several variants gives its first one and causes a report.
TEST_F(ElementActions, AGroupTakesTheFirstVariantOfEachMember) {
    for (int i = 0; i < 3; ++i)
        put("apple");
    // One door means one variant for this member, so the single report expected below can come
    // from the apples alone.
    put("door");
    auto change = std::make_shared<logic::TaskElementChangeObjState>();
    change->obj_data_id = BasicStrDup("door");
    auto group = std::make_shared<logic::TaskElementGroupElements>();
    group->id = BasicStrDup("basket");
    auto apple = by_title("apple");
    group->elements = {apple, change};
    TaskElementActionsVariants variants = logic::task_element_actions(*m_game, group, true);
    EXPECT_EQ(shown(variants), (Lines{{"apple:0", "door:1"}}));
    // The strings cannot tell the three apples apart; the pointer shows that the first one put was
    // taken.
    EXPECT_EQ(variants[0][0].obj, m_game->objs()[0]);
    // One report, for the title member whose three apples are three variants; the log indents
    // the report's further lines.
    EXPECT_EQ(expects(), std::vector<std::string>{"Для элемента TaskElementGroupElements (" +
                                                  group->dump() + " )"});
    // The entry compared above ends with the group's dump, so the rest of the report is looked for
    // in the whole log text.
    const std::string text = m_log.messages();
    EXPECT_NE(text.find(", element ( " + apple->dump() + " )\n"), std::string::npos);
    EXPECT_NE(text.find(" несколько вариантов выполнения.\n"), std::string::npos);
    EXPECT_NE(text.find("Сейчас такая ситуация не поддержана\n"), std::string::npos);
}

TEST_F(ElementActions, AnotherStateCountsWhenNotOnlyTheCurrentOne) {
    put("lid"); // shows "lid_hidden"; its state 1 shows "lid"
    auto element = std::make_shared<logic::TaskElementObjByImage>();
    element->presentation_data_id = BasicStrDup("lid");
    // The lid shows another image at the moment, so it does not match while just the current
    // presentations count.
    EXPECT_TRUE(logic::task_element_actions(*m_game, element, true).empty());
    // With the flag off, the image of state 1 is enough, and the action has the same kind as for
    // an object found by its title.
    EXPECT_EQ(shown(logic::task_element_actions(*m_game, element, false)), (Lines{{"lid:0"}}));
}

TEST_F(ElementActions, WrongTypesGiveNothing) {
    // The derived type exists to hand an arbitrary type number to the base.
    struct Wrong : logic::TaskElementBase {
        explicit Wrong(logic::task_element_type type_) : TaskElementBase(type_) {}
    };
    put("apple");
    for (logic::task_element_type type : {-1, 7}) {
        auto element = std::make_shared<Wrong>(type);
        EXPECT_TRUE(logic::task_element_actions(*m_game, element, true).empty());
        // Mode 2 is the one for which choose_actions gives nothing, so an unknown type leads to no
        // hint.
        EXPECT_EQ(logic::hint_actions_mode(*element), 2);
    }
    // Two types, each reported once by the actions and once by the hint mode, make four.
    EXPECT_EQ(expects(), std::vector<std::string>(4, "Wrong task_element.type"));
    EXPECT_EQ(logic::hint_actions_mode(*by_title("apple")), 0);
}

// ---- By list kind --------------------------------------------------------------------------

TEST_F(ElementActions, PairsByTitleNeedTwoObjects) {
    // A pair needs both objects at once, so its two actions share one variant.
    logic::TasksListPairs list(logic::TasksListPairs::titles);
    list.add_pair_title("apple");
    auto first = put("apple");
    // One apple gives nothing and logs nothing: the list of reports at the end of the test holds
    // just the one for the bad index.
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, list, 0, true).empty());
    auto second = put("apple");
    // The third apple is left over. The variant takes the first two and no other combinations are
    // offered.
    put("apple");
    TaskElementActionsVariants variants = logic::task_list_element_actions(*m_game, list, 0, true);
    ASSERT_EQ(shown(variants), (Lines{{"apple:0", "apple:0"}}));
    EXPECT_EQ(variants[0][0].obj, first);
    EXPECT_EQ(variants[0][1].obj, second);

    // The list has one pair, so index 1 is just past its end; it gives an empty result and a
    // report.
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, list, 1, true).empty());
    EXPECT_EQ(expects(), std::vector<std::string>{"element_index < tasks_list.titles().size()"});
}

TEST_F(ElementActions, TitlesImagesAndGroupsLists) {
    auto apple = put("apple");
    auto plum = put("plum");
    put("cherry");

    logic::TaskListTitles titles;
    titles.add_element(by_title("apple"));
    EXPECT_EQ(shown(logic::task_list_element_actions(*m_game, titles, 0, true)),
              (Lines{{"apple:0"}}));
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, titles, 1, true).empty());

    logic::TasksListImages images;
    images.add_image({BasicStrDup("plum")});
    EXPECT_EQ(shown(logic::task_list_element_actions(*m_game, images, 0, true)),
              (Lines{{"plum:0"}}));
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, images, 1, true).empty());

    logic::TasksListGroups groups;
    logic::KeysHolder fruit;
    fruit.insert("fruit");
    // The group asks for two fruits, yet each fruit becomes a variant of its own with one action.
    // This differs from a keys element with num 2, which puts both into one variant.
    groups.add_group("fruit_title", fruit, 2);
    EXPECT_EQ(shown(logic::task_list_element_actions(*m_game, groups, 0, true)),
              (Lines{{"plum:0"}, {"cherry:0"}}));
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, groups, 1, true).empty());

    // Type 0 leads to the branch for title lists, but the object is not one, so the cast gives
    // null and is reported.
    TestTaskList not_titles(0);
    EXPECT_TRUE(logic::task_list_element_actions(*m_game, not_titles, 0, true).empty());
    // The reports stand in the order of the calls: three indexes one past the end, then the failed
    // cast.
    EXPECT_EQ(expects(), (std::vector<std::string>{
                             "element_index < elements.size()", "element_index < items.size()",
                             "element_index < tasks_list.groups().size()",
                             "dynamic_cast<const TaskListTitles*>(&task_list)"}));
}

// ---- Hints ---------------------------------------------------------------------------------

TEST_F(ElementActions, ChooseActionsDrawsOnceInEveryMode) {
    // The variants are made by hand with different objects and kinds, so the strings show which
    // variant was drawn and how much of it was returned.
    auto a = put("apple");
    auto b = put("pear");
    auto c = put("plum");
    const TaskElementActionsVariants variants = {
        {{a, TaskElementAction::take}, {b, TaskElementAction::take}},
        {{c, TaskElementAction::click}, {a, TaskElementAction::move}}};
    // Seed 1 draws 41 (variant 1), then 18467 (variant 1), then 6334 (variant 0).
    win::srand(1);
    // Mode 0 gives just the first action of the drawn variant: 41 % 2 = 1 picks the second
    // variant, whose first action is the plum.
    EXPECT_EQ(shown(logic::choose_actions(variants, 0)), std::vector<std::string>{"plum:1"});
    // Mode 1 gives the whole variant: 18467 % 2 = 1 picks the second one again.
    EXPECT_EQ(shown(logic::choose_actions(variants, 1)),
              (std::vector<std::string>{"plum:1", "apple:2"}));
    // Mode 2 gives nothing but still uses up a draw, 6334. Skipping it would shift the random
    // numbers that follow.
    EXPECT_TRUE(logic::choose_actions(variants, 2).empty());
    EXPECT_EQ(win::rand(), 26500) << "mode 2 drew too";
    EXPECT_TRUE(logic::choose_actions({}, 1).empty());
    EXPECT_EQ(win::rand(), 19169) << "no variants, no draw";
    // The variant exists but holds no actions, so mode 0 has no first one to give; it reports this
    // and returns nothing.
    EXPECT_TRUE(logic::choose_actions({{}}, 0).empty());
    EXPECT_EQ(expects(), std::vector<std::string>{"!actions.empty()"});
}

TEST_F(ElementActions, TheHintModeOfAListElement) {
    logic::TaskListTitles titles;
    titles.add_element(by_title("apple"));
    logic::TasksListPairs pairs(logic::TasksListPairs::titles);
    logic::TasksListImages images;
    logic::TasksListGroups groups;
    // These lists carry a type number without being the matching list class, which shows whether
    // the mode depends on the number alone or on the list's contents as well.
    TestTaskList differences(2), count(5), other(9), fake_titles(0);
    struct Case {
        const logic::TaskList* list;
        std::uint32_t index;
        std::int32_t mode;
        const char* logged; // empty: nothing
    };
    // A pair gets mode 1, since a hint on one of its objects would show half of it. Types 5 and 9
    // both get mode 2, but just type 5 is reported.
    const Case cases[] = {
        {&titles, 0, 0, ""},
        {&titles, 1, 2, "task_element_id < elements.size()"},
        {&fake_titles, 0, 2, "dynamic_cast<const TaskListTitles*>(&task_list)"},
        {&pairs, 0, 1, ""},
        {&differences, 0, 0, ""},
        {&images, 0, 0, ""},
        {&groups, 0, 0, ""},
        {&count, 0, 2, "Wrong task_list.type"},
        {&other, 0, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->type());
        // A fresh capture for each case keeps the reports of earlier cases out of the comparison.
        m_log = zorva::testing::LogCapture();
        EXPECT_EQ(logic::hint_actions_mode_of_task_list_element(*m_game, *c.list, c.index), c.mode);
        EXPECT_EQ(expects(),
                  *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    }
}

TEST_F(ElementActions, AHintShowsOneActionFromTheCurrentPresentations) {
    put("lid");
    auto apple = put("apple");
    auto element = std::make_shared<logic::TaskElementObjByImage>();
    element->presentation_data_id = BasicStrDup("lid");
    EXPECT_TRUE(logic::hint_actions_for_element(*m_game, element).empty())
        << "only the current presentation counts for a hint";

    logic::TasksListPairs pairs(logic::TasksListPairs::titles);
    pairs.add_pair_title("apple");
    // The second apple completes the pair, and it also gives the title list below two variants to
    // draw from.
    put("apple");
    // Both actions come back, because a pair's hint uses mode 1.
    EXPECT_EQ(shown(logic::hint_actions_for_task_list_element(*m_game, pairs, 0)),
              (std::vector<std::string>{"apple:0", "apple:0"}));
    logic::TaskListTitles titles;
    titles.add_element(by_title("apple"));
    win::srand(1); // 41 % 2: the second apple
    TaskElementActions hint = logic::hint_actions_for_task_list_element(*m_game, titles, 0);
    ASSERT_EQ(hint.size(), 1u);
    // The lid is object 0 and the apples are objects 1 and 2, so index 2 is the second apple.
    EXPECT_EQ(hint[0].obj, m_game->objs()[2]);
}

TEST_F(ElementActions, AKeysHintDrawsForThePicksAndForTheVariant) {
    std::vector<std::shared_ptr<logic::StaticObj>> fruit;
    for (const char* name : {"plum", "cherry", "grape", "plum", "cherry"})
        fruit.push_back(put(name));
    auto element = std::make_shared<logic::TaskElementObjsByKeys>();
    element->keys.insert("fruit");
    element->num = 2;
    // 41 and 18467 pick the first cherry and the second plum (1 of 5, 3 of 4); 6334 draws the
    // one variant.
    win::srand(1);
    TaskElementActions hint = logic::hint_actions_for_element(*m_game, element);
    // The element needs two objects, but its hint keeps just the first pick.
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].obj, fruit[1]);
    // 26500 is the fourth number of seed 1, so exactly three were used before it.
    EXPECT_EQ(win::rand(), 26500) << "three draws in all";
}

} // namespace
