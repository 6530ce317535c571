// The application's resource manager: the framework's, with localised resource files and a
// counted group load that the loading screen drives a resource per step from its thread while
// the main thread draws the progress. The application creates the one manager and hands it to
// the skins.
#pragma once

#include "framework/services/resources/ResourceManager.h"

#include <atomic>
#include <memory>
#include <string>

namespace Lumo {
class DDImage;
class LumoAppBase;
} // namespace Lumo

namespace zorva::lumo {

// The skin-wide load on demand: resources load when first asked for, never by groups. Set by the
// application before the skins are built; read by the skins and by load_next.
void set_skin_load_on_demand(bool on_demand);
bool skin_load_on_demand();

class ResourceManager : public Lumo::ResourceManager {
public:
    explicit ResourceManager(Lumo::LumoAppBase* app);
    ~ResourceManager() override;

    // Clears the error, starts the framework's step-by-step load of the group and counts its
    // images, sounds and fonts; nothing is loaded yet.
    void start_loading(const std::string& group);
    // One step of the loading screen: true while resources are left (with load on demand at
    // once, all counted as loaded); false once the group is done, when it is marked loaded and
    // loaded_count reaches total_count. A resource that fails raises std::runtime_error "Can't
    // load resources" followed by the error text. The framework's whole-group load keeps its own
    // step and does not come here.
    bool load_next() override;
    // Written by the loading thread, read by the main thread.
    int loaded_count() const { return m_loaded.load(); }
    int total_count() const { return m_total.load(); }

    // A new image of the localised file, else of the path itself; null when neither loads.
    std::unique_ptr<Lumo::DDImage> load_local_image(const std::string& path);

    // The loaders take the localised file of a resource when one exists, and keep its path.
    bool do_load_image(ImageRes* res) override;
    bool do_load_font(FontRes* res) override;
    bool do_load_sound(SoundRes* res) override;

private:
    // Replaces the path by its localised counterpart when a file exists for that, on disk (a
    // path without extension with any extension) or in the archive.
    static void localise_path_(std::string& path);

    std::atomic<int> m_total{0};  // resources of the group being loaded, counted at its start
    std::atomic<int> m_loaded{0}; // resources loaded by steps since then
};

} // namespace zorva::lumo
