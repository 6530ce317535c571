// The gear chain's committed demo data: its description reads as a chain of three points whose
// middle one meshes with both ends and no other pair, and its gear pictures are opaque wherever
// the chain picks them, with smoothed teeth.
#include "lib/images_fixture.h"

#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "lumo/xml/XmlAttributesReader.h"
#include "minigames/Gears/Gear.h"
#include "minigames/Gears/GearsSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zorva::gears::GearsSettings;

// Reads the committed data folder, not files made by a test. The load is checked with EXPECT
// because a function that returns a value cannot use the ASSERT macros.
GearsSettings demo_settings() {
    zorva::lumo::XmlAttributesReader values;
    EXPECT_TRUE(values.load(std::string(LUMO_DATA_DIR) + "/logic/levels/mini_games.xml"));
    GearsSettings settings;
    settings.load(values, "gears_1");
    return settings;
}

using GearsDemoDataTest = lib_test::ImagesTest;

TEST_F(GearsDemoDataTest, TheDescriptionIsAChainOfThreePointsWithOneFreeGear) {
    const GearsSettings s = demo_settings();
    EXPECT_EQ(m_log.count("Not exists value for"), 0u) << m_log.text();
    // Both sizes must hold before going on, since points 0 to 2 and kinds 0 and 1 are indexed
    // below.
    ASSERT_EQ(s.points.size(), 3u);
    ASSERT_EQ(s.kinds.size(), 2u);
    EXPECT_EQ(s.kinds[0].teeth, 12u);
    EXPECT_EQ(s.kinds[1].teeth, 20u);
    EXPECT_EQ(s.kind_counts[0], 1u);
    EXPECT_EQ(s.kind_counts[1], 0u);
    EXPECT_EQ(s.start_point, 0u);
    EXPECT_EQ(s.finish_point, 2u);
    EXPECT_NE(s.start_speed, 0.0f);
    EXPECT_TRUE(s.cover_params.inited);
    // Takes two kinds and the points they stand on. Both limits are included: with base radii 12
    // and 24, h 4 and outer radii 16 and 28, gears mesh from 40 to 44 apart.
    const auto mesh = [&](unsigned a, unsigned b, unsigned point_a, unsigned point_b) {
        const float distance = std::hypot(s.points[point_a].x - s.points[point_b].x,
                                          s.points[point_a].y - s.points[point_b].y);
        return s.base_radius(a) + s.base_radius(b) + s.h <= distance &&
               distance <= s.outer_radius(a) + s.outer_radius(b);
    };
    // Kind 0 is the one free gear's kind and point 1 the middle point, so placing that gear there
    // joins both ends.
    EXPECT_TRUE(mesh(0, s.start_gear, 1, s.start_point));
    EXPECT_TRUE(mesh(0, s.finish_gear, 1, s.finish_point));
    // Ends that meshed directly would complete the chain without the free gear.
    EXPECT_FALSE(mesh(s.start_gear, s.finish_gear, s.start_point, s.finish_point));
}

TEST_F(GearsDemoDataTest, TheGearPicturesAreOpaqueOnTheBodyWithSmoothedTeeth) {
    const GearsSettings s = demo_settings();
    for (unsigned kind = 0; kind < s.kinds.size(); ++kind) {
        SCOPED_TRACE(s.kinds[kind].image);
        const auto image = ImageLib::read_png(
            std::string(LUMO_DATA_DIR) + "/Gui/MiniGames/Gears1/" + s.kinds[kind].image + ".png");
        ASSERT_TRUE(image);
        // The diameter plus one pixel on each side: an outer radius of 16 gives 34.
        const int side = 2 * static_cast<int>(s.outer_radius(kind)) + 2;
        // Asserted because the loops below use this side to index the pixels.
        ASSERT_EQ(image->m_width, side) << "the size of the shadow made for it";
        const float half = static_cast<float>(side) / 2;
        int body = 0, opaque_body = 0, edge = 0, outside_clear = 0, outside = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t alpha =
                    image->m_bits[static_cast<std::size_t>(y * side + x)] >> 24;
                // Measured from the pixel's centre: with a side of 34, columns 0 and 33 lie at
                // -16.5 and 16.5, symmetric about the axis.
                const float dx = static_cast<float>(x) + 0.5f - half;
                const float dy = static_cast<float>(y) + 0.5f - half;
                const float rho = std::hypot(dx, dy);
                // One pixel is left out on either side of the tooth band, so smoothing at its
                // borders does not count against the body or the outside.
                if (rho < s.base_radius(kind) - 1) {
                    ++body;
                    opaque_body += alpha == 255;
                } else if (rho > s.outer_radius(kind) + 1) {
                    ++outside;
                    outside_clear += alpha == 0;
                }
                // Counted over the whole picture. The upper limit matches picking, which takes a
                // pixel from alpha 250 up as hit.
                edge += alpha > 0 && alpha < 250;
            }
        EXPECT_EQ(opaque_body, body);
        EXPECT_EQ(outside_clear, outside);
        // More than four partly transparent pixels per tooth, so over 48 for 12 teeth; hard-edged
        // teeth would give none.
        EXPECT_GT(edge, static_cast<int>(s.kinds[kind].teeth) * 4) << "smoothed tooth edges";
    }
}

} // namespace
