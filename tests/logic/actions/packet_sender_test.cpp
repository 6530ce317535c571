/*
 * Pins down what a GamePacketSender does when handlers connect, disconnect, send again or throw
 * while a delivery is running. The parameterized cases build their handlers on a Script, send one
 * kind twice and compare the recorded names: the first string shows the change taking effect
 * inside the delivery, the second what it left behind. The separate tests cover the lifetime of a
 * handler, stale connections, answers given through a payload and the sender's own destruction.
 */
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/action_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace logic = zorva::game::logic;

using zorva::game::logic::GameAction;
using zorva::game::logic::GamePacketSender;

// Handlers that record their name, and may do one scripted thing on their first call.
class Script {
public:
    using Connection = GamePacketSender::Connection;

    // Records the name before running first_call, so a nested delivery's names come after it. The
    // counter is shared because std::function may copy its callable, and all copies must agree on
    // which call was the first. It is raised before first_call runs: a handler that sends its own
    // kind again finds 1 there and does not recurse without end.
    Connection add(int kind, const std::string& name, std::function<void()> first_call = {}) {
        auto calls = std::make_shared<int>(0);
        return sender.connect(kind, [this, name, first_call, calls](GameAction&) {
            record += (record.empty() ? "" : " ") + name;
            if ((*calls)++ == 0 && first_call)
                first_call();
        });
    }
    // A first call that sends the kind once more, from inside the delivery.
    std::function<void()> send_again(int kind) {
        return [this, kind] {
            GameAction again(kind);
            sender.send_packet(again);
        };
    }
    // The depth must be back at 0 after a send, however many deliveries were nested inside it.
    std::string send(int kind) {
        record.clear();
        GameAction action(kind);
        sender.send_packet(action);
        EXPECT_EQ(sender.delivery_depth(), 0u);
        return record;
    }

    GamePacketSender sender;
    std::string record;
};

// One row of the table. Both strings are expected records of consecutive sends on the same Script,
// so the second depends on what the first send changed.
struct DeliveryCase {
    const char* name;
    std::function<int(Script&)> build; // connects the handlers, answers the kind to send
    const char* first;
    const char* second;
};

class DeliveryRules : public ::testing::TestWithParam<DeliveryCase> {};

