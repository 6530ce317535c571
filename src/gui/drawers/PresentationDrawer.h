// Draws one presentation of an object: the common base of the drawers of every presentation
// kind, made by make_presentation_drawer for the kind the presentation names. A drawer keeps
// its presentation, the drawing parameters it draws with and the ones before the last change,
// and answers the object drawer's hit and geometry questions; the object drawers, the task
// pictures and the pictures made outside a level (drawer_snapshot) draw through it. Main thread
// only: what may be prepared on the loader thread comes as a PrecomputeData.
#pragma once

#include "gui/level/drawing/GameInterface.h"
#include "logic/objects/placement/ShapeQuad.h"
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

namespace presentation_drawer {
class PrecomputeData;
}

class PresentationDrawer {
public:
    virtual ~PresentationDrawer();

    // Takes over the work done ahead: the base takes its drawing parameters.
    virtual void set_precomputed(const presentation_drawer::PrecomputeData& data);
    // The drawer becomes the object's current one, or stops being it.
    virtual void start();
    virtual void stop();
    // Draws the presentation with its junction point at the position.
    virtual void draw(Lumo::Graphics& graphics, const math::Point2<float>& position);
    // The highlight outline; only the image kinds draw one.
    virtual void draw_contour(Lumo::Graphics& graphics, const math::Point2<float>& position);
    // The screen box of what draw puts at the position (corner form).
    virtual math::Box2<float> box(const math::Point2<float>& position) const = 0;
    // The visibility, 0 to 255, at a point relative to the drawing position.
    virtual unsigned pixel_alpha(const math::Point2<float>& point) const = 0;
    // Where a point of the presentation's own image lies, as an offset from the drawing
    // position.
    virtual math::Point2<float> presentation_point(const math::Point2<float>& point) const = 0;
    // Every frame and after every change of the parameters; images_cache may be null.
    virtual void update(const GameInterface& game, float dt, lib::ImagesCache* images_cache);

    // The parameters before become the previous ones, the new ones and parts are taken, then
    // update runs: a drawer compares params with previous_params there to know whether what it
    // built for the parameters must be built again.
    void set_drawing_params(const GameInterface& game, float dt, const logic::ShapeQuad& params,
                            const std::vector<bool>& visible_parts, lib::ImagesCache* images_cache);
    const logic::ShapeQuad& drawing_params() const { return params; }
    // Hands the darkening to the level's lighting; nothing without a lighting function.
    void pass_darkening(const std::shared_ptr<lighting::Darkening>& darkening) const;

    BasicStrDup id;                                        // the presentation id
    std::shared_ptr<logic::PresentationData> presentation; // what is drawn
    GameInterface::DarkeningAdder lighting; // the game interface's darkening adder; may be empty
    logic::ShapeQuad previous_params;       // before the last change
    logic::ShapeQuad params;                // the current drawing parameters
    std::vector<bool> visible_parts;        // per part of a compound presentation: shown
};

// The drawer kinds, by the presentation's out type and out mask type.
enum class DrawerKind {
    none, // not drawn: a "mask" presentation, an unknown mask type of "usual"
    image,
    image_by_mask,
    cyclic,
    rain,
    a3d,
    compound,
};
DrawerKind drawer_kind(const logic::PresentationData& presentation);

// The drawer of the presentation's kind, its id, presentation and lighting set; with
// first_update, its parameters set once with dt 0. Empty without a presentation, for "mask" and
// unknown kinds.
std::shared_ptr<PresentationDrawer>
make_presentation_drawer(const GameInterface& game,
                         const std::shared_ptr<logic::PresentationData>& presentation,
                         const logic::ShapeQuad& params, const std::vector<bool>& visible_parts,
                         lib::ImagesCache* images_cache, bool first_update);

} // namespace zorva::game::gui
