#include "lumo/a3d/textures/TextureCache.h"

#include "lumo/a3d/outside_services.h"
#include "lumo/app/CriticalSection.h"
#include "platform/win32/message_box.h"
#include "zorva/log/LogChannel.h"

#include <atomic>
#include <map>

namespace zorva::lumo::a3d {

namespace {

LogChannel g_animation_log("animationA3d", 4, 0);

struct Entry {
    TextureCache::Image texture;
    std::int32_t count = 0;
};

// Maps of animations held by other static objects may release after the table died at exit:
// the flag, trivially destructible, outlives it.
constinit std::atomic<bool> g_table_gone{false};

struct Table {
    CriticalSection lock;
    std::map<std::string, Entry> entries;
    ~Table() { g_table_gone = true; }
};

Table g_table;

std::string cut_extension_(const std::string& name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::string TextureCache::key(const std::string& name, const std::string& folder) {
    return folder + cut_extension_(name);
}

// The box is shown after the lock is left: a modal box under it would stop every other load and
// release until somebody answers.
TextureCache::Image TextureCache::acquire(const std::string& name, const std::string& folder,
                                          Skin* skin, std::int32_t error_mode, bool* counted) {
    if (counted)
        *counted = false;
    if (name.empty() || g_table_gone)
        return {};
    std::string path = key(name, folder);
    std::string box_text;
    {
        CriticalSectionLock hold(g_table.lock);
        auto found = g_table.entries.find(path);
        if (found != g_table.entries.end()) {
            ++found->second.count;
            if (counted)
                *counted = true;
            return found->second.texture;
        }
        Image image = shared_skin_image(skin, path);
        if (image || (error_mode != k_log_missing && error_mode != k_box_missing)) {
            g_table.entries[path] = Entry{image, 1};
            if (counted)
                *counted = true;
            return image;
        }
        std::string text = "File :" + path + " not found!";
        if (error_mode == k_log_missing) {
            g_animation_log.message(text) << std::endl;
            return {};
        }
        box_text = std::move(text);
    }
    win::MessageBoxA(nullptr, box_text.c_str(), "Error", win::MB_OK);
    return {};
}

void TextureCache::release(const std::string& name, const std::string& folder) {
    if (g_table_gone)
        return;
    CriticalSectionLock hold(g_table.lock);
    auto found = g_table.entries.find(key(name, folder));
    if (found == g_table.entries.end())
        return;
    if (--found->second.count <= 0)
        g_table.entries.erase(found);
}

std::int32_t TextureCache::count(const std::string& key) {
    CriticalSectionLock hold(g_table.lock);
    auto found = g_table.entries.find(key);
    return found == g_table.entries.end() ? 0 : found->second.count;
}

void TextureCache::clear_for_testing() {
    CriticalSectionLock hold(g_table.lock);
    g_table.entries.clear();
}

void TextureCache::end_for_testing(bool ended) {
    g_table_gone = ended;
}

} // namespace zorva::lumo::a3d
