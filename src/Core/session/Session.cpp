#include "Core/session/Session.h"

#include <algorithm>
#include <vector>

namespace zorva::game::core {

namespace {
constexpr int k_application_initialised = 71;

// Live sessions in the order they were made; they may end in any order.
std::vector<Session*>& live_sessions() {
    static std::vector<Session*> sessions;
    return sessions;
}
} // namespace

Session::Session() {
    // Connected for the sender's whole life, so the connection is not kept.
    m_packet_sender.connect(k_application_initialised,
                            [this](zorva::game::logic::GameAction&) { on_skin_loaded(); });
    live_sessions().push_back(this);
}

Session::~Session() {
    std::erase(live_sessions(), this);
}

Session* Session::current() {
    return live_sessions().empty() ? nullptr : live_sessions().back();
}

void Session::on_skin_loaded() {}

} // namespace zorva::game::core