// A new Script for each case keeps handlers and call counts from leaking into the next one.
TEST_P(DeliveryRules, RecordTheScriptedCalls) {
    Script script;
    const int kind = GetParam().build(script);
    EXPECT_EQ(script.send(kind), GetParam().first);
    EXPECT_EQ(script.send(kind), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    GamePacketSender, DeliveryRules,
    ::testing::Values(
        DeliveryCase{"NoHandlers", [](Script&) { return logic::k_foul; }, "", ""},
        DeliveryCase{"DisconnectALaterHandler",
                     [](Script& s) {
                         // A's handler is made before B has a connection, so it captures a shared
                         // slot that is filled afterwards. The slot also has to outlive this
                         // builder, which returns before anything is sent.
                         auto b = std::make_shared<std::optional<Script::Connection>>();
                         s.add(logic::k_load_mini_game, "A", [&s, b] { s.sender.disconnect(**b); });
                         *b = s.add(logic::k_load_mini_game, "B");
                         return logic::k_load_mini_game;
                     },
                     "A", "A"},
        DeliveryCase{"ConnectWhileAnotherFollows",
                     [](Script& s) {
                         // C is appended while B is still due, so the running delivery reaches it
                         // too. The second send does not repeat first_call, hence one C and not
                         // two.
                         s.add(logic::k_level_objs_ready, "A",
                               [&s] { s.add(logic::k_level_objs_ready, "C"); });
                         s.add(logic::k_level_objs_ready, "B");
                         return logic::k_level_objs_ready;
                     },
                     "A B C", "A B C"},
        DeliveryCase{"ConnectFromTheLast",
                     [](Script& s) {
                         s.add(logic::k_level_objs_ready, "A");
                         // B is already the last handler when it connects C, so the running
                         // delivery ends without C and the next send is the first to reach it.
                         s.add(logic::k_level_objs_ready, "B",
                               [&s] { s.add(logic::k_level_objs_ready, "C"); });
                         return logic::k_level_objs_ready;
                     },
                     "A B", "A B C"},
        DeliveryCase{"NestedSendOfTheSameKind",
                     [](Script& s) {
                         // The outer P sends again before Q has had its turn. The inner delivery
                         // records P Q in full, then the outer one goes on with its own Q: P, P Q,
                         // Q.
                         s.add(logic::k_take_obj, "P", s.send_again(logic::k_take_obj));
                         s.add(logic::k_take_obj, "Q");
                         return logic::k_take_obj;
                     },
                     "P P Q Q", "P Q"},
        DeliveryCase{"InnerDisconnectReachesTheOuterDelivery",
                     [](Script& s) {
                         auto r = std::make_shared<std::optional<Script::Connection>>();
                         s.add(logic::k_take_obj, "P", s.send_again(logic::k_take_obj));
                         // The inner Q removes R before either delivery gets there, so R is
                         // missing from both, and the outer one still ends with Q.
                         s.add(logic::k_take_obj, "Q", [&s, r] { s.sender.disconnect(**r); });
                         *r = s.add(logic::k_take_obj, "R");
                         return logic::k_take_obj;
                     },
                     "P P Q Q", "P Q"},
        // The outer delivery's position names Q when Q leaves inside the inner one.
        DeliveryCase{"ASelfDisconnectInsideMovesTheOuterPosition",
                     [](Script& s) {
                         auto q = std::make_shared<std::optional<Script::Connection>>();
                         // P records and sends; the inner delivery records P and Q, Q leaves, and
                         // R follows. The outer one was due at Q, must not call it any more and
                         // goes on to R, which gives P P Q R R.
                         s.add(logic::k_take_obj, "P", s.send_again(logic::k_take_obj));
                         *q = s.add(logic::k_take_obj, "Q", [&s, q] { s.sender.disconnect(**q); });
                         s.add(logic::k_take_obj, "R");
                         return logic::k_take_obj;
                     },
                     "P P Q R R", "P R"},
        DeliveryCase{"OtherKindsChangeNothing",
                     [](Script& s) {
                         auto six = std::make_shared<std::optional<Script::Connection>>();
                         *six = s.add(logic::k_run_mini_game, "X");
                         // Disconnecting and connecting handlers of another kind during this
                         // delivery must neither skip B nor add a call.
                         s.add(logic::k_load_mini_game, "A", [&s, six] {
                             s.sender.disconnect(**six);
                             s.add(logic::k_run_mini_game, "Y");
                         });
                         s.add(logic::k_load_mini_game, "B");
                         return logic::k_load_mini_game;
                     },
                     "A B", "A B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GamePacketSender, AHandlerOutlivesItsOwnDisconnect) {
    GamePacketSender sender;
    auto state = std::make_shared<std::vector<int>>();
    auto self = std::make_shared<std::optional<GamePacketSender::Connection>>();
    int calls = 0;
    *self = sender.connect(logic::k_load_mini_game, [&sender, self, state, &calls](GameAction&) {
        ++calls;
        sender.disconnect(**self);
        // The callable and what it captured are still alive here.
        state->push_back(1);
        self->reset();
    });
    // The handler's capture is now the sole owner of the vector. If disconnect() destroyed the
    // callable at once, the push_back after it would write to freed memory.
    state.reset();
    GameAction action(logic::k_load_mini_game);
    sender.send_packet(action);
    // Finds no handler left, so calls stays at 1.
    sender.send_packet(action);
    EXPECT_EQ(calls, 1);
}

TEST(GamePacketSender, AStaleConnectionNamesNoLaterHandler) {
    GamePacketSender sender;
    const auto a = sender.connect(logic::k_load_mini_game, [](GameAction&) {});
    sender.disconnect(a);
    int b_calls = 0;
    sender.connect(logic::k_load_mini_game, [&b_calls](GameAction&) { ++b_calls; });
    // Disconnecting a second time must be harmless even though another handler of the same kind
    // has been connected since. The null connection below must remove nothing either.
    sender.disconnect(a);
    sender.disconnect(sender.null_connection(logic::k_load_mini_game));
    GameAction action(logic::k_load_mini_game);
    sender.send_packet(action);
    EXPECT_EQ(b_calls, 1);
}

TEST(GamePacketSender, AnEmptyHandlerThrowsAndLeavesNoPosition) {
    GamePacketSender sender;
    std::string record;
    sender.connect(logic::k_obj_takeable, [&record](GameAction&) { record += "A"; });
    // An empty handler is accepted here; the exception comes when a delivery calls it.
    sender.connect(logic::k_obj_takeable, GamePacketSender::Handler());
    sender.connect(logic::k_obj_takeable, [&record](GameAction&) { record += "B"; });
    GameAction action(logic::k_obj_takeable);
    EXPECT_THROW(sender.send_packet(action), std::bad_function_call);
    EXPECT_EQ(record, "A");
    // The exception must unwind the delivery as well. The next send then starts from the first
    // handler again, and as record is not cleared it becomes "AA"; B is not reached in either
    // send.
    EXPECT_EQ(sender.delivery_depth(), 0u);
    EXPECT_THROW(sender.send_packet(action), std::bad_function_call);
    EXPECT_EQ(record, "AA");
}

TEST(GamePacketSender, ListenersAnswerRequestKinds) {
    using zorva::game::logic::GameActionBeforeTakeObj;
    using zorva::game::logic::GameActionData_ObjClick;
    GamePacketSender sender;

    // The test keeps its own pointer to the payload the action carries, so it can read a
    // listener's answer once send_packet() returns. With no listener the initial answer stands.
    auto before = std::make_shared<GameActionBeforeTakeObj>(nullptr, nullptr);
    GameAction ask(logic::k_before_take_obj, before);
    sender.send_packet(ask);
    EXPECT_TRUE(before->allowed);
    sender.connect(logic::k_before_take_obj, [](GameAction& action) {
        if (auto payload = action.data<GameActionBeforeTakeObj>())
            payload->allowed = false;
    });
    sender.send_packet(ask);
    EXPECT_FALSE(before->allowed);

    auto click = std::make_shared<GameActionData_ObjClick>(nullptr);
    GameAction clicked(logic::k_obj_click, click);
    sender.send_packet(clicked);
    EXPECT_FALSE(click->handled);
}

TEST(GamePacketSender, GoingAwayDropsHandlersConnectedMeanwhile) {
    // Both counters are declared outside the block because the sender's destructor, at its closing
    // brace, still calls a handler that writes to them.
    int late_calls = 0;
    int going_away_calls = 0;
    {
        GamePacketSender sender;
        sender.connect(logic::k_sender_going_away, [&](GameAction&) {
            ++going_away_calls;
            // Connected during the farewell delivery by its last handler, so it is not due in it,
            // and the sender must drop it without a call.
            sender.connect(logic::k_sender_going_away,
                           [&late_calls](GameAction&) { ++late_calls; });
        });
    }
    EXPECT_EQ(going_away_calls, 1);
    EXPECT_EQ(late_calls, 0);
}

} // namespace
