#include "gui/minigame/WalkLossScreen.h"

#include "gui/screens/ScreenWithTextAndButtons.h"
#include "gui/screens/push_screen.h"
#include "minigames/walk/game.h"

#include <memory>
#include <utility>

namespace zorva::game::gui {

void push_walk_loss_screen(ScreenSystem& screens, walk::Walk& game) {
    auto dialog = std::make_shared<ScreenWithTextAndButtons>(screens, k_walk_loss_screen_path);
    // Closed first: the walk plays again under no dialog.
    dialog->add_button(
        "ok", [&game] { game.restart(); }, true);
    push_modal_screen(std::move(dialog));
}

} // namespace zorva::game::gui
