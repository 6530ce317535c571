#include "logic/actions/GamePacketSender.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zorva::game::logic::GameAction;
using zorva::game::logic::GamePacketSender;

// Handlers that record their name, and may do one scripted thing on their first call.
class Script {
public:
    using Connection = GamePacketSender::Connection;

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

struct DeliveryCase {
    const char* name;
    std::function<int(Script&)> build; // connects the handlers, answers the kind to send
    const char* first;
    const char* second;
};

class DeliveryRules : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryRules, RecordTheScriptedCalls) {
    Script script;
    const int kind = GetParam().build(script);
    EXPECT_EQ(script.send(kind), GetParam().first);
    EXPECT_EQ(script.send(kind), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    GamePacketSender, DeliveryRules,
    ::testing::Values(DeliveryCase{"NoHandlers", [](Script&) { return 4; }, "", ""},
                      DeliveryCase{"DisconnectALaterHandler",
                                   [](Script& s) {
                                       auto b =
                                           std::make_shared<std::optional<Script::Connection>>();
                                       s.add(5, "A", [&s, b] { s.sender.disconnect(**b); });
                                       *b = s.add(5, "B");
                                       return 5;
                                   },
                                   "A", "A"},
                      DeliveryCase{"ConnectWhileAnotherFollows",
                                   [](Script& s) {
                                       s.add(3, "A", [&s] { s.add(3, "C"); });
                                       s.add(3, "B");
                                       return 3;
                                   },
                                   "A B C", "A B C"},
                      DeliveryCase{"ConnectFromTheLast",
                                   [](Script& s) {
                                       s.add(3, "A");
                                       s.add(3, "B", [&s] { s.add(3, "C"); });
                                       return 3;
                                   },
                                   "A B", "A B C"},
                      DeliveryCase{"NestedSendOfTheSameKind",
                                   [](Script& s) {
                                       s.add(9, "P", s.send_again(9));
                                       s.add(9, "Q");
                                       return 9;
                                   },
                                   "P P Q Q", "P Q"},
                      DeliveryCase{"InnerDisconnectReachesTheOuterDelivery",
                                   [](Script& s) {
                                       auto r =
                                           std::make_shared<std::optional<Script::Connection>>();
                                       s.add(9, "P", s.send_again(9));
                                       s.add(9, "Q", [&s, r] { s.sender.disconnect(**r); });
                                       *r = s.add(9, "R");
                                       return 9;
                                   },
                                   "P P Q Q", "P Q"},
                      // The outer delivery's position names Q when Q leaves inside the inner one.
                      DeliveryCase{"ASelfDisconnectInsideMovesTheOuterPosition",
                                   [](Script& s) {
                                       auto q =
                                           std::make_shared<std::optional<Script::Connection>>();
                                       s.add(9, "P", s.send_again(9));
                                       *q = s.add(9, "Q", [&s, q] { s.sender.disconnect(**q); });
                                       s.add(9, "R");
                                       return 9;
                                   },
                                   "P P Q R R", "P R"},
                      DeliveryCase{"OtherKindsChangeNothing",
                                   [](Script& s) {
                                       auto six =
                                           std::make_shared<std::optional<Script::Connection>>();
                                       *six = s.add(6, "X");
                                       s.add(5, "A", [&s, six] {
                                           s.sender.disconnect(**six);
                                           s.add(6, "Y");
                                       });
                                       s.add(5, "B");
                                       return 5;
                                   },
                                   "A B", "A B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GamePacketSender, AHandlerOutlivesItsOwnDisconnect) {
    GamePacketSender sender;
    auto state = std::make_shared<std::vector<int>>();
    auto self = std::make_shared<std::optional<GamePacketSender::Connection>>();
    int calls = 0;
    *self = sender.connect(5, [&sender, self, state, &calls](GameAction&) {
        ++calls;
        sender.disconnect(**self);
        // The callable and what it captured are still alive here.
        state->push_back(1);
        self->reset();
    });
    state.reset();
    GameAction action(5);
    sender.send_packet(action);
    sender.send_packet(action);
    EXPECT_EQ(calls, 1);
}

TEST(GamePacketSender, AStaleConnectionNamesNoLaterHandler) {
    GamePacketSender sender;
    const auto a = sender.connect(5, [](GameAction&) {});
    sender.disconnect(a);
    int b_calls = 0;
    sender.connect(5, [&b_calls](GameAction&) { ++b_calls; });
    sender.disconnect(a);
    sender.disconnect(sender.null_connection(5));
    GameAction action(5);
    sender.send_packet(action);
    EXPECT_EQ(b_calls, 1);
}

TEST(GamePacketSender, AnEmptyHandlerThrowsAndLeavesNoPosition) {
    GamePacketSender sender;
    std::string record;
    sender.connect(7, [&record](GameAction&) { record += "A"; });
    sender.connect(7, GamePacketSender::Handler());
    sender.connect(7, [&record](GameAction&) { record += "B"; });
    GameAction action(7);
    EXPECT_THROW(sender.send_packet(action), std::bad_function_call);
    EXPECT_EQ(record, "A");
    EXPECT_EQ(sender.delivery_depth(), 0u);
    EXPECT_THROW(sender.send_packet(action), std::bad_function_call);
    EXPECT_EQ(record, "AA");
}

TEST(GamePacketSender, ListenersAnswerRequestKinds) {
    using zorva::game::logic::GameActionBeforeTakeObj;
    using zorva::game::logic::GameActionData_ObjClick;
    GamePacketSender sender;

    auto before = std::make_shared<GameActionBeforeTakeObj>(nullptr, nullptr);
    GameAction ask(8, before);
    sender.send_packet(ask);
    EXPECT_TRUE(before->allowed);
    sender.connect(8, [](GameAction& action) {
        if (auto payload = action.data<GameActionBeforeTakeObj>())
            payload->allowed = false;
    });
    sender.send_packet(ask);
    EXPECT_FALSE(before->allowed);

    auto click = std::make_shared<GameActionData_ObjClick>(nullptr);
    GameAction clicked(26, click);
    sender.send_packet(clicked);
    EXPECT_FALSE(click->handled);
}

TEST(GamePacketSender, GoingAwayDropsHandlersConnectedMeanwhile) {
    int late_calls = 0;
    int going_away_calls = 0;
    {
        GamePacketSender sender;
        sender.connect(55, [&](GameAction&) {
            ++going_away_calls;
            sender.connect(55, [&late_calls](GameAction&) { ++late_calls; });
        });
    }
    EXPECT_EQ(going_away_calls, 1);
    EXPECT_EQ(late_calls, 0);
}

} // namespace
