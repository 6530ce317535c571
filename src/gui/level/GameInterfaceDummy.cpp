/*
 * Holds the drawers' interface's one out-of-line definition, its destructor.
 */
#include "gui/level/GameInterface.h"

namespace zorva::game::gui {

GameInterface::~GameInterface() = default;

} // namespace zorva::game::gui
