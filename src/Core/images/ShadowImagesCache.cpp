/*
 * Looks shadow pictures up by name under the cache's lock and loads a missing entry while still
 * holding it, so two threads asking for one name cannot both load it.
 */
#include "Core/images/ShadowImagesCache.h"

#include "Core/objdata/object_images.h"
#include "framework/display/directdraw/DDImage.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::core {

namespace {

// "Не получилось загрузить картинку тени для shadow_data_id = ", in cp1251 as every log text.
constexpr const char* k_shadow_not_loaded =
    "\xCD\xE5 \xEF\xEE\xEB\xF3\xF7\xE8\xEB\xEE\xF1\xFC \xE7\xE0\xE3\xF0\xF3\xE7\xE8\xF2\xFC "
    "\xEA\xE0\xF0\xF2\xE8\xED\xEA\xF3 \xF2\xE5\xED\xE8 \xE4\xEB\xFF shadow_data_id = ";

} // namespace

std::shared_ptr<Lumo::Image> ShadowImagesCache::shadow_image(const std::string& name) {
    CriticalSectionLock lock(m_lock);
    if (auto held = m_shadow_images.find(name); held != m_shadow_images.end())
        return held->second;
    std::shared_ptr<Lumo::Image> image = load_shadow_image(name, true);
    ZORVA_EXPECT_MSG(image, k_shadow_not_loaded + name);
    // Null is stored too, which is what keeps a failed name from being loaded and reported again.
    m_shadow_images.emplace(name, image);
    return image;
}

// Failed names are forgotten as well, so the next request tries them again.
void ShadowImagesCache::clear() {
    CriticalSectionLock lock(m_lock);
    lib::ImagesCache::clear();
    m_shadow_images.clear();
}

} // namespace zorva::game::core
