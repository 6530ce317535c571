#include "gui/drawers/PrecomputeData.h"

#include "logic/objdata/PresentationData.h"

namespace zorva::game::gui::presentation_drawer {

PrecomputeData::~PrecomputeData() = default;

void PrecomputeData::precompute(const logic::PresentationData& presentation,
                                const logic::ShapeQuad& drawing_params) {
    id = presentation.id;
    params = drawing_params;
}

std::shared_ptr<PrecomputeData> make_precompute_data(const logic::PresentationData&,
                                                     const logic::ShapeQuad&) {
    return nullptr;
}

} // namespace zorva::game::gui::presentation_drawer
