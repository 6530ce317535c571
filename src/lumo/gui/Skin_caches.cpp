/*
 * Finds images, a3d animations and frame data by path and keeps them in the skin's caches. Images
 * and a3d animations share one lookup, which tries the localised file and then the path as given.
 * Frame data comes from a prepared "_anim.dat" file beside the image when that can be read, and
 * otherwise from a regular layout. The caches belong to each Skin, but the locks are shared by the
 * whole process. A frame data lookup can load an image while it holds its own lock, so code under
 * the image lock must not ask for frame data.
 */
#include "lumo/gui/Skin.h"

#include "framework/app/LumoAppBase.h"
#include "framework/app/app_pointer.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/get_image.h"
#include "lumo/a3d/Animation.h"
#include "lumo/a3d/loader.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/app/CriticalSection.h"
#include "lumo/app/app_paths.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/resources/AnimationData.h"
#include "zorva/profile/ProfileScope.h"

#include "platform/fs/find_first_file.h"

namespace zorva::lumo {

namespace {

// One lock per kind of cache, shared by both skins: a loading thread and the main thread ask for
// the same files.
CriticalSection& image_lock_() {
    // Built on the first call, once even if two threads arrive together, so it works whatever
    // order the program's globals are initialised in.
    static CriticalSection k_lock;
    return k_lock;
}

CriticalSection& a3d_lock_() {
    static CriticalSection k_lock;
    return k_lock;
}

// Screen-data loading threads read frame data beside the main thread as well.
CriticalSection& animation_data_lock_() {
    static CriticalSection k_lock;
    return k_lock;
}

// The caller must already hold the lock of the cache. If the path has an entry, emplace keeps it,
// yet the data passed in is still what is returned.
std::shared_ptr<AnimationData>
stored_in_(std::map<std::string, std::shared_ptr<AnimationData>>& cache, const std::string& path,
           std::shared_ptr<AnimationData> data, bool no_cache) {
    if (!no_cache)
        cache.emplace(path, data);
    return data;
}

// The cached entry of the path, else the localised file, else the path itself; stored unless
// no_cache. The lock is held through the load, so two threads load one path once.
template <class T, class Load>
std::shared_ptr<T> cached_(std::map<std::string, std::shared_ptr<T>>& cache, CriticalSection& lock,
                           const std::string& path, bool no_cache, Load load) {
    CriticalSectionLock hold(lock);
    // The key is the path as requested, not the localised one, so a hit needs no path resolution.
    auto found = cache.find(path);
    if (found != cache.end()) {
        ProfileScope scope("exists in cache");
        return found->second;
    }
    std::shared_ptr<T> loaded;
    {
        // The inner block closes this profile scope before the second attempt opens its own, so
        // the two loads are timed apart.
        ProfileScope scope("load by resource_local_path");
        loaded = load(resource_local_path(path));
    }
    if (!loaded) {
        ProfileScope scope("load by orig path");
        loaded = load(path);
    }
    // A null result is stored too: a path that failed both ways then answers null from the cache
    // until the cache is cleared.
    if (!no_cache)
        cache.emplace(path, loaded);
    return loaded;
}

// A directory search for the name: files only the archive holds are not found.
bool on_disk_(const std::string& path) {
    win::WIN32_FIND_DATAA found{};
    win::HANDLE search = win::FindFirstFileA(path.c_str(), &found);
    if (search == win::INVALID_HANDLE_VALUE)
        return false;
    // A successful search owns a system handle, which has to be closed even though only its
    // existence mattered.
    win::FindClose(search);
    return true;
}

} // namespace

std::shared_ptr<Lumo::DDImage> Skin::get_image(const std::string& path, bool no_cache) {
    ProfileScope scope("Skin::get_image");
    return cached_(m_image_cache, image_lock_(), path, no_cache,
                   [](const std::string& file) -> std::shared_ptr<Lumo::DDImage> {
                       // Without an application object both attempts give null. With one, the
                       // shared_ptr takes over the image that it hands back.
                       if (!Lumo::g_app)
                           return nullptr;
                       return std::shared_ptr<Lumo::DDImage>(Lumo::g_app->get_image(file, true));
                   });
}

std::shared_ptr<a3d::Animation> Skin::get_a3d_animation(const std::string& path, bool no_cache) {
    ProfileScope scope("Skin::get_a3d_animation");
    return cached_(m_a3d_cache, a3d_lock_(), path, no_cache,
                   [](const std::string& file) { return a3d::load_animation(file, 2); });
}

// Only reads pixels, localised file first, and touches neither the cache, its lock nor g_app. The
// path that worked is returned with the pixels, because image_from_file passes it on when it makes
// the display image.
Skin::ImageFile Skin::read_image_file(const std::string& path) {
    for (const std::string& file : {resource_local_path(path), path})
        if (std::shared_ptr<ImageLib::Image> pixels = ImageLib::get_image(file, true))
            return {std::move(pixels), file};
    return {};
}

// Second half of read_image_file. The empty ImageFile of a failed read gives null here, so a
// caller can pass the result on unchecked.
std::shared_ptr<Lumo::DDImage> Skin::image_from_file(const ImageFile& file) {
    if (!file.pixels || !Lumo::g_app)
        return nullptr;
    return std::shared_ptr<Lumo::DDImage>(
        Lumo::g_app->image_from_file(*file.pixels, file.path, true));
}

// Drops only the cache's own references: an image that someone still holds lives on, and the next
// request loads a second copy. Taking the lock makes this wait for a load in progress, including
// one by the other skin.
void Skin::clear_image_cache() {
    CriticalSectionLock hold(image_lock_());
    m_image_cache.clear();
}

void Skin::clear_a3d_cache() {
    CriticalSectionLock hold(a3d_lock_());
    m_a3d_cache.clear();
}

std::shared_ptr<AnimationOptimizedData>
Skin::load_optimized_animation_data(const std::string& path) {
    // With no separator, find_last_of gives npos, and adding 1 wraps it to 0.
    const std::size_t name = path.find_last_of("\\/") + 1; // 0 without a folder
    // A dot counts as an extension only inside the file name. In "art/run.1/hero" the last dot is
    // at 7 but the name starts at 10, so the whole path is kept and "art/run.1/hero_anim.dat" is
    // read. "art/hero.png" loses its extension and gives "art/hero_anim.dat".
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < name)
        dot = path.size();
    auto data = std::make_shared<AnimationOptimizedData>();
    if (!data->read(path.substr(0, dot) + "_anim.dat"))
        return nullptr;
    return data;
}

