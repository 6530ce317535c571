/*
 * Builds GIF files in memory with make_gif and LzwEncoder, writes them to a temporary file and
 * compares what read_gif returns with the expected 0xAARRGGBB pixels. The reader has two ways to
 * answer bad input, and the tests keep them apart: a refused stream gives null, while one that
 * merely stops early gives an image whose remaining pixels are 0. Where a test encodes its own
 * data, the encoder's minimum size has to equal the layout's min_code_size.
 */
#include "framework/graphics/imagefiles/gif_file.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using namespace lumo_test;

class GifTest : public ::testing::Test {
protected:
    std::unique_ptr<ImageLib::Image> read(const Bytes& bytes) {
        const auto path = m_folder.path() / "t.gif";
        write_bytes(path, bytes);
        return ImageLib::read_gif(path.string());
    }

    TempFolder m_folder;
};

// Indices 0 to 3 are red, green, blue and white.
const std::vector<std::uint32_t> k_four = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

TEST_F(GifTest, HeaderAndTrailerOnlyGiveNothing) {
    // A signature, a 1 x 1 screen without a colour table, and the trailer, with no image block
    // between them.
    Bytes bytes = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    EXPECT_EQ(read(bytes), nullptr);
    bytes.pop_back(); // the blocks simply end
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_EQ(read({'G', 'I', 'F', '9', '0', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}), nullptr);
}

TEST_F(GifTest, TransparencyOnAndOff) {
    const std::vector<std::uint8_t> indices = {0, 1, 2, 3, 1, 1};
    GifLayout layout = gif_layout(3, 2, k_four);
    layout.min_code_size = 2;
    struct Case {
        int transparent;
        bool flag;
        std::vector<std::uint32_t> expected;
    };
    // Without a control extension all pixels are opaque. With the flag set, index 1 becomes 0 in
    // all four bytes, not just in alpha. With the flag clear, the index given is ignored.
    const Case cases[] = {
        {-1, true, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00, 0xFF00FF00}},
        {1, true, {0xFFFF0000, 0, 0xFF0000FF, 0xFFFFFFFF, 0, 0}},
        {1, false, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00, 0xFF00FF00}},
    };
    for (const Case& c : cases) {
        layout.transparent = c.transparent;
        layout.transparency_flag = c.flag;
        auto image = read(make_gif(layout, LzwEncoder(2).encode(indices)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_width, 3);
        EXPECT_EQ(image->m_height, 2);
        EXPECT_EQ(pixels_of(*image), c.expected) << c.transparent << c.flag;
    }
}

TEST_F(GifTest, LocalTableReplacesTheGlobalOneAndIndicesPastTheTableAreBlack) {
    GifLayout layout = gif_layout(4, 1, {0x111111, 0x222222});
    // Index 1 must now give 0x123456 instead of 0x222222. Indices 2 and 3 lie past the two entries
    // and give opaque black.
    layout.local_table = {0xABCDEF, 0x123456};
    layout.min_code_size = 2;
    auto image = read(make_gif(layout, LzwEncoder(2).encode({1, 0, 3, 2})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image),
              (std::vector<std::uint32_t>{0xFF123456, 0xFFABCDEF, 0xFF000000, 0xFF000000}));

    // With no table at all every index is past the end, and the image is still returned.
    layout.global_table.clear();
    layout.local_table.clear();
    image = read(make_gif(layout, LzwEncoder(2).encode({1, 0, 3, 2})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image), std::vector<std::uint32_t>(4, 0xFF000000));
}

TEST_F(GifTest, InterlacedRowsGoInPassOrder) {
    // Rows in file order carry colours 0, 1, 2; with height 3 they land on rows 0, 2, 1.
    GifLayout layout = gif_layout(2, 3, k_four);
    // The four passes start at rows 0, 4, 2 and 1. With three rows the second pass has none and
    // must be skipped.
    layout.interlaced = true;
    layout.min_code_size = 2;
    auto image = read(make_gif(layout, LzwEncoder(2).encode({0, 0, 1, 1, 2, 2})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF,
                                                             0xFF0000FF, 0xFF00FF00, 0xFF00FF00}));

    // Only the first pass has a row here; the others must write nothing.
    layout.height = 1;
    image = read(make_gif(layout, LzwEncoder(2).encode({3, 3})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image), std::vector<std::uint32_t>(2, 0xFFFFFFFF));
}

// A fixed seed gives the same indices on each run, from 0 to 15. The sequence repeats little, so
// the encoder keeps adding strings and its table fills up. The unsigned arithmetic wraps by
// design.
std::vector<std::uint8_t> noise_(std::size_t count) {
    std::vector<std::uint8_t> indices(count);
    std::uint32_t state = 12345;
    for (auto& index : indices) {
        state = state * 1103515245u + 12345u;
        index = std::uint8_t(state >> 16 & 0x0F);
    }
    return indices;
}

TEST_F(GifTest, CodeWidthGrowsToTwelveAndClearCodesRestart) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 256; ++i)
        table.push_back(i * 0x010101);
    const auto indices = noise_(64 * 256);
    LzwEncoder encoder(8);
    const Bytes data = encoder.encode(indices);
    // Codes start at 9 bits for a minimum size of 8. This makes sure that the data really reach
    // the widest codes before the reader is judged by them.
    ASSERT_EQ(encoder.max_width_seen(), 12);
    auto image = read(make_gif(gif_layout(64, 256, table), data));
    ASSERT_NE(image, nullptr);
    for (std::size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(image->m_bits[i], 0xFF000000u | indices[i] * 0x010101u) << i;
}

TEST_F(GifTest, AFullTableWithoutAClearCodeStops) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 256; ++i)
        table.push_back(0x800000 | i);
    const auto indices = noise_(64 * 256);
    // With false the encoder sends no clear code when the table is full and goes on with 12-bit
    // codes.
    LzwEncoder encoder(8, false);
    const Bytes data = encoder.encode(indices);
    // Valid only after encode. It is -1 if the table never filled, which the next check catches.
    const long decoded = encoder.pixels_before_full();
    ASSERT_GT(decoded, 0);
    ASSERT_LT(decoded, long(indices.size()));
    auto image = read(make_gif(gif_layout(64, 256, table), data));
    ASSERT_NE(image, nullptr);
    // Pixels covered before the table was full must be right; from there on the reader has stopped
    // and they stay 0.
    for (long i = 0; i < long(indices.size()); ++i)
        ASSERT_EQ(image->m_bits[i], i < decoded ? 0xFF800000u | indices[i] : 0u) << i;
}

TEST_F(GifTest, BrokenStreamsStayInsideTheirTables) {
    GifLayout layout = gif_layout(8, 8, k_four);
    layout.min_code_size = 2;
    // Garbage codes (among them codes not defined yet) and a huge minimum code size fail the
    // read without a crash; data that end early leave zeros after.
    Bytes garbage(40);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = std::uint8_t(i * 37 + 11);
    EXPECT_EQ(read(make_gif(layout, garbage)), nullptr);
    // Codes would start at 16 bits, beyond the 12 that GIF allows.
    layout.min_code_size = 15;
    EXPECT_EQ(read(make_gif(layout, garbage)), nullptr);
    layout.min_code_size = 2;
    // Only three of the 64 pixels are coded before the end code.
    auto image = read(make_gif(layout, LzwEncoder(2).encode({1, 1, 1})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bits[2], 0xFF00FF00u);
    EXPECT_EQ(image->m_bits[3], 0u);
}

// A code that names no string yet is refused and fails the read: the first code after a clear
// must be a colour, later ones at most the next free code. Taken as it came, the code became an
// entry that is its own prefix, and the decoder never left it.
TEST_F(GifTest, AnUndefinedCodeFailsTheRead) {
    const Bytes self_prefix = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0,    0,    0, 0x2C, 0,
                               0,   0,   0,   2,   0,   2,   0, 0, 2, 2, 0x86, 0x01, 0, 0x3B};
    EXPECT_EQ(read(self_prefix), nullptr);
    GifLayout layout = gif_layout(2, 2, k_four);
    layout.min_code_size = 2;
    // Codes of 3 bits: clear (4), then 7, which is past the next free code (6).
    EXPECT_EQ(read(make_gif(layout, {0x3C, 0x00})), nullptr);
    // Clear, colour 1, then 6: the next free code, defined by its own use.
    auto image = read(make_gif(layout, {0x8C, 0x0B}));
    // Code 6 stands for colour 1 followed by its own first colour, so it adds two pixels to the
    // one before. The end code then leaves the fourth at 0.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image),
              (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0u}));
}

TEST_F(GifTest, EmptyAndOversizedImagesGiveNothing) {
    // The largest size a GIF header can state has 4,294,836,225 pixels, about 17 GB at four bytes
    // each. It must be turned down with null, just like a side of 0.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{65535, 65535}}) {
        GifLayout layout = gif_layout(w, h, k_four);
        layout.min_code_size = 2;
        EXPECT_EQ(read(make_gif(layout, LzwEncoder(2).encode({0}))), nullptr) << w << "x" << h;
    }
}

} // namespace
