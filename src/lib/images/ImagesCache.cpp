#include "lib/images/ImagesCache.h"

#include "framework/display/DDImage.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

ImagesCache::~ImagesCache() {
    release_sounds();
}

// The reports of a missing image or animation come with the rest of the cache's diagnostics.
std::shared_ptr<Lumo::Image> ImagesCache::load_image(const std::string& path, bool dont_cache,
                                                     CheckType /*check_type*/) {
    CriticalSectionLock lock(m_lock);
    if (auto held = m_images.find(path); held != m_images.end())
        return held->second;
    std::shared_ptr<Lumo::Image> image = lumo::skin().shared_image(path, true);
    if (!dont_cache)
        m_images.emplace(path, image);
    return image;
}

std::shared_ptr<lumo::a3d::Animation>
ImagesCache::load_a3d(const std::string& path, bool dont_cache, CheckType /*check_type*/) {
    CriticalSectionLock lock(m_lock);
    if (auto held = m_a3ds.find(path); held != m_a3ds.end())
        return held->second;
    std::shared_ptr<lumo::a3d::Animation> animation = lumo::skin().shared_a3d_animation(path, true);
    if (!animation && path.find(".a3d") == std::string::npos &&
        path.find(".A3D") == std::string::npos)
        animation = lumo::skin().shared_a3d_animation(path + ".a3d", true);
    if (!dont_cache)
        m_a3ds.emplace(path, animation);
    return animation;
}

int ImagesCache::load_sound(const std::string& file_path, bool create_empty_wav,
                            CheckType check_type) {
    CriticalSectionLock lock(m_lock);
    if (auto held = m_sounds.find(file_path); held != m_sounds.end())
        return held->second;
    // Paths are kept as given: the registry below folds the separators itself.
    const int id = zorva::lumo::load_sound(file_path, create_empty_wav);
    const bool valid = id != zorva::lumo::incorrect_sound_id();
    if (valid || create_empty_wav)
        m_sounds.emplace(file_path, id);
    if (!valid && (check_type == check_existance || create_empty_wav))
        ZORVA_EXPECT_MSG(false,
                         "Could not load sound: file_path = \"" + file_path +
                             "\" create_empty_wav = " + (create_empty_wav ? "true" : "false"));
    return id;
}

void ImagesCache::release_sounds() {
    CriticalSectionLock lock(m_lock);
    for (const auto& [path, id] : m_sounds)
        if (id != zorva::lumo::incorrect_sound_id())
            zorva::lumo::release_sound(id);
    m_sounds.clear();
}

std::size_t ImagesCache::sounds_count() const {
    CriticalSectionLock lock(m_lock);
    return m_sounds.size();
}

} // namespace zorva::game::lib
