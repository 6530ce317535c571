#include "lumo/a3d/textures/TextureCache.h"

#include "lumo/a3d/outside_services.h"
#include "platform/win32/message_box.h"
#include "zorva/log/LogChannel.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace zorva::lumo::a3d {

namespace {

LogChannel g_animation_log("animationA3d", 4, 0);

struct Entry {
    TextureCache::Image texture;
    std::int32_t count = 0;
    bool ready = true; // false while its first asker loads the texture outside the lock
};

// Maps of animations held by other static objects may release after the table died at exit:
// the flag, trivially destructible, outlives it.
constinit std::atomic<bool> g_table_gone{false};

struct Table {
    std::mutex lock;
    std::condition_variable loaded; // an entry became ready, or its load found nothing
    std::map<std::string, Entry> entries;
    ~Table() { g_table_gone = true; }
};

Table g_table;

// The load of a key found nothing (or failed): its pending entry goes, and its waiters try
// themselves.
void abandon_load_(const std::string& path) {
    {
        std::lock_guard hold(g_table.lock);
        auto found = g_table.entries.find(path);
        if (found != g_table.entries.end() && !found->second.ready)
            g_table.entries.erase(found);
    }
    g_table.loaded.notify_all();
}

std::string cut_extension_(const std::string& name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string TextureCache::key(const std::string& name, const std::string& folder) {
    return folder + cut_extension_(name);
}

// The texture is loaded outside the lock, so that a slow decode on a loading thread stalls no
// acquire or release of another key; an asker of the same key meanwhile waits for that load's
// result. The box is shown after the lock is left too: a modal box under it would stop every
// other load and release until somebody answers.
TextureCache::Image TextureCache::acquire(const std::string& name, const std::string& folder,
                                          Skin* skin, std::int32_t error_mode, bool* counted) {
    if (counted)
        *counted = false;
    if (name.empty() || g_table_gone)
        return {};
    const std::string path = key(name, folder);
    {
        std::unique_lock hold(g_table.lock);
        for (;;) {
            auto found = g_table.entries.find(path);
            if (found == g_table.entries.end()) {
                g_table.entries.emplace(path, Entry{{}, 0, false});
                break;
            }
            if (found->second.ready) {
                ++found->second.count;
                if (counted)
                    *counted = true;
                return found->second.texture;
            }
            g_table.loaded.wait(hold);
        }
    }
    Image image;
    try {
        image = shared_skin_image(skin, path);
    } catch (...) {
        abandon_load_(path);
        throw;
    }
    if (image || (error_mode != k_log_missing && error_mode != k_box_missing)) {
        {
            std::lock_guard hold(g_table.lock);
            auto found = g_table.entries.find(path);
            // Gone only when a test emptied the table meanwhile.
            if (found == g_table.entries.end())
                found = g_table.entries.emplace(path, Entry{}).first;
            found->second.texture = image;
            found->second.ready = true;
            ++found->second.count;
        }
        g_table.loaded.notify_all();
        if (counted)
            *counted = true;
        return image;
    }
    // No entry is made: a waiting asker loads and reports for itself.
    abandon_load_(path);
    std::string text = "File :" + path + " not found!";
    if (error_mode == k_log_missing)
        g_animation_log.message(text) << std::endl;
    else
        win::MessageBoxA(nullptr, text.c_str(), "Error", win::MB_OK);
    return {};
}

void TextureCache::release(const std::string& name, const std::string& folder) {
    if (g_table_gone)
        return;
    std::lock_guard hold(g_table.lock);
    auto found = g_table.entries.find(key(name, folder));
    // An entry still loading holds nothing anybody could give back.
    if (found == g_table.entries.end() || !found->second.ready)
        return;
    if (--found->second.count <= 0)
        g_table.entries.erase(found);
}

std::int32_t TextureCache::count(const std::string& key) {
    std::lock_guard hold(g_table.lock);
    auto found = g_table.entries.find(key);
    return found == g_table.entries.end() ? 0 : found->second.count;
}

void TextureCache::clear_for_testing() {
    {
        std::lock_guard hold(g_table.lock);
        g_table.entries.clear();
    }
    g_table.loaded.notify_all();
}

void TextureCache::end_for_testing(bool ended) {
    g_table_gone = ended;
}

} // namespace zorva::lumo::a3d
