/*
 * Answers loads from maps keyed by path and asks the skin or the sound registry only for a path
 * not held yet. Each operation first tells the test observer, then does its map work under the
 * lock. Images and animations are shared pointers and free themselves, but sounds are plain ids
 * whose registry references must be given back by release_sounds, which clear and the destructor
 * reach. Merging and clearing call other locking methods while they hold the lock, so the lock has
 * to let its own thread in again.
 */
#include "lib/images/ImagesCache.h"

#include "framework/display/directdraw/DDImage.h"
#include "lib/paths/paths.h"
#include "lib/sound/random_sounds.h"
#include "lumo/a3d/render/AnimationRender.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "lumo/sound/sound_functions.h"
#include "zorva/io/paths/paths.h"
#include "zorva/log/LogChannel.h"
#include "zorva/profile/ProfileScope.h"

#include <atomic>

namespace zorva::game::lib {

namespace {

// Atomic because operations on any thread read it; the release store and acquire load also make
// what the setting thread wrote before visible to the observer.
std::atomic<testing::ImagesCacheObserver> g_images_cache_observer{nullptr};

// The pointer is loaded once into a local, so clearing it between the test and the call cannot
// lead to a null call. Callers come here before taking their own lock, though a nested operation,
// such as release_sounds inside clear, is told with the outer lock held.
void tell_observer(const ImagesCache& cache, const char* operation) {
    if (testing::ImagesCacheObserver observer =
            g_images_cache_observer.load(std::memory_order_acquire))
        observer(cache, operation);
}

} // namespace

// Each call makes its own render over the animation the cache shares. The load uses the defaults,
// so a failure is kept in the cache and not reported, and the caller must handle null.
std::shared_ptr<lumo::a3d::AnimationRender> load_a3d_render(ImagesCache& cache,
                                                            const std::string& path) {
    std::shared_ptr<lumo::a3d::Animation> animation = cache.load_a3d(path);
    if (!animation)
        return nullptr;
    auto render = std::make_shared<lumo::a3d::AnimationRender>();
    render->set_animation(std::move(animation));
    return render;
}

namespace testing {

void set_images_cache_observer(ImagesCacheObserver observer) {
    g_images_cache_observer.store(observer, std::memory_order_release);
}

} // namespace testing

// The maps would drop images and animations by themselves; the call is needed for the sounds,
// whose ids release nothing when they are destroyed.
ImagesCache::~ImagesCache() {
    clear();
}

std::shared_ptr<Lumo::Image> ImagesCache::load_image(const std::string& path, bool dont_cache,
                                                     CheckType check_type) {
    tell_observer(*this, "load_image");
    CriticalSectionLock lock(m_lock);
    // A held entry wins over both other arguments: dont_cache does not force a new load, and a
    // kept failure returns null without being reported again, even with check_existance.
    if (auto held = m_images.find(path); held != m_images.end())
        return held->second;
    // The lock stays held during the load, so two threads asking for the same new path load it
    // once, the second waiting and then finding the entry.
    std::shared_ptr<Lumo::Image> image = lumo::skin().shared_image(path, true);
    if (!dont_cache)
        m_images.emplace(path, image);
    if (check_type == check_existance && !image) {
        // A missing picture is most often a wrong current folder or a wrong extension.
        PathBuffer current;
        get_current_folder(current);
        log_info.message("current_directory = \"") << current.str() << "\")" << std::endl;
        const std::string png = path + ".png";
        log_info.message("p_FileExists(")
            << png << ") = " << (p_FileExists(png.c_str()) ? 1 : 0) << std::endl;
        ZORVA_EXPECT_MSG(false, "Could not load image: " + path);
    }
    return image;
}

std::shared_ptr<lumo::a3d::Animation> ImagesCache::load_a3d(const std::string& path,
                                                            bool dont_cache, CheckType check_type) {
    tell_observer(*this, "load_a3d");
    CriticalSectionLock lock(m_lock);
    if (auto held = m_a3ds.find(path); held != m_a3ds.end())
        return held->second;
    std::shared_ptr<lumo::a3d::Animation> animation = lumo::skin().shared_a3d_animation(path, true);
    // With "door" the skin is asked for "door" and then "door.a3d". The extension is searched for
    // anywhere in the path and only in these two spellings, so "door.A3d" would also get a second
    // try.
    if (!animation && path.find(".a3d") == std::string::npos &&
        path.find(".A3D") == std::string::npos)
        animation = lumo::skin().shared_a3d_animation(path + ".a3d", true);
    if (check_type == check_existance && !animation)
        ZORVA_EXPECT_MSG(false, "Could not load a3d: " + path);
    if (!dont_cache)
        m_a3ds.emplace(path, animation);
    return animation;
}

int ImagesCache::load_sound(const std::string& file_path, bool create_empty_wav,
                            CheckType check_type) {
    tell_observer(*this, "load_sound");
    CriticalSectionLock lock(m_lock);
    // Returning here without asking the registry keeps the count right: one load for each kept
    // valid id, matched by one release in release_sounds.
    if (auto held = m_sounds.find(file_path); held != m_sounds.end())
        return held->second;
    // Paths are kept as given: the registry below folds the separators itself.
    const int id = zorva::lumo::load_sound(file_path, create_empty_wav);
    const bool valid = id != zorva::lumo::incorrect_sound_id();
    // A failure with create_empty_wav is kept, so later calls get the incorrect id straight from
    // the map, with no new load or report. Code that walks m_sounds must therefore expect
    // incorrect ids.
    if (valid || create_empty_wav)
        m_sounds.emplace(file_path, id);
    if (!valid && (check_type == check_existance || create_empty_wav))
        ZORVA_EXPECT_MSG(false,
                         "Could not load sound: file_path = \"" + file_path +
                             "\" create_empty_wav = " + (create_empty_wav ? "true" : "false"));
    return id;
}

// Takes no lock of its own: each file is locked separately inside load_sound, so another thread
// may use the cache between two files.
std::vector<int> ImagesCache::sound_sources(const std::string& path, bool create_empty_wav,
                                            CheckType check_type) {
    tell_observer(*this, "sound_sources");
    ProfileScope scope("ImagesCache::sound_sources()");
    const std::vector<std::string> files = play_sound_rand_files_existent(path);
    ZORVA_EXPECT(!files.empty() || !create_empty_wav);
    ZORVA_EXPECT(!files.empty() || check_type != check_existance);
    std::vector<int> sound_sources_ids;
    for (const std::string& file : files) {
        // Asked with check_existance whatever the caller passed, because a file listed as existent
        // is expected to load.
        const int id = load_sound(file, create_empty_wav, check_existance);
        if (id != zorva::lumo::incorrect_sound_id())
            sound_sources_ids.push_back(id);
    }
    // An empty file list passes here because the check before the loop has already covered it;
    // this one is for files that were found but gave no valid id.
    ZORVA_EXPECT(!sound_sources_ids.empty() || files.empty() || check_type != check_existance);
    return sound_sources_ids;
}

bool ImagesCache::contains_image(const std::string& path) const {
    tell_observer(*this, "contains_image");
    CriticalSectionLock lock(m_lock);
    return m_images.count(path) != 0;
}

void ImagesCache::erase_image(const std::string& path) {
    tell_observer(*this, "erase_image");
    CriticalSectionLock lock(m_lock);
    // Only this cache's share is dropped, so an image still used elsewhere lives on. Erasing a
    // path that is not held gives 0 and fails the expectation.
    const std::size_t n = m_images.erase(path);
    ZORVA_EXPECT(n == 1);
}

void ImagesCache::add_image(const std::shared_ptr<Lumo::Image>& image) {
    tell_observer(*this, "add_image");
    ZORVA_EXPECT(image);
    if (!image)
        return;
    CriticalSectionLock lock(m_lock);
    // Assigns over an existing entry, where emplace would leave it; a path kept as a failed load
    // thus gets its image.
    m_images.insert_or_assign(image->m_file_path, image);
}

void ImagesCache::merge(const ImagesCache& other) {
    tell_observer(*this, "merge");
    tell_observer(other, "merge_source");
    if (&other == this)
        return;
    // The other's tables are copied under its lock alone and taken in under this one's, so
    // two merges in opposite directions never wait for each other.
    std::map<std::string, std::shared_ptr<Lumo::Image>> images;
    std::map<std::string, std::shared_ptr<lumo::a3d::Animation>> a3ds;
    std::map<std::string, int> sounds;
    {
        CriticalSectionLock lock(other.m_lock);
        images = other.m_images;
        a3ds = other.m_a3ds;
        sounds = other.m_sounds;
    }
    CriticalSectionLock lock(m_lock);
    // Moves over only the entries whose path is absent here; the rest stay in the local copy and
    // go with it. An empty entry counts as present, so a failure kept here is not replaced.
    m_images.merge(images);
    m_a3ds.merge(a3ds);
    for (const auto& [file_path, sound_source_id] : sounds) {
        auto held = m_sounds.find(file_path);
        ZORVA_EXPECT_MSG(held == m_sounds.end() || held->second == sound_source_id,
                         "m_sounds.find(file_path) == m_sounds.end() || "
                         "m_sounds[file_path] == sound_source_id");
        // Goes through load_sound instead of a map merge so that the registry counts a reference
        // for this cache; a path already held returns at once. A failure kept by the other cache
        // is tried again, and if it still fails it is reported and not kept here.
        load_sound(file_path, false, check_existance);
    }
}

void ImagesCache::release_sounds() {
    tell_observer(*this, "release_sounds");
    CriticalSectionLock lock(m_lock);
    for (const auto& [path, id] : m_sounds)
        if (id != zorva::lumo::incorrect_sound_id())
            zorva::lumo::release_sound(id);
    m_sounds.clear();
}

void ImagesCache::clear() {
    tell_observer(*this, "clear");
    CriticalSectionLock lock(m_lock);
    m_images.clear();
    m_a3ds.clear();
    release_sounds();
}

// Kept failures are counted along with the valid ids.
std::size_t ImagesCache::sounds_count() const {
    tell_observer(*this, "sounds_count");
    CriticalSectionLock lock(m_lock);
    return m_sounds.size();
}

} // namespace zorva::game::lib
