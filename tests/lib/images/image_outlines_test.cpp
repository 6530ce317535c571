// The outlines of a picture's visible regions: which regions are traced and in what order, the
// clockwise walk round each, the threshold of visibility, the points along an outline, and the
// outlines of seeded noisy pictures, which a faster tracer must keep.
#include "framework/graphics/images/MemoryImage.h"
#include "lib/images/ImageOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using zorva::game::lib::ImageFrame;
using zorva::game::lib::ImageOutlines;
using OutlinePoint = zorva::math::Point2<int>;
using Outline = ImageOutlines::Outline;

// One character per pixel, a row per text: '#' opaque, '.' transparent.
Lumo::MemoryImage picture_of(const std::vector<std::string>& rows) {
    // The first row sets the width, so the rows must be equally long and there must be at least
    // one; a longer row would spill into the next.
    Lumo::MemoryImage image;
    const int width = static_cast<int>(rows.front().size());
    image.Create(width, static_cast<int>(rows.size()));
    std::uint32_t* bits = image.GetBits();
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bits[y * static_cast<std::size_t>(width) + x] = rows[y][x] == '#' ? 0xFFFFFFFFu : 0u;
    return image;
}

// The frame takes in the whole picture and leaves its coordinates as they are, so expected points
// can be read straight off the rows of text.
ImageFrame whole(const Lumo::MemoryImage& image) {
    return zorva::game::lib::image_frame({image.get_width(), image.get_height()});
}

TEST(ImageOutlines, RegionsAreTracedClockwiseInTheOrderTheColumnScanMeetsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Outline> outlines;
    };
    // An outline is a closed walk that does not repeat its first point at the end. Where a shape
    // is one pixel thick the way back passes the same pixels again, so {"###"} gives four points
    // for three pixels. A solid shape lists its border alone: the 4 x 3 block has 12 pixels and 10
    // points, without (1, 1) and (2, 1).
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
    // The threshold itself counts as visible: alpha 100 passes and 99 does not. The middle pixel
    // is not written here, so the result also relies on Create leaving it below the threshold.
    EXPECT_EQ(at_100.outlines(), std::vector<Outline>({{{2, 0}}}));
    const ImageOutlines at_255(image, whole(image), ImageOutlines::visibility_threshold(100, 2));
    EXPECT_EQ(at_255.size(), 0u);
}

