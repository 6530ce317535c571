/*
 * Subscribes a client to the idle request and clears the flag it carries.
 */
#include "gui/actions/level_end_hold.h"

#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketClient.h"
#include "logic/actions/action_kinds.h"
#include "logic/actions/payloads.h"

namespace zorva::game::gui {

void hold_level_end(logic::GamePacketClient& client) {
    client.subscribe(logic::k_game_idle_request, [](logic::GameAction& action) {
        // Only false is written, so several holders agree in any order.
        if (auto may_end = action.data<logic::GameActionData_Bool>())
            may_end->value = false;
    });
}

} // namespace zorva::game::gui
