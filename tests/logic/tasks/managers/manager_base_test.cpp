// The completion of a task element by its manager: the kinds sent and their order, a held
// completion and the message a frame ahead, the progress rule, the record, and a manager
// without sender.
#include "logic/actions/action_kinds.h"
#include "logic/game/scene_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/game/reactions/GameMessage.h"
#include "logic/tasks/elements/TaskElementObjByTitle.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"
#include "zorva/io/stream_bytes.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

namespace {

namespace logic = zorva::game::logic;

using namespace scene_test;
using logic::GameTestAccess;
using logic::TaskElementManagerBase;
using logic::TaskElementObjByTitle;
using logic::TaskElementTakeObjsManager;

// Checks how a task element manager gets from a request to a recorded completion. The tests give a
// TaskElementTakeObjsManager an element for one apple, drive it with complete(), update() or a
// take, and compare the action kinds gathered in m_kinds. A completion first asks the listeners
// for permission (36) and reports itself done (37) only if none refused, so the recorded kinds
// show how far it came. Listeners hang on the session's sender, which outlives a single game, so
// they are connected once and m_kinds is cleared between phases.
constexpr std::initializer_list<int> k_completion_kinds = {36, 37, 77, 79};

class ManagerBase : public SceneTest {
protected:
    // The element is set before the manager joins the game, so callers can use the manager's
    // statistics at once.
    std::shared_ptr<TaskElementTakeObjsManager>
    manager_for(const std::shared_ptr<TaskElementObjByTitle>& element) {
        auto manager = std::make_shared<TaskElementTakeObjsManager>();
        manager->set_task_element(element);
        return join(manager);
    }
    // A k_task_element_can_complete listener that holds every completion back while `m_hold` is
    // set.
    void hold_listener() {
        // The payload pairs the asking manager with a bool, and clearing that bool refuses this
        // one attempt. m_hold is read at each call, so a test can let the hold go after
        // connecting.
        m_creator.sender().connect(
            logic::k_task_element_can_complete, [this](logic::GameAction& action) {
                using Permission =
                    logic::GameActionData_Value<std::pair<const TaskElementManagerBase*, bool>>;
                if (m_hold)
                    action.data<Permission>()->value.second = false;
            });
    }
    std::size_t finished() { return GameTestAccess::finished_elements(*m_game).size(); }