std::shared_ptr<AnimationData> Skin::animation_data(Lumo::Image* image, bool no_cache) {
    // A null image still yields an object, of size 0 by 0 with a 1 by 1 grid, so callers need not
    // test the result.
    if (!image)
        return std::make_shared<AnimationRegularData>(math::Dimensions2<int>(0, 0),
                                                      math::Dimensions2<int>(1, 1));
    const std::string path = image->m_file_path;
    // An image made in memory has no file to share its frames with.
    if (path.empty())
        return std::make_shared<AnimationRegularData>(*image);
    // animation_data_by_path calls this method while it holds the same lock, so the lock must
    // allow a thread to enter twice.
    CriticalSectionLock hold(animation_data_lock_());
    auto found = m_animation_data_cache.find(path);
    if (found != m_animation_data_cache.end())
        return found->second;
    std::shared_ptr<AnimationData> data = load_optimized_animation_data(path);
    if (!data)
        data = std::make_shared<AnimationRegularData>(*image);
    return stored_in_(m_animation_data_cache, path, data, no_cache);
}

std::shared_ptr<AnimationData> Skin::animation_data_by_path(const std::string& path,
                                                            bool no_cache) {
    CriticalSectionLock hold(animation_data_lock_());
    auto found = m_animation_data_cache.find(path);
    if (found != m_animation_data_cache.end())
        return found->second;
    // Tried before the image, so that prepared frame data spares loading the picture at all.
    if (std::shared_ptr<AnimationOptimizedData> data = load_optimized_animation_data(path))
        return stored_in_(m_animation_data_cache, path, data, no_cache);
    // Fetched with no_cache, since the picture is needed only to work out its frames and goes away
    // on return. The entry is then stored by animation_data under the image's own m_file_path.
    std::shared_ptr<Lumo::DDImage> image = get_image(path, true);
    if (!image)
        return nullptr;
    return animation_data(image.get(), no_cache);
}

std::shared_ptr<AnimationData> Skin::animation_data_for_grid(const std::string& path,
                                                             const math::Dimensions2<int>& size,
                                                             const math::Dimensions2<int>& grid,
                                                             bool no_cache) {
    // A hit ignores size and grid: the data stored first for a path answers later calls, so
    // callers sharing a path must agree on both.
    CriticalSectionLock hold(animation_data_lock_());
    auto found = m_animation_data_cache.find(path);
    if (found != m_animation_data_cache.end())
        return found->second;
    std::shared_ptr<AnimationData> data;
    if (!path.empty())
        data = load_optimized_animation_data(path);
    if (!data)
        data = std::make_shared<AnimationRegularData>(size, grid);
    // An empty path is never stored here, or unrelated grids without a file would share one entry.
    return stored_in_(m_animation_data_cache, path, data, no_cache || path.empty());
}

// The render is never null; it merely has no animation when the "path" value is empty or its file
// fails to load. The animation does not go through m_a3d_cache. Plain concatenation works because
// set_skin_data_folder keeps a separator at the end.
std::shared_ptr<a3d::AnimationRender> Skin::animation_render_at(const std::string& path) {
    auto render = std::make_shared<a3d::AnimationRender>();
    const std::string file = text_value_(path, "path", std::string());
    if (!file.empty())
        if (std::shared_ptr<a3d::Animation> animation =
                a3d::load_animation(skin_data_folder() + file, 1))
            render->set_animation(std::move(animation));
    return render;
}

std::shared_ptr<Lumo::ImageFont> Skin::load_image_font(const std::string& path) {
    if (path.empty())
        return nullptr;
    // The file is looked for before a font is built, so a font that is neither localised nor at
    // the plain path on disk gives null.
    const std::string localised = resource_local_path(path);
    if (on_disk_(localised))
        return std::make_shared<Lumo::ImageFont>(Lumo::g_app, localised);
    if (on_disk_(path))
        return std::make_shared<Lumo::ImageFont>(Lumo::g_app, path);
    return nullptr;
}

} // namespace zorva::lumo
