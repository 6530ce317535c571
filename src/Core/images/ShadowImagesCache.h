// An images cache that also holds the shadow pictures of level objects by shadow name: the
// game desktop, the heads-up display and the screens that show objects build this form.
#pragma once

#include "lib/images/ImagesCache.h"

#include <map>
#include <memory>
#include <string>

namespace zorva::game::core {

class ShadowImagesCache : public lib::ImagesCache {
public:
    ShadowImagesCache() = default;

    // The picture under the objects images folder's "shadows/", loaded once; a missing one is
    // reported once and kept empty.
    std::shared_ptr<Lumo::Image> shadow_image(const std::string& name);
    // The base's tables, then the shadows.
    void clear();

private:
    std::map<std::string, std::shared_ptr<Lumo::Image>> m_shadow_images; // an empty entry failed
};

} // namespace zorva::game::core
