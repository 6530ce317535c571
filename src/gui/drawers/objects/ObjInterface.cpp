/*
 * Holds the shared empty answers for views whose object or place is gone, and the lookup of a
 * presentation's light-source data that both kinds of view use.
 */
#include "gui/drawers/objects/ObjInterface.h"

#include "logic/objdata/ObjsDataManager.h"
#include "logic/objdata/presentations/LightSourcePresentationData.h"
#include "logic/objdata/presentations/PresentationData.h"
#include "logic/objects/placement/Position.h"
#include "logic/objects/placement/Shape.h"

namespace zorva::game::gui {

ObjInterface::~ObjInterface() = default;

const logic::Position& default_obj_position() {
    static const logic::Position position;
    return position;
}

const std::shared_ptr<logic::Shape>& empty_obj_shape() {
    static const std::shared_ptr<logic::Shape> shape;
    return shape;
}

// Both pointers are tested before use, so callers may pass the result of a failed lookup straight
// in.
std::shared_ptr<logic::LightSourcePresentationData>
light_source_data_of(const logic::ObjsDataManager* manager,
                     const logic::PresentationData* presentation) {
    if (!manager || !presentation || !presentation->light_source)
        return nullptr;
    return manager->light_source_data(presentation->light_source->presentation_id);
}

} // namespace zorva::game::gui
