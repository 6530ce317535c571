/*
 * Chooses the drawer class that suits a presentation, creates it, and supplies the behaviour the
 * drawers share. drawer_kind turns the presentation's out type and mask type into a kind, and
 * make_presentation_drawer builds that kind, fills its common fields and, if asked, runs a first
 * update. After that, new parameters come through set_drawing_params, which stores them and calls
 * the virtual update, where a drawer loads or rebuilds what it draws.
 */
#include "gui/drawers/PresentationDrawer.h"

#include "gui/drawers/PrecomputeData.h"
#include "gui/drawers/a3d/PresentationDrawerA3D.h"
#include "gui/drawers/compound/PresentationDrawerCompound.h"
#include "gui/drawers/images/PresentationDrawerCyclic.h"
#include "gui/drawers/images/PresentationDrawerImage.h"
#include "gui/drawers/images/PresentationDrawerImageByMask.h"
#include "gui/drawers/rain/PresentationDrawerRain.h"
#include "gui/level/drawing/GameInterface.h"
#include "logic/objdata/presentations/PresentationData.h"

namespace zorva::game::gui {

PresentationDrawer::~PresentationDrawer() = default;

// Copies the parameters alone: previous_params and visible_parts stay as they were and update does
// not run, so nothing is loaded here.
void PresentationDrawer::set_precomputed(const presentation_drawer::PrecomputeData& data) {
    params = data.params;
}

void PresentationDrawer::start() {}

void PresentationDrawer::stop() {}

void PresentationDrawer::draw(Lumo::Graphics&, const math::Point2<float>&) {}

void PresentationDrawer::draw_contour(Lumo::Graphics&, const math::Point2<float>&) {}

void PresentationDrawer::update(const GameInterface&, float, lib::ImagesCache*) {}

void PresentationDrawer::set_drawing_params(const GameInterface& game, float dt,
                                            const logic::ShapeQuad& new_params,
                                            const std::vector<bool>& new_visible_parts,
                                            lib::ImagesCache* images_cache) {
    // The old value must be saved before params is overwritten, or update would compare the new
    // parameters with themselves. After calls with A, B and B again, the second leaves
    // previous_params at A and the third at B, so the third shows no change.
    previous_params = params;
    params = new_params;
    visible_parts = new_visible_parts;
    update(game, dt, images_cache);
}

void PresentationDrawer::pass_darkening(
    const std::shared_ptr<lighting::Darkening>& darkening) const {
    if (lighting)
        lighting(darkening);
}

DrawerKind drawer_kind(const logic::PresentationData& presentation) {
    switch (presentation.out_type) {
    case logic::OutType::usual:
        switch (presentation.out_mask_type) {
        case logic::OutMaskType::default_mask:
            return DrawerKind::image;
        case logic::OutMaskType::by_torch:
            return DrawerKind::image_by_mask;
        }
        // Reached with a mask type outside the two cases; make_presentation_drawer then returns an
        // empty pointer.
        return DrawerKind::none;
    case logic::OutType::cyclic:
        return DrawerKind::cyclic;
    case logic::OutType::rain:
        return DrawerKind::rain;
    case logic::OutType::animation_3d:
        return DrawerKind::a3d;
    case logic::OutType::compound:
        return DrawerKind::compound;
    case logic::OutType::mask:
        break;
    }
    return DrawerKind::none;
}

std::shared_ptr<PresentationDrawer>
make_presentation_drawer(const GameInterface& game,
                         const std::shared_ptr<logic::PresentationData>& presentation,
                         const logic::ShapeQuad& params, const std::vector<bool>& visible_parts,
                         lib::ImagesCache* images_cache, bool first_update) {
    if (!presentation)
        return nullptr;
    std::shared_ptr<PresentationDrawer> drawer;
    switch (drawer_kind(*presentation)) {
    case DrawerKind::image:
        drawer = std::make_shared<PresentationDrawerImage>();
        break;
    case DrawerKind::image_by_mask:
        drawer = std::make_shared<PresentationDrawerImageByMask>();
        break;
    case DrawerKind::a3d:
        drawer = std::make_shared<PresentationDrawerA3D>();
        break;
    case DrawerKind::compound:
        drawer = std::make_shared<PresentationDrawerCompound>();
        break;
    case DrawerKind::cyclic:
        drawer = std::make_shared<PresentationDrawerCyclic>();
        break;
    case DrawerKind::rain:
        drawer = std::make_shared<PresentationDrawerRain>();
        break;
    default:
        return nullptr;
    }
    drawer->id = presentation->id;
    // Must be set before the first update: an image drawer's update returns without loading while
    // it has no presentation.
    drawer->presentation = presentation;
    drawer->lighting = game.darkening_adder();
    // Without this call the drawer keeps default parameters and has run no update, so the caller
    // must call set_drawing_params before relying on it.
    if (first_update)
        drawer->set_drawing_params(game, 0.0f, params, visible_parts, images_cache);
    return drawer;
}

} // namespace zorva::game::gui
