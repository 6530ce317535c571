// An opaque colour from its three channels, as the mini-games' settings give their colours.
#pragma once

#include "framework/graphics/drawing/Color.h"

namespace zorva::game::lib {

// Alpha 255; the channels as given.
Lumo::Color color_from_ints(int red, int green, int blue);

} // namespace zorva::game::lib
