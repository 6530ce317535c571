#include "framework/display/surface_fixture.h"

#include <string>
#include <vector>

namespace {

using namespace win;
using Lumo::Color;
using Lumo::DDImage;
using Lumo::Rect;

class SurfaceLines : public SurfaceTest {};

TEST_F(SurfaceLines, GoldenFillAndLinePixelsByFormat) {
    // Over the raw destination d: opaque fill, translucent fill, additive fill, opaque and
    // translucent line pixels, and the anti-aliased blend at weight 191 (the first pixel of a
    // line from (0.5, 0.5)) opaque and translucent.
    const Color opaque(200, 100, 50, 255);
    const Color translucent(200, 100, 50, 100);
    const Color additive(200, 100, 50, 150);
    const struct {
        const char* format;
        std::uint32_t d;
        std::uint32_t expected[7];
    } cases[] = {
        {"565", 0x4418, {0xC306, 0x6B90, 0xB5DB, 0xC306, 0x6B90, 0x9B2A, 0x5B91}},
        {"555", 0x2218, {0x6186, 0x35B0, 0x5AFB, 0x6186, 0x35B0, 0x4D8A, 0x2DD1}},
        {"444", 0x48C, {0xB52, 0x668, 0xBBD, 0xB52, 0x668, 0x954, 0x679}},
        {"rgb32", 0x4080C0, {0xC76331, 0x757589, 0xB5BADD, 0xC76432, 0x757589, 0xA46A55, 0x677796}},
        {"bgr32", 0xC08040, {0x3163C7, 0x897575, 0xDDBAB5, 0x3264C7, 0x897575, 0x556AA4, 0x967767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        bring_up(surface_format(c.format));
        const std::uint32_t d = c.d;
        auto fill = [&](const Color& color, std::int32_t mode, std::uint32_t expected) {
            auto image = surface_image(4, 3, d);
            image->fill_rect(Rect(1, 1, 2, 2), color, mode);
            EXPECT_EQ(pixels(*image), (std::vector<std::uint32_t>{d, d, d, d, d, expected, expected,
                                                                  d, d, expected, expected, d}));
        };
        fill(opaque, 0, c.expected[0]);
        fill(translucent, 0, c.expected[1]);
        fill(additive, 1, c.expected[2]);
        for (int i = 0; i < 2; ++i) {
            // A slanted line of two pixels: (1, 1) and (2, 2).
            auto image = surface_image(4, 4, d);
            image->draw_line(1, 1, 2, 2, i == 0 ? opaque : translucent, 0);
            EXPECT_EQ(pixel(*image, 1, 1), c.expected[3 + i]);
            EXPECT_EQ(pixel(*image, 2, 2), c.expected[3 + i]);
            EXPECT_EQ(pixel(*image, 2, 1), d);
        }
        for (int i = 0; i < 2; ++i) {
            auto image = surface_image(8, 4, d);
            image->draw_line_smooth(0.5, 0.5, 6.5, 3.25, i == 0 ? opaque : translucent, 0);
            EXPECT_EQ(pixel(*image, 0, 0), c.expected[5 + i]);
        }
    }
}

TEST_F(SurfaceLines, FillEdgeCases) {
    bring_up(surface_format("565"));
    auto image = surface_image(2, 1, 20u << 11);
    image->fill_rect(Rect(0, 0, 1, 1), Color(255, 255, 255), 0);
    EXPECT_EQ(pixel(*image, 0, 0), 0xFFFFu);
    // Additive (255, 0, 0, 255) on red 20: 31 added, saturated at 31.
    image->fill_rect(Rect(1, 0, 1, 1), Color(255, 0, 0, 255), 1);
    EXPECT_EQ(pixel(*image, 1, 0), 0xF800u);
    image.reset();

    bring_up(surface_format("rgb32"));
    image = surface_image(2, 1, 0x800000);
    image->fill_rect(Rect(0, 0, 1, 1), Color(255, 255, 255), 0);
    EXPECT_EQ(pixel(*image, 0, 0), 0xFEFEFEu); // no rounding term on opaque 32-bit fills
    // (255, 0, 0, 128) over red 128: 127 of the colour and 64 of the old pixel.
    image->fill_rect(Rect(1, 0, 1, 1), Color(255, 0, 0, 128), 0);
    EXPECT_EQ(pixel(*image, 1, 0), 0xBF0000u);
}

// The pixels of a surface that differ from the background.
std::vector<std::pair<int, int>> drawn_(const DDImage& image, std::uint32_t background,
                                        const std::vector<std::uint32_t>& all) {
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < image.m_height; ++y)
        for (int x = 0; x < image.m_width; ++x)
            if (all[static_cast<std::size_t>(y) * image.m_width + x] != background)
                points.emplace_back(x, y);
    return points;
}

TEST_F(SurfaceLines, LineSteppingEdgeCases) {
    bring_up(surface_format("565"));
    using Points = std::vector<std::pair<int, int>>;
    const Color red(255, 0, 0);
    // Horizontal, end points in either order: the rectangle fill of x 3 to 10.
    auto image = surface_image(12, 7, 0);
    image->draw_line(10.7, 5, 3.2, 5, red, 0);
    Points row;
    for (int x = 3; x <= 10; ++x)
        row.emplace_back(x, 5);
    EXPECT_EQ(drawn_(*image, 0, pixels(*image)), row);
    // Horizontal lines are fills: an opaque fill writes the full red.
    EXPECT_EQ(pixel(*image, 3, 5), 0xF800u);

    // |dx| = |dy| is y-major: 11 pixels on the diagonal, each the line's opaque red.
    image = surface_image(12, 12, 0);
    image->draw_line(0, 0, 10, 10, red, 0);
    Points diagonal;
    for (int i = 0; i <= 10; ++i)
        diagonal.emplace_back(i, i);
    EXPECT_EQ(drawn_(*image, 0, pixels(*image)), diagonal);
    EXPECT_EQ(pixel(*image, 5, 5), 0xF000u); // one step short of full in a line

    // The minor step that would leave the end points' box ends the line: (3, 2) is not drawn.
    image = surface_image(5, 4, 0);
    image->draw_line(0, 0, 3, 1.75, red, 0);
    EXPECT_EQ(drawn_(*image, 0, pixels(*image)), (Points{{0, 0}, {1, 0}, {2, 1}}));

    // Additive lines saturate by the tables.
    image = surface_image(4, 4, 0x8010);
    image->draw_line(0, 0, 3, 3, Color(255, 0, 255, 255), 1);
    EXPECT_EQ(pixel(*image, 2, 2), 0xF81Fu);
}

TEST_F(SurfaceLines, AntiAliasedWeights) {
    // x-major and y-major leftward lines over black, white at full alpha: each pixel shows its
    // weight (the partner pixels 255 - w).
    const struct {
        const char* format;
        double x1, y1, x2, y2;
        std::vector<std::vector<std::uint32_t>> rows;
    } cases[] = {
        {"rgb32",
         0.5,
         0.5,
         6.5,
         3.25,
         {{0xBDBDBD, 0x494949, 0, 0, 0, 0, 0, 0},
          {0, 0xB3B3B3, 0xD3D3D3, 0x5F5F5F, 0, 0, 0, 0},
          {0, 0, 0x292929, 0x9D9D9D, 0xE8E8E8, 0x747474, 0, 0},
          {0, 0, 0, 0, 0x141414, 0x888888, 0x747474, 0}}},
        {"565",
         0.5,
         0.5,
         6.5,
         3.25,
         {{0xAD95, 0x4228, 0, 0, 0, 0, 0, 0},
          {0, 0xA554, 0xC658, 0x5AEB, 0, 0, 0, 0},
          {0, 0, 0x2124, 0x8C91, 0xDF1B, 0x6B6D, 0, 0},
          {0, 0, 0, 0, 0x861, 0x7C0F, 0x6B6D, 0}}},
        {"rgb32",
         5.5,
         0.5,
         3.25,
         6.5,
         {{0, 0, 0, 0, 0, 0xBDBDBD, 0, 0},
          {0, 0, 0, 0, 0x9E9E9E, 0x5E5E5E, 0, 0},
          {0, 0, 0, 0, 0xFDFDFD, 0, 0, 0},
          {0, 0, 0, 0x5F5F5F, 0x9D9D9D, 0, 0, 0},
          {0, 0, 0, 0xBEBEBE, 0x3E3E3E, 0, 0, 0},
          {0, 0, 0x1F1F1F, 0xDDDDDD, 0, 0, 0, 0},
          {0, 0, 0, 0xDDDDDD, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0, 0}}},
        {"565",
         5.5,
         0.5,
         3.25,
         6.5,
         {{0, 0, 0, 0, 0, 0xAD95, 0, 0},
          {0, 0, 0, 0, 0x94D2, 0x52AA, 0, 0},
          {0, 0, 0, 0, 0xEF9D, 0, 0, 0},
          {0, 0, 0, 0x5AEB, 0x8C91, 0, 0, 0},
          {0, 0, 0, 0xB5D6, 0x31A6, 0, 0, 0},
          {0, 0, 0x18E3, 0xCE99, 0, 0, 0, 0},
          {0, 0, 0, 0xCE99, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.x1 < c.x2 ? " x-major" : " y-major"));
        bring_up(surface_format(c.format));
        const int height = static_cast<int>(c.rows.size());
        auto image = surface_image(8, height, 0);
        image->draw_line_smooth(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), 0);
        std::vector<std::uint32_t> expected;
        for (const auto& row : c.rows)
            expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_EQ(pixels(*image), expected);
    }
}

TEST_F(SurfaceLines, AntiAliasedLinesStayInsideTheSurface) {
    bring_up(surface_format("rgb32"));
    // A y-major line stepping leftward along column 0 would write column -1 through its
    // neighbour, i.e. the end of the row above (or the padding); rightward along the last
    // column, the padding past the width. Rising inside one row, and a one-pixel line, too.
    auto image = surface_image(4, 6, 0x010101);
    image->draw_line_smooth(0.9, 0.5, 0.1, 5.5, Color(255, 255, 255), 0);
    image->draw_line_smooth(3.1, 0.5, 3.9, 5.5, Color(255, 255, 255), 0);
    image->draw_line_smooth(0.5, 2.9, 3.5, 2.1, Color(255, 255, 255), 0);
    image->draw_line_smooth(1.2, 4.2, 1.7, 4.7, Color(255, 255, 255), 0);
    // Pixels in column 3 of the rows above what the first line touched keep their value only
    // if nothing wrapped; the padding bytes are checked by reading the raw rows.
    ASSERT_TRUE(image->lock_surface());
    const auto* base = static_cast<const std::uint8_t*>(image->m_lock_desc.lpSurface);
    for (int y = 0; y < 6; ++y)
        for (int b = 16; b < image->m_lock_desc.lPitch; ++b)
            EXPECT_EQ(base[y * image->m_lock_desc.lPitch + b], 0) << "row " << y << " byte " << b;
    image->unlock_surface();
}

TEST_F(SurfaceLines, RoutingOfFillsAndLines) {
    bring_up(surface_format("565"));
    // The anti-aliased slot in mode 1 draws nothing on the surface but leaves it the only copy.
    auto image = surface_image(4, 4, 0x1234);
    image->GetBits();
    image->draw_line_smooth(0.5, 0.5, 3.5, 2.5, Color(255, 255, 255), 1);
    EXPECT_EQ(image->m_bits, nullptr);
    EXPECT_EQ(pixels(*image), std::vector<std::uint32_t>(16, 0x1234));

    // Transparency keyed by the first pixel: fills stay on the surface, lines go to memory.
    auto keyed = std::make_unique<DDImage>(&display());
    std::vector<std::uint32_t> bits(16, 0xFF000000);
    bits[0] = 0;
    keyed->set_bits(bits.data(), 4, 4, true);
    keyed->m_first_pixel_transparent = true;
    ASSERT_TRUE(keyed->generate_surface());
    keyed->fill_rect(Rect(1, 1, 1, 1), Color(255, 255, 255), 0);
    EXPECT_EQ(pixel(*keyed, 1, 1), 0xFFFFu);
    EXPECT_EQ(keyed->m_bits, nullptr);
    const std::vector<std::uint32_t> before(keyed->GetBits(), keyed->GetBits() + 16);
    clear_ddraw_calls();
    keyed->draw_line(0, 0, 3, 2, Color(255, 255, 255), 0);
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Lock").empty());
    ASSERT_NE(keyed->m_bits, nullptr);
    EXPECT_NE(std::vector<std::uint32_t>(keyed->m_bits.get(), keyed->m_bits.get() + 16), before);

    // Transparency of any other kind: fills go to memory too.
    auto transparent = std::make_unique<DDImage>(&display());
    transparent->set_bits(bits.data(), 4, 4, true);
    ASSERT_TRUE(transparent->generate_surface());
    clear_ddraw_calls();
    transparent->fill_rect(Rect(1, 1, 1, 1), Color(255, 255, 255), 0);
    EXPECT_TRUE(ddraw_call_names("IDirectDrawSurface::Lock").empty());
    ASSERT_NE(transparent->m_bits, nullptr);
    EXPECT_EQ(transparent->m_bits[5], 0xFFFFFFFFu);
}

} // namespace
