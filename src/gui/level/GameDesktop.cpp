#include "gui/level/GameDesktop.h"

#include "Core/session/Session.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/GamePacketSender.h"
#include "logic/actions/payloads.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

namespace {

constexpr int k_bad_click = 22;
constexpr int k_get_sender = 42;

} // namespace

struct GameDesktop::Impl_ {
    explicit Impl_(core::Session& session_) : session(&session_) {}

    void on_game_action(const std::shared_ptr<logic::GameAction>& action);

    core::Session* session; // not owned
};

GameDesktop::GameDesktop(core::Session& session) : m(std::make_unique<Impl_>(session)) {}

GameDesktop::~GameDesktop() = default;

logic::GameCreator::ActionHandler GameDesktop::action_handler() {
    Impl_* impl = m.get();
    return [impl](std::shared_ptr<logic::GameAction> action) { impl->on_game_action(action); };
}

void GameDesktop::Impl_::on_game_action(const std::shared_ptr<logic::GameAction>& action) {
    if (!action) {
        ZORVA_EXPECT(action);
        return;
    }
    // Listeners hear the action as its sender built it; the desktop's own answers come after.
    session->packet_sender().send_packet(*action);
    switch (action->type()) {
    case k_get_sender:
        if (auto payload = action->data<logic::GameActionData_GamePacketSender>())
            payload->sender = &session->packet_sender();
        else
            ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_GamePacketSender>()");
        break;
    case k_bad_click:
        // The reset on a foul stays as built until the session has its foul parameters.
        if (auto payload = action->data<logic::GameActionData_BadClick>())
            payload->count = true;
        else
            ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_BadClick>()");
        break;
    default:
        // The sounds, mini-games, dialogs and message screens come with the level screen.
        break;
    }
}

} // namespace zorva::game::gui
