// A titles list in play over the scene: the check that expires the elements no object can
// complete, and the take of an object from the click to the element's erasure.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/game/game/Game.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/lists/TaskListTitles.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;

using namespace scene_test;
using zorva::BasicStrDup;

class TitlesInPlay : public SceneTest {
protected:
    // The element indexes follow the order of the keys, so with "apple" and "pear" index 0 is the
    // apple and index 1 the pear.
    std::shared_ptr<logic::TaskListTitles> titles(const std::vector<std::string>& keys) {
        auto list = std::make_shared<logic::TaskListTitles>();
        for (const std::string& key : keys)
            list->add_element(by_title(key));
        return list;
    }
};

TEST_F(TitlesInPlay, TheStartCheckExpiresWhatNoObjectCanComplete) {
    put("apple");
    put("lid"); // its other state would do for an image element, not for a title
    auto list = titles({"apple", "pear"});
    // The second argument asks for the check at the start; the other tests pass false to leave it
    // out.
    m_game->set_task_list(list, true);

    EXPECT_FALSE(list->is_expired(0));
    EXPECT_TRUE(list->is_expired(1));
    // The data of an expired element can still be had by its index, and the message is built from
    // its dump.
    EXPECT_EQ(expects(), std::vector<std::string>{"Невозможно выполнить элемент задания (" +
                                                  list->element_data(1)->dump() + ")."});
    // The second line of the message has no "EXPECT: " prefix, so expects() leaves it out and it
    // is looked up in the whole log.
    EXPECT_NE(m_log.messages().find("Он будет вытерт из задания\n"), std::string::npos);
    const auto& finished = m_game->finished_elements();
    ASSERT_EQ(finished.size(), 1u);
    // An element expired by the check is filed as finished with full progress, although nothing
    // was taken for it.
    EXPECT_EQ(finished[0].first, list->element_data(1));
    EXPECT_TRUE(finished[0].second->completed());
    EXPECT_EQ(finished[0].second->progress, 1.0f);
}

TEST_F(TitlesInPlay, TakingTheAppleCompletesItsElementAndErasesIt) {
    auto apple = put("apple");
    put("pear");
    // Listening before the list and its managers do, the trace is the order of sending.
    record_kinds({logic::k_who_takes_obj, logic::k_take_obj, logic::k_task_element_can_complete,
                  logic::k_task_element_complete, logic::k_erase_from_task,
                  logic::k_output_group_changed, logic::k_erased_from_task});
    auto list = titles({"apple", "pear"});
    // A group of two shows both titles, so the apple's element is in the output group when it is
    // taken.
    list->set_output_group_size(2);
    m_game->set_task_list(list, false);
    list->fill_output_group();
    ASSERT_EQ(list->output_group(0).size(), 2u);
    // This shared pointer keeps the manager alive through the take, which erases its element, so
    // the pointer compared below stays valid.
    std::shared_ptr<logic::TaskElementManagerBase> manager = list->element_manager(0);
    ASSERT_NE(manager, nullptr);
    // Setting the list and filling the group may send messages of their own; the trace must begin
    // with the take.
    m_kinds.clear();

    EXPECT_EQ(take(*apple), manager.get());
    // The element is asked whether it can complete before it completes, and the output group
    // changes before k_erased_from_task is sent.
    EXPECT_EQ(m_kinds,
              (std::vector<int>{logic::k_who_takes_obj, logic::k_take_obj,
                                logic::k_task_element_can_complete, logic::k_task_element_complete,
                                logic::k_erase_from_task, logic::k_output_group_changed,
                                logic::k_erased_from_task}));
    EXPECT_TRUE(list->is_expired(0));
    // The erased element keeps its index and is only marked expired, so the pear is still index 1.
    EXPECT_FALSE(list->is_expired(1));
    const auto& finished = m_game->finished_elements();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, list->element_data(0));
    EXPECT_TRUE(finished[0].second->completed());
    EXPECT_EQ(expects(), std::vector<std::string>{});
}

// The scene holds no object for either title, so the check would have expired both; with false
// they stay.
TEST_F(TitlesInPlay, WithoutTheCheckNothingIsExpired) {
    auto list = titles({"apple", "pear"});
    m_game->set_task_list(list, false);
    EXPECT_TRUE(list->expired_elements().empty());
    EXPECT_TRUE(m_game->finished_elements().empty());
}

} // namespace
