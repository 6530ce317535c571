// The windowed present gives the same frame at every vector level and in every screen format the
// desktop can have: each frame word is the primary's pixel under it with every channel taken to
// 0..255 as v · 255 / max, rounded down, and alpha 255; black where the window lies off the
// primary; after a one-pixel fill and after stretched and plain copies onto the primary, whose
// rows are written as the present reaches them. Rows are long enough for whole vectors and end off
// their width, and start off the primary's alignment.
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/windowed_primary.h"
#include "platform/simd/vector_level.h"
#include "platform/win32/window_geometry.h"
#include "support/vector_level_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace present_formats_test {

using win::simd::VectorLevel;

struct ScreenFormat {
    const char* name;
    win::DWORD bit_count;
    win::DWORD red, green, blue;
};

const ScreenFormat k_formats[] = {
    {"32-bit 888", 32, 0xFF0000, 0xFF00, 0xFF}, {"565", 16, 0xF800, 0x7E0, 0x1F},
    {"555", 16, 0x7C00, 0x3E0, 0x1F},           {"24-bit 888", 24, 0xFF0000, 0xFF00, 0xFF},
    {"32-bit BGR", 32, 0xFF, 0xFF00, 0xFF0000}, {"16-bit 444", 16, 0xF00, 0xF0, 0xF},
};

// Client rectangles on a 160 x 40 desktop: inside it at an odd column, and hanging over its left
// and bottom edges.
constexpr win::DWORD k_desktop_width = 160;
constexpr win::DWORD k_desktop_height = 40;
const win::RECT k_clients[] = {{3, 7, 3 + 45, 7 + 9}, {-5, 35, -5 + 45, 35 + 9}};

// A channel of the pixel as 0..255, the top bits repeated into the low ones.
std::uint32_t channel_8(std::uint32_t pixel, win::DWORD mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return ((pixel >> shift) & max) * 255 / max;
}

std::uint32_t pixel_at(const win::DDSURFACEDESC& surface, win::LONG x, win::LONG y) {
    const win::DWORD size = (surface.ddpfPixelFormat.dwRGBBitCount + 7) / 8;
    const unsigned char* p = static_cast<const unsigned char*>(surface.lpSurface) +
                             y * surface.lPitch + x * static_cast<win::LONG>(size);
    std::uint32_t pixel = 0;
    for (win::DWORD i = 0; i < size; ++i)
        pixel |= std::uint32_t{p[i]} << (8 * i);
    return pixel;
}

// Every byte at random, the unused top byte of 32-bit pixels too.
void scramble(win::IDirectDrawSurface* surface, std::mt19937& random) {
    win::DDSURFACEDESC desc;
    desc.dwSize = win::k_ddsurfacedesc_size;
    ASSERT_EQ(surface->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr), win::DD_OK);
    auto* bytes = static_cast<unsigned char*>(desc.lpSurface);
    for (std::size_t i = 0; i < static_cast<std::size_t>(desc.lPitch) * desc.dwHeight; ++i)
        bytes[i] = static_cast<unsigned char>(random());
    ASSERT_EQ(surface->Unlock(nullptr), win::DD_OK);
}

// The frame the window should show, read from the primary's bytes.
std::vector<std::uint32_t> expected_frame(const win::DDSURFACEDESC& primary,
                                          const ScreenFormat& format, const win::RECT& client) {
    std::vector<std::uint32_t> frame;
    for (win::LONG y = client.top; y < client.bottom; ++y)
        for (win::LONG x = client.left; x < client.right; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<win::LONG>(primary.dwWidth) ||
                y >= static_cast<win::LONG>(primary.dwHeight)) {
                frame.push_back(0xFF000000u);
                continue;
            }
            const std::uint32_t pixel = pixel_at(primary, x, y);
            frame.push_back(0xFF000000u | channel_8(pixel, format.red) << 16 |
                            channel_8(pixel, format.green) << 8 | channel_8(pixel, format.blue));
        }
    return frame;
}

class PresentFormats : public ::testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override {
        if (!win::simd::vector_level_supported(GetParam()))
            GTEST_SKIP() << win::simd::vector_level_name(GetParam())
                         << " is not available on this processor; its rows are not tested here";
        win::reset_ddraw();
    }
    void TearDown() override { win::reset_ddraw(); }
};

// The frame last presented against the primary under the window.
void expect_frame_of_primary(win::IDirectDrawSurface* primary, const ScreenFormat& format,
                             const win::RECT& client) {
    win::DDSURFACEDESC desc;
    desc.dwSize = win::k_ddsurfacedesc_size;
    ASSERT_EQ(primary->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr), win::DD_OK);
    const std::vector<std::uint32_t> expected = expected_frame(desc, format, client);
    ASSERT_EQ(primary->Unlock(nullptr), win::DD_OK);
    const win::PresentedFrame& shown = win::presented_frame();
    ASSERT_EQ(shown.width, client.right - client.left);
    ASSERT_EQ(shown.height, client.bottom - client.top);
    ASSERT_EQ(shown.pixels.size(), expected.size());
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (shown.pixels[i] != expected[i] && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << i % shown.width << "," << i / shown.width << ": shown "
                          << std::hex << shown.pixels[i] << ", expected " << expected[i];
    EXPECT_EQ(wrong, 0);
}

