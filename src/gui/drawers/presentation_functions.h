// Free functions over presentations and their drawers, for callers that do not know the drawer
// classes: where a presentation's picture lies, and a picture of what a drawer draws.
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class MemoryImage;
}
namespace zorva::game::logic {
struct PresentationData;
}

namespace zorva::game::gui {

class PresentationDrawer;

// The objects images folder ("data/@objects_images_folder") + "/" + the presentation's file.
std::string presentation_image_path(const logic::PresentationData& presentation);
// A new cleared picture of the drawer's box at (0, 0), its size rounded, with the drawer drawn
// so that the box's corner lands at (0, 0). Empty when the box is empty.
std::shared_ptr<Lumo::MemoryImage> drawer_snapshot(PresentationDrawer& drawer);

} // namespace zorva::game::gui
