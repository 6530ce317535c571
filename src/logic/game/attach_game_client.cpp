#include "logic/game/attach_game_client.h"

#include "logic/actions/GamePacketClient.h"
#include "logic/game/game/Game.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::logic {

bool attach_game_client(Game* game, GamePacketClient& client) {
    // A second join with the same sender must not double the subscriptions.
    client.disconnect_all();
    if (!game)
        return false;
    GamePacketSender* sender = game->game_packet_sender();
    if (!sender) {
        ZORVA_EXPECT_MSG(false, "game_packet_sender_");
        return false;
    }
    client.set_sender(sender);
    return true;
}

} // namespace zorva::game::logic
