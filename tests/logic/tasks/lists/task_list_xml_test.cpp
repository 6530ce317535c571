// A titles list filled from a level's task-list node, as the level filling does, and played.
#include "logic/game_harness.h"
#include "logic/tasks/tasks_fixture.h"

#include "logic/game/game/Game.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

// Builds a titles list from a parsed node, taking the group size from an attribute and one element
// from each child, then gives it to a game and plays three rounds of filling and erasing. The last
// element carries an availability condition, so it must stay out of every draw.
class TaskListXml : public tasks_test::TasksTest {};

TEST_F(TaskListXml, TheLevelsElementsFillTheList) {
    zorva::lumo::xml::NodePtr root = fixture("task_list.xml");
    auto list = std::make_shared<logic::TaskListTitles>();
    const std::wstring* size = zorva::lumo::xml::find_attribute(*root, "output_group");
    ASSERT_NE(size, nullptr);
    list->set_output_group_size(static_cast<std::uint32_t>(std::stoul(*size)));
    for (const zorva::lumo::xml::NodePtr& child : root->children)
        list->add_element(
            std::shared_ptr<logic::TaskElementBase>(logic::create_task_element_from_xml(*child)));
    ASSERT_EQ(list->num_elements(), 10u);
    EXPECT_EQ(list->element_data(8)->type, logic::k_objs_by_keys);
    EXPECT_EQ(list->element_id(9), zorva::BasicStrDup("last"));
    EXPECT_EQ(list->element_data(9)->availability_conditions.size(), 1u);

    logic_test::TestGameCreator creator;
    auto game = logic_test::make_test_game(creator);
    game->set_task_list(list, false);
    // A fixed seed makes the draws the same on each run.
    win::srand(1);
    // The conditioned element waits for the apple: never drawn while the others last.
    for (int round = 0; round < 3; ++round) {
        list->fill_output_group();
        EXPECT_EQ(list->output_group(0).size(), 3u);
        EXPECT_FALSE(list->is_outputed(9));
        // Loops over a copy, because erasing an element changes the group being walked.
        for (std::uint32_t index : logic::TaskList::ElementIndexes(list->output_group(0)))
            list->erase_element(index);
    }
    // Three rounds of three use up the nine free elements, so of the ten only index 9 is left.
    EXPECT_EQ(list->num_not_expired_elements(), 1u);
    EXPECT_TRUE(expects().empty());
}

} // namespace
