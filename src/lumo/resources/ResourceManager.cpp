/*
 * Extends the framework's resource manager with a group load that counts its progress and with
 * localised files that take the place of the plain ones. start_loading comes first, as it sets the
 * total that load_next works towards one resource at a time. The counts are atomic because another
 * thread may read them during the load. The load-on-demand flag is shared by the whole program and
 * turns the steps into a mere update of the count.
 */
#include "lumo/resources/ResourceManager.h"

#include "framework/app/LumoAppBase.h"
#include "framework/display/directdraw/DDImage.h"
#include "framework/services/archive/pak.h"
#include "lumo/app/app_paths.h"
#include "zorva/errors/raise.h"
#include "zorva/io/files/DirectoryScan.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::lumo {

namespace {

std::atomic<bool> g_skin_load_on_demand{false};

// A localised file exists on disk or in the archive.
bool local_file_exists(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = path.find_last_of("/\\");
    // A dot counts only after the last separator: "data.v2/font" has no extension and is searched
    // for as "data.v2/font.*".
    const bool has_extension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    DirectoryScan scan(has_extension ? path : path + ".*", DirectoryScan::k_other);
    if (scan.begin() != scan.end())
        return true;
    // Unlike the scan, this tries the exact path, so a name without extension is not matched with
    // other endings here.
    if (PakFileHandle* file = pak_fopen(path.c_str(), "r")) {
        pak_fclose(file);
        return true;
    }
    return false;
}

} // namespace

void set_skin_load_on_demand(bool on_demand) {
    g_skin_load_on_demand.store(on_demand);
}

bool skin_load_on_demand() {
    return g_skin_load_on_demand.load();
}

ResourceManager::ResourceManager(Lumo::LumoAppBase* app) : Lumo::ResourceManager(app) {}

ResourceManager::~ResourceManager() = default;

void ResourceManager::start_loading(const std::string& group) {
    m_error_text.clear();
    m_had_error = false;
    start_load_resources(group);
    m_loaded = 0;
    m_total = get_num_resources(group);
}

bool ResourceManager::load_next() {
    ProfileScope scope("ResourceManager::load_next()");
    // The answer stays true however often this is called, so a caller must stop when the counts
    // meet, not wait for false.
    if (skin_load_on_demand()) {
        m_loaded = m_total.load();
        return true;
    }
    if (Lumo::ResourceManager::load_next()) {
        ++m_loaded;
        return true;
    }
    // The framework's step answers false both at the end and on failure; the error flag tells them
    // apart, and raising here keeps a failed group from being marked loaded.
    if (had_error())
        raise_runtime_error(
            SourcePosition{__FILE__, __LINE__, "zorva::lumo::ResourceManager::load_next"},
            "Can't load resources" + get_error_text());
    set_group_loaded(m_current_group);
    // Resources loaded before the group started are skipped without a count; the loading
    // screen waits for the two counts to meet.
    m_loaded = m_total.load();
    return false;
}

std::unique_ptr<Lumo::DDImage> ResourceManager::load_local_image(const std::string& path) {
    if (!m_app)
        return nullptr;
    std::unique_ptr<Lumo::DDImage> image(m_app->get_image(resource_local_path(path), true));
    if (!image)
        image.reset(m_app->get_image(path, true));
    return image;
}

bool ResourceManager::do_load_image(ImageRes* res) {
    localise_path_(res->m_path);
    return Lumo::ResourceManager::do_load_image(res);
}

bool ResourceManager::do_load_font(FontRes* res) {
    localise_path_(res->m_path);
    return Lumo::ResourceManager::do_load_font(res);
}

bool ResourceManager::do_load_sound(SoundRes* res) {
    localise_path_(res->m_path);
    return Lumo::ResourceManager::do_load_sound(res);
}

void ResourceManager::localise_path_(std::string& path) {
    std::string local = resource_local_path(path);
    // The path changes only once the localised file is known to exist; otherwise the loader goes
    // on with the original.
    if (local != path && local_file_exists(local))
        path = std::move(local);
}

} // namespace zorva::lumo