    bool m_hold = false;
};

TEST_F(ManagerBase, CompletionSendsItsKindsInOrder) {
    struct Case {
        const char* name;
        const char* dialog_after_disappear;
        bool message;
        bool hold;
        std::vector<int> first;       // sent by complete()
        std::vector<int> next_update; // sent by the following on_update, the hold let go
        bool completed_at_once;
    };
    // In the message row, complete() asks, shows the message and stops; the next update asks again
    // before it reports, giving {36, 79} and then {36, 37}. The dialog row puts 77 between
    // question and report without any delay.
    const Case cases[] = {
        {"plain", "", false, false, {36, 37}, {}, true},
        {"dialog", "outro", false, false, {36, 77, 37}, {}, true},
        {"message", "", true, false, {36, 79}, {36, 37}, false},
        {"held", "", false, true, {36}, {36, 37}, false},
    };
    // The session's sender outlives each case's game: listen once.
    hold_listener();
    record_kinds(k_completion_kinds);
    std::string dialog;
    m_creator.sender().connect(logic::k_start_dialog, [&](logic::GameAction& action) {
        dialog = action.data<logic::GameActionData_StartDialog>()->dialog_id;
    });
    std::shared_ptr<logic::GameMessage> shown;
    m_creator.sender().connect(logic::k_show_message, [&](logic::GameAction& action) {
        shown =
            action.data<logic::GameActionData_Value<std::shared_ptr<logic::GameMessage>>>()->value;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_game();
        m_kinds.clear();
        dialog.clear();
        shown.reset();
        m_hold = c.hold;
        auto element = by_title("apple");
        element->dialog_after_disappear = c.dialog_after_disappear;
        if (c.message)
            element->completion_message = std::make_shared<logic::GameMessage>();
        auto manager = manager_for(element);

        manager->complete();
        EXPECT_EQ(m_kinds, c.first);
        EXPECT_TRUE(manager->complete_requested());
        EXPECT_EQ(manager->completed(), c.completed_at_once);
        EXPECT_EQ(dialog, c.dialog_after_disappear);
        EXPECT_EQ(shown, element->completion_message) << "the element's own message";
        if (!c.completed_at_once) {
            EXPECT_EQ(finished(), 0u);
            EXPECT_FALSE(manager->task_element_stats()->completed());
            m_hold = false;
            m_kinds.clear();
            manager->update(0.1f);
            EXPECT_EQ(m_kinds, c.next_update);
        }
        EXPECT_TRUE(manager->completed());
        EXPECT_TRUE(manager->task_element_stats()->completed());
        ASSERT_EQ(finished(), 1u);
        EXPECT_EQ(GameTestAccess::finished_elements(*m_game)[0].first, element);
        EXPECT_EQ(GameTestAccess::finished_elements(*m_game)[0].second,
                  manager->task_element_stats());
        EXPECT_TRUE(m_game->marked_for_removal(manager.get()));

        // Done for good: later frames send nothing.
        m_kinds.clear();
        manager->update(0.1f);
        EXPECT_EQ(m_kinds, std::vector<int>{});
    }
}

TEST_F(ManagerBase, OnlyAProgressOfExactlyOneCompletes) {
    record_kinds(k_completion_kinds);
    auto manager = manager_for(by_title("apple"));
    // Just below one is not rounded up: with 0.99999 two updates do not even send the permission
    // question.
    manager->task_element_stats()->progress = 0.99999f;
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(m_kinds, std::vector<int>{});
    EXPECT_FALSE(manager->task_completed());

    manager->complete();
    // complete() writes the progress itself, raising it from 0.99999 to exactly 1, so the
    // completion passes the progress rule.
    EXPECT_EQ(manager->task_element_stats()->progress, 1.0f);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_element_can_complete,
                                         logic::k_task_element_complete}));
}

TEST_F(ManagerBase, CompleteTwiceTriesOnceAndLeavesTheRetryToTheUpdate) {
    m_hold = true;
    hold_listener();
    record_kinds(k_completion_kinds);
    auto manager = manager_for(by_title("apple"));
    manager->complete();
    // The second call finds the request already standing and sends nothing. Without that rule
    // m_kinds would hold two questions before the update.
    manager->complete();
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_task_element_can_complete});
    manager->update(0.1f);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_element_can_complete,
                                         logic::k_task_element_can_complete}));
}

TEST_F(ManagerBase, ASecondTakeDuringTheCompletionCompletesNothingTwice) {
    // A screen listener that, on being asked, lets the player take another apple.
    auto second_apple = put("apple");
    bool taken_again = false;
    m_creator.sender().connect(logic::k_task_element_can_complete, [&](logic::GameAction&) {
        // The guard keeps the listener from taking again, and so from recursing, should the nested
        // take raise another question.
        if (taken_again)
            return;
        taken_again = true;
        take(*second_apple);
    });
    record_kinds(k_completion_kinds);
    auto manager = manager_for(by_title("apple"));
    auto apple = put("apple");
    // One apple is all the element needs, so this take starts the completion, and the take of the
    // second apple runs inside its permission question. One question, one report and one finished
    // element show that the nested take starts no second completion.
    take(*apple);
    EXPECT_TRUE(taken_again);
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_task_element_can_complete,
                                         logic::k_task_element_complete}));
    EXPECT_EQ(finished(), 1u);
    EXPECT_TRUE(manager->completed());
}

TEST_F(ManagerBase, CompletionWithoutElementOrStatisticsStops) {
    record_kinds(k_completion_kinds);
    auto manager = join(std::make_shared<TaskElementTakeObjsManager>());
    manager->complete();
    // The question goes out before the missing element and statistics matter; the completion ends
    // after it, and nothing is recorded as finished.
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_task_element_can_complete});
    EXPECT_FALSE(manager->completed());
    EXPECT_EQ(finished(), 0u);
    // complete() finds no statistics, and neither does the progress test of the completion.
    EXPECT_EQ(expects(),
              (std::vector<std::string>{"m_task_element_stats", "m_task_element_stats",
                                        "task_completed()", "element_data && element_stats"}));
}

