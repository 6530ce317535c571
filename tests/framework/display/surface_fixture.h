// Surface images on a display of a chosen pixel format whose surface rows are padded beyond
// the 4-byte rounding, so that a pitch mistaken for a width shows; raw pixel access for golden
// values.
#pragma once

#include "display_fixture.h"
#include "framework/graphics/images/MemoryImage.h"

#include <memory>
#include <vector>

struct SurfaceFormat {
    const char* name;
    win::DWORD bits;
    win::DWORD red;
    win::DWORD green;
    win::DWORD blue;
};

// 565, 555, a generic 16-bit layout, 32 bits in RGB order and in BGR order.
inline const SurfaceFormat k_surface_formats[] = {
    {"565", 16, 0xF800, 0x07E0, 0x001F},   {"555", 16, 0x7C00, 0x03E0, 0x001F},
    {"444", 16, 0x0F00, 0x00F0, 0x000F},   {"rgb32", 32, 0xFF0000, 0xFF00, 0xFF},
    {"bgr32", 32, 0xFF, 0xFF00, 0xFF0000},
};

inline const SurfaceFormat& surface_format(const char* name) {
    for (const SurfaceFormat& f : k_surface_formats)
        if (std::string(f.name) == name)
            return f;
    return k_surface_formats[0];
}

class SurfaceTest : public DisplayTest {
protected:
    // The renderer on the recording device, started over the 2D display, its log emptied.
    static void start_recording_renderer(Lumo::DDInterface& d) {
        win::d3d_settings().device_kind = win::D3DDeviceKind::recording;
        ASSERT_TRUE(d.m_d3d->init(&d));
        win::clear_d3d_calls();
    }
    // Starts the display afresh in the format, with padded rows.
    void bring_up(const SurfaceFormat& format) {
        TearDown();
        SetUp();
        win::Desktop& d = win::desktop();
        d.bit_count = format.bits;
        d.red_mask = format.red;
        d.green_mask = format.green;
        d.blue_mask = format.blue;
        d.pitch_padding = 12;
        ASSERT_EQ(init(), 0);
    }
    // A surface image of opaque pixels whose surface holds `raw` everywhere.
    std::unique_ptr<Lumo::DDImage> surface_image(int width, int height, std::uint32_t raw) {
        auto image = std::make_unique<Lumo::DDImage>(&display());
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height, 0xFF000000u);
        image->set_bits(bits.data(), width, height, true);
        EXPECT_TRUE(image->generate_surface());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                set_pixel(*image, x, y, raw);
        return image;
    }
    std::unique_ptr<Lumo::MemoryImage> memory_image(const std::vector<std::uint32_t>& pixels,
                                                    int width) {
        auto image = std::make_unique<Lumo::MemoryImage>(m_host.get());
        image->set_bits(pixels.data(), width, static_cast<int>(pixels.size()) / width, true);
        return image;
    }
    static std::uint32_t pixel(Lumo::DDImage& image, int x, int y) {
        EXPECT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) +
                          static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        const std::uint32_t value = desc.ddpfPixelFormat.dwRGBBitCount == 16
                                        ? reinterpret_cast<const std::uint16_t*>(row)[x]
                                        : reinterpret_cast<const std::uint32_t*>(row)[x];
        image.unlock_surface();
        return value;
    }
    static void set_pixel(Lumo::DDImage& image, int x, int y, std::uint32_t value) {
        EXPECT_TRUE(image.lock_surface());
        const win::DDSURFACEDESC& desc = image.m_lock_desc;
        auto* row = static_cast<std::uint8_t*>(desc.lpSurface) +
                    static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
            reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(value);
        else
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
        image.unlock_surface();
    }
    // Every pixel of the surface, row by row.
    static std::vector<std::uint32_t> pixels(Lumo::DDImage& image) {
        std::vector<std::uint32_t> all;
        EXPECT_TRUE(image.lock_surface());
        for (int y = 0; y < image.m_height; ++y)
            for (int x = 0; x < image.m_width; ++x)
                all.push_back(pixel(image, x, y));
        image.unlock_surface();
        return all;
    }
    static int blt_count() {
        return static_cast<int>(win::ddraw_call_names("IDirectDrawSurface::Blt").size());
    }
};
