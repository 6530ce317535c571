/*
 * Answers requests for take and open effects with nothing: the create functions return an empty
 * pointer, which the caller has to expect, and the brush function leaves the desktop unchanged.
 */
#include "gui/renderers/contour_stars.h"

namespace zorva::game::gui {

std::shared_ptr<BasicGameRenderer>
create_take_obj_stars_renderer(ObjRenderer&, GameDesktop&, const std::shared_ptr<Lumo::Image>&,
                               const math::Point2<float>&, const logic::Position&) {
    return nullptr;
}

void add_take_obj_brush_renderer(GameDesktop&, ObjRenderer&, const std::string&,
                                 const std::shared_ptr<Lumo::Image>&, const math::Point2<float>&) {}

// The completion callback is dropped without being called, so nothing may depend on it running.
std::shared_ptr<BasicGameRenderer> create_open_obj_renderer(GameDesktop&,
                                                            const std::shared_ptr<Lumo::Image>&,
                                                            const math::Point2<float>&,
                                                            const logic::Position&,
                                                            std::function<void()>) {
    return nullptr;
}

} // namespace zorva::game::gui
