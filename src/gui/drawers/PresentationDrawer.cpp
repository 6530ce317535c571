#include "gui/drawers/PresentationDrawer.h"

#include "gui/drawers/PresentationDrawerImage.h"
#include "logic/objdata/PresentationData.h"

namespace zorva::game::gui {

PresentationDrawer::~PresentationDrawer() = default;

void PresentationDrawer::draw(Lumo::Graphics&, const math::Point2<float>&) {}

void PresentationDrawer::update(const GameInterface&, float, lib::ImagesCache*) {}

void PresentationDrawer::set_drawing_params(const GameInterface& game, float dt,
                                            const logic::ShapeQuad& new_params,
                                            const std::vector<bool>& new_visible_parts,
                                            lib::ImagesCache* images_cache) {
    previous_params = params;
    params = new_params;
    visible_parts = new_visible_parts;
    update(game, dt, images_cache);
}

std::shared_ptr<PresentationDrawer>
make_presentation_drawer(const GameInterface& game,
                         const std::shared_ptr<logic::PresentationData>& presentation,
                         const logic::ShapeQuad& params, const std::vector<bool>& visible_parts,
                         lib::ImagesCache* images_cache, bool first_update) {
    if (!presentation)
        return nullptr;
    std::shared_ptr<PresentationDrawer> drawer;
    if (presentation->out_type == logic::OutType::usual &&
        presentation->out_mask_type == logic::OutMaskType::default_mask)
        drawer = std::make_shared<PresentationDrawerImage>();
    if (!drawer)
        return nullptr;
    drawer->id = presentation->id;
    drawer->presentation = presentation;
    if (first_update)
        drawer->set_drawing_params(game, 0.0f, params, visible_parts, images_cache);
    return drawer;
}

} // namespace zorva::game::gui
