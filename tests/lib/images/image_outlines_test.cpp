// The outlines of a picture's visible regions: which regions are traced and in what order, the
// clockwise walk round each, the threshold of visibility, and the points along an outline.
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImageOutlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::ImageFrame;
using zorva::game::lib::ImageOutlines;
using OutlinePoint = zorva::math::Point2<int>;
using Outline = ImageOutlines::Outline;

// One character per pixel, a row per text: '#' opaque, '.' transparent.
Lumo::MemoryImage picture_of(const std::vector<std::string>& rows) {
    Lumo::MemoryImage image;
    const int width = static_cast<int>(rows.front().size());
    image.Create(width, static_cast<int>(rows.size()));
    std::uint32_t* bits = image.GetBits();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bits[y * static_cast<std::size_t>(width) + x] = rows[y][x] == '#' ? 0xFFFFFFFFu : 0u;
    return image;
}

ImageFrame whole(const Lumo::MemoryImage& image) {
    return zorva::game::lib::image_frame({image.get_width(), image.get_height()});
}

TEST(ImageOutlines, RegionsAreTracedClockwiseInTheOrderTheColumnScanMeetsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Outline> outlines;
    };
    const Case cases[] = {
        {"nothing visible", {"....", "...."}, {}},
        {"one pixel", {"...", ".#.", "..."}, {{{1, 1}}}},
        {"a solid 4 x 3 rectangle",
         {"####", "####", "####"},
         {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}},
        {"a line one pixel thick goes there and back", {"###"}, {{{0, 0}, {1, 0}, {2, 0}, {1, 0}}}},
        {"two blobs: the one further left first",
         {"...##", "##.##", "##..."},
         {{{0, 1}, {1, 1}, {1, 2}, {0, 2}}, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}}},
        {"two blobs in one column: the higher first",
         {"##", "..", "##"},
         {{{0, 0}, {1, 0}}, {{0, 2}, {1, 2}}}},
        {"a ring: the hole is not traced, a dot in it gets its own",
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         {{{0, 0},
           {1, 0},
           {2, 0},
           {3, 0},
           {4, 0},
           {4, 1},
           {4, 2},
           {4, 3},
           {4, 4},
           {3, 4},
           {2, 4},
           {1, 4},
           {0, 4},
           {0, 3},
           {0, 2},
           {0, 1}},
          {{2, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lumo::MemoryImage image = picture_of(c.rows);
        const ImageOutlines outlines(image, whole(image), 128.0f);
        EXPECT_EQ(outlines.outlines(), c.outlines);
    }
}

TEST(ImageOutlines, TheThresholdComesFromTheSkinsAlphaRaisedByTheLevelAndHeldTo255) {
    EXPECT_EQ(ImageOutlines::visibility_threshold(100.0f, 0.0f), 100.0f);
    EXPECT_EQ(ImageOutlines::visibility_threshold(100.0f, 2.0f), 255.0f);

    Lumo::MemoryImage image;
    image.Create(3, 1);
    image.GetBits()[0] = 0x63FFFFFFu; // alpha 99
    image.GetBits()[2] = 0x64FFFFFFu; // alpha 100
    const ImageOutlines at_100(image, whole(image), ImageOutlines::visibility_threshold(100, 0));
    EXPECT_EQ(at_100.outlines(), std::vector<Outline>({{{2, 0}}}));
    const ImageOutlines at_255(image, whole(image), ImageOutlines::visibility_threshold(100, 2));
    EXPECT_EQ(at_255.size(), 0u);
}

TEST(ImageOutlines, PointsAlongAnOutlineWalkItsStepsAndStopAtItsLastPoint) {
    Lumo::MemoryImage image = picture_of({"####", "####", "####"});
    // The box from (1, 0) shown at (10, 20): every point moves by (9, 20).
    const ImageFrame region{{10, 20}, {1, 0, 4, 3}};
    const ImageOutlines outlines(image, region, 128.0f);
    ASSERT_EQ(outlines.size(), 1u);
    // (1,0) (2,0) (3,0) (3,1) (3,2) (2,2) (1,2) (1,1): seven straight steps.
    EXPECT_EQ(outlines.length(0), 7.0f);
    struct Case {
        float distance;
        float x;
        float y;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 20.0f}, {0.5f, 10.5f, 20.0f},  {2.25f, 12.0f, 20.25f},
        {7.0f, 10.0f, 21.0f}, {50.0f, 10.0f, 21.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto point = outlines.point_at(0, c.distance);
        EXPECT_FLOAT_EQ(point.x, c.x);
        EXPECT_FLOAT_EQ(point.y, c.y);
    }

    // A diagonal step counts the square root of two; one point is every distance's answer.
    Lumo::MemoryImage diagonal = picture_of({"#..", ".#.", "..."});
    const ImageOutlines pair(diagonal, whole(diagonal), 128.0f);
    ASSERT_EQ(pair.outlines(), std::vector<Outline>({{{0, 0}, {1, 1}}}));
    EXPECT_FLOAT_EQ(pair.length(0), std::sqrt(2.0f));
    Lumo::MemoryImage dot = picture_of({"..", ".#"});
    const ImageOutlines single(dot, whole(dot), 128.0f);
    EXPECT_EQ(single.length(0), 0.0f);
    for (float distance : {0.0f, 1.0f, 100.0f}) {
        EXPECT_EQ(single.point_at(0, distance).x, 1.0f);
        EXPECT_EQ(single.point_at(0, distance).y, 1.0f);
    }
}

} // namespace
