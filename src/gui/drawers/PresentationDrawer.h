// Draws one presentation of an object: the common base of the drawers of every presentation
// kind, made by make_presentation_drawer for the kind the presentation names. A drawer keeps
// its presentation and the drawing parameters it was made for; the object drawers, the task
// pictures and the pictures made outside a level (drawer_snapshot) draw through it.
#pragma once

#include "logic/objects/ShapeQuad.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
struct PresentationData;
}

namespace zorva::game::gui {

class GameInterface;

class PresentationDrawer {
public:
    virtual ~PresentationDrawer();

    // Draws the presentation with its junction point at the position.
    virtual void draw(Lumo::Graphics& graphics, const math::Point2<float>& position);
    // The screen box of what draw puts at the position (corner form).
    virtual math::Box2<float> box(const math::Point2<float>& position) const = 0;
    virtual void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache);

    // Takes the new parameters and parts, then updates.
    void set_drawing_params(const GameInterface& game, float dt, const logic::ShapeQuad& params,
                            const std::vector<bool>& visible_parts, lib::ImagesCache* images_cache);
    const logic::ShapeQuad& drawing_params() const { return params; }

    BasicStrDup id;                                        // the presentation id
    std::shared_ptr<logic::PresentationData> presentation; // what is drawn
    logic::ShapeQuad previous_params;                      // before the last change
    logic::ShapeQuad params;                               // the current drawing parameters
    std::vector<bool> visible_parts; // per part of a compound presentation: shown
};

// The drawer of the presentation's kind, its id and presentation set; with first_update, its
// parameters set once with dt 0. Empty without a presentation and for the kinds that have no
// drawer here: of the pictures only the still image is drawn.
std::shared_ptr<PresentationDrawer>
make_presentation_drawer(const GameInterface& game,
                         const std::shared_ptr<logic::PresentationData>& presentation,
                         const logic::ShapeQuad& params, const std::vector<bool>& visible_parts,
                         lib::ImagesCache* images_cache, bool first_update);

} // namespace zorva::game::gui
