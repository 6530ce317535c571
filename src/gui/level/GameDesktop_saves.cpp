// The level desktop's saved level game. For now nothing is written and nothing is read.
#include "gui/level/GameDesktop.h"
#include "gui/level/GameDesktop_Impl_.h"

namespace zorva::game::gui {

void GameDesktop::Impl_::save_level_game() {}

bool GameDesktop::Impl_::load_level_game() {
    return false;
}

} // namespace zorva::game::gui
