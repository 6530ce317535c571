/*
 * Builds picture paths below the objects images folder and asks the language skin for the shared
 * image there. Icons and parts go through one helper that first drops a short extension, while a
 * shadow name reaches the skin as given.
 */
#include "Core/objdata/object_images.h"

#include "Core/objdata/ObjsDataReaderImpl.h"
#include "framework/display/directdraw/DDImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::core {

namespace {

std::shared_ptr<Lumo::DDImage> load_representation_(const std::string& folder,
                                                    const std::string& id, bool no_cache) {
    std::string name = folder + id;
    // Only a dot exactly four characters from the end counts: "lamp.png" is looked up as "lamp",
    // "lamp.jpeg" stays whole.
    if (name.size() > 3 && name[name.size() - 4] == '.')
        name.resize(name.size() - 4);
    return lumo::skin().shared_image(objects_image_path(name), no_cache);
}

} // namespace

std::shared_ptr<Lumo::DDImage> load_representation_icon(const std::string& id, bool no_cache) {
    return load_representation_("Representations/Icons/", id, no_cache);
}

std::shared_ptr<Lumo::DDImage> load_representation_part(const std::string& id, bool no_cache) {
    return load_representation_("Representations/Parts/", id, no_cache);
}

std::shared_ptr<Lumo::DDImage> load_shadow_image(const std::string& name, bool no_cache) {
    return lumo::skin().shared_image(objects_images_folder() + "/shadows/" + name, no_cache);
}

std::string objects_image_path(const std::string& name) {
    return objects_images_folder() + "/" + name;
}

} // namespace zorva::game::core
