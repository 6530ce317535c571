// What the presentation drawers ask of the level they draw for, so that the same drawers also
// paint pictures where no level runs. GameInterfaceByGameDesktop answers from the running
// level's desktop, which it must not outlive; the object drawers keep one each, and the task-list
// panel builds one for a moment to make an element's picture. GameInterfaceDummy answers
// everything with nothing: the gallery and the main menu's localisation dump build drawers over
// it on the stack.
#pragma once

namespace zorva::game::core {
class ShadowImagesCache;
}
namespace zorva::game::logic {
class Game;
}

namespace zorva::game::gui {

class GameDesktop;

class GameInterface {
public:
    virtual ~GameInterface();
};

class GameInterfaceByGameDesktop : public GameInterface {
public:
    explicit GameInterfaceByGameDesktop(GameDesktop& desktop) : m_desktop(&desktop) {}

    GameDesktop& desktop() const { return *m_desktop; }
    // The level's.
    logic::Game& game() const;
    core::ShadowImagesCache& images_cache() const;

private:
    GameDesktop* m_desktop; // not owned
};

class GameInterfaceDummy : public GameInterface {};

} // namespace zorva::game::gui
