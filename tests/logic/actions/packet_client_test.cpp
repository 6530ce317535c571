/*
 * Checks how a GamePacketClient follows its sender when it is attached, moved, detached, disabled,
 * copied or left behind by it. Handlers append a letter to the shared m_record, so the string that
 * send() returns shows both who received the action and in which order. Refused calls are
 * recognised by the "EXPECT:" lines in the log. An attached client holds one subscription of its
 * own, so subscription_count() is one more than the subscriptions the test made.
 */
#include "logic/actions/action_kinds.h"
#include "logic/logic_fixture.h"

#include "logic/actions/GamePacketClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace logic = zorva::game::logic;

using zorva::game::logic::GameAction;
using zorva::game::logic::GamePacketClient;
using zorva::game::logic::GamePacketSender;

class GamePacketClientTest : public logic_test::LogicTest {
protected:
    // Subscribes the client to k_take_obj with a handler appending its name to m_record.
    void listen(GamePacketClient& client, const std::string& name) {
        client.subscribe(logic::k_take_obj, [this, name](GameAction&) { m_record += name; });
    }
    // Clears the record first, so the answer holds this delivery alone. The default 9 is the
    // number of k_take_obj, the kind that listen() subscribes to.
    std::string send(GamePacketSender& sender, int kind = 9) {
        m_record.clear();
        GameAction action(kind);
        sender.send_packet(action);
        return m_record;
    }

    // Outlives the clients, which are locals of the test bodies and are destroyed before the
    // fixture.
    GamePacketSender m_sender;
    std::string m_record;
};

TEST_F(GamePacketClientTest, SubscribingNeedsASender) {
    GamePacketClient client;
    listen(client, "X");
    EXPECT_TRUE(logged("EXPECT: m.sender")) << m_log.text();
    EXPECT_EQ(client.subscription_count(), 0u);
    // The refused subscription is not kept for later: attaching brings the client's own one, and
    // the send below records nothing.
    client.set_sender(&m_sender);
    EXPECT_EQ(client.subscription_count(), 1u);
    EXPECT_EQ(send(m_sender), "");
}

TEST_F(GamePacketClientTest, SettingTheSameSenderChangesNothing) {
    GamePacketClient x(&m_sender);
    GamePacketClient y(&m_sender);
    listen(x, "X");
    listen(y, "Y");
    // Detaching and attaching again would lose X or put it behind Y; "XY" rules out both.
    x.set_sender(&m_sender);
    EXPECT_EQ(x.subscription_count(), 2u);
    EXPECT_EQ(send(m_sender), "XY");
}

TEST_F(GamePacketClientTest, MovingToAnotherSenderDropsTheOldOne) {
    GamePacketSender second;
    GamePacketClient client(&m_sender);
    listen(client, "X");
    client.set_sender(&second);
    EXPECT_EQ(send(m_sender), "");
    // The k_take_obj handler did not move along, so the count is 1 and the client has to subscribe
    // again.
    EXPECT_EQ(client.subscription_count(), 1u);
    listen(client, "X");
    EXPECT_EQ(send(second), "X");
}

TEST_F(GamePacketClientTest, ANullSenderDetachesAndIsReported) {
    // The constructor takes a null sender silently, while set_sender(nullptr) below is logged.
    GamePacketClient quiet(nullptr);
    EXPECT_FALSE(logged("EXPECT:")) << m_log.text();

    GamePacketClient client(&m_sender);
    listen(client, "X");
    client.set_sender(nullptr);
    EXPECT_TRUE(logged("EXPECT: m.sender")) << m_log.text();
    EXPECT_EQ(client.sender(), nullptr);
    EXPECT_EQ(client.subscription_count(), 0u);
    EXPECT_EQ(send(m_sender), "");
}

TEST_F(GamePacketClientTest, DisabledReceivesNothingAndStillSends) {
    GamePacketClient client(&m_sender);
    GamePacketClient y(&m_sender);
    listen(client, "X");
    client.set_enabled(false);
    EXPECT_EQ(send(m_sender), "");
    GameAction action(logic::k_take_obj);
    listen(y, "Y");
    // Logged, yet delivered: Y is recorded and the disabled client's own X is not.
    client.send_packet(action);
    EXPECT_TRUE(logged("EXPECT: m.enabled")) << m_log.text();
    EXPECT_EQ(m_record, "Y");
    client.set_enabled(true);
    // Enabling puts X back behind Y, which subscribed in the meantime.
    EXPECT_EQ(send(m_sender), "YX");
}

TEST_F(GamePacketClientTest, SwitchingWithoutASenderKeepsTheFlag) {
    GamePacketClient client;
    client.set_enabled(false);
    EXPECT_TRUE(logged("EXPECT: m.sender")) << m_log.text();
    EXPECT_TRUE(client.enabled());
}

TEST_F(GamePacketClientTest, DetachingInsideADeliveryLetsTheOthersReceive) {
    GamePacketClient x(&m_sender);
    GamePacketClient y(&m_sender);
    x.subscribe(logic::k_take_obj, [&](GameAction&) {
        m_record += "X";
        // Runs while the sender is still walking its handlers; Y must get its turn in this same
        // delivery.
        x.disconnect_all();
    });
    listen(y, "Y");
    EXPECT_EQ(send(m_sender), "XY");
    EXPECT_EQ(x.sender(), nullptr);
    EXPECT_EQ(send(m_sender), "Y");
}

TEST_F(GamePacketClientTest, ACopyStartsDetached) {
    GamePacketClient client(&m_sender);
    listen(client, "X");
    GamePacketClient copy(client);
    // The first and the last occurrence coincide, so the message is logged at most once; the next
    // line shows that it is there.
    EXPECT_EQ(m_log.messages().find("EXPECT: false"), m_log.messages().rfind("EXPECT: false"));
    EXPECT_TRUE(logged("EXPECT: false")) << m_log.text();
    EXPECT_EQ(copy.sender(), nullptr);
    EXPECT_EQ(copy.subscription_count(), 0u);
    EXPECT_EQ(send(m_sender), "X");
}

TEST_F(GamePacketClientTest, TheSenderGoingAwayDetachesEveryClient) {
    auto sender = std::make_unique<GamePacketSender>();
    auto x = std::make_unique<GamePacketClient>(sender.get());
    auto y = std::make_unique<GamePacketClient>(sender.get());
    auto disabled = std::make_unique<GamePacketClient>(sender.get());
    // Each client's own k_sender_going_away handler comes first and takes these off before they are
    // due.
    int owner_calls = 0;
    x->subscribe(logic::k_sender_going_away, [&](GameAction&) { ++owner_calls; });
    y->subscribe(logic::k_sender_going_away, [&](GameAction&) { ++owner_calls; });
    disabled->subscribe(logic::k_sender_going_away, [&](GameAction&) { ++owner_calls; });
    // A disabled client receives no actions but must still let go of a sender that is destroyed.
    disabled->set_enabled(false);
    sender.reset();
    EXPECT_EQ(owner_calls, 0);
    EXPECT_EQ(x->sender(), nullptr);
    EXPECT_EQ(y->sender(), nullptr);
    EXPECT_EQ(disabled->sender(), nullptr);
    EXPECT_EQ(x->subscription_count(), 0u);
    // Their destructors must not reach the freed sender.
    x.reset();
    y.reset();
    disabled.reset();
}

} // namespace
