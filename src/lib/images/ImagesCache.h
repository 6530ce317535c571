// What one owner (a level's desktop, a mini-game, a screen) has loaded by file path, so that
// each file is loaded once and given back together when the owner goes. The cache reads no
// file itself: images and animations come from the language skin with the skin's own cache
// bypassed, sounds from the application's sound registry, one registry reference per valid id
// held here. The level's loader thread and the main thread may ask one cache at once: every
// table is behind the cache's one lock.
#pragma once

#include "lumo/app/CriticalSection.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Image;
}
namespace zorva::lumo::a3d {
class Animation;
class AnimationRender;
} // namespace zorva::lumo::a3d

namespace zorva::game::lib {

class ImagesCache {
public:
    enum CheckType { check_none = 0, check_existance = 1 };

    ImagesCache() = default;
    ImagesCache(const ImagesCache&) = delete;
    ImagesCache& operator=(const ImagesCache&) = delete;
    // Clears.
    ~ImagesCache();

    // The image held for the path, or the language skin's load of it. A failed load is kept
    // too, unless dont_cache; check_existance reports a failed load with the current folder and
    // whether a ".png" of the path exists.
    std::shared_ptr<Lumo::Image> load_image(const std::string& path, bool dont_cache = false,
                                            CheckType check_type = check_none);
    // The same for an a3d animation; a path holding neither ".a3d" nor ".A3D" is tried with
    // ".a3d" appended, and kept under the path as given.
    std::shared_ptr<lumo::a3d::Animation> load_a3d(const std::string& path, bool dont_cache = false,
                                                   CheckType check_type = check_none);

    // The id held for the path, or a new load; a plain failure is not kept, so the next call
    // asks the registry again. A failure is reported with check_existance or when the empty
    // WAV was asked.
    int load_sound(const std::string& file_path, bool create_empty_wav, CheckType check_type);
    // The valid ids of the numbered sound set of the path, in the set's order; every member
    // loaded with reporting.
    std::vector<int> sound_sources(const std::string& path, bool create_empty_wav,
                                   CheckType check_type);

    // Also true for a kept failure.
    bool contains_image(const std::string& path) const;
    void erase_image(const std::string& path);
    // Kept under the image's own file path, replacing what that path held.
    void add_image(const std::shared_ptr<Lumo::Image>& image);
    // Takes over the other cache's entries; a path held here keeps this cache's entry. Every
    // sound taken over gets a registry reference of this cache's own, so the other cache may be
    // cleared at once.
    void merge(const ImagesCache& other);

    // Gives back one registry reference per valid id and forgets every sound.
    void release_sounds();
    // Forgets the images and animations, then the sounds.
    void clear();

    // The number of paths held; for the tests and the diagnostics.
    std::size_t sounds_count() const;

protected:
    mutable CriticalSection m_lock; // over every table, a derived cache's too

private:
    // Keyed by the path as given; an empty entry is a failed load, answered as it is.
    std::map<std::string, std::shared_ptr<lumo::a3d::Animation>> m_a3ds;
    std::map<std::string, std::shared_ptr<Lumo::Image>> m_images;
    std::map<std::string, int> m_sounds; // path as given to sound id; -1 for a kept failure
};

// A new render of the cache's animation at the path; none when it does not load.
std::shared_ptr<lumo::a3d::AnimationRender> load_a3d_render(ImagesCache& cache,
                                                            const std::string& path);

namespace testing {

// Told of every operation asked of any cache ("load_image", "load_a3d", "load_sound",
// "sound_sources", "contains_image", "erase_image", "add_image", "merge", "merge_source" for the
// cache merged from, "release_sounds", "clear", "sounds_count"), on the thread that asks it, so
// that a test can see which thread touches which cache. Null for none; set and cleared while no
// other thread is working.
using ImagesCacheObserver = void (*)(const ImagesCache& cache, const char* operation);
void set_images_cache_observer(ImagesCacheObserver observer);

} // namespace testing

} // namespace zorva::game::lib
