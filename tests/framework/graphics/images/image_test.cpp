/*
 * Checks the base image class: cel rectangles, the animation table, regions of a parent image,
 * copying, and the drawing operations built on a rectangle fill. A region holds no pixels of its
 * own; reads and locks go to its parent with the region's offset added, and the unlock travels the
 * same way. The tests follow that path down to the parent's bits. They also count texture uses in
 * the test services, where a copied region adds a use and its destruction gives it back.
 */
#include "framework/graphics/images/Image.h"
#include "framework/graphics/images/ImageAnimation.h"
#include "framework/graphics/images/MemoryImage.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;

TEST(ImageTest, CelRects) {
    Image strip;
    strip.m_width = 128;
    strip.m_height = 64;
    strip.m_columns = 4;
    strip.m_rows = 2;
    EXPECT_EQ(strip.get_cel_width(), 32);
    EXPECT_EQ(strip.get_cel_height(), 32);
    // Cels count across, then down. With 4 columns, cel 5 is column 5 % 4 = 1 of row 5 / 4 = 1,
    // and cels are 128 / 4 by 64 / 2 pixels.
    EXPECT_EQ(strip.get_cel_rect(5), Rect(32, 32, 32, 32));
    EXPECT_EQ(strip.get_cel_rect(0), Rect(0, 0, 32, 32));
    EXPECT_EQ(strip.get_cel_rect(3), Rect(96, 0, 32, 32));
}

// One row of the table below: the settings, the arguments of set_up, then what it must leave
// behind. An empty expected list means that set_up leaves that list empty.
struct AnimationCase {
    std::int32_t type;
    std::int32_t frame_delay;
    std::vector<std::int32_t> per_frame;
    std::int32_t cels, begin, end;
    std::vector<std::int32_t> expected_map;
    std::vector<std::int32_t> expected_delays;
    std::int32_t expected_count, expected_delay, expected_total;
};

TEST(ImageAnimationTest, SetUpTable) {
    // The ping-pong leaves out both ends on the way back, so 4 cels make 2 * 4 - 2 = 6 frames. A
    // begin delay replaces the first frame's delay and an end delay the last one's: 100 + 10 + 50
    // = 160. The list {0, 3, -1, 9, 9} over 3 cels becomes {7, 3, 7}, 17 in total.
    const AnimationCase cases[] = {
        // ping-pong over 4 cels
        {ImageAnimation::k_ping_pong, 10, {}, 4, 0, 0, {0, 1, 2, 3, 2, 1}, {}, 6, 10, 60},
        // a begin delay on a 3-cel loop
        {ImageAnimation::k_loop, 10, {}, 3, 100, 0, {}, {100, 10, 10}, 3, 10, 120},
        // begin and end delays
        {ImageAnimation::k_loop, 10, {}, 3, 100, 50, {}, {100, 10, 50}, 3, 10, 160},
        // no cels and no delay fall back to 1
        {ImageAnimation::k_loop, 0, {}, 0, 0, 0, {}, {}, 1, 1, 1},
        {ImageAnimation::k_once, -5, {}, -2, 0, 0, {}, {}, 1, 1, 1},
        // per-frame delays below 1 take the frame delay; the list is cut to the cel count
        {ImageAnimation::k_loop, 7, {0, 3, -1, 9, 9}, 3, 0, 0, {}, {7, 3, 7}, 3, 7, 17},
        // ping-pong with one cel builds no map
        {ImageAnimation::k_ping_pong, 10, {}, 1, 0, 0, {}, {}, 1, 10, 10},
        // a pass longer than 32 bits can count is held at the limit, with or without a list
        {ImageAnimation::k_loop, INT32_MAX, {}, 3, 0, 0, {}, {}, 3, INT32_MAX, INT32_MAX},
        {ImageAnimation::k_loop,
         1,
         {INT32_MAX, INT32_MAX},
         2,
         0,
         0,
         {},
         {INT32_MAX, INT32_MAX},
         2,
         1,
         INT32_MAX},
    };
    for (const AnimationCase& c : cases) {
        ImageAnimation a;
        // These must be set before set_up, which reads them and then writes corrected values back
        // into the same fields.
        a.m_type = c.type;
        a.m_frame_delay = c.frame_delay;
        a.m_per_frame_delays = c.per_frame;
        a.set_up(c.cels, c.begin, c.end);
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " cels " << c.cels);
        EXPECT_EQ(a.m_frame_map, c.expected_map);
        EXPECT_EQ(a.m_per_frame_delays, c.expected_delays);
        EXPECT_EQ(a.m_cel_count, c.expected_count);
        EXPECT_EQ(a.m_frame_delay, c.expected_delay);
        EXPECT_EQ(a.m_total_time, c.expected_total);
    }
}

TEST(ImageAnimationTest, FrameMapSetsTheCount) {
    ImageAnimation a;
    a.m_type = ImageAnimation::k_loop;
    a.m_frame_delay = 5;
    a.m_frame_map = {2, 0, 1, 0, 3};
    a.set_up(4, 0, 20);
    // The five map entries win over the 4 cels passed in. The end delay lands on the last entry,
    // so the total is 4 * 5 + 20 = 40.
    EXPECT_EQ(a.m_cel_count, 5);
    EXPECT_EQ(a.m_per_frame_delays, (std::vector<std::int32_t>{5, 5, 5, 5, 20}));
    EXPECT_EQ(a.m_total_time, 40);
}

class RegionImageTest : public ::testing::Test {
protected:
    RegionImageTest() {
        m_parent.Create(100, 100);
        // Parent pixel (42, 53), which is (2, 3) in the region set below at (40, 50).
        m_parent.GetBits()[53 * 100 + 42] = 0xFF112233;
        m_services.m_texture_uses[&m_parent] = 1; // the use the image-link reader took
        m_region.set_region(&m_parent, Rect(40, 50, 10, 10));
    }

