// The change-state element's manager: the click that starts the mini-game, the won and lost
// mini-games, completion by any cause, the hover cursor, the completion handler outliving the
// manager, and the record.
#include "logic/actions/action_kinds.h"
#include "logic/tasks/managers/place_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/tasks/elements/TaskElementChangeObjState.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementChangeObjStateManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace logic = zorva::game::logic;

using namespace place_test;
using logic::TaskElementChangeObjState;
using logic::TaskElementChangeObjStateManager;

// Drives the manager through a scene with a safe of three states and an apple that is not its
// concern. manager_for builds the element and its manager and joins the manager to the game. A
// click on the safe sends k_run_mini_game, whose payload is kept in m_run, and the tests then call
// its on_complete by hand in place of a real mini-game. A win changes the safe's state, and the
// manager's next update sees the target state and completes. The other tests cover the cursor, a
// manager that has gone and the saved record.
class ChangeStateManager : public PlaceTest {
protected:
    void SetUp() override {
        PlaceTest::SetUp();
        // The order gives the state indexes: 0 is shut, 1 is ajar and 2 is open.
        static_kind("safe", {"safe_shut", "safe_ajar", "safe_open"});
        m_safe = add<logic::StaticObj>("safe", at(4));
        shape(*m_safe).place({100, 100, 200, 200});
        m_other = add<logic::StaticObj>("apple", at(1));
        update_map();
        put_wav("sfx/start.wav");
        m_creator.sender().connect(logic::k_run_mini_game, [this](logic::GameAction& action) {
            // The shared payload is kept past the action, so a test can call on_complete later,
            // even after the manager is gone.
            m_run = action.data<logic::GameActionRunMiniGame>();
            ++m_runs;
        });
        // Starts a new log, so that messages from the setup do not count in a test's expects().
        m_log = zorva::testing::LogCapture();
    }

    std::shared_ptr<TaskElementChangeObjStateManager>
    manager_for(std::int32_t src, std::int32_t dst, const std::string& cursor) {
        m_element = std::make_shared<TaskElementChangeObjState>();
        m_element->id = zorva::BasicStrDup("open_safe");
        m_element->obj_data_id = zorva::BasicStrDup("safe");
        m_element->state_src = src;
        m_element->state_dst = dst;
        m_element->mini_game_type = "lock_picking";
        m_element->mini_game_id = zorva::BasicStrDup("safe_lock");
        m_element->mini_game_start_sound_file_path = "sfx/start";
        m_element->cursor_id = cursor;
        auto manager = std::make_shared<TaskElementChangeObjStateManager>();
        // The element must be set before the manager joins the game, because joining looks the
        // object up by the name the element gives.
        manager->set_task_element(m_element);
        m_game->add_obj(manager);
        return manager;
    }

    std::shared_ptr<logic::StaticObj> m_safe;
    std::shared_ptr<logic::StaticObj> m_other;
    std::shared_ptr<TaskElementChangeObjState> m_element;
    std::shared_ptr<logic::GameActionRunMiniGame> m_run; // the last k_run_mini_game
    int m_runs = 0;
};

