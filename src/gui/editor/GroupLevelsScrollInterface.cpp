/*
 * Builds the scroll object: it keeps the desktop and the skin path and ties its packet client to
 * the session's sender.
 */
#include "gui/editor/GroupLevelsScrollInterface.h"

#include "Core/session/Session.h"
#include "gui/level/GameDesktop.h"

namespace zorva::game::gui {

GroupLevelsScrollInterface::GroupLevelsScrollInterface(lumo::Control&, GameDesktop& desktop,
                                                       const std::string& skin_path)
    : m_desktop(&desktop), m_skin_path(skin_path),
      m_packet_client(&desktop.session_of().packet_sender()) {}

} // namespace zorva::game::gui
