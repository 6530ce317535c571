/*
 * Defines the shared white constant, with all four values at 255.
 */
#include "framework/graphics/Color.h"

namespace Lumo {

const Color Color::White(255, 255, 255, 255);

} // namespace Lumo
