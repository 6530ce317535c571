// How a task list shows, draws, expires and erases its elements, and what it tells the screen.
#include "logic/tasks/lists/task_lists_fixture.h"

#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/conditions/ConditionsCheckingDataByGame.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/lists/TasksListGroups.h"
#include "logic/tasks/lists/TasksListImages.h"
#include "platform/crt/stdlib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::TaskList;
using logic::TaskListTitles;
using tasks_test::Sent;
using Indexes = TaskList::ElementIndexes;

// Drives lists inside a running game and compares m_sent, the messages that went out, in order. In
// these tests a 45 with the group's number goes out for an element entering or leaving that group,
// and 43 and 44 enclose an expiry with the group and the element index.
class TaskListChanges : public tasks_test::TaskListsTest {
protected:
    // A titles list of n elements "e0" ... in play, with that main-group size.
    std::shared_ptr<TaskListTitles> titles(std::uint32_t n, std::uint32_t size) {
        auto list = std::make_shared<TaskListTitles>();
        for (std::uint32_t i = 0; i < n; ++i)
            list->add_element(by_title("e" + std::to_string(i)));
        // Only the size is set; the group stays empty until a test fills it or puts elements in by
        // hand.
        list->set_output_group_size(size);
        return play(list);
    }
    // An element held back until the element "done" is complete, after the delay.
    static void hold_back(logic::TaskElementBase& element, float delay) {
        // The condition looks for the id "done", so finish_done is what fulfils it. Without that
        // call the element stays unavailable for good.
        auto condition = std::make_shared<logic::ConditionByTaskElementProgress>();
        condition->task_element_id = zorva::BasicStrDup("done");
        condition->delay_time = delay;
        element.availability_conditions.push_back(condition);
    }
    // The element "done", finished in the game.
    void finish_done() {
        // Each call makes a new element and adds another entry, so two calls leave two finished
        // elements with the same id.
        auto done = by_title("done");
        auto stats = std::make_shared<logic::TaskElementStatsBase>(*done);
        stats->complete();
        m_game->add_finished_element({done, stats});
    }
};

TEST_F(TaskListChanges, FillDrawsDistinctAvailableElements) {
    // The draw uses the win:: generator, so this seed decides the result. A change in the number
    // or order of random calls would give other indexes than 1, 6 and 8.
    win::srand(1);
    auto list = titles(10, 3);
    list->fill_output_group();
    EXPECT_EQ(list->output_group(0), (Indexes{1, 6, 8}));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{45, 0}, {45, 0}, {45, 0}}));
    list->fill_output_group(); // full: nothing more
    EXPECT_EQ(m_sent.size(), 3u);
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskListChanges, FillLeavesOutWhatIsNotAvailableYet) {
    // Three candidates, one held back: the group takes the two others without a report.
    auto list = std::make_shared<TaskListTitles>();
    for (int i = 0; i < 3; ++i)
        list->add_element(by_title("e" + std::to_string(i)));
    // The list hands out its own element, so a condition added through this pointer counts when
    // the list fills its group.
    hold_back(*list->element_data(1), 0.0f);
    list->set_output_group_size(3);
    play(list);
    list->fill_output_group();
    EXPECT_EQ(list->output_group(0), (Indexes{0, 2}));
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskListChanges, FillShowsAllWhenTheSizeExceedsThem) {
    auto list = titles(4, 5);
    // Element 3 goes to the bonus group first. The main group then has room for five but takes
    // only 0, 1 and 2, as an element may not be in both.
    list->output_element(1, 3);
    list->fill_output_group();
    EXPECT_EQ(list->output_group(0), (Indexes{0, 1, 2}));
    EXPECT_TRUE(expects().empty());
}

// The delay runs from the first fill that finds the condition met, not from the moment "done" was
// finished. The 10 units before that fill therefore do not count, 1.5 after it is too early, and
// 1.5 + 0.5 = 2.0 is just enough.
TEST_F(TaskListChanges, ADelayedConditionTakesEffectAfterItsDelay) {
    auto list = std::make_shared<TaskListTitles>();
    list->add_element(by_title("e0"));
    hold_back(*list->element_data(0), 2.0f);
    list->set_output_group_size(1);
    play(list);
    finish_done();
    m_game->add_game_time(10.0f);
    list->fill_output_group();
    EXPECT_TRUE(list->output_group(0).empty());
    m_game->add_game_time(1.5f);
    list->fill_output_group();
    EXPECT_TRUE(list->output_group(0).empty());
    m_game->add_game_time(0.5f);
    list->fill_output_group();
    EXPECT_EQ(list->output_group(0), (Indexes{0}));
}

