// Frame-animation data: the cel grid cut column by column, and the "_anim.dat" files of trimmed
// frames, read from hand-made bytes and written back byte for byte.
#include "lumo/lumo_fixture.h"

#include "framework/graphics/images/Image.h"
#include "lumo/a3d/a3d_streams.h"
#include "lumo/resources/AnimationData.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using zorva::lumo::AnimationFrame;
using zorva::lumo::AnimationOptimizedData;
using zorva::lumo::AnimationRegularData;
using Size = zorva::math::Dimensions2<int>;

// The length 4 is given because a plain literal would end at its first zero byte. With the 17
// characters of the name the header comes to 21 bytes, the number that the sizes and cuts below
// count with.
const std::string k_header = std::string("zorva::io::Stream") + std::string("\x02\0\0\0", 4);

struct FrameValues {
    // The offset comes first here, but the file stores it after the source rectangle, so the order
    // of these fields is not the order of the bytes.
    int offset_x, offset_y, x, y, width, height;
};

// The file layout: header, a spare byte, the count, per frame a spare byte, source and offset,
// then the canvas size.
a3d_test::Bytes anim_file(const std::vector<FrameValues>& frames, Size size) {
    a3d_test::Bytes bytes;
    // A frame takes 25 bytes: one spare byte and six integers of four bytes. The tests below rely
    // on this figure, so it has to change along with the loop.
    bytes.bytes(k_header).u8(0).i32(static_cast<std::int32_t>(frames.size()));
    for (const FrameValues& frame : frames)
        bytes.u8(0)
            .i32(frame.x)
            .i32(frame.y)
            .i32(frame.width)
            .i32(frame.height)
            .i32(frame.offset_x)
            .i32(frame.offset_y);
    bytes.i32(size.width).i32(size.height);
    return bytes;
}

void expect_frame(const AnimationFrame& frame, const FrameValues& values) {
    EXPECT_EQ(frame.offset, (zorva::math::Point2<int>(values.offset_x, values.offset_y)));
    EXPECT_EQ(frame.source, Lumo::Rect(values.x, values.y, values.width, values.height));
}

class AnimationDataTest : public lumo_test::LumoTest {};

TEST(AnimationRegularData, TheGridIsCutColumnByColumn) {
    Lumo::Image image;
    image.m_width = 400;
    image.m_height = 100;
    image.m_columns = 4;
    image.m_rows = 2;
    AnimationRegularData data(image);
    ASSERT_EQ(data.frame_count(), 8u);
    EXPECT_EQ(data.frame_size(), Size(100, 50));
    // The index runs down a column before it moves right. With two rows, frame 7 is column 7 / 2 =
    // 3 and row 7 % 2 = 1, which puts it at 300, 50.
    expect_frame(data.frame(0), {0, 0, 0, 0, 100, 50});
    expect_frame(data.frame(1), {0, 0, 0, 50, 100, 50});
    expect_frame(data.frame(2), {0, 0, 100, 0, 100, 50});
    expect_frame(data.frame(7), {0, 0, 300, 50, 100, 50});

    struct Case {
        Size image, grid, frame;
        unsigned count;
        Lumo::Rect last;
    };
    // In the first case 100 / 3 gives frames 33 wide, the last one starts at 66, and the pixel
    // column at 99 belongs to no frame.
    const Case cases[] = {
        // A remainder at the right is never shown.
        {{100, 30}, {3, 1}, {33, 30}, 3, {66, 0, 33, 30}},
        // No columns or rows counts as one.
        {{40, 20}, {0, -1}, {40, 20}, 1, {0, 0, 40, 20}},
        {{10, 10}, {1, 1}, {10, 10}, 1, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width << "x" << c.image.height);
        AnimationRegularData cut(c.image, c.grid);
        EXPECT_EQ(cut.frame_size(), c.frame);
        ASSERT_EQ(cut.frame_count(), c.count);
        // The last frame is the one to check, since its place depends on both the frame size and
        // the number of columns and rows.
        EXPECT_EQ(cut.frame(c.count - 1).source, c.last);
    }
}

TEST(AnimationRegularData, AnIndexPastTheEndGivesOneEmptyFrameNobodyCanWrite) {
    // The frame handed out past the end is shared, so a writable reference would let one caller
    // change what all others see. The check is made at compile time.
    static_assert(
        std::is_same_v<decltype(std::declval<const zorva::lumo::AnimationData&>().frame(0)),
                       const AnimationFrame&>);
    AnimationRegularData data(Size(20, 10), Size(2, 1));
    // Two columns by one row give the frames 0 and 1, so 2 is the first index past the end.
    const AnimationFrame& past = data.frame(2);
    EXPECT_EQ(&past, &data.frame(1000));
    // Equal addresses across two classes, one of them a temporary, show that the empty frame is
    // not stored in the object that was asked.
    EXPECT_EQ(&past, &AnimationOptimizedData().frame(0));
    expect_frame(past, {0, 0, 0, 0, 0, 0});
}

