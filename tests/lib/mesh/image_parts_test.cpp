/*
 * Checks a picture kept as a grid of separate images: how it is cut up, how pixels get in, and how
 * the parts come out again when drawn. A picture is first created with its size and part counts.
 * Writes through pixel() or copy_from() then flag the parts they touch, commit() passes each
 * flagged change on to its part once, and draw() joins the parts in a target image. The helpers
 * fill sources with colours that encode their own place, so a misplaced pixel can be told from its
 * value. Parts that would begin past the picture are null, and the helpers allow for that.
 */
#include "lumo/picture.h"
#include "zorva/log_capture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "lib/mesh/ImageParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zorva::game::lib::ImageParts;
using Size = zorva::math::Dimensions2<int>;

// The check's text has to match the logged expression character for character, spaces included,
// because it is searched for as plain text after the prefix.
bool logged(const zorva::testing::LogCapture& log, const std::string& check) {
    return log.text().find("EXPECT: " + check) != std::string::npos;
}

// A null part is listed as 0 x 0, so its slot still counts and the indices stay in step with the
// grid.
std::vector<Size> part_sizes(const ImageParts& parts) {
    std::vector<Size> out;
    for (std::size_t i = 0; i < parts.parts_num(); ++i) {
        const Lumo::MemoryImage* part = parts.part(i);
        out.push_back(part ? Size(part->get_width(), part->get_height()) : Size(0, 0));
    }
    return out;
}

// How often each part was told that its pixels changed, since the last call.
class ChangeCounts {
public:
    // Taking once here sets the baseline, so changes told while the parts were being created do
    // not show up in the first real take().
    explicit ChangeCounts(const ImageParts& parts) : m_parts(parts) { take(); }
    std::vector<int> take() {
        std::vector<int> now, since;
        for (std::size_t i = 0; i < m_parts.parts_num(); ++i)
            now.push_back(m_parts.part(i) ? m_parts.part(i)->m_change_count : 0);
        // A part without an earlier count is measured from zero. That covers the constructor's
        // call, when m_last is still empty.
        for (std::size_t i = 0; i < now.size(); ++i)
            since.push_back(now[i] - (i < m_last.size() ? m_last[i] : 0));
        m_last = now;
        return since;
    }

private:
    // Held by reference, so the parts must outlive the counter, and take() sees whatever grid they
    // hold at that moment.
    const ImageParts& m_parts;
    std::vector<int> m_last;
};

// Opaque, with x in the green byte and y in the blue one: pattern(3, 2) is 0xFF000302. Values stay
// distinct while both coordinates are below 256.
std::uint32_t pattern(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y);
}

void fill_pattern(Lumo::MemoryImage& image, int width, int height) {
    image.Create(width, height);
    std::uint32_t* bits = image.GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = pattern(x, y);
    image.bits_changed();
}

// Copies the source in, tints every pixel of the picture through pixel() and commits.
template <class Tint>
void copy_tinted(ImageParts& parts, Lumo::MemoryImage& source, Tint tint) {
    // The copy has to come first, since it would overwrite the tints. The commit comes last so
    // that it covers both kinds of change.
    parts.copy_from(source);
    for (int y = 0; y < parts.size_overall().height; ++y)
        for (int x = 0; x < parts.size_overall().width; ++x)
            *parts.pixel(x, y) |= tint(x, y);
    parts.commit();
}

// The parts drawn at a place into a cleared image of the size.
void draw_into(ImageParts& parts, Lumo::MemoryImage& target, int width, int height,
               const zorva::math::Point2<int>& position) {
    target.Create(width, height);
    // Cleared to zero so that a pixel the parts did not reach can be recognised afterwards.
    target.clear();
    Lumo::Graphics graphics(&target);
    parts.draw(graphics, position);
}

TEST(ImagePartsTest, PartSizesByCeilingWithTheRemainderLast) {
    ImageParts parts;
    // Four columns and three rows: 10 / 4 rounds up to 3 wide and 10 / 3 to 4 high. The last
    // column keeps 10 - 3 * 3 = 1 and the last row 10 - 2 * 4 = 2.
    parts.create({10, 10}, 4, 3);
    EXPECT_EQ(parts.part_size(), Size(3, 4));
    ASSERT_EQ(parts.parts_num(), 12u);
    const std::vector<Size> sizes = part_sizes(parts);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Parts are numbered row by row, so with four columns part 7 is column 3 of row 1.
        const bool last_column = i % 4 == 3;
        const bool last_row = i / 4 == 2;
        EXPECT_EQ(sizes[i], Size(last_column ? 1 : 3, last_row ? 2 : 4)) << i;
    }

    parts.create({7, 5}, 1, 1);
    EXPECT_EQ(part_sizes(parts), std::vector<Size>{Size(7, 5)});

    parts.reset();
    EXPECT_EQ(parts.parts_num(), 0u);
    EXPECT_EQ(parts.size_overall(), Size(0, 0));
    EXPECT_EQ(parts.parts_by_x(), 0u);
}

TEST(ImagePartsTest, PixelsLandInTheirPartsAndOnlyChangedPartsAreTold) {
    ImageParts parts;
    parts.create({10, 10}, 4, 3);
    ChangeCounts counts(parts);
    // Last column and row: the offset uses the narrow part's own width.
    *parts.pixel(9, 9) = 0xFF123456;
    *parts.pixel(8, 9) = 0xFF654321;
    // pixel() returns a plain pointer and cannot see the write, so asking for the pixel is what
    // flags the part.
    EXPECT_TRUE(parts.changed(11));
    // Part 11 begins at (9, 8) and is 1 wide, so (9, 9) is index 1. Part 10 begins at (6, 8) and
    // is 3 wide, so (8, 9) is index 5.
    EXPECT_EQ(parts.part(11)->GetBits()[1 * 1 + 0], 0xFF123456u);
    EXPECT_EQ(parts.part(10)->GetBits()[1 * 3 + 2], 0xFF654321u);
    *parts.pixel(4, 5) = 0xFF000001; // part (1, 1), offset (1, 1)
    EXPECT_EQ(parts.part(5)->GetBits()[1 * 3 + 1], 0xFF000001u);

    parts.commit();
    std::vector<int> expected(12, 0);
    expected[5] = expected[10] = expected[11] = 1;
    EXPECT_EQ(counts.take(), expected);
    // The first commit cleared the flags, so a second one without new writes tells no part
    // anything.
    parts.commit();
    EXPECT_EQ(counts.take(), std::vector<int>(12, 0));

    *parts.pixel(0, 0) = 1;
    parts.commit();
    expected.assign(12, 0);
    expected[0] = 1;
    EXPECT_EQ(counts.take(), expected);
}

TEST(ImagePartsTest, CopyOfThePictureFlagsEveryPart) {
    Lumo::MemoryImage source;
    fill_pattern(source, 10, 10);
    ImageParts parts;
    parts.create({10, 10}, 4, 3);
    ChangeCounts counts(parts);
    parts.copy_from(source);
    // The flags are read before the loop below, because its pixel() calls would flag the parts by
    // themselves.
    for (std::size_t i = 0; i < parts.parts_num(); ++i)
        EXPECT_TRUE(parts.changed(i)) << i;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(*parts.pixel(x, y), pattern(x, y)) << x << "," << y;
    parts.commit();
    EXPECT_EQ(counts.take(), std::vector<int>(12, 1));
}

TEST(ImagePartsTest, ASourceOfAnotherSizeCopiesOnlyTheOverlap) {
    ImageParts parts;
    parts.create({10, 10}, 4, 3);
    Lumo::MemoryImage larger;
    fill_pattern(larger, 20, 20);
    {
        zorva::testing::LogCapture log;
        // The mismatch is logged but the copy still goes ahead with the shared 10 x 10 corner.
        // Source rows are 20 pixels apart here, so the pattern also shows that the source's own
        // width is used to step between them.
        parts.copy_from(larger);
        EXPECT_TRUE(logged(log, "m_size_overall == image_size(image_src)"));
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(*parts.pixel(x, y), pattern(x, y)) << x << "," << y;
    // Every part's guard word is intact.
    for (std::size_t i = 0; i < parts.parts_num(); ++i) {
        Lumo::MemoryImage* part = parts.part(i);
        // The guard word sits directly after the last pixel, so a row or column copied too far
        // into a part would overwrite it.
        EXPECT_EQ(part->GetBits()[part->pixel_count()], Lumo::MemoryImage::k_guard_word) << i;
    }

    // A smaller one fills its own corner and flags only the parts it reaches.
    parts.create({10, 10}, 4, 3);
    Lumo::MemoryImage smaller;
    fill_pattern(smaller, 4, 3);
    // The source covers x 0 to 3 and y 0 to 2. Part 0 ends at x = 2, so only column 3 spills into
    // part 1, and no row reaches y = 4, where the second row of parts begins.
    parts.copy_from(smaller);
    std::vector<bool> flags;
    for (std::size_t i = 0; i < parts.parts_num(); ++i)
        flags.push_back(parts.changed(i));
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false, false, false, false, false, false, false,
                                        false, false, false}));
    EXPECT_EQ(parts.part(1)->GetBits()[2 * 3 + 0], pattern(3, 2));
    // This is pixel (4, 2), one past the source's right edge, which keeps the zero it was created
    // with.
    EXPECT_EQ(parts.part(1)->GetBits()[2 * 3 + 1], 0u);
}

