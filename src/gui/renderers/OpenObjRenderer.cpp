/*
 * The burst factory ignores its arguments; callers must expect null.
 */
#include "gui/renderers/OpenObjRenderer.h"

namespace zorva::game::gui {

std::shared_ptr<ExplosionRenderer>
create_explosion_renderer(GameDesktop&, const math::Point2<float>&, const std::string&) {
    return nullptr;
}

} // namespace zorva::game::gui
