// Erasing a picture's alpha under a mask: the share the mask's alpha takes away, the colours kept,
// and the mask's parts that fall outside the picture.
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/erase_image_by_mask.h"
#include "lumo/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// Named, not anonymous: the test files of a folder are compiled as one unit.
namespace erase_by_mask_test {

using zorva::game::lib::erase_image_by_mask;

void fill(Lumo::MemoryImage& image, int width, int height, std::uint32_t colour) {
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = colour;
}

std::uint32_t alpha_at(Lumo::MemoryImage& image, int x, int y) {
    return image.GetBits()[y * image.get_width() + x] >> 24;
}

TEST(EraseImageByMask, TheMasksAlphaTakesItsShareOfTheDestinationsAlphaAndTheColourStays) {
    struct Case {
        std::uint32_t destination_alpha;
        std::uint32_t mask_alpha;
        std::uint32_t alpha;
    };
    const Case cases[] = {
        {255, 128, 127}, {255, 255, 0}, {255, 0, 255}, {200, 100, 122}, // 200 · 155 / 255 = 121.6
        {1, 127, 1},                                                    // 0.502 rounds up
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask_alpha);
        Lumo::MemoryImage destination;
        fill(destination, 1, 1, c.destination_alpha << 24 | 0x123456u);
        Lumo::MemoryImage mask;
        fill(mask, 1, 1, c.mask_alpha << 24 | 0xFFFFFFu);
        erase_image_by_mask(destination, {0, 0}, mask);
        EXPECT_EQ(destination.GetBits()[0], c.alpha << 24 | 0x123456u);
    }
}

TEST(EraseImageByMask, MaskPartsOutsideTheDestinationChangeNothing) {
    // A 6 × 4 opaque veil; a 4 × 4 mask of alpha 255 laid at (−2, 2) covers columns 0 and 1 of
    // rows 2 and 3 only, and one laid wholly beside it covers nothing.
    Lumo::MemoryImage veil;
    fill(veil, 6, 4, 0xFF808080u);
    Lumo::MemoryImage mask;
    fill(mask, 4, 4, 0xFF000000u);
    erase_image_by_mask(veil, {-2, 2}, mask);
    erase_image_by_mask(veil, {6, 0}, mask);
    erase_image_by_mask(veil, {0, -4}, mask);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_EQ(alpha_at(veil, x, y), x < 2 && y >= 2 ? 0u : 255u);
        }
}

TEST(EraseImageByMask, ASoftRoundMaskCutsASoftHoleInAVeil) {
    // For a look: a dark veil over a chequer with a soft round hole; the hole's middle is clear,
    // its rim half-way, the veil beyond it untouched.
    Lumo::MemoryImage veil;
    fill(veil, 64, 48, 0xE0101020u);
    Lumo::MemoryImage mask;
    mask.Create(32, 32);
    std::uint32_t* bits = mask.GetBits();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            const float a = d >= 1.0f ? 0.0f : 1.0f - d;
            bits[y * 32 + x] = static_cast<std::uint32_t>(a * 255.0f + 0.5f) << 24;
        }
    erase_image_by_mask(veil, {10, 8}, mask);

    veil.set_image_mode(true, true);
    veil.bits_changed();
    Lumo::MemoryImage scene;
    lumo_test::fill_chequer(scene, 64, 48, 8, 0xFFE0C040u, 0xFF4080E0u);
    scene.blit(&veil, 0, 0, {0, 0, 64, 48}, Lumo::Color(255, 255, 255, 255), 0);
    EXPECT_TRUE(lumo_test::write_picture("erase_by_mask.png", scene));

    EXPECT_LT(alpha_at(veil, 25, 23), 0x10u);
    EXPECT_LT(alpha_at(veil, 26, 24), 0x10u);
    EXPECT_EQ(alpha_at(veil, 0, 0), 0xE0u);
    EXPECT_EQ(alpha_at(veil, 60, 40), 0xE0u);
    const std::uint32_t rim = alpha_at(veil, 10 + 15 + 8, 8 + 15);
    EXPECT_GT(rim, 0x50u);
    EXPECT_LT(rim, 0x90u);
}

} // namespace erase_by_mask_test
