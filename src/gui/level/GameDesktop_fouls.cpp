// The level desktop's answers to the level's penalties: a bad click and a foul.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

#include "Core/session/FoulParams.h"
#include "Core/session/Session.h"
#include "lib/sound/random_sounds.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::gui {

namespace {

constexpr const char* k_foul_sound = "data/sound/game/foul";
constexpr const char* k_bad_click_sound = "data/sound/game/bad_click";

} // namespace

void GameDesktop::Impl_::on_foul_(logic::GameAction&) {
    // Every foul sounds, whatever its type brings.
    lumo::play_sound(k_foul_sound, false, false);
}

void GameDesktop::Impl_::on_bad_click_(logic::GameAction& action) {
    lib::play_sound_rand(k_bad_click_sound);
    const auto payload = action.data<logic::GameActionData_BadClick>();
    if (!payload) {
        ZORVA_EXPECT_MSG(false, "game_action.data<GameActionData_BadClick>()");
        return;
    }
    // The foul is allowed: no tutorial lesson of bad clicks holds it back yet.
    payload->count = true;
    // A ghost foul keeps the error sum; the others empty it.
    payload->reset = m_session->foul_cursor_hide_params().type != core::foul_type_ghosts;
}

} // namespace zorva::game::gui
