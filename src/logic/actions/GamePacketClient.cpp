/*
 * Keeps a list of handlers beside the sender's own lists, so that registrations can be dropped and
 * made again without the owner's help. A sender must be set before subscribing or switching.
 * Disabling swaps the owner's connections for null ones and enabling connects the kept handlers
 * anew, while one internal subscription stays live to detach the client when its sender goes away.
 */
#include "logic/actions/GamePacketClient.h"

#include "logic/actions/action_kinds.h"
#include "zorva/log/LogChannel.h"

#include <list>
#include <utility>

namespace zorva::game::logic {

struct GamePacketClient::Subscription {
    int kind;
    GamePacketSender::Handler handler;
    GamePacketSender::Connection connection;
    // The client's own k_sender_going_away subscription stays registered while the client is
    // disabled, so that a disabled client still learns that its sender went away.
    bool own = false;
};

struct GamePacketClient::Data {
    bool enabled = true;
    GamePacketSender* sender = nullptr;
    std::list<Subscription> subscriptions;
};

GamePacketClient::GamePacketClient() : m(std::make_unique<Data>()) {}

GamePacketClient::GamePacketClient(GamePacketSender* sender) : GamePacketClient() {
    set_sender(sender);
}

GamePacketClient::GamePacketClient(const GamePacketClient& other) : GamePacketClient() {
    *this = other;
}

// Copies nothing: the target keeps its own sender and subscriptions, whose connections belong to
// it alone.
GamePacketClient& GamePacketClient::operator=(const GamePacketClient&) {
    ZORVA_EXPECT(false);
    return *this;
}

GamePacketClient::~GamePacketClient() {
    disconnect_all();
}

void GamePacketClient::subscribe(int kind, GamePacketSender::Handler handler) {
    if (!m->sender) {
        ZORVA_EXPECT_MSG(false, "m.sender");
        return;
    }
    // The sender gets a copy of the handler; the original is kept for later switching. While
    // disabled, only the null connection is stored, and set_enabled(true) makes the real one.
    GamePacketSender::Connection connection =
        m->enabled ? m->sender->connect(kind, handler) : m->sender->null_connection(kind);
    m->subscriptions.push_back(Subscription{kind, std::move(handler), connection});
}

void GamePacketClient::send_packet(GameAction& action) {
    ZORVA_EXPECT_MSG(m->enabled, "m.enabled");
    if (!m->sender) {
        ZORVA_EXPECT_MSG(false, "m.sender");
        return;
    }
    m->sender->send_packet(action);
}

void GamePacketClient::set_enabled(bool enabled) {
    if (enabled == m->enabled)
        return;
    if (!m->sender) {
        ZORVA_EXPECT_MSG(false, "m.sender");
        return;
    }
    // Enabling appends to the sender's lists, so call order can change: if A subscribed before B,
    // switching A off and on puts it after B.
    for (Subscription& subscription : m->subscriptions) {
        if (subscription.own)
            continue;
        if (enabled) {
            subscription.connection = m->sender->connect(subscription.kind, subscription.handler);
        } else {
            // Disconnect first, since the null connection overwrites the only record of the
            // registration.
            m->sender->disconnect(subscription.connection);
            subscription.connection = m->sender->null_connection(subscription.kind);
        }
    }
    m->enabled = enabled;
}

// May run inside the client's own going-away handler; the sender keeps that running callable alive
// until it returns. Clearing the sender pointer stops the destructor from using a sender that is
// gone.
void GamePacketClient::disconnect_all() {
    if (m->sender) {
        for (const Subscription& subscription : m->subscriptions)
            m->sender->disconnect(subscription.connection);
        m->sender = nullptr;
    }
    m->subscriptions.clear();
}

void GamePacketClient::set_sender(GamePacketSender* sender) {
    // Setting the current sender again keeps every subscription. The enabled flag survives a
    // change of sender, so a disabled client stays disabled.
    if (sender == m->sender)
        return;
    disconnect_all();
    m->sender = sender;
    if (!sender) {
        // The own k_sender_going_away subscription cannot be made.
        ZORVA_EXPECT_MSG(false, "m.sender");
        return;
    }
    // Always registered, whatever the flag: see Subscription::own.
    m->subscriptions.push_back(Subscription{
        k_sender_going_away,
        {},
        sender->connect(k_sender_going_away, [this](GameAction&) { disconnect_all(); }),
        true});
}

GamePacketSender* GamePacketClient::sender() const {
    return m->sender;
}

bool GamePacketClient::enabled() const {
    return m->enabled;
}

std::size_t GamePacketClient::subscription_count() const {
    return m->subscriptions.size();
}

} // namespace zorva::game::logic
