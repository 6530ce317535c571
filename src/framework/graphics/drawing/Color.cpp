/*
 * Defines the shared white used for images drawn without colorizing.
 */
#include "framework/graphics/drawing/Color.h"

namespace Lumo {

const Color Color::White(255, 255, 255, 255);

} // namespace Lumo
