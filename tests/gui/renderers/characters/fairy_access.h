// The tests' way to the fairy's flight, to put it where a case needs it.
#pragma once

#include "gui/renderers/characters/FairyRenderer.h"

namespace zorva::game::gui {

struct FairyRendererTestAccess {
    static RandomFlight& flight(FairyRenderer& fairy) { return fairy.m_flight; }
};

} // namespace zorva::game::gui
