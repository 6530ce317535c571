// What images need of the application and its display: the set of live memory images under the
// display lock, the additive saturation table, the screen's pixel format, the renderer's texture
// data, the shared-image flag and the image-link texture uses. Images reach them through
// image_services(); the application object installs itself with set_image_services, and until it
// does a process-wide DefaultImageServices stands in.
#pragma once

#include "framework/services/values/CriticalSection.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace Lumo {

class Image;
class MemoryImage;
class NativeDisplay;

class ImageServices {
public:
    virtual ~ImageServices() = default;

    // Every memory image adds itself at construction and removes itself at destruction; removing
    // also has the display forget the image's renderer data.
    virtual void add_memory_image(MemoryImage* image) = 0;
    virtual void remove_memory_image(MemoryImage* image) = 0;
    // 512 entries, entry i = min(i, 255): clamps sums of two colour channels in additive drawing.
    virtual const std::uint8_t* saturation_table() const = 0;
    // The screen's pixel format; null while no display is set up.
    virtual NativeDisplay* native_display() = 0;
    // True while the display draws through the accelerated renderer.
    virtual bool is_3d_accelerated() const = 0;
    // The display drops the texture data it keeps for the image.
    virtual void release_image_data(MemoryImage* image) = 0;
    // Fills the image's bits from its renderer texture; false when it cannot.
    virtual bool copy_texture_to_bits(MemoryImage* image) = 0;
    // A shared-image handle released the last reference of its entry.
    virtual void set_shared_images_changed() = 0;
    // Uses of a texture shared by image-link region images.
    virtual void add_shared_texture_use(Image* texture) = 0;
    virtual void release_shared_texture(Image* texture) = 0;
};

// The stand-in before the application exists: its own image set and lock, no display, no
// renderer, no image-link registry.
class DefaultImageServices : public ImageServices {
public:
    DefaultImageServices();

    void add_memory_image(MemoryImage* image) override;
    void remove_memory_image(MemoryImage* image) override;
    const std::uint8_t* saturation_table() const override { return m_saturation_table; }
    NativeDisplay* native_display() override { return nullptr; }
    bool is_3d_accelerated() const override { return false; }
    void release_image_data(MemoryImage*) override {}
    bool copy_texture_to_bits(MemoryImage*) override { return false; }
    void set_shared_images_changed() override;
    void add_shared_texture_use(Image*) override {}
    void release_shared_texture(Image*) override {}

    std::size_t memory_image_count() const;
    bool shared_images_changed() const;
    void clear_shared_images_changed();

private:
    std::uint8_t m_saturation_table[512];
    mutable CriticalSection m_lock; // stands in for the display lock
    std::set<MemoryImage*> m_memory_images;
    bool m_shared_images_changed = false; // guarded by m_lock
};

// The services of the running application, or the process-wide default.
ImageServices& image_services();
DefaultImageServices& default_image_services();
// Null returns to the default.
void set_image_services(ImageServices* services);

} // namespace Lumo
