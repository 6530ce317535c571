// The windowed present gives the same frame at every vector level and in every screen format the
// desktop can have: each frame word is the primary's pixel under it with every channel taken to
// 0..255 as v · 255 / max, rounded down, and alpha 255; black where the window lies off the
// primary. Rows are long enough for whole vectors and end off their width, and start off the
// primary's alignment.
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/desktop.h"
#include "platform/ddraw/windowed_primary.h"
#include "platform/simd/vector_level.h"
#include "platform/win32/window_geometry.h"
#include "support/vector_level_scope.h"

#include <gtest/gtest.h>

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

// Client rectangles on the 1280 x 1024 desktop: inside it at an odd column, and hanging over its
// left and bottom edges.
const win::RECT k_clients[] = {{3, 7, 3 + 45, 7 + 9}, {-5, 1019, -5 + 45, 1019 + 9}};

// A channel of the pixel as 0..255, the top bits repeated into the low ones.
std::uint32_t channel_8(std::uint32_t pixel, win::DWORD mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return ((pixel >> shift) & max) * 255 / max;
}

// The frame the window should show, read from the primary's bytes.
std::vector<std::uint32_t> expected_frame(const win::DDSURFACEDESC& primary,
                                          const ScreenFormat& format, const win::RECT& client) {
    const auto* bytes = static_cast<const unsigned char*>(primary.lpSurface);
    const win::DWORD size = (format.bit_count + 7) / 8;
    std::vector<std::uint32_t> frame;
    for (win::LONG y = client.top; y < client.bottom; ++y)
        for (win::LONG x = client.left; x < client.right; ++x) {
            if (x < 0 || y < 0 || x >= static_cast<win::LONG>(primary.dwWidth) ||
                y >= static_cast<win::LONG>(primary.dwHeight)) {
                frame.push_back(0xFF000000u);
                continue;
            }
            const unsigned char* p = bytes + y * primary.lPitch + x * static_cast<win::LONG>(size);
            std::uint32_t pixel = 0;
            for (win::DWORD i = 0; i < size; ++i)
                pixel |= std::uint32_t{p[i]} << (8 * i);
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
            // Every byte at random, the unused top byte of 32-bit pixels too.
            win::DDSURFACEDESC desc;
            desc.dwSize = win::k_ddsurfacedesc_size;
            ASSERT_EQ(primary->Lock(nullptr, &desc, win::DDLOCK_WAIT, nullptr), win::DD_OK);
            ASSERT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, format.bit_count);
            auto* bytes = static_cast<unsigned char*>(desc.lpSurface);
            for (std::size_t i = 0; i < static_cast<std::size_t>(desc.lPitch) * desc.dwHeight; ++i)
                bytes[i] = static_cast<unsigned char>(random());
            ASSERT_EQ(primary->Unlock(nullptr), win::DD_OK);
            // A one-pixel fill presents the whole client area.
            win::RECT one{client.left + 6, client.top + 2, client.left + 7, client.top + 3};
            win::DDBLTFX fx;
            fx.dwSize = win::k_ddbltfx_size;
            fx.dwFillColor =
                static_cast<win::DWORD>(0x5A5A5A5Aull & ((1ull << format.bit_count) - 1));
            ASSERT_EQ(
                primary->Blt(&one, nullptr, nullptr, win::DDBLT_COLORFILL | win::DDBLT_WAIT, &fx),
                win::DD_OK);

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
                    ADD_FAILURE() << "pixel " << i % shown.width << "," << i / shown.width
                                  << ": shown " << std::hex << shown.pixels[i] << ", expected "
                                  << expected[i];
            EXPECT_EQ(wrong, 0);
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
