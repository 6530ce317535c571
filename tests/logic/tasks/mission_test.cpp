/*
 * Runs a Mission through updates, direct calls and its record, over a list that only counts
 * elements and knows which have expired. Once they all have, an update asks with
 * k_mission_may_complete, and unless a listener answers false it sends k_mission_completed and
 * changes the state. The lives are tested apart from that and can fail the mission whatever the
 * list says. make() has to come before any update, since it sets up the game, the list and the
 * listener that records what was sent.
 */
#include "logic/actions/action_kinds.h"
#include "logic/game_harness.h"
#include "logic/tasks/tasks_fixture.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/payloads.h"
#include "logic/game/game/GameTestAccess.h"
#include "logic/tasks/Mission.h"
#include "logic/tasks/lists/TaskList.h"
#include "lumo/config/ConfigStore.h"
#include "zorva/io/streams/ref_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using zorva::game::logic::Game;
using zorva::game::logic::GameAction;
using zorva::game::logic::GameActionData_Bool;
using zorva::game::logic::GamePacketClient;
using zorva::game::logic::GameTestAccess;
using zorva::game::logic::MaterialObj;
using zorva::game::logic::Mission;
using zorva::game::logic::TaskElementBase;
using zorva::game::logic::TaskElementStatsBase;
using zorva::game::logic::TaskList;

// The least list the mission can ask: a number of elements, some expired.
class CountedList : public TaskList {
public:
    explicit CountedList(std::uint32_t elements) : TaskList(0), m_elements(elements) {}

    // The expired indexes are kept in the base class, where is_expired() finds them; expiring one
    // twice changes nothing.
    void expire(std::uint32_t element_index) { m_expired_elements.insert(element_index); }

    std::uint32_t num_elements() const override { return m_elements; }
    std::uint32_t element_remaining(std::uint32_t index) const override {
        return is_expired(index) ? 0 : 1;
    }
    // There are no element objects behind the count, so data and statistics are empty and no scene
    // object belongs to an element.
    std::shared_ptr<TaskElementBase> element_data(std::uint32_t) const override { return {}; }
    std::shared_ptr<TaskElementStatsBase> element_stats(std::uint32_t) const override { return {}; }
    std::vector<std::uint32_t> element_indexes(const MaterialObj&) const override { return {}; }
    std::int32_t element_index_of_taken(const MaterialObj&) override {
        return task_element_id_invalid();
    }
    zorva::BasicStrDup element_id(std::uint32_t) const override { return {}; }

private:
    std::uint32_t m_elements;
};

class MissionTest : public tasks_test::TasksTest {
protected:
    // A game with that many lives and a list of two elements, expired or not.
    void make(std::int32_t lives, bool all_expired) {
        m_creator = std::make_unique<logic_test::TestGameCreator>(nullptr, lives);
        m_game = logic_test::make_test_game(*m_creator);
        auto list = std::make_shared<CountedList>(2);
        if (all_expired) {
            list->expire(0);
            list->expire(1);
        }
        m_list = list;
        // The list goes straight into the game's slot, past the game's own way of setting a list.
        GameTestAccess::task_list(*m_game) = list;
        m_mission.set_game(*m_game);
        // The sender belongs to the creator, and each make() has a new creator, so the listener is
        // attached again each time.
        m_listener.set_sender(&m_creator->sender());
        for (int kind : {logic::k_mission_completed, logic::k_mission_may_complete})
            m_listener.subscribe(kind, [this](GameAction& action) {
                // The kind is recorded before the veto is applied, so a refused question still
                // shows in the trace.
                m_kinds.push_back(action.type());
                // The answer goes back in the payload of the action itself: false written here is
                // what the mission reads after sending.
                if (action.type() == logic::k_mission_may_complete && m_veto)
                    if (auto answer = action.data<GameActionData_Bool>())
                        answer->value = false;
            });
    }
    static void set_disable_auto(bool value) {
        zorva::lumo::app_config().set("debug/@disable_auto_mission_complete", value);
        zorva::lumo::app_config().sync_values();
    }

    std::unique_ptr<logic_test::TestGameCreator> m_creator;
    std::unique_ptr<Game> m_game;
    std::shared_ptr<CountedList> m_list;
    Mission m_mission;
    GamePacketClient m_listener;
    std::vector<int> m_kinds;
    bool m_veto = false;
};

struct UpdateCase {
    const char* name;
    bool all_expired;
    // An action is pending only when both the title and the object id are set; either one alone
    // does not hold the mission back.
    std::string title_key;
    std::string dyn_obj_id;
    bool veto;
    bool blocked;
    std::int32_t lives;
    int updates;
    // The kinds are written as numbers: 31 is k_mission_may_complete and 17 is
    // k_mission_completed.
    std::vector<int> kinds;
    std::int32_t state;
};

