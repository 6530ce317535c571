// The group element's manager: its members' managers as their conditions allow, the progress
// and the completion inside the last member's 37, its own client's 34 and 35, the base object,
// a missing member, a group leaving open, and its record.
#include "logic/actions/action_kinds.h"
#include "logic/tasks/managers/place_fixture.h"

#include "logic/game/game/GameTestAccess.h"
#include "logic/tasks/conditions/ConditionByTaskElementProgress.h"
#include "logic/tasks/elements/TaskElementGroupElements.h"
#include "logic/tasks/elements/TaskElementStatsBase.h"
#include "logic/tasks/managers/TaskElementGroupElementsManager.h"
#include "logic/tasks/managers/TaskElementTakeObjsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace logic = zorva::game::logic;

using namespace place_test;
using logic::TaskElementGroupElements;
using logic::TaskElementGroupElementsManager;
using logic::TaskElementManagerBase;
using scene_test::by_title;
using State = std::uint32_t;

// The desktop's own handler, recording every kind that reaches it through do_action.
class DeskCreator : public logic_test::ShapedGameCreator {
public:
    using ShapedGameCreator::ShapedGameCreator;

    // The returned handler captures this creator by pointer, so it may be called only while the
    // creator is alive. It notes the kind first and then passes the action on to on_action, so
    // connected handlers still run.
    ActionHandler action_handler() override {
        return [this](std::shared_ptr<logic::GameAction> action) {
            desk_kinds.push_back(action->type());
            on_action(*action);
        };
    }

    std::vector<int> desk_kinds;
};

// Runs groups in a game whose creator separates two routes: kinds sent through do_action land in
// desk_kinds, while the group's 34 and 35 are caught by handlers on the creator's sender and land
// in m_announced. Comparing the two shows which route an announcement took.
class GroupManager : public PlaceTest {
protected:
    void SetUp() override {
        PlaceTest::SetUp();
        // A game over a creator that shows what goes through the desktop's handler.
        m_game = logic_test::make_test_game(m_desk);
        // The game made by the base SetUp has just been replaced, so the new one needs its own
        // window and plane.
        logic::GameTestAccess::windows(*m_game) = {{0, 0, 800, 600}};
        logic::GameTestAccess::planes(*m_game) = {std::make_shared<logic::Plane>()};
        m_desk.sender().connect(logic::k_group_member_completed,
                                [this](logic::GameAction& a) { announced(34, a); });
        m_desk.sender().connect(logic::k_group_member_available,
                                [this](logic::GameAction& a) { announced(35, a); });
        // Restarted last, so messages from building the game do not appear in a test's comparison.
        m_log = zorva::testing::LogCapture();
    }
    void announced(int kind, logic::GameAction& action) {
        auto data = action.data<logic::GameActionData_Value<
            std::pair<TaskElementGroupElementsManager*, unsigned int>>>();
        // ASSERT_TRUE leaves just this function, which must return void for it; the test itself
        // goes on and fails later on the missing entry.
        ASSERT_TRUE(data);
        m_announced.push_back(std::to_string(kind) + " " + std::to_string(data->value.second));
    }

