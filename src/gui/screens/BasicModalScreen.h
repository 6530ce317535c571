// The base of every dialog of the game: a game screen meant to be pushed as a modal screen over
// the screen it asks about. It adds nothing to the game screen; dialogs derive from it so that
// they are known as dialogs.
#pragma once

#include "gui/screens/BasicScreen.h"

namespace zorva::game::gui {

class BasicModalScreen : public BasicScreen {
public:
    using BasicScreen::BasicScreen;
};

} // namespace zorva::game::gui
