// Where object pictures lie and how they are loaded: the presentations' icons and part pictures
// that the task lists show, and the shadow pictures. Each goes through the language skin's image
// lookup under the objects images folder ("data/@objects_images_folder").
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class DDImage;
}

namespace zorva::game::core {

// "Representations/Icons/" + id, a three-letter extension dropped; empty when there is none.
std::shared_ptr<Lumo::DDImage> load_representation_icon(const std::string& id, bool no_cache);
// The same under "Representations/Parts/".
std::shared_ptr<Lumo::DDImage> load_representation_part(const std::string& id, bool no_cache);
std::shared_ptr<Lumo::DDImage> load_shadow_image(const std::string& name, bool no_cache);
// The objects images folder + "/" + name.
std::string objects_image_path(const std::string& name);

} // namespace zorva::game::core