TEST_F(AnimationDataTest, AHandMadeFileReadsAndTheWriterWritesItBack) {
    const std::vector<FrameValues> frames = {{3, 4, 10, 20, 30, 40}, {-1, 0, 50, 0, 7, 8}};
    const std::string bytes = anim_file(frames, {64, 48}).str();
    // Header, spare byte, count, two frames of 25 bytes and the canvas size: 84 bytes in all. A
    // slip in the builder shows here before the reader is blamed for it.
    ASSERT_EQ(bytes.size(), 21u + 1 + 4 + 2 * 25 + 8);
    put("gfx/walk_anim.dat", bytes);

    AnimationOptimizedData data;
    ASSERT_TRUE(data.read("gfx/walk_anim.dat"));
    ASSERT_EQ(data.frame_count(), 2u);
    expect_frame(data.frame(0), frames[0]);
    expect_frame(data.frame(1), frames[1]);
    EXPECT_EQ(data.frame_size(), Size(64, 48));

    ASSERT_TRUE(data.write("gfx/copy_anim.dat"));
    // Comparing whole files also covers the spare bytes, which must be written as zeros.
    EXPECT_EQ(get("gfx/copy_anim.dat"), bytes);

    // Frames added by a tool come back as they were.
    AnimationOptimizedData made;
    made.add_frame({{5, 6}, Lumo::Rect(1, 2, 3, 4)});
    made.set_frame_size({9, 9});
    ASSERT_TRUE(made.write("made_anim.dat"));
    AnimationOptimizedData back;
    ASSERT_TRUE(back.read("made_anim.dat"));
    ASSERT_EQ(back.frame_count(), 1u);
    expect_frame(back.frame(0), {5, 6, 1, 2, 3, 4});
    EXPECT_EQ(back.frame_size(), Size(9, 9));

    // Missing folders are not created on the way, the write just fails.
    EXPECT_FALSE(made.write("no/such/folder/x_anim.dat"));
    // A file that opens but takes nothing is not reported as written.
    EXPECT_FALSE(made.write("/dev/full"));
}

TEST_F(AnimationDataTest, CountsAndDamagedFiles) {
    const FrameValues frame = {1, 2, 3, 4, 5, 6};
    const std::string one = anim_file({frame}, {8, 9}).str();
    // Here -2 stands where the count would be and the real count, 3, follows it. Three frames of
    // 25 zero bytes come next.
    const std::string counted_apart = a3d_test::Bytes()
                                          .bytes(k_header)
                                          .u8(0)
                                          .i32(-2)
                                          .i32(3)
                                          .bytes(std::string(3 * 25, '\0'))
                                          .i32(8)
                                          .i32(9)
                                          .str();
    struct Case {
        const char* name;
        std::string bytes;
        unsigned frames;
        Size size;
    };
    // A frame counts only when it is whole: 12 of its 25 bytes give none. Losing the last 4 bytes
    // keeps the frame but drops the size altogether, width included. A count of 0x7FFFFFFF with 8
    // bytes left, or a negative one other than -2, yields no frames and no size.
    const Case cases[] = {
        {"marker then three", counted_apart, 3, {8, 9}},
        {"none", anim_file({}, {8, 9}).str(), 0, {8, 9}},
        {"cut in the frames", one.substr(0, 21 + 5 + 12), 0, {0, 0}},
        {"cut in the size", one.substr(0, one.size() - 4), 1, {0, 0}},
        {"more than it holds",
         a3d_test::Bytes().bytes(k_header).u8(0).i32(0x7FFFFFFF).i32(8).i32(9).str(),
         0,
         {0, 0}},
        {"negative",
         a3d_test::Bytes().bytes(k_header).u8(0).i32(-5).i32(8).i32(9).str(),
         0,
         {0, 0}},
        {"no header", one.substr(21), 0, {0, 0}},
        {"empty", "", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("x_anim.dat", c.bytes);
        AnimationOptimizedData data;
        data.add_frame({}); // what was there before the read goes
        // True says only that the file could be opened, since even an empty or damaged one gives
        // it. What was read has to be judged by the frame count and the size.
        EXPECT_TRUE(data.read("x_anim.dat"));
        EXPECT_EQ(data.frame_count(), c.frames);
        EXPECT_EQ(data.frame_size(), c.size);
    }

    AnimationOptimizedData data;
    EXPECT_FALSE(data.read("missing_anim.dat"));
    put("x_anim.dat", one);
    // The same object reads a good file after a failed read, so the failure leaves nothing behind
    // that blocks it.
    ASSERT_TRUE(data.read("x_anim.dat"));
    expect_frame(data.frame(0), frame);
}

} // namespace
