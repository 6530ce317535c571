/*
 * Keeps a pointer to its desktop; the per-frame update does nothing.
 */
#include "gui/level/ChangeLocationManager.h"

namespace zorva::game::gui {

ChangeLocationManager::ChangeLocationManager(GameDesktop& desktop) : m_desktop(&desktop) {}

void ChangeLocationManager::update() {}

} // namespace zorva::game::gui
