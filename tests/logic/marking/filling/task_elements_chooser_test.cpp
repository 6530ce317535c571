// The task elements chooser: the order of its offers and draws, conditions and groups played
// through its simulated progress, and the soft checks of its misuse.
#include "logic/marking/filling/filling_fixture.h"

#include "logic/marking/filling/NecessaryObjectsTitles_filling.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"

#include <gtest/gtest.h>

namespace {

using namespace filling_test;
using Elements = TaskElementsChooser::Elements;

class ChooserTest : public FillingTest {
protected:
    // Elements "A", "B", … by title key and id.
    static Elements lettered(const char* letters) {
        Elements elements;
        for (const char* c = letters; *c; ++c)
            elements.push_back(by_title(std::string(1, *c), std::string(1, *c).c_str()));
        return elements;
    }
    static std::string letters(const Elements& elements) {
        std::string text;
        for (const auto& element : elements)
            text += static_cast<const TaskElementObjByTitle&>(*element).title_key;
        return text;
    }
    static std::shared_ptr<TaskElementGroupElements> group(const char* id, Elements members) {
        auto element = std::make_shared<TaskElementGroupElements>();
        element->id = BasicStrDup(id);
        element->elements = std::move(members);
        return element;
    }
};

TEST_F(ChooserTest, DrawsFromTheReversedListMovingTheLastIntoTheGap) {
    const Elements elements = lettered("ABCDE");
    TaskElementsChooser chooser(elements, 3);
    EXPECT_EQ(letters(chooser.available_elements()), "EDCBA");
    // 41 % 5 takes D, E A C B left; 18467 % 4 takes B; 6334 % 3 takes A of E A C.
    win::srand(1);
    TaskElementsChooser drawn(elements, 3);
    for (const Elements* available = &drawn.available_elements(); !available->empty();
         available = &drawn.available_elements())
        drawn.choose(static_cast<std::size_t>(win::rand()) % available->size());
    EXPECT_EQ(win::rand(), k_seed_1[3]);
    const TaskElementsChooser::Selection selection = drawn.selection();
    EXPECT_EQ(letters(selection.task_elements), "DBA");
    EXPECT_EQ(selection.from_task_list.size(), 3u);
    EXPECT_EQ(selection.from_task_list.count(true), 3u);

    // The same through the drawing of a task list, which also finds the count it wanted.
    win::srand(1);
    EXPECT_EQ(letters(choose_task_elements(elements, 3).task_elements), "DBA");
    EXPECT_EQ(m_log.messages(), "");
}

TEST_F(ChooserTest, AnElementWaitsForTheOneItNeeds) {
    Elements elements = lettered("XY");
    wait_for(*elements[1], "X");
    TaskElementsChooser chooser(elements, 2);
    EXPECT_EQ(letters(chooser.available_elements()), "X");
    chooser.choose(0);
    EXPECT_EQ(letters(chooser.available_elements()), "Y");
    // Never offered while X is not drawn.
    TaskElementsChooser without_x({elements[1]}, 1);
    EXPECT_TRUE(without_x.available_elements().empty());
}

TEST_F(ChooserTest, GroupMembersComeFirstAndCompleteTheGroup) {
    const Elements members = lettered("MN");
    Elements elements = lettered("AB");
    auto g = group("G", members);
    elements.push_back(g);
    TaskElementsChooser chooser(elements, 1);
    // G, B, A; taking G uses up the one task-list element.
    ASSERT_EQ(chooser.available_elements().size(), 3u);
    chooser.choose(0);
    // Both members are offered though num is reached, reversed as always.
    EXPECT_EQ(letters(chooser.available_elements()), "NM");
    EXPECT_EQ(chooser.element_progress(g.get()).second->progress, 0.0f);
    chooser.choose(0);
    EXPECT_FLOAT_EQ(chooser.element_progress(g.get()).second->progress, 0.5f);
    EXPECT_FALSE(chooser.element_progress(g.get()).second->completed());
    chooser.choose(0);
    EXPECT_TRUE(chooser.element_progress(g.get()).second->completed());
    EXPECT_TRUE(chooser.available_elements().empty());
    const TaskElementsChooser::Selection selection = chooser.selection();
    ASSERT_EQ(selection.task_elements.size(), 3u);
    EXPECT_TRUE(selection.from_task_list.get(0));
    EXPECT_FALSE(selection.from_task_list.get(1));
    EXPECT_FALSE(selection.from_task_list.get(2));

    // With task-list elements still to draw, the members come before them.
    TaskElementsChooser wider(elements, 3);
    wider.choose(0);
    EXPECT_EQ(letters(wider.available_elements()), "NMAB"); // A moved into G's slot

    // Without members: complete at once.
    auto empty = group("E", {});
    TaskElementsChooser lone({empty}, 1);
    EXPECT_EQ(lone.group_progress(*empty), 1.0f);
    lone.choose(0);
    EXPECT_TRUE(lone.element_progress(empty.get()).second->completed());
    EXPECT_EQ(m_log.messages(), "");
}

// Two drawings at once (a level prepared on another thread) each keep their own list.
TEST_F(ChooserTest, EachChooserOffersItsOwnList) {
    TaskElementsChooser first(lettered("AB"), 2);
    TaskElementsChooser second(lettered("XYZ"), 3);
    const Elements& offered = first.available_elements();
    second.available_elements();
    EXPECT_EQ(letters(offered), "BA");
}

TEST_F(ChooserTest, LookupsAndMisuse) {
    Elements elements = lettered("ABC");
    elements[0]->groups.insert(BasicStrDup("g"));
    elements[2]->groups.insert(BasicStrDup("g"));
    TaskElementsChooser chooser(elements, 3);
    EXPECT_EQ(chooser.element_progress(elements[0].get()), TaskElementProgress());
    EXPECT_EQ(letters(chooser.group_elements(BasicStrDup("g"))), "CA");
    EXPECT_TRUE(chooser.group_elements(BasicStrDup("none")).empty());

    chooser.choose(7);
    EXPECT_EQ(m_log.messages(),
              "EXPECT: element_index < m_elements_avail[from_task_list].size()\n");
    EXPECT_EQ(chooser.available_elements().size(), 3u);
    EXPECT_TRUE(chooser.task_elements_progress().empty());
    // A group element asked as a group.
    EXPECT_EQ(chooser.group_progress(*elements[0]), 0.0f);
}

// A damaged record can make a group its own member. Each element object is taken once, so the
// drawing ends.
TEST_F(ChooserTest, AGroupAmongItsOwnMembersIsTakenOnce) {
    auto g = group("G", lettered("M"));
    const Elements tail = lettered("N");
    g->elements.push_back(g);
    g->elements.push_back(tail[0]);
    win::srand(1);
    const TaskElementsChooser::Selection selection = choose_task_elements({g}, 1);
    EXPECT_EQ(selection.task_elements.size(), 3u);
    EXPECT_EQ(selection.task_elements[0], g);
    EXPECT_NE(m_log.messages().find("EXPECT: member already chosen or waiting: "),
              std::string::npos);
    g->elements.clear(); // the test's own cycle of shared pointers
}

TEST_F(ChooserTest, CountsFromALevelFileOutOfRange) {
    // Negative: no task-list element; huge: every element, flags sized by what was drawn.
    EXPECT_TRUE(TaskElementsChooser(lettered("AB"), -5).available_elements().empty());
    win::srand(1);
    const TaskElementsChooser::Selection all = choose_task_elements(lettered("AB"), 2147483647);
    EXPECT_EQ(all.task_elements.size(), 2u);
    EXPECT_EQ(all.from_task_list.size(), 2u);
    EXPECT_EQ(m_log.messages(),
              "EXPECT: Не удалось выбрать нужное кол-во элементов для списка заданий\n");
}

} // namespace