win::IDirectDrawSurface* make_source(win::IDirectDraw* dd, const ScreenFormat& format,
                                     win::DWORD width, win::DWORD height) {
    win::DDSURFACEDESC desc;
    desc.dwSize = win::k_ddsurfacedesc_size;
    desc.dwFlags = win::DDSD_CAPS | win::DDSD_WIDTH | win::DDSD_HEIGHT | win::DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = win::DDSCAPS_OFFSCREENPLAIN | win::DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat.dwRGBBitCount = format.bit_count;
    desc.ddpfPixelFormat.dwRBitMask = format.red;
    desc.ddpfPixelFormat.dwGBitMask = format.green;
    desc.ddpfPixelFormat.dwBBitMask = format.blue;
    win::IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &surface, nullptr), win::DD_OK);
    return surface;
}

TEST_P(PresentFormats, FrameIsThePrimaryUnderTheWindowInEveryScreenFormat) {
    test_support::VectorLevelScope level(GetParam());
    ASSERT_TRUE(level.set());
    std::mt19937 random(125);
    for (const ScreenFormat& format : k_formats)
        for (const win::RECT& client : k_clients) {
            SCOPED_TRACE(std::string(format.name) + " at " + std::to_string(client.left) + "," +
                         std::to_string(client.top));
            win::reset_ddraw();
            win::Desktop& desktop = win::desktop();
            desktop.width = k_desktop_width;
            desktop.height = k_desktop_height;
            desktop.bit_count = format.bit_count;
            desktop.red_mask = format.red;
            desktop.green_mask = format.green;
            desktop.blue_mask = format.blue;
            win::HWND window = win::create_plain_window(
                client.left, client.top, client.right - client.left, client.bottom - client.top);
            win::IDirectDraw* dd = nullptr;
            ASSERT_EQ(win::DirectDrawCreate(nullptr, &dd, nullptr), win::DD_OK);
            win::IDirectDrawSurface* primary = platform_test::make_windowed_primary(dd, window);
            ASSERT_NE(primary, nullptr);
            scramble(primary, random);

            // A one-pixel fill presents the whole client area.
            win::RECT one{client.left + 6, client.top + 2, client.left + 7, client.top + 3};
            win::DDBLTFX fx;
            fx.dwSize = win::k_ddbltfx_size;
            fx.dwFillColor =
                static_cast<win::DWORD>(0x5A5A5A5Aull & ((1ull << format.bit_count) - 1));
            ASSERT_EQ(
                primary->Blt(&one, nullptr, nullptr, win::DDBLT_COLORFILL | win::DDBLT_WAIT, &fx),
                win::DD_OK);
            expect_frame_of_primary(primary, format, client);

            // Frames copied onto a rectangle that reaches past the window on every side: the
            // rows the window does not show are written too. Stretched, repeated source rows are
            // copies of the row before; a plain copy (rows as wide as the rectangle) goes onto the
            // primary and into the frame in one pass, its columns off the window onto the
            // primary alone.
            const win::RECT onto{client.left - 2, client.top - 3, client.right + 4,
                                 client.bottom + 5};
            const win::LONG onto_width = onto.right - onto.left;
            const win::LONG onto_height = onto.bottom - onto.top;
            struct Source {
                const char* what;
                win::LONG width, height;
            };
            const Source sources[] = {{"stretched", 31, 7},
                                      {"plain", onto_width, onto_height},
                                      {"plain across, rows repeated", onto_width, 6}};
            for (const Source& from_size : sources) {
                SCOPED_TRACE(from_size.what);
                win::IDirectDrawSurface* source =
                    make_source(dd, format, static_cast<win::DWORD>(from_size.width),
                                static_cast<win::DWORD>(from_size.height));
                ASSERT_NE(source, nullptr);
                scramble(source, random);
                win::RECT dest = onto;
                ASSERT_EQ(primary->Blt(&dest, source, nullptr, win::DDBLT_WAIT, &fx), win::DD_OK);
                expect_frame_of_primary(primary, format, client);
                win::DDSURFACEDESC on_screen;
                on_screen.dwSize = win::k_ddsurfacedesc_size;
                win::DDSURFACEDESC from;
                from.dwSize = win::k_ddsurfacedesc_size;
                ASSERT_EQ(primary->Lock(nullptr, &on_screen, win::DDLOCK_WAIT, nullptr),
                          win::DD_OK);
                ASSERT_EQ(source->Lock(nullptr, &from, win::DDLOCK_WAIT, nullptr), win::DD_OK);
                int wrong = 0;
                for (win::LONG y = std::max<win::LONG>(onto.top, 0);
                     y < std::min<win::LONG>(onto.bottom, k_desktop_height); ++y)
                    for (win::LONG x = std::max<win::LONG>(onto.left, 0);
                         x < std::min<win::LONG>(onto.right, k_desktop_width); ++x) {
                        const win::LONG sx = (x - onto.left) * from_size.width / onto_width;
                        const win::LONG sy = (y - onto.top) * from_size.height / onto_height;
                        if (pixel_at(on_screen, x, y) != pixel_at(from, sx, sy) && ++wrong <= 3)
                            ADD_FAILURE() << "primary pixel " << x << "," << y;
                    }
                EXPECT_EQ(wrong, 0);
                source->Unlock(nullptr);
                primary->Unlock(nullptr);
                source->Release();
            }
            primary->Release();
            dd->Release();
            win::destroy_plain_window(window);
        }
}

std::string level_name(const ::testing::TestParamInfo<VectorLevel>& info) {
    return win::simd::vector_level_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(Levels, PresentFormats,
                         ::testing::Values(VectorLevel::k_scalar, VectorLevel::k_sse2,
                                           VectorLevel::k_avx2),
                         level_name);

} // namespace present_formats_test