    std::shared_ptr<TaskElementGroupElements>
    group(std::vector<std::shared_ptr<logic::TaskElementBase>> members) {
        // The members are taken over as given, null entries included, which the missing-member
        // test relies on. The base object is the chest, whether or not a test puts one into the
        // scene.
        auto element = std::make_shared<TaskElementGroupElements>();
        element->id = zorva::BasicStrDup("fruit_group");
        element->base_obj_data_id = zorva::BasicStrDup("chest");
        element->elements = std::move(members);
        return element;
    }
    std::shared_ptr<TaskElementGroupElementsManager>
    join_group(const std::shared_ptr<TaskElementGroupElements>& element) {
        // Adding the manager to the game is what makes the members' managers: states() already
        // shows them directly afterwards, without an update.
        auto manager = std::make_shared<TaskElementGroupElementsManager>();
        manager->set_task_element(element);
        m_game->add_obj(manager);
        return manager;
    }
    // In these tests 0 is a member still waiting for its conditions, 1 one with a manager at work,
    // and 2 one that is done or missing.
    std::vector<State> states(const TaskElementGroupElementsManager& manager) const {
        std::vector<State> out;
        for (const auto& info : manager.elements_managers())
            out.push_back(info.state);
        return out;
    }
    std::shared_ptr<TaskElementManagerBase> member(const TaskElementGroupElementsManager& manager,
                                                   std::size_t index) const {
        // at() throws on a bad index, and lock() gives null for a member without a living manager.
        return manager.elements_managers().at(index).manager.lock();
    }
    // Whether k_obj_takeable lets the object be taken.
    bool takeable(const logic::MaterialObj& obj) {
        // The answer starts as true and a handler may turn it to false, so an object nobody
        // objects to remains takeable.
        auto ask = std::make_shared<
            logic::GameActionData_Value<std::pair<const logic::MaterialObj*, bool>>>(
            std::pair<const logic::MaterialObj*, bool>(&obj, true));
        m_game->do_action(std::make_shared<logic::GameAction>(logic::k_obj_takeable, ask));
        return ask->value.second;
    }
    void game_step(logic::Obj& obj, float dt) {
        // Time moves before the update, so the object sees the new time in the same step.
        m_game->add_game_time(dt);
        obj.update(dt);
    }

    DeskCreator m_desk{m_manager};
    std::vector<std::string> m_announced; // "34 0", "35 2", … in order
};

TEST_F(GroupManager, ThreeMembersCompleteTheGroupInsideTheThirdsCompletion) {
    auto manager = join_group(group({by_title("apple"), by_title("pear"), by_title("plum")}));
    // Without conditions all three members are available at once.
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 1, 1}));
    // The members are among the game's managers, not the task list's.
    EXPECT_EQ(logic::GameTestAccess::managers(*m_game).size(), 4u);

    // Progress is the share of completed members, so one of three gives 1/3. It is read right
    // after complete(), with no update between.
    const float progress[] = {1.0f / 3, 2.0f / 3, 1.0f};
    bool group_done_inside = false;
    m_desk.sender().connect(logic::k_task_element_complete, [&](logic::GameAction& action) {
        auto data = action.data<logic::GameActionData_Value<TaskElementManagerBase&>>();
        // The handler also sees the members' completions; comparing addresses picks out the
        // group's own.
        if (data && &data->value == manager.get())
            group_done_inside = true;
    });
    for (std::size_t i = 0; i < 3; ++i) {
        std::shared_ptr<TaskElementManagerBase> done = member(*manager, i);
        ASSERT_NE(done, nullptr);
        done->complete();
        EXPECT_FLOAT_EQ(manager->task_element_stats()->progress, progress[i]);
    }
    EXPECT_TRUE(group_done_inside);
    EXPECT_EQ(manager->task_element_stats()->progress, 1.0f);
    EXPECT_TRUE(manager->completed());
    EXPECT_EQ(states(*manager), (std::vector<State>{2, 2, 2}));
    EXPECT_EQ(m_announced, (std::vector<std::string>{"34 0", "34 1", "34 2"}));
    // 34 goes through the group's own client only.
    EXPECT_EQ(std::count(m_desk.desk_kinds.begin(), m_desk.desk_kinds.end(), 34), 0);
    // Four completions went through the desk: three of the members and one of the group.
    EXPECT_EQ(std::count(m_desk.desk_kinds.begin(), m_desk.desk_kinds.end(), 37), 4);
}

