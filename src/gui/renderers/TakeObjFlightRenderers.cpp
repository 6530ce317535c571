/*
 * Both factories ignore their arguments and return an empty pointer, so a caller must test the
 * result before using it as a renderer. The enabled query is a constant false, in step with the
 * factory beside it.
 */
#include "gui/renderers/TakeObjFlightRenderers.h"

namespace zorva::game::gui {

std::shared_ptr<BasicGameRenderer> TaskElementGroup_TakeObjRenderer::create(
    GameDesktop&, const std::shared_ptr<Lumo::Image>&, const math::Point2<float>&,
    const std::weak_ptr<TaskElementGroupElementsRenderer>&, std::uint32_t) {
    return nullptr;
}

std::shared_ptr<BasicGameRenderer>
TaskElementInterface_TakeObjRenderer::create(GameDesktop&, const std::shared_ptr<Lumo::Image>&,
                                             const math::Point2<float>&,
                                             const std::weak_ptr<TaskElementInterface>&) {
    return nullptr;
}

bool TaskElementInterface_TakeObjRenderer::is_enabled() {
    return false;
}

} // namespace zorva::game::gui
