// The ways a differences level can be completed, and the debug completion of a task-panel
// element by taking its objects.
#include "logic/game/scene_fixture.h"

#include "logic/actions/action_kinds.h"
#include "logic/game/task_elements/task_element_actions.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListDifferences.h"

#include <gtest/gtest.h>

namespace {

using namespace scene_test;
using logic::GameTestAccess;
using logic::TaskElementAction;

class ElementCompletion : public SceneTest {
protected:
    // Unlike put(), this lets the test choose the window and the point, which decide whether an
    // object has a twin in the other window.
    std::shared_ptr<logic::StaticObj> put_at(const std::string& name, std::int32_t window,
                                             Point point) {
        return add<logic::StaticObj>(name, logic::Position(window, 0, point, 0, true));
    }
    // Gives one string per variant and joins the actions inside it without a separator. A variant
    // of two actions would read like "pear:0plum:0", so the plain strings expected below also show
    // that each variant holds a single action.
    static std::vector<std::string> names(const logic::TaskElementActionsVariants& variants) {
        std::vector<std::string> out;
        for (const logic::TaskElementActions& actions : variants) {
            std::string line;
            for (const TaskElementAction& action : actions)
                line += action.obj->obj_data_id().str() + ":" + std::to_string(action.kind);
            out.push_back(line);
        }
        return out;
    }
};

// The apples share the point (50, 60) in both windows and cancel out. The pear has no partner, and
// the plums lie at x 300 and 301, so one unit apart is enough to make each of them a difference.
// The list is made with 3, yet index 5 gets the same answer as index 0.
TEST_F(ElementCompletion, EveryObjectWithoutATwinIsADifferenceWhateverTheIndex) {
    GameTestAccess::windows(*m_game) = {{0, 0, 500, 768}, {524, 0, 500, 768}};
    put_at("apple", 0, {50, 60});
    put_at("apple", 1, {50, 60});
    put_at("pear", 1, {200, 60});
    put_at("plum", 0, {300, 60});
    put_at("plum", 1, {301, 60});
    logic::TasksListDifferences list(3);
    for (std::uint32_t index : {0u, 5u})
        EXPECT_EQ(names(logic::task_list_element_actions(*m_game, list, index, true)),
                  (std::vector<std::string>{"pear:0", "plum:0", "plum:0"}))
            << index;
    EXPECT_EQ(expects(), std::vector<std::string>{});

    // With one window left the soft check fails five times in a single call, as many times as
    // there are objects in the scene.
    GameTestAccess::windows(*m_game) = {{0, 0, 500, 768}};
    logic::task_list_element_actions(*m_game, list, 0, true);
    EXPECT_EQ(expects(), std::vector<std::string>(5, "game.windows().size() == 2"));
}

// The lone pear gives the list's one element a way to be completed, so starting the list with the
// check on must not expire it.
TEST_F(ElementCompletion, ADifferencesListStartedWithTheCheckKeepsItsElement) {
    GameTestAccess::windows(*m_game) = {{0, 0, 500, 768}, {524, 0, 500, 768}};
    put_at("pear", 1, {200, 60});
    auto list = std::make_shared<logic::TasksListDifferences>(1);
    m_game->set_task_list(list, true);
    EXPECT_FALSE(list->is_expired(0));
    EXPECT_EQ(list->num_not_expired_elements(), 1u);
}

// Either apple would complete the element, so the marks for removal show which one was taken: the
// first one put, and only that one.
TEST_F(ElementCompletion, TheDebugCompletionTakesTheFirstWayWithTheElementsManager) {
    auto first = put("apple");
    auto second = put("apple");
    auto list = std::make_shared<logic::TaskListTitles>();
    list->add_element(by_title("apple"));
    m_game->set_task_list(list, false);
    // The element has to be shown before the completion is asked for, since the test needs its
    // manager; the assertion below stops the test if there is none.
    list->output_element(0, 0);
    ASSERT_TRUE(list->element_manager(0));
    record_kinds({logic::k_before_take_obj, logic::k_take_obj, logic::k_task_element_complete});
    logic::complete_task_list_element_by_taking(*m_game, *list, 0);
    // The manager completes the element inside the take's delivery, before the recorder hears it.
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_before_take_obj, logic::k_task_element_complete,
                                         logic::k_take_obj}));
    EXPECT_TRUE(m_game->marked_for_removal(first.get()));
    EXPECT_FALSE(m_game->marked_for_removal(second.get()));
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

// The door element is completed by a change of state, not by a take, so the call only logs which
// object to click. For the melon no object is in the scene and a different line is logged. In both
// cases no take is sent.
TEST_F(ElementCompletion, TheDebugCompletionOnlyNamesClicksAndFindsNothingForAMissingObject) {
    put("door");
    auto change = std::make_shared<logic::TaskElementChangeObjState>();
    change->obj_data_id = zorva::BasicStrDup("door");
    logic::TaskListTitles list;
    list.add_element(change);
    list.add_element(by_title("melon"));
    record_kinds({logic::k_before_take_obj, logic::k_take_obj});
    logic::complete_task_list_element_by_taking(*m_game, list, 0);
    logic::complete_task_list_element_by_taking(*m_game, list, 1);
    EXPECT_EQ(m_kinds, std::vector<int>{});
    EXPECT_EQ(expects(),
              (std::vector<std::string>{
                  "Не поддерживаемый тип элемента задания. Кликните по объекту name = door",
                  "Не найдены объекты, взятие которых выполнит заданный элемент задания"}));
    EXPECT_FALSE(logic::complete_task_element_by_click());
}

} // namespace