TEST_F(TaskListChanges, TheGamesCheckingDataSeesTheListsGroups) {
    const zorva::BasicStrDup fruit("fruit");
    // With no list in the game the answer is an empty group and one report.
    EXPECT_TRUE(logic::ConditionsCheckingDataByGame(*m_game).group_elements(fruit).empty());
    EXPECT_EQ(expects(), (std::vector<std::string>{"task_list"}));
    auto list = titles(3, 1);
    for (std::uint32_t index : {0u, 2u})
        list->element_data(index)->groups.insert(fruit);
    const auto members = logic::ConditionsCheckingDataByGame(*m_game).group_elements(fruit);
    // The members come in descending index order, 2 before 0, and the comparison depends on that
    // order.
    EXPECT_EQ(members, (std::vector<std::shared_ptr<logic::TaskElementBase>>{
                           list->element_data(2), list->element_data(0)}));
    finish_done();
    // A null element finds nothing, even with a finished element in the game.
    EXPECT_EQ(logic::ConditionsCheckingDataByGame(*m_game).element_progress(nullptr).first,
              nullptr);
}

TEST_F(TaskListChanges, BonusGroup) {
    auto list = titles(5, 2);
    list->output_element(0, 0);
    list->output_element(0, 1);
    // With 0 and 1 in the main group only 2, 3 and 4 are left, so a request for four fails as a
    // whole and shows none of them.
    EXPECT_FALSE(list->choose_output_group_1(4));
    EXPECT_TRUE(list->output_group(1).empty());

    win::srand(1);
    ASSERT_TRUE(list->choose_output_group_1(2));
    const Indexes chosen = list->output_group(1);
    EXPECT_EQ(chosen.size(), 2u);
    // The source set keeps what was chosen, apart from the current bonus group that shrinks as
    // elements leave it.
    EXPECT_EQ(list->output_group_1_src(), chosen);
    EXPECT_EQ(list->output_group(0), (Indexes{0, 1}));

    // The same set again: each element out and in again, no final report.
    m_sent.clear();
    list->set_output_group_1(chosen);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{45, 1}, {45, 1}, {45, 1}, {45, 1}}));
    m_sent.clear();
    // Two elements leave and one enters, which makes three messages; the fourth is the final
    // report that a changed set brings.
    list->set_output_group_1({4});
    EXPECT_EQ(m_sent, (std::vector<Sent>{{45, 1}, {45, 1}, {45, 1}, {45, 1}}));

    m_sent.clear();
    // Clearing sends one message for the single element left and empties the source set along with
    // the group.
    list->clear_output_group_1();
    EXPECT_EQ(m_sent, (std::vector<Sent>{{45, 1}}));
    EXPECT_TRUE(list->output_group_1_src().empty());
    EXPECT_TRUE(list->output_group(1).empty());
}

TEST_F(TaskListChanges, EraseSendsAroundTheExpiry) {
    auto list = titles(3, 3);
    list->output_element(1, 2);
    m_sent.clear();
    list->erase_element(2);
    // The order is part of the contract: 43 while the element is still in its group, 45 as it
    // leaves, and 44 once it has expired.
    EXPECT_EQ(m_sent, (std::vector<Sent>{{43, 1, 2}, {45, 1}, {44, 1, 2}}));
    EXPECT_TRUE(list->is_expired(2));
    EXPECT_FALSE(list->is_outputed(2));
    EXPECT_EQ(list->num_not_expired_elements(), 2u);
    // Its manager records the element when it completes; one without a manager is recorded as
    // done here.
    EXPECT_TRUE(m_game->finished_elements().empty());
    // Element 1 was never shown and so has no manager. Expiring it directly must itself add the
    // finished entry, with full progress.
    list->expire_element(1);
    ASSERT_EQ(m_game->finished_elements().size(), 1u);
    EXPECT_EQ(m_game->finished_elements()[0].first, list->element_data(1));
    EXPECT_TRUE(m_game->finished_elements()[0].second->completed());
    EXPECT_EQ(m_game->finished_elements()[0].second->progress, 1.0f);

    m_sent.clear();
    // Element 2 has already expired and 0 was never shown, so neither has a group. Each call
    // reports the missing group once and sends nothing.
    list->erase_element(2);
    list->erase_element(0);
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"(UInt)output_group_index_ < output_groups_num()",
                                        "(UInt)output_group_index_ < output_groups_num()"}));
}

