/*
 * Prepares drawing data for a presentation ahead of its use. make_precompute_data picks the type
 * by drawer kind and fills it before returning it. Each precompute first records the
 * presentation's id and the drawing parameters, then loads or builds its own cache.
 */
#include "gui/drawers/PrecomputeData.h"

#include "gui/drawers/PresentationDrawer.h"
#include "gui/drawers/presentation_functions.h"
#include "logic/objdata/presentations/PresentationData.h"

namespace zorva::game::gui::presentation_drawer {

PrecomputeData::~PrecomputeData() = default;

void PrecomputeData::precompute(const logic::PresentationData& presentation,
                                const logic::ShapeQuad& drawing_params) {
    id = presentation.id;
    params = drawing_params;
}

void ImagePrecomputeData::precompute(const logic::PresentationData& presentation,
                                     const logic::ShapeQuad& drawing_params) {
    PrecomputeData::precompute(presentation, drawing_params);
    // The image is built for exactly these parameters, so the recorded id and params tell which
    // drawing it fits.
    image_cache = PerspectiveDrawer::build(presentation, drawing_params, nullptr);
}

void A3dPrecomputeData::precompute(const logic::PresentationData& presentation,
                                   const logic::ShapeQuad& drawing_params) {
    // The parameters are only recorded, as the load depends on the path alone. Its result is
    // dropped, so the caller is not told here whether the model was loaded.
    PrecomputeData::precompute(presentation, drawing_params);
    (void)cache.load_a3d(a3d_presentation_path(presentation), false,
                         lib::ImagesCache::check_existance);
}

std::string a3d_presentation_path(const logic::PresentationData& presentation) {
    return presentation_image_path(presentation) + ".a3d";
}

std::shared_ptr<PrecomputeData> make_precompute_data(const logic::PresentationData& presentation,
                                                     const logic::ShapeQuad& params) {
    std::shared_ptr<PrecomputeData> data;
    switch (drawer_kind(presentation)) {
    case DrawerKind::image:
    case DrawerKind::image_by_mask:
        data = std::make_shared<ImagePrecomputeData>();
        break;
    case DrawerKind::a3d:
        data = std::make_shared<A3dPrecomputeData>();
        break;
    default:
        // Other kinds have nothing to prepare, so callers must expect null.
        return nullptr;
    }
    data->precompute(presentation, params);
    return data;
}

} // namespace zorva::game::gui::presentation_drawer
