// What a presentation drawer can be handed ready-made: the work that depends only on the
// presentation and one set of drawing parameters (a distorted picture, a loaded 3D animation),
// done ahead of time by a level's screen-data preparation, on its loader thread, so that the
// drawer need not do it on the main thread. The level's screen data owns the results until a
// drawer takes them over (PresentationDrawer::set_precomputed).
//
// The preparation touches only the new record, its own cache and the image and animation
// loaders: never a game interface, a desktop or a skin setting.
#pragma once

#include "gui/drawers/images/PresentationDrawerImage.h"
#include "lib/images/ImagesCache.h"
#include "logic/objects/placement/ShapeQuad.h"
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
    // What the work loaded; a drawer taking the work over loads from it.
    mutable lib::ImagesCache cache;
};

// The picture of an image presentation built for the parameters.
class ImagePrecomputeData : public PrecomputeData {
public:
    // The perspective drawer's picture, from the language skin's shared pictures.
    void precompute(const logic::PresentationData& presentation,
                    const logic::ShapeQuad& params) override;

    std::shared_ptr<PresentationDrawerImage::ImageCache> image_cache; // empty until built
};

// The 3D animation of the presentation, loaded into the cache.
class A3dPrecomputeData : public PrecomputeData {
public:
    // A missing animation is logged and leaves the cache without it.
    void precompute(const logic::PresentationData& presentation,
                    const logic::ShapeQuad& params) override;
};

// The path of an a3d presentation: the objects images folder, "/", the file name and ".a3d".
std::string a3d_presentation_path(const logic::PresentationData& presentation);

// The work for the presentation and the parameters, done at once: a picture for "usual" (either
// mask type), an animation for "animation_3d"; empty for every other kind, which has nothing to
// do ahead of time.
std::shared_ptr<PrecomputeData> make_precompute_data(const logic::PresentationData& presentation,
                                                     const logic::ShapeQuad& params);

} // namespace zorva::game::gui::presentation_drawer
