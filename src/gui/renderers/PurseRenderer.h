// The purse that shows an object's score prize on the level desktop. The desktop's take asks
// whether the purse is on and makes one for each prize. For now the purse is off and none is
// made.
#pragma once

#include <memory>

namespace zorva::game::gui {

class BasicGameRenderer;
class GameDesktop;

// Answers false.
bool purse_enabled();
// Answers none.
std::shared_ptr<BasicGameRenderer> create_purse_renderer(GameDesktop& desktop, int prize);

} // namespace zorva::game::gui