TEST(ImageOutlines, PointsAlongAnOutlineWalkItsStepsAndStopAtItsLastPoint) {
    Lumo::MemoryImage image = picture_of({"####", "####", "####"});
    // The box from (1, 0) shown at (10, 20): every point moves by (9, 20).
    const ImageFrame region{{10, 20}, {1, 0, 4, 3}};
    // Column 0 is opaque but lies outside the box, so column 1 becomes the left edge of the
    // region. The box's right and bottom, 4 and 3, are exclusive.
    const ImageOutlines outlines(image, region, 128.0f);
    ASSERT_EQ(outlines.size(), 1u);
    // (1,0) (2,0) (3,0) (3,1) (3,2) (2,2) (1,2) (1,1): seven straight steps.
    EXPECT_EQ(outlines.length(0), 7.0f);
    struct Case {
        float distance;
        float x;
        float y;
    };
    // Distance runs from the first point at one unit per straight step. 2.25 takes two steps to
    // (12, 20) and a quarter of the next one down. The step that would close the walk is not part
    // of the length, so 7 and anything beyond it give the last point, (1, 1) moved to (10, 21).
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
    // Pixels that touch at a corner belong to one region here, unlike in the image cutter.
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

// Seeded pictures of many regions: scattered pixels of random alpha (regions touching at
// corners, holes, regions in holes) over a few solid discs, the box partly off the picture.
Lumo::MemoryImage noisy_picture(std::uint32_t seed, int width, int height, int density) {
    // The engine's sequence is fixed by the standard, and the remainders are taken by hand,
    // whereas the library's distributions may differ between implementations. The order of the
    // draws is part of the picture: adding, dropping or moving one changes what comes after it and
    // so the stored fingerprints.
    std::minstd_rand random(seed);
    Lumo::MemoryImage image;
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = static_cast<int>(random() % 100) < density
                      ? static_cast<std::uint32_t>(random() % 256) << 24 | 0x00C08040u
                      : 0u;
    for (int disc = 0; disc < 3; ++disc) {
        const int cx = static_cast<int>(random() % static_cast<unsigned>(width));
        const int cy = static_cast<int>(random() % static_cast<unsigned>(height));
        // Radii run from 2 to 13; the loop bounds clip a disc whose centre lies near an edge, so
        // no write leaves the buffer.
        const int r = 2 + static_cast<int>(random() % 12);
        for (int y = std::max(cy - r, 0); y < std::min(cy + r + 1, height); ++y)
            for (int x = std::max(cx - r, 0); x < std::min(cx + r + 1, width); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    bits[y * width + x] = 0xFF102030u;
    }
    return image;
}

// FNV-1a over every outline's points, its length and a point a third of the way along.
std::uint64_t fingerprint(const ImageOutlines& outlines) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    // Feeds the word lowest byte first by shifts, so the result does not depend on the machine's
    // byte order.
    auto mix = [&](std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3u;
        }
    };
    // Hashes the float's bits, not a rounded value: a change in the last bit of a length or point
    // changes the fingerprint.
    auto mix_float = [&](float value) {
        std::uint32_t word;
        std::memcpy(&word, &value, 4);
        mix(word);
    };
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        // The point count comes first and marks where one outline ends and the next begins.
        mix(static_cast<std::uint32_t>(outlines.outlines()[i].size()));
        for (const OutlinePoint& p : outlines.outlines()[i]) {
            mix(static_cast<std::uint32_t>(p.x));
            mix(static_cast<std::uint32_t>(p.y));
        }
        mix_float(outlines.length(i));
        const auto third = outlines.point_at(i, outlines.length(i) / 3.0f);
        mix_float(third.x);
        mix_float(third.y);
    }
    return hash;
}

TEST(ImageOutlines, SeededNoisyPicturesKeepTheirOutlines) {
    struct Case {
        std::uint32_t seed;
        int width;
        int height;
        int density; // percent of pixels with a random alpha
        float threshold;
        ImageFrame region;
        std::size_t outlines;
        std::uint64_t fingerprint;
    };
    // The boxes of seeds 3 and 4 reach past the picture: the third starts at (-3, -2) and ends at
    // row 70 of a picture 61 high. The thresholds 1 and 255 are the ends of the range, from any
    // alpha but 0 to fully opaque pixels alone.
    const Case cases[] = {
        {1, 64, 48, 50, 128.0f, {{0, 0}, {0, 0, 64, 48}}, 166, 0x517FD3D13CDE68A7u},
        {2, 64, 48, 70, 60.0f, {{0, 0}, {0, 0, 64, 48}}, 7, 0x16838668DA1BBE20u},
        {3, 97, 61, 35, 128.0f, {{5, 7}, {-3, -2, 90, 70}}, 409, 0x471C31D6CC938580u},
        {4, 40, 120, 85, 200.0f, {{-4, 9}, {10, 20, 35, 130}}, 161, 0xA97C0EC8001FB944u},
        {5, 130, 33, 60, 1.0f, {{0, 0}, {0, 0, 130, 33}}, 3, 0x5B495485ABE96605u},
        {6, 31, 29, 45, 255.0f, {{2, 2}, {1, 1, 30, 28}}, 2, 0xE5085414C58B9117u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Lumo::MemoryImage image = noisy_picture(c.seed, c.width, c.height, c.density);
        const ImageOutlines outlines(image, c.region, c.threshold);
        EXPECT_EQ(outlines.size(), c.outlines);
        EXPECT_EQ(fingerprint(outlines), c.fingerprint);
    }
}

} // namespace
