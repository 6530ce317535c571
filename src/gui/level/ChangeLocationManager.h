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
    // The cursor the strip under the mouse asks for; -1 for none. It wins over the game's and
    // the display's in the desktop's cursor choice.
    int cursor_index() const { return m_cursor_index; }
    void set_cursor_index(int index) { m_cursor_index = index; }

private:
    GameDesktop* m_desktop;  // the owner; not owned
    int m_cursor_index = -1; // no strip is laid yet, so none asks
};

} // namespace zorva::game::gui
