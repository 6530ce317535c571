// The task list with the managers of its shown elements: made and removed with the showing,
// heard when they complete, reported in the game's progress and saved with the list.
#include "logic/actions/action_kinds.h"
#include "logic/tasks/lists/task_lists_fixture.h"

#include "logic/game/obj_refs.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "zorva/io/streams/MemBuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;
using logic::TaskElementManagerBase;
using logic::TaskListTitles;
using tasks_test::Sent;
using Indexes = logic::TaskList::ElementIndexes;

// Plays a titles list of three elements in a level scene and checks how its managers come and go.
// fruit_list hands the list to the game through play, which empties m_sent, so a test starts with
// no recorded actions. The tests then show, erase or expire elements and compare three views of
// the result: the list's own managers, the game's objects and finished records, and the actions
// sent. Failed checks are read from expects(), which the tests also use to show that nothing was
// reported.
class TaskListManagers : public tasks_test::TaskListsTest {
protected:
    // The scene's apple and pear by title, with a third element nobody can take.
    std::shared_ptr<TaskListTitles> fruit_list() {
        auto list = std::make_shared<TaskListTitles>();
        // The order fixes the indexes used below: apple is 0, pear is 1 and none is 2.
        for (const char* key : {"apple", "pear", "none"})
            list->add_element(by_title(key));
        list->set_output_group_size(3);
        return play(list);
    }
    // An expired entry locks to null, so a null manager would match it. Callers must make sure the
    // manager is not null first.
    bool in_game(const std::shared_ptr<TaskElementManagerBase>& manager) {
        const auto& managers = logic::GameTestAccess::managers(*m_game);
        return std::any_of(managers.begin(), managers.end(),
                           [&](const auto& weak) { return weak.lock() == manager; });
    }
    // Sends the completion straight to the game, without the manager reaching it by itself. The
    // payload holds a reference, so the manager must live until do_action returns.
    void complete_by(TaskElementManagerBase& manager) {
        m_game->do_action(std::make_shared<logic::GameAction>(
            logic::k_task_element_complete,
            std::make_shared<logic::GameActionData_Value<TaskElementManagerBase&>>(manager)));
    }
};

TEST_F(TaskListManagers, AShownElementHasItsManagerInTheGame) {
    auto list = fruit_list();
    // The group comes first, then the element: this shows apple in group 0.
    list->output_element(0, 0);
    const std::shared_ptr<TaskElementManagerBase> manager = list->element_manager(0);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(in_game(manager));
    EXPECT_EQ(manager->task_element_data_base(), list->element_data(0));
    EXPECT_NE(manager->task_element_stats(), list->element_stats(0)); // fresh for the play
    list->unoutput_element(0);
    EXPECT_EQ(list->element_manager(0), nullptr);
    // The list lets go of the manager at once, while the game only marks it. The local pointer
    // keeps the object alive for this check.
    EXPECT_TRUE(m_game->marked_for_removal(manager.get()));
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskListManagers, TakingTheObjectErasesTheElementThroughItsManager) {
    auto list = fruit_list();
    list->output_element(0, 0);
    list->output_element(0, 1);
    // Drops what the two showings recorded, so the comparison below holds only what the taking
    // caused.
    m_sent.clear();
    take(*put("apple"));
    // The completion comes first, then 43 and 44 name group 0 and element 0, with the change of
    // the group between them. The recorder stores 0 for 37, and 45 names no element.
    EXPECT_EQ(m_sent, (std::vector<Sent>{{37, 0}, {43, 0, 0}, {45, 0}, {44, 0, 0}}));
    EXPECT_TRUE(list->is_expired(0));
    EXPECT_EQ(list->element_manager(0), nullptr);
    // The manager recorded the element; the list added nothing of its own.
    ASSERT_EQ(m_game->finished_elements().size(), 1u);
    EXPECT_EQ(m_game->finished_elements()[0].first, list->element_data(0));
    EXPECT_EQ(list->num_not_expired_elements(), 2u);
    EXPECT_TRUE(expects().empty());
}

