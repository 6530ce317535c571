/*
 * Checks that a GameAction shares its payload instead of copying it, hands it out only when the
 * requested class fits, and that payloads start with the expected default answers. Listeners write
 * their answers into the shared payload, so sharing and defaults together decide what a sender
 * reads back when nobody answers.
 */
#include "logic/actions/GameAction.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

using namespace zorva::game::logic;

TEST(GameAction, DataSharesThePayloadOfItsClassOnly) {
    auto take = std::make_shared<GameActionTakeObj>(nullptr, nullptr, true);
    GameAction action(logic::k_take_obj, take);
    {
        std::shared_ptr<GameActionTakeObj> held = action.data<GameActionTakeObj>();
        ASSERT_EQ(held, take);
        EXPECT_EQ(take.use_count(), 3); // ours, the action's, the one held
    }
    EXPECT_EQ(action.data<GameActionData_ObjClick>(), nullptr);
    // An action built without a payload answers null, like one that carries another class.
    EXPECT_EQ(GameAction(logic::k_take_obj).data<GameActionTakeObj>(), nullptr);

    // A restored game sends k_level_objs_created with a bare base payload.
    GameAction restored(logic::k_level_objs_created, std::make_shared<GameActionData>());
    // Asking for a derived class must fail on a bare base object, while asking for the base
    // succeeds.
    EXPECT_EQ(restored.data<GameActionTakeObj>(), nullptr);
    EXPECT_NE(restored.data<GameActionData>(), nullptr);

    // Copying an action copies the pointer, so both copies name the same payload.
    GameAction copy = action;
    EXPECT_EQ(copy.data<GameActionTakeObj>(), take);
    EXPECT_EQ(copy.type(), 9);
}

// k_task_element_complete and k_obj_state_set carry a reference to the object itself: a listener
// reaches that very object.
TEST(GameAction, AReferencePayloadNamesTheObjectItself) {
    struct Manager {
        int completions = 0;
    } manager;
    GameAction completed(logic::k_task_element_complete,
                         std::make_shared<GameActionData_Value<Manager&>>(manager));
    // The increment goes through the payload's reference; had value been a copy,
    // manager.completions would stay 0.
    completed.data<GameActionData_Value<Manager&>>()->value.completions++;
    EXPECT_EQ(manager.completions, 1);

    const std::string name = "cup";
    GameActionData_Value<const std::string&> changed(name);
    // Equal addresses show that no copy of the string was made.
    EXPECT_EQ(&changed.value, &name);
}

TEST(GameAction, AnswerFieldsStartAsSent) {
    EXPECT_TRUE(GameActionBeforeTakeObj(nullptr, nullptr).allowed);
    EXPECT_FALSE(GameActionData_ObjClick(nullptr).handled);
    GameActionData_BadClick bad_click;
    EXPECT_TRUE(bad_click.count);
    EXPECT_TRUE(bad_click.reset);
    EXPECT_TRUE(GameActionData_TakeObjScorePrize(5).show);
    EXPECT_EQ(GameActionData_BonusGoodClicks().score, 0);
    EXPECT_EQ(GameActionData_BonusWithoutTips().score, 0);
    EXPECT_EQ(GameActionData_GamePacketSender().sender, nullptr);
    // The pair {3, 4} does not end up in offset, which starts at zero.
    GameActionCreateTooltip tooltip("menu/game/objs/tooltip", {3, 4}, {});
    EXPECT_TRUE(tooltip.tooltip_interface.expired());
    EXPECT_EQ(tooltip.offset, (zorva::math::Point2<float>{0.0f, 0.0f}));
    EXPECT_EQ(tooltip.flag, 1);
    EXPECT_FALSE(GameActionTakeObj(nullptr, nullptr, true).counted);
    EXPECT_TRUE(GameActionData_LoadDialog("intro").flag);
    EXPECT_EQ(GameActionLoadMiniGame("puzzle", "p1").mode, 1);
}

} // namespace