TEST_F(GroupManager, AMemberWithADelayedConditionJoinsWhenItTakesEffect) {
    auto waiting = by_title("pear");
    auto condition = std::make_shared<logic::ConditionByTaskElementProgress>();
    condition->task_element_id = zorva::BasicStrDup("apple_task");
    // A threshold of 0 asks for no progress, so the delay of 1.0 is what holds the pear back in
    // state 0.
    condition->progress = 0.0f;
    condition->delay_time = 1.0f;
    waiting->availability_conditions.push_back(condition);
    auto manager = join_group(group({by_title("apple"), waiting}));
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 0}));

    game_step(*manager, 0.5f);
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 0}));
    // Game time is now 0.99, just short of the delay.
    game_step(*manager, 0.49f);
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 0}));
    EXPECT_TRUE(m_announced.empty());
    // The step is worked out from the current time, so rounding in 0.5 + 0.49 cannot leave it
    // beside 1.0. The condition must take effect when the delay is reached, not just once it is
    // passed.
    game_step(*manager, 1.0f - m_game->game_time());
    EXPECT_EQ(m_game->game_time(), 1.0f);
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 1}));
    EXPECT_NE(member(*manager, 1), nullptr);
    // The apple, available from the join, is not announced; 35 is for a member that becomes
    // available later.
    EXPECT_EQ(m_announced, std::vector<std::string>{"35 1"});
    EXPECT_EQ(std::count(m_desk.desk_kinds.begin(), m_desk.desk_kinds.end(), 35), 0);
}

TEST_F(GroupManager, TheBaseObjectCannotBeTakenWhileTheGroupIsOpen) {
    auto chest = add<logic::StaticObj>("chest", at(0));
    // A control: the group must refuse its base object, not whatever is asked about.
    auto apple = add<logic::StaticObj>("apple", at(0));
    auto manager = join_group(group({by_title("pear")}));
    EXPECT_FALSE(takeable(*chest));
    EXPECT_TRUE(takeable(*apple));
    // The pear is the sole member, so completing it completes the group and frees the chest.
    member(*manager, 0)->complete();
    ASSERT_TRUE(manager->completed());
    EXPECT_TRUE(takeable(*chest));
}

