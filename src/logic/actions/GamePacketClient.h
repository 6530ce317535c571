// The listener side of the game-action bus: keeps its owner's handlers per kind, registers them
// with one sender, switches them off and on, and lets go by itself when the sender goes away.
#pragma once

#include "logic/actions/GamePacketSender.h"

#include <cstddef>
#include <memory>

namespace zorva::game::logic {

class GamePacketClient {
public:
    GamePacketClient();
    explicit GamePacketClient(GamePacketSender* sender);
    // A copy starts detached: objects copied through their factories subscribe again.
    GamePacketClient(const GamePacketClient& other);
    GamePacketClient& operator=(const GamePacketClient& other);
    ~GamePacketClient();

    void subscribe(int kind, GamePacketSender::Handler handler);
    void send_packet(GameAction& action);
    void set_enabled(bool enabled);
    void disconnect_all();
    // Drops everything subscribed so far; the owner subscribes its kinds again. A null sender
    // detaches the client and is reported, as any use without a sender is.
    void set_sender(GamePacketSender* sender);
    GamePacketSender* sender() const;

    bool enabled() const;
    // The kept subscriptions, the own one of k_sender_going_away included.
    std::size_t subscription_count() const;

private:
    // One kind the owner listens to: the handler kept, and its registration with the sender
    // (the null connection of the kind while the client is disabled).
    struct Subscription;
    struct Data;

    std::unique_ptr<Data> m;
};

} // namespace zorva::game::logic
