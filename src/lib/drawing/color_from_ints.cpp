/*
 * Builds a colour with alpha 255, passing the channels on unchanged.
 */
#include "lib/drawing/color_from_ints.h"

namespace zorva::game::lib {

Lumo::Color color_from_ints(int red, int green, int blue) {
    return Lumo::Color(red, green, blue, 255);
}

} // namespace zorva::game::lib
