#include "gui/app/packet_sender.h"

#include "Core/session/Session.h"

namespace zorva::game {

zorva::game::logic::GamePacketSender* packet_sender() {
    core::Session* session = core::Session::current();
    return session ? &session->packet_sender() : nullptr;
}

} // namespace zorva::game
