// The hold on the finished level's end: the question is answered no while the holder listens,
// other kinds and foreign payloads are left alone, and the hold lifts with the holder.
#include "gui/actions/level_end_hold.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace gui = zorva::game::gui;
namespace logic = zorva::game::logic;

// The answer after asking `kind` with a bool created true.
bool ask(logic::GamePacketSender& sender, int kind = logic::k_game_idle_request) {
    auto may_end = std::make_shared<logic::GameActionData_Bool>(true);
    logic::GameAction action(kind, may_end);
    sender.send_packet(action);
    return may_end->value;
}

TEST(LevelEndHold, AnswersNoOnlyWhileTheHolderListens) {
    logic::GamePacketSender sender;
    EXPECT_TRUE(ask(sender));
    {
        logic::GamePacketClient holder(&sender);
        gui::hold_level_end(holder);
        EXPECT_FALSE(ask(sender));
        EXPECT_TRUE(ask(sender, logic::k_obj_takeable));

        holder.set_enabled(false);
        EXPECT_TRUE(ask(sender));
        holder.set_enabled(true);
        EXPECT_FALSE(ask(sender));
    }
    EXPECT_TRUE(ask(sender));
}

TEST(LevelEndHold, IgnoresAQuestionWithoutABoolPayload) {
    logic::GamePacketSender sender;
    logic::GamePacketClient holder(&sender);
    gui::hold_level_end(holder);

    logic::GameAction bare(logic::k_game_idle_request);
    sender.send_packet(bare);
    auto number = std::make_shared<logic::GameActionData_Value<int>>(7);
    logic::GameAction other(logic::k_game_idle_request, number);
    sender.send_packet(other);
    EXPECT_EQ(number->value, 7);
}

} // namespace
