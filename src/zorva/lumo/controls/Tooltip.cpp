/*
 * Default tooltip behaviour: being hidden does nothing until a subclass overrides it.
 */
#include "zorva/lumo/controls/Tooltip.h"

namespace zorva::lumo {

Tooltip::~Tooltip() = default;

void Tooltip::on_tooltip_hidden() {}

} // namespace zorva::lumo
