// The way out of a campaign level to a neighbouring location without the map: strips along the
// edges of the playing field that name the neighbours and take the player there. The desktop
// builds one for every level that has a level id and updates it while the game runs. So far no
// strip is laid: it asks for no cursor and takes no click.
#pragma once

namespace zorva::game::gui {

class GameDesktop;

class ChangeLocationManager {
public:
    explicit ChangeLocationManager(GameDesktop& desktop);
    ChangeLocationManager(const ChangeLocationManager&) = delete;
    ChangeLocationManager& operator=(const ChangeLocationManager&) = delete;

    void update();
    // The cursor the strip under the mouse asks for; -1 for none.
    int cursor_index() const { return -1; }

private:
    GameDesktop* m_desktop; // the owner; not owned
};

} // namespace zorva::game::gui
