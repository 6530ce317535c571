#include "framework/graphics/images/quantize_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lumo {
namespace {

TEST(QuantizePaletteEdgesTest, OneColourAndTheFailingPixel) {
    std::vector<std::uint32_t> pixels(12, 0x12345678);
    std::vector<std::uint8_t> indices(12, 0xEE);
    std::uint32_t palette[256];
    std::fill(std::begin(palette), std::end(palette), 0xDEADBEEF);
    ASSERT_TRUE(quantize_palette(pixels.data(), 4, 3, indices.data(), palette));
    EXPECT_EQ(indices, std::vector<std::uint8_t>(12, 0));
    EXPECT_EQ(palette[0], 0x12345678u);
    EXPECT_EQ(palette[1], 0xDEADBEEFu); // entries after the last used one stay

    // 256 values descending, each twice, then a 257th: the pixels before it all have indices.
    pixels.clear();
    for (std::uint32_t v = 256; v > 0; --v) {
        pixels.push_back(v << 20);
        pixels.push_back(v << 20);
    }
    pixels.push_back(0xFFFFFFFF);
    pixels.push_back(1u << 20);
    indices.assign(pixels.size(), 0xEE);
    EXPECT_FALSE(
        quantize_palette(pixels.data(), std::int32_t(pixels.size()), 1, indices.data(), palette));
    for (std::size_t i = 0; i < 512; ++i)
        ASSERT_EQ(indices[i], i / 2) << i;
    EXPECT_EQ(indices[512], 0xEE);
    EXPECT_EQ(indices[513], 0xEE);
}

} // namespace
} // namespace Lumo