TEST_F(GroupManager, AHiddenBaseObjectIsShownOnceAndAVisibleOneLeftAlone) {
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        m_log = zorva::testing::LogCapture();
        // Removes the previous round's chest and group, so the lookup of the base object meets
        // this round's chest.
        logic::GameTestAccess::objs(*m_game).clear();
        auto chest = add<logic::StaticObj>("chest", logic::Position(0, 0, {10, 20}, 0, visible));
        auto element = group({by_title("pear")});
        element->hide_base_obj_and_appear_with_task_element = true;
        auto manager = join_group(element);
        EXPECT_TRUE(chest->position().m_placed);
        // The flag records that the manager did the showing itself. For a chest already visible it
        // stays false.
        EXPECT_EQ(manager->base_obj_shown(), !visible);
        EXPECT_EQ(expects(), visible ? std::vector<std::string>{"obj && !obj->position().visible()"}
                                     : std::vector<std::string>{});
        // Not shown twice: a later join (after a load) finds it shown.
        m_log = zorva::testing::LogCapture();
        manager->set_game(nullptr);
        manager->set_game(m_game.get());
        // With the flag set, the second join does not try again and logs nothing. With a visible
        // chest it is still unset, so the same report comes once more.
        EXPECT_EQ(expects(), visible ? std::vector<std::string>{"obj && !obj->position().visible()"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(GroupManager, AMissingMemberIsDoneFromTheStartAndTheRestStillComplete) {
    auto manager = join_group(group({by_title("apple"), nullptr, by_title("plum")}));
    EXPECT_EQ(expects(), std::vector<std::string>{"element_data"});
    // The null member counts as done, which is why completing the apple alone brings progress to
    // 2/3 and not 1/3. It is not announced: 34 comes for members 0 and 2.
    EXPECT_EQ(states(*manager), (std::vector<State>{1, 2, 1}));
    member(*manager, 0)->complete();
    EXPECT_FLOAT_EQ(manager->task_element_stats()->progress, 2.0f / 3);
    member(*manager, 2)->complete();
    EXPECT_TRUE(manager->completed());
    EXPECT_EQ(m_announced, (std::vector<std::string>{"34 0", "34 2"}));
}

TEST_F(GroupManager, AGroupLeavingOpenTakesItsMembersManagersWithIt) {
    auto manager = join_group(group({by_title("apple"), by_title("pear")}));
    // Strong references keep both managers alive, so the raw pointer handed to marked_for_removal
    // stays valid.
    auto first = member(*manager, 0);
    auto second = member(*manager, 1);
    first->complete(); // leaves by itself
    // Checked before the group leaves, to show that it is the detaching that marks the second
    // manager and not the first one's completion.
    EXPECT_FALSE(m_game->marked_for_removal(second.get()));
    manager->detach(); // the sweep lets the group go
    EXPECT_TRUE(m_game->marked_for_removal(second.get()));
}

TEST_F(GroupManager, AfterTheGroupLeavesItsMembersCountNoTake) {
    logic::GameTestAccess::created(*m_game) = true;
    auto apple = add<logic::StaticObj>("apple", at(0));
    auto manager = join_group(group({by_title("apple"), by_title("pear")}));
    // Weak on purpose: a strong reference held here would keep the managers alive and they could
    // not expire.
    std::weak_ptr<TaskElementManagerBase> first = member(*manager, 0);
    std::weak_ptr<TaskElementManagerBase> second = member(*manager, 1);
    m_game->remove_obj(manager.get()); // taken out of its output group
    // Drops the test's own reference, so that the group is not kept alive by the test.
    manager.reset();
    m_game->update(0.032f);
    EXPECT_FALSE(first.expired()); // marked as the group left; they go at the next sweep
    m_game->update(0.032f);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    // The apple fits the first member's title, so a null claimant shows that no manager of the
    // group is listening any more.
    EXPECT_EQ(take(*apple), nullptr);
    EXPECT_FALSE(m_taken->counted);
}

TEST_F(GroupManager, ARecordKeepsItsMembersAndALoadDoesNotRebuildThem) {
    auto element = group({by_title("apple"), by_title("pear")});
    auto manager = join_group(element);
    member(*manager, 0)->complete();
    const std::string bytes = body(*manager);
    // Writes the base part alone for the same element. Its length tells where the group's own part
    // starts in the full record.
    logic::TaskElementManagerBase base_only;
    base_only.set_task_element(element);
    const std::string base = body(base_only);
    ASSERT_GT(bytes.size(), base.size());
    // Five bytes: one version byte of 0 and a four-byte 2.
    EXPECT_EQ(bytes.substr(base.size(), 5), tasks_test::Record().byte(0).i32(2).bytes());
    EXPECT_EQ(bytes.back(), '\0'); // the base object was not to be shown

    // Hand-made: -2, then 2 records (state 2 without statistics or manager, state 0), shown.
    const std::string records = tasks_test::Record()
                                    .byte(0)
                                    .i32(-2)
                                    .i32(2)
                                    .byte(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(2)
                                    .byte(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .i32(0)
                                    .byte(1)
                                    .bytes();
    auto read = std::make_shared<TaskElementGroupElementsManager>();
    // The base part is borrowed from the real record, so just the group's own part is made by
    // hand. The final byte, 1, comes back as base_obj_shown().
    ASSERT_TRUE(read_body(*read, bytes.substr(0, base.size()) + records));
    EXPECT_EQ(states(*read), (std::vector<State>{2, 0}));
    EXPECT_TRUE(read->base_obj_shown());

    // Joined as a loaded game joins it: the records stay, no member manager is made.
    const std::size_t managers = logic::GameTestAccess::managers(*m_game).size();
    auto back = tasks_test::shared_round_trip(manager);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->elements_managers().size(), 2u);
    // Uses set_game instead of add_obj, so the loaded group is not added to the list itself and
    // the count can be compared directly. The states 2 and 1 come from the record: the completed
    // apple is not opened again.
    back->set_game(m_game.get());
    EXPECT_EQ(states(*back), (std::vector<State>{2, 1}));
    EXPECT_EQ(logic::GameTestAccess::managers(*m_game).size(), managers);
}

} // namespace
