// The image cutter: four-connected areas of one exact mask colour, numbered in the
// column-by-column scan, the part pictures with their holes, the shadows, and the pictures it
// refuses to cut.
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImageCutterByMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::ImageCutterByMask;
using CutPoint = zorva::math::Point2<int>;

// Colours are ARGB words. Differences of one bit or of alpha alone are there because the cutter
// must tell such pixels apart; a letter missing here makes at() throw, so a typo in a mask fails
// the test.
const std::map<char, std::uint32_t> k_mask_colours = {
    {'A', 0xFFFF0000}, {'B', 0xFF00FF00}, {'C', 0xFF0000FF},
    {'W', 0xFFFFFFFF}, {'V', 0xFFFFFFFE}, // white and white but for one bit
    {'a', 0x00FF0000},                    // A without its alpha
};

// The pixels go in row by row and must number width × height, since the copy has no bound of its
// own. bits_changed() follows the direct write to the buffer.
std::shared_ptr<Lumo::MemoryImage> image_of(int width, int height,
                                            const std::vector<std::uint32_t>& pixels) {
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->Create(width, height);
    std::copy(pixels.begin(), pixels.end(), image->GetBits());
    image->bits_changed();
    return image;
}

// One character per pixel, a row per text.
std::shared_ptr<Lumo::MemoryImage> mask_of(const std::vector<std::string>& rows) {
    // Each row must be as long as the first, whose length becomes the width; rows run top to
    // bottom, so the pixel at (x, y) ends up at index y * width + x.
    std::vector<std::uint32_t> pixels;
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(k_mask_colours.at(c));
    return image_of(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), pixels);
}

// Every pixel its own: alpha 200, red x, green y.
std::uint32_t picture_pixel(int x, int y) {
    // The alpha keeps every pixel different from 0, which lets the tests read 0 as clear. Each
    // coordinate has one byte, so they must stay below 256: (2, 1) gives 0xC8020100.
    return 0xC8000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8;
}

std::shared_ptr<Lumo::MemoryImage> picture_of(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(picture_pixel(x, y));
    return image_of(width, height, pixels);
}

std::uint32_t pixel_at(Lumo::MemoryImage& image, int x, int y) {
    return image.GetBits()[x + y * image.get_width()];
}

