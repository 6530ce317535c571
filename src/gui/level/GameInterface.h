// What the presentation drawers ask of the level they draw for, so that the same drawers also
// paint pictures where no level runs. GameInterfaceDummy answers everything with nothing: the
// gallery and the main menu's localisation dump build drawers over it on the stack.
#pragma once

namespace zorva::game::gui {

class GameInterface {
public:
    virtual ~GameInterface();
};

class GameInterfaceDummy : public GameInterface {};

} // namespace zorva::game::gui
