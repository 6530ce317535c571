#include "gui/app/packet_sender.h"

#include "gui/app/game_functions.h"

#include "Core/session/Session.h"

namespace zorva::game {

zorva::game::logic::GamePacketSender* packet_sender() {
    // Sessions made without a game application (the logic's and the core's own) are reached
    // as the current session.
    core::Session* session = app() ? current_session() : core::Session::current();
    return session ? &session->packet_sender() : nullptr;
}

} // namespace zorva::game
