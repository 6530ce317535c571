/*
 * Supplies the services images use until an application installs its own, and the global pointer
 * that chooses between the two. The image set and the shared-image flag are guarded by one lock,
 * while the pointer is atomic and read without it.
 */
#include "framework/graphics/images/ImageServices.h"

#include <algorithm>
#include <atomic>

namespace Lumo {

namespace {

std::atomic<ImageServices*> g_services{nullptr};

} // namespace

DefaultImageServices::DefaultImageServices() {
    // Two channels add up to at most 510, so 512 entries cover every sum: 200 + 100 reads entry
    // 300, which holds 255.
    for (int i = 0; i < 512; ++i)
        m_saturation_table[i] = static_cast<std::uint8_t>(std::min(i, 255));
}

void DefaultImageServices::add_memory_image(MemoryImage* image) {
    CriticalSectionLock lock(m_lock);
    m_memory_images.insert(image);
}

void DefaultImageServices::remove_memory_image(MemoryImage* image) {
    CriticalSectionLock lock(m_lock);
    m_memory_images.erase(image);
    release_image_data(image);
}

void DefaultImageServices::set_shared_images_changed() {
    CriticalSectionLock lock(m_lock);
    m_shared_images_changed = true;
}

std::size_t DefaultImageServices::memory_image_count() const {
    CriticalSectionLock lock(m_lock);
    return m_memory_images.size();
}

bool DefaultImageServices::shared_images_changed() const {
    CriticalSectionLock lock(m_lock);
    return m_shared_images_changed;
}

void DefaultImageServices::clear_shared_images_changed() {
    CriticalSectionLock lock(m_lock);
    m_shared_images_changed = false;
}

DefaultImageServices& default_image_services() {
    // Never destroyed: images held by static objects deregister during process exit.
    static DefaultImageServices* services = new DefaultImageServices();
    return *services;
}

ImageServices& image_services() {
    // Loaded once, so the null test and the returned reference use the same pointer even if
    // another thread stores a new one in between.
    ImageServices* services = g_services.load();
    return services ? *services : default_image_services();
}

void set_image_services(ImageServices* services) {
    g_services.store(services);
}

} // namespace Lumo
