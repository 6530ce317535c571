// How the level game's listening objects join the game-action bus when they join a game: the
// client drops what it held and is attached to the game's sender, or, without a sender, the
// object stays deaf after the report.
#pragma once

namespace zorva::game::logic {

class Game;
class GamePacketClient;

// False, reported as "game_packet_sender_", when the game gives no sender; false without a game.
bool attach_game_client(Game* game, GamePacketClient& client);

} // namespace zorva::game::logic
