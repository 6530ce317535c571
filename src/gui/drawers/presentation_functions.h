// Free functions over presentations and their drawers, for callers that do not know the drawer
// classes: an object drawer's current drawer, its screen corner and a picture of it; the clock
// of a drawer's animation; the light of an object's light source; a presentation's picture path and
// image parameters for the level logic; and the lookups of dynamic objects and presentations in
// object-data documents, through one cached document shared by the main thread and the screen-data
// loader's.
#pragma once

#include "logic/objects/placement/ShapeQuad.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>

namespace Lumo {
class Image;
class MemoryImage;
} // namespace Lumo
namespace zorva {
class BasicStrDup;
}
namespace zorva::lumo {
class AnimationData;
}
namespace zorva::game::core {
class ObjsDataReader;
}
namespace zorva::game::lib {
class ImagesCache;
}
namespace zorva::game::logic {
class Obj;
class ObjsDataManager;
struct PresentationData;
} // namespace zorva::game::logic

namespace zorva::game::gui {

class GameDesktop;
class ObjDrawer;
class PresentationDrawer;

// The drawer's current presentation drawer, any kind; null without one.
PresentationDrawer* current_drawer(const ObjDrawer& drawer);
// Where the current drawer's box starts on screen: the drawer's position plus the box's corner
// at (0, 0); (0, 0) without a current drawer or before the drawer's first update.
math::Point2<float> current_drawer_position(const ObjDrawer& drawer);
// A snapshot of the current drawer; empty without one.
std::shared_ptr<Lumo::Image> current_drawer_image(const ObjDrawer& drawer);
// The same two for a compound presentation only: empty and (0, 0) when the current drawer is of
// another kind or the drawer shows nothing.
std::shared_ptr<Lumo::Image> compound_presentation_image(const ObjDrawer& drawer);
math::Point2<float> compound_drawer_position(const ObjDrawer& drawer);
// A new cleared picture of the drawer's box at (0, 0), its size rounded, with the drawer drawn
// so that the box's corner lands at (0, 0). Empty when the box is empty.
std::shared_ptr<Lumo::MemoryImage> drawer_snapshot(PresentationDrawer& drawer);

// The length and the current position, in seconds, of the drawer's animation for the kinds that
// keep an animation clock; 0 for every other kind.
float drawer_play_time(const PresentationDrawer& drawer);
float drawer_time(const PresentationDrawer& drawer);
// An image drawer whose animation is not playing, a 3D drawer whose animation ended (one that
// loops never ends); false for every other kind.
bool drawer_animation_finished(const PresentationDrawer& drawer);

// The light of the object's renderer for the level's lighting: its intensity, 0 without a
// renderer, and the light animation that plays, -1 for none or without a renderer.
float light_intensity_of(const GameDesktop& desktop, const logic::Obj* obj);
int light_state_index_of(const GameDesktop& desktop, const logic::Obj* obj);

// The objects images folder ("data/@objects_images_folder") + "/" + the presentation's file.
std::string presentation_image_path(const logic::PresentationData& presentation);
// The presentation's picture through the images cache, or the skin's shared pictures without one;
// a recoloured and mirrored copy when the drawing parameters change it; none when it does not
// load.
std::shared_ptr<Lumo::Image> load_presentation_picture(const logic::PresentationData& presentation,
                                                       const logic::ShapeQuad& params,
                                                       lib::ImagesCache* images_cache);
// The cel size and the junction point as fractions of it; false, out untouched, for kinds other
// than the image and the compound and for a picture that does not load.
bool presentation_image_params(const logic::PresentationData& presentation,
                               lib::ImagesCache& images_cache, logic::ObjDrawingImageParams& out);
logic::ObjDrawingImageParams image_params_from_frames(const lumo::AnimationData& frames,
                                                      const logic::PresentationData& presentation);
// The image parameters of the named presentation; the defaults when nothing is known of them.
logic::ObjDrawingImageParams drawing_image_params_of(const logic::ObjsDataManager& manager,
                                                     const BasicStrDup& name);

// Holds the document of the path in the cache, loading it unless it is held already; false, and
// nothing held, when it does not load.
bool use_objects_document(const std::string& path);
// The dynamic object at the node of the document, registered with the reader; its name, empty
// when the document does not load.
std::string read_obj_data_from_document(core::ObjsDataReader& reader, const std::string& path,
                                        const std::string& node);
// The presentation at the node, added to the object's presentations; its name, empty when the
// document does not load.
std::string read_presentation_from_document(core::ObjsDataReader& reader,
                                            const std::string& obj_name, const std::string& path,
                                            const std::string& node);

} // namespace zorva::game::gui

namespace zorva::math {

Point2<float> negate_point_f(const Point2<float>& point);
Point2<int> negate_point(const Point2<int>& point);

} // namespace zorva::math
