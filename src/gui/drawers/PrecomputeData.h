// What a presentation drawer can be handed ready-made: the work that depends only on the
// presentation and one set of drawing parameters (a distorted picture, a loaded 3D animation),
// done ahead of time by a level's screen-data preparation, on its loader thread, so that the
// drawer need not do it on the main thread. The level's screen data owns the results until a
// drawer takes them over.
#pragma once

#include "lib/images/ImagesCache.h"
#include "logic/objects/ShapeQuad.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>

namespace zorva::game::logic {
struct PresentationData;
}

namespace zorva::game::gui::presentation_drawer {

class PrecomputeData {
public:
    virtual ~PrecomputeData();
    // Keeps the presentation's id and the parameters; the kinds add their work.
    virtual void precompute(const logic::PresentationData& presentation,
                            const logic::ShapeQuad& params);

    BasicStrDup id;          // the presentation's
    logic::ShapeQuad params; // what the work was done for
    lib::ImagesCache cache;  // what the work loaded
};

// The 3D animation of the presentation, loaded into the cache.
class A3dPrecomputeData : public PrecomputeData {};

// The ready-made work for the presentation and the parameters; empty when the presentation has
// nothing to do ahead of time. No presentation kind has so far.
std::shared_ptr<PrecomputeData> make_precompute_data(const logic::PresentationData& presentation,
                                                     const logic::ShapeQuad& params);

} // namespace zorva::game::gui::presentation_drawer