TEST_F(TaskListChanges, StartSubscribesOnce) {
    auto list = std::make_shared<TaskListTitles>();
    list->start(*m_game, false);
    list->start(*m_game, false);
    EXPECT_TRUE(list->started());
    EXPECT_EQ(list->game(), m_game.get());
    EXPECT_TRUE(expects().empty());

    // k_take_obj reaches the list once: a groups list counts one take, not two.
    static_kind("cone", {"cone"});
    presentation("cone").keys.insert("fruit");
    auto groups = std::make_shared<logic::TasksListGroups>();
    logic::KeysHolder fruit;
    fruit.insert("fruit");
    groups->add_group("t_fruit", fruit, 3);
    groups->start(*m_game, false);
    groups->start(*m_game, false);
    groups->output_element(0, 0);
    take(*add<logic::StaticObj>("cone", at(0)));
    // One take brings 3 down to 2; a second subscription would have counted it twice and left 1.
    EXPECT_EQ(groups->element_remaining(0), 2u);
}

TEST_F(TaskListChanges, StartWithoutSenderStaysDeaf) {
    logic::Game game; // bound to no level screen: nobody hands out the sender
    auto list = std::make_shared<TaskListTitles>();
    list->start(game, false);
    // The list counts as started even though it could not subscribe. Only the last report is
    // compared, as others may come before it.
    EXPECT_TRUE(list->started());
    const std::vector<std::string> lines = expects();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "game_packet_sender_");
}

TEST_F(TaskListChanges, TheGameTakesTheList) {
    auto groups = std::make_shared<logic::TasksListGroups>();
    m_game->set_task_list(groups, false);
    // Setting a list also starts it and switches the play mode to that list's own: 4 for groups
    // here, 3 for images below.
    EXPECT_EQ(m_game->play_mode(), 4);
    EXPECT_TRUE(groups->started());
    EXPECT_EQ(m_sent, (std::vector<Sent>{{64, 0}}));
    auto images = std::make_shared<logic::TasksListImages>();
    m_game->set_task_list(images, false);
    EXPECT_EQ(m_game->task_list(), images);
    EXPECT_EQ(m_game->play_mode(), 3);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{64, 0}, {64, 0}}));
    // Replacing a list already in the game is reported as unsupported, yet the new one takes its
    // place and its mode is set.
    EXPECT_EQ(expects(), (std::vector<std::string>{"Не поддержана подмена task_list"}));
}

TEST_F(TaskListChanges, ProgressIsAListOfItsOwn) {
    finish_done();
    const auto progress = m_game->task_elements_progress();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].first->id, zorva::BasicStrDup("done"));
    // Asking again while walking a list leaves the walked one as it was.
    for (const auto& entry : progress) {
        const auto inner = m_game->task_element_progress(entry.first.get());
        EXPECT_EQ(inner.first, entry.first);
        // Adds to the game's finished elements in the middle of the walk. If progress were a view
        // of them, the loop could break or run on; as its own list it keeps one entry while the
        // game holds two.
        finish_done();
    }
    EXPECT_EQ(progress.size(), 1u);
    EXPECT_EQ(m_game->task_elements_progress().size(), 2u);
    EXPECT_EQ(m_game->task_element_progress(nullptr).first, nullptr);
}

TEST_F(TaskListChanges, AnElementThePanelCannotShowWaitsOutOfTheGroupAndComesBackFirst) {
    win::srand(1);
    auto list = titles(10, 3);
    // With the same seed this fills the group just as fill_output_group does, giving 1, 6 and 8
    // again.
    list->refresh_shown();
    ASSERT_EQ(list->output_group(0), (Indexes{1, 6, 8}));
    ASSERT_TRUE(list->element_manager(6));

    // Out of the group with its manager: its objects complete nothing while it waits.
    list->element_not_shown(6);
    EXPECT_EQ(list->output_group(0), (Indexes{1, 8}));
    EXPECT_FALSE(list->element_manager(6));
    // Not a main-group element: nothing changes.
    list->element_not_shown(2);
    list->element_not_shown(6);
    EXPECT_EQ(list->output_group(0), (Indexes{1, 8}));

    // The refill takes the waiting element back before drawing any other.
    m_sent.clear();
    list->refresh_shown();
    EXPECT_EQ(list->output_group(0), (Indexes{1, 6, 8}));
    EXPECT_TRUE(list->element_manager(6));
    // A single message shows that only element 6 was put back and that 1 and 8 stayed untouched.
    EXPECT_EQ(m_sent, (std::vector<Sent>{{45, 0}}));

    // A waiting element that expired meanwhile is not shown again; the group fills from the
    // others.
    list->element_not_shown(6);
    // Expiring an element while it waits must also end its claim to the free place. The
    // replacement is drawn at random, so only the size and the absence of 6 are checked.
    list->expire_element(6);
    list->refresh_shown();
    EXPECT_EQ(list->output_group(0).size(), 3u);
    EXPECT_EQ(list->output_group(0).count(6), 0u);
    EXPECT_TRUE(expects().empty());
}

} // namespace
