// The game-action sender of the current session, for the screens.
#pragma once

namespace zorva::game::logic {
class GamePacketSender;
}

namespace zorva::game {

// Null while no session exists.
zorva::game::logic::GamePacketSender* packet_sender();

} // namespace zorva::game