TEST_F(TaskListManagers, ACompletionOfAnotherListsManagerChangesNothing) {
    auto list = fruit_list();
    list->output_element(0, 0);
    // This manager belongs to the game but to no element of the list, so the completion is heard
    // and nothing follows it.
    auto stranger = join(std::make_shared<logic::TaskElementTakeObjsManager>());
    m_sent.clear();
    complete_by(*stranger);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{37, 0}}));
    EXPECT_TRUE(expects().empty());
    // A local object with no shared owner, never joined to the game. Its completion trips the
    // manager_sp check, and apple still stays shown.
    logic::TaskElementTakeObjsManager outside;
    complete_by(outside);
    EXPECT_EQ(expects(), (std::vector<std::string>{"manager_sp"}));
    EXPECT_EQ(m_sent, (std::vector<Sent>{{37, 0}, {37, 0}}));
    EXPECT_TRUE(list->is_outputed(0));
}

TEST_F(TaskListManagers, TheSameBonusSetAgainGetsNewManagers) {
    auto list = fruit_list();
    list->set_output_group_1({1, 2});
    const auto first = list->element_manager(1);
    // Equal indexes are not treated as "no change": the managers are made anew. Holding first
    // keeps the old object alive, so the new one cannot get the same address and pass for it.
    list->set_output_group_1({1, 2});
    ASSERT_NE(list->element_manager(1), nullptr);
    EXPECT_NE(list->element_manager(1), first);
    EXPECT_TRUE(m_game->marked_for_removal(first.get()));
}

TEST_F(TaskListManagers, ProgressListsTheFinishedBeforeTheLive) {
    auto list = fruit_list();
    list->output_element(0, 0);
    // Element 2 was never shown, yet expiring it leaves a completed record. It therefore comes
    // before element 0, although that one was shown earlier.
    list->expire_element(2);
    const auto progress = m_game->task_elements_progress();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].first, list->element_data(2));
    EXPECT_TRUE(progress[0].second->completed());
    EXPECT_EQ(progress[1].first, list->element_data(0));
    EXPECT_EQ(progress[1].second, list->element_manager(0)->task_element_stats());

    // An empty weak pointer stands for a manager that is gone. The progress reports it through a
    // check and skips it, so the size stays 2.
    logic::GameTestAccess::managers(*m_game).push_back({});
    EXPECT_EQ(m_game->task_elements_progress().size(), 2u);
    EXPECT_EQ(expects(), (std::vector<std::string>{"manager"}));
}

TEST_F(TaskListManagers, TheRecordKeepsTheManagersAsTheGamesObjects) {
    auto list = fruit_list();
    list->output_element(0, 0);
    list->output_element(1, 1);
    zorva::io::MemBuf buffer;
    {
        zorva::io::OStream out(&buffer);
        // The game's objects go first and the list after them, and the reads below must keep that
        // order. The list's managers then come back as the very objects read into objs, which the
        // loop checks by address.
        logic::write_shared_list(out, m_game->objs());
        out << std::shared_ptr<logic::TaskList>(list);
        ASSERT_TRUE(out.good());
    }
    zorva::io::IStream in(&buffer);
    std::vector<std::shared_ptr<logic::Obj>> objs;
    ASSERT_TRUE(logic::read_shared_list(in, objs));
    std::shared_ptr<logic::TaskList> back;
    in >> back;
    ASSERT_TRUE(in.good());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->output_group(1), (Indexes{1}));
    for (std::uint32_t index : {0u, 1u}) {
        const std::shared_ptr<TaskElementManagerBase> manager = back->element_manager(index);
        ASSERT_NE(manager, nullptr) << index;
        EXPECT_TRUE(std::any_of(objs.begin(), objs.end(),
                                [&](const auto& obj) { return obj.get() == manager.get(); }));
        EXPECT_EQ(manager->task_element_data_base(), back->element_data(index));
    }
    // Element 2 was not shown when the list was written, so the record must not give it a manager.
    EXPECT_EQ(back->element_manager(2), nullptr);
}

TEST_F(TaskListManagers, ACopySharesTheElementsAndKeepsMapsOfItsOwn) {
    auto list = fruit_list();
    list->output_element(0, 0);
    TaskListTitles copy(*list);
    EXPECT_EQ(copy.element_data(0), list->element_data(0));
    EXPECT_EQ(copy.element_stats(0), list->element_stats(0));
    EXPECT_EQ(copy.game(), m_game.get());
    EXPECT_TRUE(copy.started());
    const auto manager = list->element_manager(0);
    // Hiding the element in the original must not reach the copy, which still has the manager and
    // the index in its group 0.
    list->unoutput_element(0);
    EXPECT_EQ(copy.element_manager(0), manager);
    EXPECT_EQ(copy.output_group(0), (Indexes{0}));
}

} // namespace
