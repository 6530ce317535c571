/*
 * Builds three action payloads, moving texts and callbacks into const members, so a listener can
 * read them but not replace them. The unlock payload's object stays a plain unowned pointer.
 */
#include "logic/actions/payloads.h"

namespace zorva::game::logic {

GameActionDynObjUnlock::GameActionDynObjUnlock(DynamicObj* obj_, std::function<void()> on_complete_,
                                               bool flag_)
    : obj(obj_), on_complete(std::move(on_complete_)), flag(flag_) {}

GameActionRunMiniGame::GameActionRunMiniGame(std::string mini_game_type_, std::string mini_game_id_,
                                             std::function<void(bool)> on_complete_)
    : mini_game_type(std::move(mini_game_type_)), mini_game_id(std::move(mini_game_id_)),
      on_complete(std::move(on_complete_)) {}

// The load-ahead payload passes an empty callback through here, so test it before calling.
GameActionData_StartDialog::GameActionData_StartDialog(std::string dialog_id_,
                                                       std::function<void()> on_complete_)
    : dialog_id(std::move(dialog_id_)), on_complete(std::move(on_complete_)) {}

} // namespace zorva::game::logic
