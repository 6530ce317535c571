// The player's session: it owns the game-action sender for its whole life. The session made
// last and not yet destroyed is the current one, whose sender the screens reach.
#pragma once

#include "logic/actions/GamePacketSender.h"

namespace zorva::game::core {

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    zorva::game::logic::GamePacketSender& packet_sender() { return m_packet_sender; }
    // Null while no session exists.
    static Session* current();

    // The application finished starting (kind 71).
    void on_skin_loaded();

private:
    zorva::game::logic::GamePacketSender m_packet_sender;
};

} // namespace zorva::game::core
