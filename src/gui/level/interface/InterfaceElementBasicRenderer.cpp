/*
 * Unless a derived piece overrides the answer, it stays visible during a lock.
 */
#include "gui/level/interface/InterfaceElementBasicRenderer.h"

namespace zorva::game::gui {

InterfaceElementBasicRenderer::~InterfaceElementBasicRenderer() = default;

bool InterfaceElementBasicRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui
