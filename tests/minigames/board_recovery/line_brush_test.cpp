// The board recovery's line brush over small pictures made in memory: what one update reveals
// and how strongly, when a path counts as off the line, that an update looks only at the band
// around its movement, and the strokes refused for want of a usable picture.
#include "zorva/log_capture.h"
#include "zorva/log_count.h"

#include "framework/graphics/images/MemoryImage.h"
#include "minigames/board_recovery/LineBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Named: the folder's tests share one unit.
namespace line_brush_test {
namespace {

using zorva::board_recovery::LineBrush;
using PointF = zorva::math::Point2<float>;

constexpr std::uint32_t k_line = 0xFF80FF40u;

// A picture of the size whose pixel at (x, y) is the function's.
std::shared_ptr<Lumo::MemoryImage> picture(int width, int height,
                                           const std::function<std::uint32_t(int, int)>& pixel) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    auto image = std::make_shared<Lumo::MemoryImage>();
    image->set_bits(bits.data(), width, height, true);
    return image;
}
std::shared_ptr<Lumo::MemoryImage> opaque(int width, int height) {
    return picture(width, height, [](int, int) { return k_line; });
}

std::uint32_t at(const LineBrush& brush, int x, int y) {
    Lumo::MemoryImage& image = *brush.image();
    return image.GetBits()[y * image.get_width() + x];
}
std::uint32_t alpha(const LineBrush& brush, int x, int y) {
    return at(brush, x, y) >> 24;
}

// The brush of that diameter started at the first point and moved through the others, an update
// each; whether any update went off the line.
bool stroke(LineBrush& brush, float size, const std::vector<PointF>& path) {
    brush.start(path.front(), {size, 255, 0});
    bool off = false;
    for (const PointF& point : path)
        off = brush.update(0.02f, point) || off;
    return off;
}

float segment_distance(float px, float py, PointF a, PointF b) {
    const float fx = b.x - a.x, fy = b.y - a.y;
    const float t = std::clamp(((px - a.x) * fx + (py - a.y) * fy) / (fx * fx + fy * fy), 0.f, 1.f);
    return std::hypot(px - a.x - t * fx, py - a.y - t * fy);
}

TEST(LineBrush, AMouseThatDidNotMoveRevealsADiscOfTheRadius) {
    LineBrush brush;
    brush.set_image(opaque(21, 21));
    ASSERT_TRUE(brush.image());
    for (int y = 0; y < 21; ++y)
        EXPECT_EQ(alpha(brush, 3, y), 0xFFu) << "the copy starts as the picture";
    EXPECT_FALSE(stroke(brush, 8, {{10, 10}}));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            // At the rim itself the strength has fallen to 0.
            EXPECT_EQ(alpha(brush, x, y) > 0, d2 < 16) << x << "," << y;
        }
    EXPECT_EQ(at(brush, 10, 10), k_line) << "the picture's own pixel on the path";
    // At 2 of radius 4: each channel times √(1 - ¼), truncated.
    EXPECT_EQ(at(brush, 12, 10), 0xDC6EDC37u);
    EXPECT_EQ(at(brush, 0, 0), k_line & 0x00FFFFFFu) << "the colour kept, the alpha cleared";
}