TEST_F(MissionTest, UpdatesSendAndEndAsTabled) {
    // A completed mission goes on asking, so three updates give 31, 17, 31, 31 with a single 17.
    // Completion is tested before the lives: done with no lives sends both messages and still ends
    // failed. Blocking stops the question but not the failure.
    const std::vector<UpdateCase> cases = {
        {"all done", true, "", "", false, false, 3, 1, {31, 17}, Mission::completed},
        {"further updates complete once",
         true,
         "",
         "",
         false,
         false,
         3,
         3,
         {31, 17, 31, 31},
         Mission::completed},
        {"vetoed, asked every update",
         true,
         "",
         "",
         true,
         false,
         3,
         3,
         {31, 31, 31},
         Mission::in_progress},
        {"elements left", false, "", "", false, false, 3, 2, {}, Mission::in_progress},
        {"necessary action pending",
         true,
         "open",
         "door",
         false,
         false,
         3,
         1,
         {},
         Mission::in_progress},
        {"only the object id set",
         true,
         "",
         "door",
         false,
         false,
         3,
         1,
         {31, 17},
         Mission::completed},
        {"only the title set", true, "open", "", false, false, 3, 1, {31, 17}, Mission::completed},
        {"blocked", true, "", "", false, true, 3, 2, {}, Mission::in_progress},
        {"blocked, no lives", true, "", "", false, true, 0, 1, {}, Mission::failed},
        {"done with no lives", true, "", "", false, false, 0, 1, {31, 17}, Mission::failed},
        {"playing with no lives", false, "", "", false, false, 0, 1, {}, Mission::failed},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mission clears the state and the blocking flag left by the previous case.
        m_mission = Mission();
        m_kinds.clear();
        // make() subscribes again, and without this the old subscriptions would record each
        // message twice.
        m_listener.disconnect_all();
        m_veto = c.veto;
        make(c.lives, c.all_expired);
        // The necessary action belongs to the list, so it can be set only after make() has built
        // the new one.
        m_list->set_necessary_action(c.title_key, c.dyn_obj_id);
        if (c.blocked)
            m_mission.block_completion();
        for (int i = 0; i < c.updates; ++i)
            m_mission.on_update();
        EXPECT_EQ(m_kinds, c.kinds);
        EXPECT_EQ(m_mission.state(), c.state);
    }
}

TEST_F(MissionTest, DirectCallsAndTheSwitch) {
    make(3, true);
    m_mission.do_complete();
    // The second call finds the mission completed already and sends nothing.
    m_mission.do_complete();
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_mission_completed});
    EXPECT_EQ(m_mission.state(), Mission::completed);

    // A failed mission completes again, with its k_mission_completed.
    m_mission.fail();
    EXPECT_EQ(m_mission.state(), Mission::failed);
    m_mission.do_complete();
    EXPECT_EQ(m_kinds, (std::vector<int>{logic::k_mission_completed, logic::k_mission_completed}));
    EXPECT_EQ(m_mission.state(), Mission::completed);

    // The switch stops both tests of the update, not the direct calls.
    set_disable_auto(true);
    m_listener.disconnect_all();
    // No lives and all elements expired would make an update both complete and fail the mission,
    // so silence and in_progress show that the switch stops both.
    make(0, true);
    // A new mission is needed because m_mission is already completed.
    Mission other;
    other.set_game(*m_game);
    m_kinds.clear();
    other.on_update();
    EXPECT_TRUE(m_kinds.empty());
    EXPECT_EQ(other.state(), Mission::in_progress);
    other.fail();
    EXPECT_EQ(other.state(), Mission::failed);
    other.do_complete();
    EXPECT_EQ(m_kinds, std::vector<int>{logic::k_mission_completed});
    // The setting lives in the application's configuration, not in the fixture, so it is put back
    // for the tests that follow.
    set_disable_auto(false);
}

TEST_F(MissionTest, RecordKeepsTheStateOnly) {
    make(3, true);
    m_mission.do_complete();
    // The flag is set before writing to show that it leaves no trace: the record is one version
    // byte and the four-byte state.
    m_mission.block_completion();
    const std::string bytes = tasks_test::Record().byte(0).i32(Mission::completed).bytes();
    EXPECT_EQ(body(m_mission), bytes);

    Mission back;
    ASSERT_TRUE(read_body(back, bytes));
    EXPECT_EQ(back.state(), Mission::completed);
    EXPECT_EQ(back.game(), nullptr);
    EXPECT_FALSE(back.completion_blocked());

    // Read into a live mission: the game is dropped and the blocking flag kept.
    Mission live;
    // The game and the flag are set first so that the read has something to drop and something to
    // keep.
    live.set_game(*m_game);
    live.block_completion();
    ASSERT_TRUE(read_body(live, tasks_test::Record().byte(0).i32(Mission::failed).bytes()));
    EXPECT_EQ(live.state(), Mission::failed);
    EXPECT_EQ(live.game(), nullptr);
    EXPECT_TRUE(live.completion_blocked());

    // Until the owner sets the game again, an update is reported and does nothing.
    m_kinds.clear();
    live.on_update();
    EXPECT_EQ(expects().back(), "m_game");
    EXPECT_TRUE(m_kinds.empty());
    EXPECT_EQ(live.state(), Mission::failed);

    auto shared = std::make_shared<Mission>();
    shared->fail();
    auto read = round_trip(shared);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->state(), Mission::failed);
}

TEST_F(MissionTest, WithoutTaskListOnlyTheLivesCount) {
    make(0, true);
    // The missing list is reported and completion is passed over, but the update goes on to the
    // lives, and with 0 of them the mission fails.
    GameTestAccess::task_list(*m_game).reset();
    m_mission.on_update();
    EXPECT_TRUE(m_kinds.empty());
    EXPECT_EQ(m_mission.state(), Mission::failed);
    EXPECT_EQ(expects(), std::vector<std::string>{"task_list"});
}

} // namespace
