// Image services for tests: a fresh image set, an optional display format, a switchable renderer
// and counted image-link texture uses; installed for the lifetime of the object.
#pragma once

#include "framework/graphics/images/ImageServices.h"
#include "framework/graphics/images/NativeDisplay.h"

#include <map>

namespace Lumo::testing {

class TestServices : public DefaultImageServices {
public:
    TestServices() { set_image_services(this); }
    ~TestServices() override { set_image_services(nullptr); }

    NativeDisplay* native_display() override { return m_has_display ? &m_display : nullptr; }
    bool is_3d_accelerated() const override { return m_accelerated; }
    void add_shared_texture_use(Image* texture) override { ++m_texture_uses[texture]; }
    void release_shared_texture(Image* texture) override { --m_texture_uses[texture]; }

    void use_display(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                     std::uint32_t bpp) {
        m_display.set_pixel_format(bpp, red, green, blue);
        m_has_display = true;
    }

    NativeDisplay m_display;
    bool m_has_display = false;
    bool m_accelerated = false;
    std::map<Image*, int> m_texture_uses;
};

} // namespace Lumo::testing
