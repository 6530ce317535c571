/*
 * Both functions give fixed answers, so no purse is built for any prize.
 */
#include "gui/renderers/PurseRenderer.h"

namespace zorva::game::gui {

bool purse_enabled() {
    return false;
}

std::shared_ptr<BasicGameRenderer> create_purse_renderer(GameDesktop&, int) {
    return nullptr;
}

} // namespace zorva::game::gui