TEST_F(ChangeStateManager, AClickInTheStartStateRunsTheMiniGameWithItsSound) {
    auto manager = manager_for(0, 2, "hand");
    EXPECT_EQ(manager->obj().lock(), m_safe);
    EXPECT_TRUE(click_answer(*m_safe));
    ASSERT_EQ(m_runs, 1);
    EXPECT_EQ(m_run->mini_game_type, "lock_picking");
    EXPECT_EQ(m_run->mini_game_id, "safe_lock");
    EXPECT_TRUE(m_run->on_complete);
    ASSERT_FALSE(m_sounds.m_asked.empty());
    // The element's path uses a forward slash, and the sound is asked for with a backslash and
    // without an extension.
    EXPECT_EQ(m_sounds.m_asked.back(), "sfx\\start");
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(ChangeStateManager, AClickInAnotherStateIsReportedAndLeftUnhandled) {
    auto manager = manager_for(0, 2, "hand");
    m_safe->set_state(1, false);
    // Drops anything logged by the state change, so only the click's own report remains.
    m_log = zorva::testing::LogCapture();
    EXPECT_FALSE(click_answer(*m_safe));
    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(expects(),
              std::vector<std::string>{"!m_obj.expired() && m_obj.lock()->state_index() == "
                                       "task_element_data().state_src"});
    // A click on any other object is not this manager's business, and says nothing.
    m_log = zorva::testing::LogCapture();
    EXPECT_FALSE(click_answer(*m_other));
    EXPECT_TRUE(expects().empty()) << m_log.messages();
}

TEST_F(ChangeStateManager, AWonMiniGameSwitchesTheStateAndTheNextUpdateCompletes) {
    auto manager = manager_for(0, 2, "");
    click_answer(*m_safe);
    ASSERT_TRUE(m_run);
    // A lost game leaves the safe shut, and the update after it finds nothing to complete.
    m_run->on_complete(false);
    EXPECT_EQ(m_safe->state_index(), 0);
    manager->update(0.032f);
    EXPECT_FALSE(manager->completed());

    // The same handler can be called again after a loss. A win switches the state at once, but
    // completion waits for the next update.
    m_run->on_complete(true);
    EXPECT_EQ(m_safe->state_index(), 2);
    EXPECT_FALSE(manager->completed());
    manager->update(0.032f);
    EXPECT_TRUE(manager->completed());
    EXPECT_TRUE(m_game->marked_for_removal(manager.get()));
}

TEST_F(ChangeStateManager, TheTargetStateCompletesWhoeverSetIt) {
    auto manager = manager_for(0, 2, "");
    manager->update(0.032f);
    EXPECT_FALSE(manager->completed());
    m_safe->set_state(2, false); // a reaction, another element
    manager->update(0.032f);
    EXPECT_TRUE(manager->completed());

    m_safe->set_state(1, false);
    // With source and target both 1, the safe is already in the target state, so the first update
    // completes without a click.
    auto same = manager_for(1, 1, "");
    same->update(0.032f);
    EXPECT_TRUE(same->completed());
}

TEST_F(ChangeStateManager, HoveringTheObjectInTheStartStateShowsTheElementsCursor) {
    struct Case {
        std::string cursor_id;
        Point cursor;
        std::int32_t state;
        std::string shown;
    };
    const Case cases[] = {
        {"hand", {150, 150}, 0, "hand"},
        {"", {150, 150}, 0, "pointer"},
        {"hand", {300, 300}, 0, "pointer"}, // off the object
        {"hand", {150, 150}, 1, "pointer"}, // another state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor_id + " " + std::to_string(c.state));
        m_safe->set_state(c.state, false);
        auto manager = manager_for(0, 2, c.cursor_id);
        m_creator.cursor = c.cursor;
        update_map();
        // Put back for each case, or the "hand" set by the first one would still be there and hide
        // a manager that wrongly sets it.
        m_game->set_cursor_id("pointer");
        manager->update(0.032f);
        EXPECT_EQ(m_game->cursor_id(), c.shown);
        auto& objs = logic::GameTestAccess::objs(*m_game);
        // Takes this case's manager out, so that it is no longer among the game's objects when the
        // next one joins.
        objs.erase(std::find(objs.begin(), objs.end(), manager));
    }
}

TEST_F(ChangeStateManager, TheCompletionHandlerOfAManagerThatLeftDoesNothing) {
    auto manager = manager_for(0, 2, "");
    click_answer(*m_safe);
    ASSERT_TRUE(m_run);
    auto& objs = logic::GameTestAccess::objs(*m_game);
    // The game's pointer goes here and the test's own at the reset below. The handler in m_run
    // must not keep the manager alive or reach it afterwards, so the win leaves the safe at state
    // 0.
    objs.erase(std::find(objs.begin(), objs.end(), manager));
    manager->detach();
    manager.reset(); // gone, as after the sweep
    m_run->on_complete(true);
    EXPECT_EQ(m_safe->state_index(), 0);
}

TEST_F(ChangeStateManager, TheRecordHoldsTheObjectAndALoadLooksItUpAgain) {
    auto manager = manager_for(0, 2, "");
    // A plain base manager with the same element writes just the common part, so its length marks
    // where this kind's own bytes begin.
    logic::TaskElementManagerBase base_only;
    base_only.set_task_element(m_element);
    const std::string base = body(base_only);
    const std::string bytes = body(*manager);
    // Version 0, then the object in full at its first reference.
    ASSERT_GT(bytes.size(), base.size() + 1);
    EXPECT_EQ(bytes[base.size()], '\0');

    // Hand-made: the base part, version 0 and an empty reference.
    TaskElementChangeObjStateManager read;
    // An empty reference is two zero words. The read must accept it and leave the manager without
    // an object.
    ASSERT_TRUE(read_body(read, bytes.substr(0, base.size()) +
                                    tasks_test::Record().byte(0).i32(0).i32(0).bytes()));
    EXPECT_TRUE(read.obj().expired());

    auto back = tasks_test::shared_round_trip(manager);
    ASSERT_NE(back, nullptr);
    // Joining the game looks the object up by name again.
    m_game->add_obj(back);
    // The manager must end up with the scene's own safe, not with an object made from the record.
    EXPECT_EQ(back->obj().lock(), m_safe);
}

} // namespace
