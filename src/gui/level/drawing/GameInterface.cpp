/*
 * Forwards two accessors of the desktop-backed interface to the running level's desktop and gives
 * the base interface its out-of-line destructor.
 */
#include "gui/level/drawing/GameInterface.h"
#include "gui/level/GameDesktop.h"

namespace zorva::game::gui {

GameInterface::~GameInterface() = default;

logic::Game& GameInterfaceByGameDesktop::game() const {
    return m_desktop->game();
}

core::ShadowImagesCache& GameInterfaceByGameDesktop::images_cache() const {
    return m_desktop->images_cache();
}

} // namespace zorva::game::gui