TEST_F(ManagerBase, ARecordKeepsTheElementTheStatisticsAndBothFlags) {
    auto element = by_title("apple");
    auto manager = manager_for(element);
    // Half way on purpose: the 1.0 read back below shows that the held complete() had already
    // raised the progress before the record was written.
    manager->task_element_stats()->progress = 0.5f;
    m_hold = true;
    hold_listener();
    manager->complete(); // requested, not completed

    std::shared_ptr<TaskElementManagerBase> back =
        tasks_test::shared_round_trip(std::shared_ptr<TaskElementManagerBase>(manager));
    auto* take = dynamic_cast<TaskElementTakeObjsManager*>(back.get());
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(take->complete_requested());
    EXPECT_FALSE(take->completed());
    EXPECT_EQ(take->game(), nullptr);
    ASSERT_NE(take->task_element_data_base(), nullptr);
    // The cast to a reference throws std::bad_cast if the element comes back as another type,
    // which fails the test.
    EXPECT_EQ(dynamic_cast<TaskElementObjByTitle&>(*take->task_element_data_base()).title_key,
              "apple");
    EXPECT_EQ(take->task_element_stats()->progress, 1.0f);
    EXPECT_EQ(take->objs_num(), 1u);
    // A requested completion does not count objects as taken, so one of one is still left although
    // the progress is 1.
    EXPECT_EQ(take->objs_left(), 1u);
}

TEST_F(ManagerBase, AManagerReadAsCompletedNeverCompletesAgain) {
    auto manager = manager_for(by_title("apple"));
    manager->complete();
    ASSERT_TRUE(manager->completed());

    std::shared_ptr<TaskElementManagerBase> back =
        tasks_test::shared_round_trip(std::shared_ptr<TaskElementManagerBase>(manager));
    ASSERT_NE(back, nullptr);
    new_game();
    // Recording starts after the first completion, so an empty m_kinds speaks only for the manager
    // that was read back. Its restored state silences both update() and complete().
    record_kinds(k_completion_kinds);
    m_game->add_obj(back);
    back->update(0.1f);
    back->complete();
    EXPECT_EQ(m_kinds, std::vector<int>{});
    EXPECT_EQ(finished(), 0u);
}

// A level screen that never hands out its sender.
class SilentCreator : public logic_test::ShapedGameCreator {
public:
    using ShapedGameCreator::ShapedGameCreator;
    // Actions still go out through this handler; what is missing is the way back, on which a
    // manager would listen. The lambda holds the this pointer, so the creator has to outlive the
    // handler.
    ActionHandler action_handler() override {
        return [this](std::shared_ptr<logic::GameAction> action) { sender().send_packet(*action); };
    }
};

TEST_F(ManagerBase, WithoutSenderTheManagerHearsNothing) {
    SilentCreator creator(m_manager);
    logic::Game game;
    game.bind_creator(creator);
    auto manager = std::make_shared<TaskElementTakeObjsManager>();
    manager->set_task_element(by_title("apple"));
    game.add_obj(manager);
    EXPECT_EQ(expects(), std::vector<std::string>{"game_packet_sender_"});

    auto apple = add<logic::StaticObj>("apple", at(0));
    auto who = std::make_shared<WhoTakesObj>(
        std::pair<const logic::MaterialObj*, const TaskElementManagerBase*>(apple.get(), nullptr));
    // Sent straight through the creator's sender, past the game. An answer would show in the
    // second pointer, which stays null here.
    creator.sender().send_packet(*std::make_shared<logic::GameAction>(logic::k_who_takes_obj, who));
    EXPECT_EQ(who->value.second, nullptr);
    // The action names this manager, yet counted stays false and one object is still left, since
    // the manager never hears of it.
    auto taken = std::make_shared<logic::GameActionTakeObj>(apple.get(), manager.get(), false);
    creator.sender().send_packet(*std::make_shared<logic::GameAction>(logic::k_take_obj, taken));
    EXPECT_FALSE(taken->counted);
    EXPECT_EQ(manager->objs_left(), 1u);
}

} // namespace
