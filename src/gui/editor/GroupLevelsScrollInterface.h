// The designers' scroll through the levels of a campaign group, which the heads-up display
// creates when the common skin enables "group_levels_scroll". So far it only keeps the level's
// desktop and listens on the session's game actions; its controls come with the editor.
#pragma once

#include "logic/actions/GamePacketClient.h"

#include <string>

namespace zorva::lumo {
class Control;
}

namespace zorva::game::gui {

class GameDesktop;

class GroupLevelsScrollInterface {
public:
    // Neither control is owned; the desktop outlives the object.
    GroupLevelsScrollInterface(lumo::Control& parent, GameDesktop& desktop,
                               const std::string& skin_path);
    GroupLevelsScrollInterface(const GroupLevelsScrollInterface&) = delete;
    GroupLevelsScrollInterface& operator=(const GroupLevelsScrollInterface&) = delete;

    GameDesktop& desktop() const { return *m_desktop; }
    const std::string& skin_path() const { return m_skin_path; }
    const logic::GamePacketClient& packet_client() const { return m_packet_client; }

private:
    GameDesktop* m_desktop;
    std::string m_skin_path;
    logic::GamePacketClient m_packet_client; // on the session's sender
};

} // namespace zorva::game::gui