TEST(LineBrush, AStrokeOffTheLineIsReportedWithinOnePixel) {
    // A band of rows 2 to 6 across a 30 × 9 picture, transparent above and below.
    const auto band = picture(30, 9, [](int, int y) { return y >= 2 && y <= 6 ? k_line : 0u; });
    const struct {
        const char* what;
        std::shared_ptr<Lumo::MemoryImage> image;
        float size;
        std::vector<PointF> path;
        bool off;
    } cases[] = {
        {"along the middle", band, 4, {{5, 4}, {20, 4}}, false},
        {"two pixels inside, the rim far over the ground", band, 12, {{5, 3}, {20, 3}}, false},
        {"along the line's last row", band, 4, {{5, 6}, {20, 6}}, true},
        {"across the ground", band, 4, {{5, 4}, {15, 8}}, true},
        {"along the picture's top row", opaque(30, 9), 4, {{5, 0}, {20, 0}}, true},
        {"a row below it", opaque(30, 9), 4, {{5, 1}, {20, 1}}, false},
        {"to the last column", opaque(30, 9), 4, {{5, 4}, {29, 4}}, true},
        {"a slant to a pixel short of the edge", opaque(30, 9), 4, {{5, 2}, {27, 6}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineBrush brush;
        brush.set_image(c.image);
        EXPECT_EQ(stroke(brush, c.size, c.path), c.off);
    }
}

TEST(LineBrush, APixelOnlyGetsStrongerAsThePathComesNearer) {
    LineBrush brush;
    brush.set_image(opaque(30, 30));
    brush.start({10, 10}, {12, 255, 0});
    const PointF path[] = {{10, 10}, {11, 10}, {14, 10}};
    std::vector<std::uint32_t> near, beside;
    for (const PointF& point : path) {
        brush.update(0.02f, point);
        near.push_back(alpha(brush, 13, 10));   // at 3, 2, then 0 of the path
        beside.push_back(alpha(brush, 10, 12)); // at 2, 2, then √5
    }
    EXPECT_LT(near[0], near[1]) << "a smaller distance raises it";
    EXPECT_EQ(near[2], 0xFFu);
    EXPECT_GT(beside[0], 0u);
    EXPECT_EQ(beside[1], beside[0]);
    EXPECT_EQ(beside[2], beside[0]) << "a larger distance leaves it";
}

TEST(LineBrush, AnUpdateVisitsTheBandAroundItsMovementAndRevealsItWhole) {
    const struct {
        PointF from, to;
    } moves[] = {
        {{20, 30}, {60, 30}}, {{50, 50}, {120, 90}}, {{120, 40}, {60, 100}}, {{70, 20}, {72, 140}}};
    constexpr float r = 5;
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << move.to.x << "," << move.to.y);
        LineBrush brush;
        brush.set_image(opaque(200, 200));
        brush.start(move.from, {2 * r, 255, 0});
        brush.update(0.02f, move.from);
        brush.update(0.02f, move.to);
        const float length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        // The band's area, with a pixel of slack round it.
        EXPECT_LE(static_cast<float>(brush.visited_pixels()),
                  1.5f * (length + 2 * r + 2) * (2 * r + 2));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const float d = segment_distance(static_cast<float>(x), static_cast<float>(y),
                                                 move.from, move.to);
                // The band's columns are truncated, so a pixel at the very rim may be left.
                if (d < r - 1) {
                    ASSERT_GT(alpha(brush, x, y), 0u) << x << "," << y;
                } else if (d > r + 0.01f) {
                    ASSERT_EQ(alpha(brush, x, y), 0u) << x << "," << y;
                }
            }
    }
}

TEST(LineBrush, ANewStartClearsWhatTheLastStrokeRevealed) {
    LineBrush brush;
    brush.set_image(opaque(20, 20));
    stroke(brush, 6, {{5, 5}, {15, 5}});
    brush.stop();
    EXPECT_FALSE(brush.is_active());
    EXPECT_FALSE(brush.update(0.02f, {5, 15})) << "nothing while stopped";
    EXPECT_EQ(alpha(brush, 5, 15), 0u);
    ASSERT_EQ(alpha(brush, 10, 5), 0xFFu);
    brush.start({10, 15}, {6, 255, 0});
    EXPECT_EQ(at(brush, 10, 5), k_line & 0x00FFFFFFu);
}

TEST(LineBrush, WithoutAUsablePictureThereIsNoStroke) {
    zorva::testing::LogCapture log;
    LineBrush none;
    none.start({1, 1}, {6, 255, 0});
    EXPECT_FALSE(none.is_active());
    EXPECT_FALSE(none.can_stroke());
    EXPECT_EQ(zorva::testing::count_logged(log, "m->image_orig && m->image_curr"), 1u);

    LineBrush empty;
    empty.set_image(std::make_shared<Lumo::MemoryImage>());
    EXPECT_FALSE(empty.can_stroke());
    empty.start({0, 0}, {6, 255, 0});
    EXPECT_FALSE(empty.is_active()) << "a buffer of no pixels is never indexed";
    EXPECT_FALSE(empty.update(0.02f, {0, 0}));

    // The picture changed its size under the copy: no pixel outside either is read.
    const auto picture = opaque(10, 10);
    LineBrush resized;
    resized.set_image(picture);
    resized.start({5, 5}, {4, 255, 0});
    ASSERT_TRUE(resized.is_active());
    std::vector<std::uint32_t> small(4, k_line);
    picture->set_bits(small.data(), 2, 2, true);
    EXPECT_FALSE(resized.update(0.02f, {6, 5}));
    EXPECT_FALSE(resized.is_active());
    EXPECT_EQ(alpha(resized, 5, 5), 0u) << "nothing revealed";
    resized.start({5, 5}, {4, 255, 0});
    EXPECT_FALSE(resized.is_active());
    EXPECT_EQ(zorva::testing::count_logged(log, "image_curr.GetWidth() == image_orig.GetWidth()"),
              1u)
        << "once for the picture";
}

} // namespace
} // namespace line_brush_test