// Each case lists the parts in the order the scan finds them: down column 0 first, then column 1.
// In {"AAB", "CCB"} it meets A at (0, 0), C at (0, 1) and then B at (2, 0), where a scan by rows
// would give A, B, C.
TEST(ImageCutterByMaskTest, PartsAreTheExactColourAreasInColumnOrder) {
    struct ExpectedPart {
        char colour;
        CutPoint position;
        int width, height;
    };
    struct Case {
        const char* what;
        std::vector<std::string> mask;
        std::vector<ExpectedPart> parts;
    } const cases[] = {
        {"one colour touching at a corner",
         {"AB", "BA"},
         {{'A', {0, 0}, 1, 1}, {'B', {0, 1}, 1, 1}, {'B', {1, 0}, 1, 1}, {'A', {1, 1}, 1, 1}}},
        {"near-white colours one bit apart", {"WV"}, {{'W', {0, 0}, 1, 1}, {'V', {1, 0}, 1, 1}}},
        {"the alpha counts too", {"Aa"}, {{'A', {0, 0}, 1, 1}, {'a', {1, 0}, 1, 1}}},
        {"a ring around a hole", {"AAA", "ABA", "AAA"}, {{'A', {0, 0}, 3, 3}, {'B', {1, 1}, 1, 1}}},
        {"numbered by columns, not rows",
         {"AAB", "CCB"},
         {{'A', {0, 0}, 2, 1}, {'C', {0, 1}, 2, 1}, {'B', {2, 0}, 1, 2}}},
        {"a winding area is one part",
         {"ABA", "ABA", "AAA"},
         {{'A', {0, 0}, 3, 3}, {'B', {1, 0}, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = static_cast<int>(c.mask[0].size());
        const int height = static_cast<int>(c.mask.size());
        auto mask = mask_of(c.mask);
        ImageCutterByMask cutter(picture_of(width, height), mask, 0);
        ASSERT_EQ(cutter.parts().size(), c.parts.size());
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE(i);
            const ImageCutterByMask::Part& part = cutter.parts()[i];
            const ExpectedPart& expected = c.parts[i];
            EXPECT_EQ(part.color.to_argb(), k_mask_colours.at(expected.colour));
            EXPECT_EQ(part.position, expected.position);
            ASSERT_TRUE(part.image);
            EXPECT_EQ(part.image->get_width(), expected.width);
            EXPECT_EQ(part.image->get_height(), expected.height);
            EXPECT_FALSE(part.shadow);
        }
        // Every picture pixel lands in exactly one part, where the mask has that part's colour;
        // the rest of a part's box stays clear.
        std::vector<int> owners(static_cast<std::size_t>(width * height), 0);
        for (const ImageCutterByMask::Part& part : cutter.parts())
            for (int y = 0; y < part.image->get_height(); ++y)
                for (int x = 0; x < part.image->get_width(); ++x) {
                    const std::uint32_t pixel = pixel_at(*part.image, x, y);
                    if (pixel == 0)
                        continue;
                    // Reading back through the position ties the box to the picture: the pixel's
                    // own colour names its source, so a part shifted by one column fails even if
                    // its shape is right.
                    const int px = part.position.x + x;
                    const int py = part.position.y + y;
                    EXPECT_EQ(pixel, picture_pixel(px, py));
                    EXPECT_EQ(k_mask_colours.at(c.mask[py][px]), part.color.to_argb());
                    ++owners[px + py * width];
                }
        // A count of 0 means a pixel was lost, 2 that overlapping boxes both took it, as a ring
        // and its hole would if the hole were not cleared.
        EXPECT_EQ(owners, std::vector<int>(owners.size(), 1));
    }
}

TEST(ImageCutterByMaskTest, ARingsHoleIsClearInTheRing) {
    ImageCutterByMask cutter(picture_of(3, 3), mask_of({"AAA", "ABA", "AAA"}), 0);
    ASSERT_EQ(cutter.parts().size(), 2u);
    // Coordinates are inside the part's own box; the hole's part is 1 × 1, so its (0, 0) is (1, 1)
    // of the picture.
    EXPECT_EQ(pixel_at(*cutter.parts()[0].image, 1, 1), 0u);
    EXPECT_EQ(pixel_at(*cutter.parts()[0].image, 2, 1), picture_pixel(2, 1));
    EXPECT_EQ(pixel_at(*cutter.parts()[1].image, 0, 0), picture_pixel(1, 1));
}

TEST(ImageCutterByMaskTest, ShadowsAreBlackWithTheScaledAlpha) {
    struct Case {
        int shadow_alpha;
        bool shadows;
        // Matches 200 × shadow_alpha / 256 with the fraction dropped: 255 gives 199.2, so 199, and
        // 128 gives 100. Division by 255 would give 200 for the first.
        std::uint32_t alpha; // over the picture's 200
    } const cases[] = {{0, false, 0}, {-5, false, 0}, {255, true, 199}, {128, true, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shadow_alpha);
        ImageCutterByMask cutter(picture_of(3, 3), mask_of({"AAA", "ABA", "AAA"}), c.shadow_alpha);
        ASSERT_EQ(cutter.parts().size(), 2u);
        for (const ImageCutterByMask::Part& part : cutter.parts())
            EXPECT_EQ(static_cast<bool>(part.shadow), c.shadows);
        // A shadow alpha of zero or below leaves the shadow pointers null, so there is nothing to
        // read for those cases.
        if (!c.shadows)
            continue;
        Lumo::MemoryImage& ring = *cutter.parts()[0].shadow;
        EXPECT_EQ(pixel_at(ring, 0, 0), c.alpha << 24);
        EXPECT_EQ(pixel_at(ring, 1, 1), 0u); // the hole is the other part's
        EXPECT_EQ(pixel_at(*cutter.parts()[1].shadow, 0, 0), c.alpha << 24);
    }
}

TEST(ImageCutterByMaskTest, WithoutAPictureAndAMaskOfOneSizeNothingIsCut) {
    struct Case {
        const char* what;
        std::shared_ptr<Lumo::MemoryImage> picture, mask;
        const char* check;
    } const cases[] = {
        {"no picture", nullptr, mask_of({"AB"}), "EXPECT: m_image && m_mask"},
        {"no mask", picture_of(2, 1), nullptr, "EXPECT: m_image && m_mask"},
        {"a smaller picture", picture_of(2, 2), mask_of({"AAAA", "AAAA", "AAAA", "AAAA"}),
         "EXPECT: m_image->GetHeight() == m_mask->GetHeight() && "
         "m_image->GetWidth() == m_mask->GetWidth()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and before the cutter, so the count takes in this case's
        // construction alone. The shadow alpha of 255 asks for shadows too, and still no part may
        // appear.
        zorva::testing::LogCapture log;
        ImageCutterByMask cutter(c.picture, c.mask, 255);
        EXPECT_TRUE(cutter.parts().empty());
        EXPECT_EQ(zorva::testing::count_logged(log, c.check), 1u);
    }
}

} // namespace
