/*
 * Drives the bonus task manager through a game's actions and a numbered task list, and judges it
 * by the actions recorded in m_sent and by the list's output group 1. Erasing the group's elements
 * in their order sends action 38 with the prize; any other erasure sends 39 and empties the group.
 * A take that would break the order is refused and held, action 40 asks the player, and
 * k_confirm_take_answer settles what is held. Tests of a running task call bonus_group() first,
 * because it also sets the mark from which actions are counted.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game/game_objs_fixture.h"

#include "logic/game/bonuses/BonusTaskManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

using namespace game_objs_test;
using logic::BonusTaskManager;
using logic::TaskList;

// A list of 15 elements, two shown, and the bonus task manager in the game; the prize of the
// level's bonus group is 250.
class BonusTaskManagerTest : public GameObjsTest {
protected:
    // The base creates the game, so it goes first. The manager has to be added to the game to
    // receive its actions, and the "apple" kind must be known before put_at() can place one. With
    // two of 15 elements shown, 13 stay free for a bonus task.
    void SetUp() override {
        GameObjsTest::SetUp();
        params().bonus_group_params->score_prize = 250;
        m_list = numbered_list(15, 2);
        m_manager = std::make_shared<BonusTaskManager>();
        m_game->add_obj(m_manager);
        titled_kind("apple", "apple");
    }
    // The bonus group {4, 9, 12}, as the list draws it.
    void bonus_group() {
        // Fills both the source group and the current one. The mark is taken afterwards, so counts
        // leave out whatever came before; a second call in one test starts the counting anew.
        m_list->set_output_group_1({4, 9, 12});
        m_mark = m_sent.size();
    }
    // An object that completes the element.
    std::shared_ptr<logic::StaticObj> obj_of(std::uint32_t element) {
        // Objects lie 100 apart by element, so element 4 is at x = 400. The list knows an object
        // only through elements_of; one placed without an entry there belongs to no element.
        auto obj = put_at("apple", 100.0f * static_cast<float>(element), 100.0f);
        m_list->elements_of[obj.get()] = element;
        return obj;
    }
    // k_before_take_obj as the game asks it; whether the take may go on.
    bool before_take(logic::MaterialObj& obj) {
        // The test keeps its own pointer to the question, because the answer comes back in its
        // allowed field once send() returns.
        auto ask = std::make_shared<logic::GameActionBeforeTakeObj>(&obj, nullptr);
        send(logic::k_before_take_obj, ask);
        return ask->allowed;
    }

    std::shared_ptr<NumberedTaskList> m_list;
    std::shared_ptr<BonusTaskManager> m_manager;
    std::size_t m_mark = 0;
};

TEST_F(BonusTaskManagerTest, ElementsErasedInTheirOrderEarnThePrize) {
    bonus_group();
    m_list->erase_element(4);
    m_list->erase_element(9);
    EXPECT_EQ(count_of(38, m_mark), 0u);
    m_list->erase_element(12);
    ASSERT_EQ(count_of(38, m_mark), 1u);
    EXPECT_EQ(last_payload<logic::GameActionData_BonusTaskComplete>(38)->score, 250);
    EXPECT_EQ(count_of(39, m_mark), 0u);
    // The element sets are left as they were; the main list goes on without the manager.
    EXPECT_EQ(m_list->output_group_1_src(), (TaskList::ElementIndexes{4, 9, 12}));
    // While the group was running, erasing element 0 would have failed the task. After the prize
    // it must not, so the count starts from a new mark.
    const std::size_t mark = m_sent.size();
    m_list->erase_element(0);
    EXPECT_EQ(count_of(39, mark), 0u);
}

TEST_F(BonusTaskManagerTest, AnElementOutOfOrderOrOfTheMainListFailsTheTask) {
    bonus_group();
    m_list->erase_element(9);
    EXPECT_EQ(count_of(39, m_mark), 1u);
    EXPECT_TRUE(m_list->output_group_1_cur().empty());
    EXPECT_TRUE(m_list->output_group_1_src().empty());

    // The failure emptied both groups, so the group is drawn again. Element 4 is right, but 0 is
    // not in the group, and one correct step does not save the task.
    bonus_group();
    m_list->erase_element(4);
    m_list->erase_element(0);
    EXPECT_EQ(count_of(39, m_mark), 1u);
    EXPECT_EQ(count_of(38, m_mark), 0u);
}

TEST_F(BonusTaskManagerTest, TakesThatWouldBreakTheTaskWaitForThePlayer) {
    auto apple_4 = obj_of(4);
    auto apple_9 = obj_of(9);
    auto apple_0 = obj_of(0);
    auto unknown = put_at("apple", 900.0f, 900.0f);
    // No bonus task: every take goes on.
    EXPECT_TRUE(before_take(*apple_9));

    bonus_group();
    EXPECT_TRUE(before_take(*apple_4));  // the one expected
    EXPECT_TRUE(before_take(*unknown));  // no element of the list
    EXPECT_FALSE(before_take(*apple_9)); // out of order
    EXPECT_FALSE(before_take(*apple_0)); // of the main list
    EXPECT_FALSE(before_take(*apple_9)); // asked again: replaced, not doubled
    // Three takes were refused, but the player is asked once, at the first. Held takes are kept by
    // object, so the repeated apple_9 replaces its entry and two remain.
    EXPECT_EQ(count_of(40, m_mark), 1u);
    EXPECT_EQ(m_manager->held_takes().size(), 2u);
    EXPECT_TRUE(m_manager->held_takes().count(apple_0.get()));
    EXPECT_FALSE(m_manager->held_takes().at(apple_9.get()).task_element_want_take_obj_was_exists);

    // Cancelled: nothing is taken, the task goes on.
    send(logic::k_confirm_take_answer, std::make_shared<logic::GameActionData_Bool>(false));
    EXPECT_TRUE(m_manager->held_takes().empty());
    // In order: the questions for apple_4, unknown and apple_9, then 40 for the first held take,
    // the questions for apple_0 and apple_9 again, and the answer, 41. The take asked before
    // bonus_group() lies before the mark.
    EXPECT_EQ(kinds_since(m_mark), (std::vector<int>{8, 8, 8, 40, 8, 8, 41}));
    EXPECT_EQ(m_list->output_group_1_cur().size(), 3u);

    // An answer without payload keeps what is held.
    EXPECT_FALSE(before_take(*apple_9));
    EXPECT_EQ(count_of(40, m_mark), 2u);
    send(logic::k_confirm_take_answer);
    EXPECT_EQ(expects().back(), "action.data<GameActionData_Bool>()");
    EXPECT_EQ(m_manager->held_takes().size(), 1u);
}

TEST_F(BonusTaskManagerTest, ConfirmedTakesAreTakenAndBreakTheTask) {
    auto apple_9 = obj_of(9);
    auto apple_0 = obj_of(0);
    bonus_group();
    EXPECT_FALSE(before_take(*apple_9));
    EXPECT_FALSE(before_take(*apple_0));
    const std::size_t mark = m_sent.size();
    send(logic::k_confirm_take_answer, std::make_shared<logic::GameActionData_Bool>(true));
    EXPECT_TRUE(m_manager->held_takes().empty());
    // Taken at once, without asking k_before_take_obj again; the task list erased both elements.
    EXPECT_EQ(count_of(8, mark), 0u);
    EXPECT_EQ(count_of(9, mark), 2u);
    EXPECT_TRUE(m_game->marked_for_removal(apple_9.get()));
    EXPECT_TRUE(m_game->marked_for_removal(apple_0.get()));
    EXPECT_TRUE(m_list->is_expired(9));
    EXPECT_TRUE(m_list->is_expired(0));
    // Both erased elements break the order, so the test asks for at least one failure and leaves
    // the exact number open.
    EXPECT_GE(count_of(39, mark), 1u);
    EXPECT_TRUE(m_list->output_group_1_cur().empty());
    EXPECT_EQ(count_of(38, mark), 0u);
}

TEST_F(BonusTaskManagerTest, AHeldObjectThatWentIsSkipped) {
    auto apple_9 = obj_of(9);
    bonus_group();
    EXPECT_FALSE(before_take(*apple_9));
    // The game's list and the test's own pointer must both let go of the object. The manager's
    // held take does not keep it alive, so the answer finds it expired and sends no take.
    auto& objs = logic::GameTestAccess::objs(*m_game);
    std::erase(objs, std::static_pointer_cast<logic::Obj>(apple_9));
    apple_9->detach();
    apple_9.reset();
    const std::size_t mark = m_sent.size();
    send(logic::k_confirm_take_answer, std::make_shared<logic::GameActionData_Bool>(true));
    EXPECT_EQ(expects().back(), "!take_obj_info.obj.expired()");
    EXPECT_EQ(count_of(9, mark), 0u);
}

TEST_F(BonusTaskManagerTest, StartingChecksTheSizeTheRunningTaskAndTheFreeElements) {
    EXPECT_FALSE(m_manager->start_bonus_task(0));
    EXPECT_EQ(expects().back(), "bonus_task_size > 0 && tasks_list->output_group_1_cur().empty()");
    // 15 elements, 2 shown: 13 are free.
    EXPECT_FALSE(m_manager->start_bonus_task(14));
    EXPECT_EQ(expects().back(), "tasks_list не смог создать output_group_1");
    ASSERT_TRUE(m_manager->start_bonus_task(13));
    EXPECT_EQ(m_list->output_group_1_cur().size(), 13u);
    EXPECT_EQ(m_list->output_group_1_src(), m_list->output_group_1_cur());
    // A size of 1 is valid in itself, so the refusal comes from the task already running. Exactly
    // one new line shows that the call stopped at this first check.
    const std::size_t lines = expects().size();
    EXPECT_FALSE(m_manager->start_bonus_task(1));
    EXPECT_EQ(expects().size(), lines + 1);
    EXPECT_EQ(expects().back(), "bonus_task_size > 0 && tasks_list->output_group_1_cur().empty()");
}

TEST_F(BonusTaskManagerTest, WithoutATaskListNothingStartsAndNothingBreaks) {
    // Only the game's pointer is cleared; the fixture still holds m_list, but the manager looks
    // for the list through the game.
    logic::GameTestAccess::task_list(*m_game).reset();
    EXPECT_FALSE(m_manager->start_bonus_task(3));
    EXPECT_EQ(expects().back(), "tasks_list");
    send(logic::k_erased_from_task, std::make_shared<logic::GameActionData_EraseFromTask>(1, 4));
    EXPECT_EQ(expects().back(), "tasks_list");
    auto apple = put_at("apple", 10.0f, 10.0f);
    EXPECT_TRUE(before_take(*apple));
    m_manager->fail_bonus_task();
    EXPECT_EQ(expects().back(), "tasks_list");
    // Looks at the last action alone: failing the task sends 39 even when there is no list to
    // clear.
    EXPECT_EQ(kinds_since(m_sent.size() - 1), (std::vector<int>{39}));
}

TEST_F(BonusTaskManagerTest, ASavedManagerHoldsNoTakes) {
    auto apple_9 = obj_of(9);
    bonus_group();
    EXPECT_FALSE(before_take(*apple_9));
    EXPECT_EQ(tasks_test::record_body(*m_manager), std::string(2, '\0'));
    // A plain copy keeps the held take, so its loss after the round trip comes from saving and not
    // from copying.
    auto copy = std::make_shared<BonusTaskManager>(*m_manager);
    EXPECT_EQ(copy->held_takes().size(), 1u);
    auto back = tasks_test::shared_round_trip(copy);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->held_takes().empty());
}

TEST_F(BonusTaskManagerTest, TheGameFindsItsFirstBonusTaskManager) {
    EXPECT_EQ(m_game->bonus_task_manager(), m_manager);
    // A manager added later must not take the place of the one from SetUp.
    m_game->add_obj(std::make_shared<BonusTaskManager>());
    EXPECT_EQ(m_game->bonus_task_manager(), m_manager);
}

} // namespace