TEST(ImagePartsTest, ZeroCountsAndMorePartsThanPixels) {
    ImageParts parts;
    {
        zorva::testing::LogCapture log;
        parts.create({10, 10}, 0, 3);
        EXPECT_TRUE(logged(log, "parts_num_by_x > 0 && parts_num_by_y > 0"));
    }
    // The zero count is raised to one column while the valid count of three rows is kept.
    EXPECT_EQ(parts.parts_by_x(), 1u);
    EXPECT_EQ(part_sizes(parts), (std::vector<Size>{Size(10, 4), Size(10, 4), Size(10, 2)}));

    // Three columns of one pixel; the other two would begin past the picture.
    parts.create({3, 3}, 5, 1);
    EXPECT_EQ(parts.parts_num(), 5u);
    EXPECT_EQ(part_sizes(parts),
              (std::vector<Size>{Size(1, 3), Size(1, 3), Size(1, 3), Size(0, 0), Size(0, 0)}));
    EXPECT_EQ(parts.part(3), nullptr);
    EXPECT_EQ(parts.part(4), nullptr);
    Lumo::MemoryImage source;
    fill_pattern(source, 3, 3);
    // Two of the five slots are null here, so copying and committing must both pass over them.
    copy_tinted(parts, source, [](int, int) { return 0x00800000u; });
    Lumo::MemoryImage target;
    draw_into(parts, target, 8, 4, {2, 1});
    // A blit of an opaque pixel may lose a step.
    EXPECT_TRUE(lumo_test::near_pixel(target.GetBits()[1 * 8 + 4], pattern(2, 0) | 0x00800000, 1));
    EXPECT_EQ(target.GetBits()[1 * 8 + 5], 0u);

    // Wider than one part per pixel in both directions.
    parts.create({2, 2}, 6, 7);
    EXPECT_EQ(parts.parts_num(), 42u);
    int made = 0;
    for (std::size_t i = 0; i < parts.parts_num(); ++i)
        made += parts.part(i) != nullptr;
    // Only the 2 x 2 slots that hold a pixel get an image. The commit and the draw that follow run
    // over the other 38 null slots.
    EXPECT_EQ(made, 4);
    parts.commit();
    draw_into(parts, target, 8, 4, {0, 0});
}

// A picture split into 3 x 2 parts, each part tinted after the copy, drawn part by part: the
// parts join without a gap or an overlap.
TEST(ImagePartsTest, DrawnPartByPartThePictureIsWhole) {
    Lumo::MemoryImage source;
    lumo_test::fill_chequer(source, 50, 30, 5, 0xFFE0E0E0, 0xFF303030);
    ImageParts parts;
    // 50 / 3 rounds up to 17, which leaves 16 for the last column. 30 / 2 is exactly 15.
    parts.create({50, 30}, 3, 2);
    // One tint per part: 17 x 15 pixels each.
    auto tint = [](int x, int y) { return (x / 17 + y / 15) % 2 ? 0x00600000u : 0x00000060u; };
    copy_tinted(parts, source, tint);

    Lumo::MemoryImage target;
    draw_into(parts, target, 60, 40, {5, 5});
    const std::uint32_t* bits = target.GetBits();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            // Neighbouring parts carry different tints, so a part drawn one pixel off shows a
            // wrong colour along its seam.
            const std::uint32_t expected = source.GetBits()[y * 50 + x] | tint(x, y);
            ASSERT_TRUE(lumo_test::near_pixel(bits[(y + 5) * 60 + x + 5], expected, 1))
                << x << "," << y;
        }
    // The picture covers (5, 5) to (54, 34), so these two pixels touch its opposite corners from
    // outside.
    EXPECT_EQ(bits[4 * 60 + 4], 0u);
    EXPECT_EQ(bits[35 * 60 + 55], 0u);
#ifdef LUMO_PICTURES_DIR
    EXPECT_TRUE(lumo_test::write_picture("image_parts.png", target));
#endif
}

} // namespace