    // Declared first, so it is built before the images and outlives them.
    TestServices m_services;
    MemoryImage m_parent;
    Image m_region;
};

TEST_F(RegionImageTest, PixelsComeFromTheParent) {
    EXPECT_EQ(m_region.get_width(), 10);
    EXPECT_EQ(m_region.get_height(), 10);
    EXPECT_EQ(m_region.get_pixel(2, 3), Color(0xFF112233u));
    // a region of a region adds both offsets
    Image inner;
    m_services.m_texture_uses[&m_region] = 1;
    inner.set_region(&m_region, Rect(1, 1, 4, 4));
    // (1, 2) plus (1, 1) is (2, 3) in the outer region, and plus (40, 50) is (42, 53) in the
    // parent.
    EXPECT_EQ(inner.get_pixel(1, 2), Color(0xFF112233u));
}

TEST_F(RegionImageTest, LockReachesTheParentInParentCoordinates) {
    // Sets the starting point: without a known false here, the true at the end would prove
    // nothing.
    m_parent.analyse_alpha();
    ASSERT_FALSE(m_parent.m_has_alpha);
    {
        // The inner block matters: the lock's destructor does the unlocking that the checks after
        // it depend on.
        Image::Lock lock(&m_region, Rect(2, 3, 4, 5), Image::Lock::k_write);
        EXPECT_EQ(lock.m_image, &m_region);
        EXPECT_EQ(lock.m_rect, Rect(42, 53, 4, 5));
        EXPECT_EQ(lock.m_bits, m_parent.GetBits() + 53 * 100 + 42);
        // The pitch is in bytes and is the parent's, 100 pixels of 4 bytes, not that of the
        // 10-pixel region.
        EXPECT_EQ(lock.m_pitch, 400);
        EXPECT_EQ(*lock.m_bits, 0xFF112233u);
        lock.m_bits[1] = 0x80000000; // written through the lock
    }
    // the unlock reached the parent, which analysed its pixels again
    EXPECT_FALSE(m_parent.m_needs_analysis);
    EXPECT_TRUE(m_parent.m_has_alpha);
}

TEST_F(RegionImageTest, CopyTakesItsOwnUseOfTheTexture) {
    {
        Image copy(m_region);
        EXPECT_EQ(copy.m_parent, &m_parent);
        EXPECT_EQ(copy.get_pixel(2, 3), Color(0xFF112233u)); // the copy shows the same region
        EXPECT_EQ(m_services.m_texture_uses[&m_parent], 2);
    }
    EXPECT_EQ(m_services.m_texture_uses[&m_parent], 1);
}

TEST(ImageTest, CopyDeepCopiesTheAnimation) {
    TestServices services;
    Image image;
    image.m_file_path = "a.png";
    image.m_width = 64;
    image.m_columns = 2;
    image.m_drawn = true;
    image.m_animation = new ImageAnimation();
    image.m_animation->m_frame_delay = 33;
    Image copy(image);
    ASSERT_NE(copy.m_animation, nullptr);
    EXPECT_NE(copy.m_animation, image.m_animation);
    EXPECT_EQ(copy.m_animation->m_frame_delay, 33);
    EXPECT_EQ(copy.m_file_path, "a.png");
    EXPECT_EQ(copy.m_columns, 2);
    // The drawn flag describes one image's own state and is not copied.
    EXPECT_FALSE(copy.m_drawn);
    EXPECT_TRUE(services.m_texture_uses.empty());

    Image other;
    other.copy_cels_and_animation(image);
    EXPECT_EQ(other.m_columns, 2);
    ASSERT_NE(other.m_animation, nullptr);
    // A source without an animation clears the one already held rather than leaving it in place.
    other.copy_cels_and_animation(Image());
    EXPECT_EQ(other.m_animation, nullptr);
}

// Records the fills the base outline is made of.
class FillRecorder : public Image {
public:
    // Overrides the virtual fill, so whatever the base class builds from it lands in the list in
    // call order. Nothing is drawn.
    void fill_rect(const Rect& rect, const Color&, std::int32_t) override {
        m_fills.push_back(rect);
    }
    std::vector<Rect> m_fills;
};

TEST(ImageTest, BaseOperations) {
    FillRecorder image;
    // The outline reaches x + width and y + height inclusive: columns 1 to 11 and rows 2 to 7. The
    // sides run from row 3 to row 6, so no corner is filled twice, which would show with a
    // translucent colour.
    image.draw_rect(Rect(1, 2, 10, 5), Color(), 0);
    EXPECT_EQ(image.m_fills, (std::vector<Rect>{Rect(1, 2, 11, 1), Rect(1, 7, 11, 1),
                                                Rect(1, 3, 1, 4), Rect(11, 3, 1, 4)}));
    image.m_fills.clear();
    const std::int32_t spans[] = {5, 1, 3, 6, 2, 4};
    // Each span is y, x, width: {5, 1, 3} becomes a one-row rectangle at (1, 5), 3 wide.
    image.fill_spans(spans, 2, Color(), 0);
    EXPECT_EQ(image.m_fills, (std::vector<Rect>{Rect(1, 5, 3, 1), Rect(2, 6, 4, 1)}));
    EXPECT_FALSE(image.fill_polygon(spans, 3, nullptr, Color(), 0, 0, 0, false));
    EXPECT_EQ(image.get_render_texture(), nullptr);
    // no pixels behind the base lock: transparent black rather than a read through null
    EXPECT_EQ(image.get_pixel(0, 0), Color(0, 0, 0, 0));
}

} // namespace
} // namespace Lumo
