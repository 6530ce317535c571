/*
 * Runs the TGA, PNG, JPEG and GIF readers, and the PNG and JPEG writers, against known pixel
 * values. The first tests write files into a temporary folder, whole or deliberately damaged, and
 * read them back. A reader answers a file it refuses with a null pointer, so the tests assert on
 * the pointer before they touch pixels. The parameterized tests read stored images instead and
 * compare them with a raw pixel file of the same stem. Pixels are 32-bit words, top row first,
 * with alpha in the top byte, then red, green and blue.
 */
#include "framework/graphics/imagefiles/gif_file.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/graphics/imagefiles/tga_file.h"
#include "framework/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace lumo_test;

class ReadersTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture object, and so a new folder, for each test; two tests may
    // therefore use the same file name.
    std::string path(const std::string& name) const { return (m_folder.path() / name).string(); }

    // Fills the image from the top row down. The pixel callback is a plain function pointer, so a
    // lambda passed here must capture nothing.
    static std::unique_ptr<ImageLib::Image> make(int width, int height,
                                                 std::uint32_t (*pixel)(int, int)) {
        auto image = ImageLib::Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->m_bits[std::size_t(y) * width + x] = pixel(x, y);
        return image;
    }

    TempFolder m_folder;
};

TEST_F(ReadersTest, TgaReadsBottomUpAndRefusesWhatItCannotRead) {
    // Stored first is the bottom-left pixel.
    write_bytes(path("a.tga"), make_tga({0, 0, 2, 2, 2, 32}, {1, 2, 3, 0xFF000004}));
    auto image = ImageLib::read_tga(path("a.tga"));
    ASSERT_NE(image, nullptr);
    // The stored words 1, 2 are the bottom row and 3, 0xFF000004 the top one, so reading top-down
    // swaps the pairs. Three of the words have alpha 0 and must come back that way: the reader
    // does not make them opaque.
    EXPECT_EQ(pixels_of(*image), (std::vector<std::uint32_t>{3, 0xFF000004, 1, 2}));

    // The ID field is stepped over.
    write_bytes(path("id.tga"), make_tga({5, 0, 2, 1, 1, 32}, {0xAABBCCDD}));
    image = ImageLib::read_tga(path("id.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bits[0], 0xAABBCCDDu);

    const TgaHeader refused[] = {
        {0, 0, 2, 1, 1, 24},         // 24 bits
        {0, 0, 10, 1, 1, 32},        // run-length
        {0, 1, 1, 1, 1, 32},         // colour-mapped
        {0, 0, 2, 65535, 65535, 32}, // past the pixel cap
        {0, 0, 2, 0, 4, 32},         // empty
    };
    for (const TgaHeader& header : refused) {
        // Four words go behind every header, more than the 1 x 1 cases need, so those are refused
        // for their format and not for lack of data.
        write_bytes(path("r.tga"), make_tga(header, {1, 2, 3, 4}));
        EXPECT_EQ(ImageLib::read_tga(path("r.tga")), nullptr)
            << int(header.image_type) << " " << int(header.bits);
    }
    EXPECT_EQ(ImageLib::read_tga(path("missing.tga")), nullptr);
}

// Uncompressed pixels must all be there: a file too short for its header's size is refused
// before the image is made, however large the header says it is.
TEST_F(ReadersTest, ShortTgaIsRefused) {
    // 2 x 3, only the bottom row and half the next arrive.
    write_bytes(path("s.tga"), make_tga({0, 0, 2, 2, 3, 32}, {7, 8, 9}));
    EXPECT_EQ(ImageLib::read_tga(path("s.tga")), nullptr);
    // 16384 x 16384 is 2^28 pixels, 1 GiB of pixel data, against the three words given.
    write_bytes(path("big.tga"), make_tga({0, 0, 2, 16384, 16384, 32}, {7, 8, 9}));
    EXPECT_EQ(ImageLib::read_tga(path("big.tga")), nullptr);
    // The same 2 x 3 header as the first file, now with all six words: the missing data alone
    // caused that refusal.
    write_bytes(path("full.tga"), make_tga({0, 0, 2, 2, 3, 32}, {7, 8, 9, 10, 11, 12}));
    auto image = ImageLib::read_tga(path("full.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixels_of(*image), (std::vector<std::uint32_t>{11, 12, 9, 10, 7, 8}));
}

TEST_F(ReadersTest, PngRoundTripKeepsAlpha) {
    auto image = make(7, 5, [](int x, int y) {
        // Alpha runs from 0 to 216 across the columns. Column 0 is fully clear yet still has
        // colour, so a writer or reader that premultiplied or blanked clear pixels would fail the
        // exact comparison below.
        return std::uint32_t(x * 36) << 24 | std::uint32_t(y * 50) << 16 | 0x1200u | (x ^ y);
    });
    ASSERT_TRUE(ImageLib::write_png(path("rt.png"), *image));
    auto back = ImageLib::read_png(path("rt.png"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_width, 7);
    EXPECT_EQ(back->m_height, 5);
    EXPECT_EQ(pixels_of(*back), pixels_of(*image));
    // The writer does not create missing folders; it returns false.
    EXPECT_FALSE(ImageLib::write_png(path("no/such/folder/x.png"), *image));
}

TEST_F(ReadersTest, JpegRoundTripIsOpaqueAndATruncatedFileGivesAPartialImage) {
    auto image = make(32, 32, [](int x, int y) {
        return 0x40000000u | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8 | 0x80u;
    });
    ASSERT_TRUE(ImageLib::write_jpeg(path("rt.jpg"), *image, 80));
    auto back = ImageLib::read_jpeg(path("rt.jpg"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_width, 32);
    for (std::int64_t i = 0; i < back->pixel_count(); ++i) {
        // The source alpha was 0x40, but JPEG stores no alpha, so the reader supplies 255.
        ASSERT_EQ(back->m_bits[i] >> 24, 0xFFu);
        const int want = int(image->m_bits[i] >> 16 & 0xFF);
        // JPEG is lossy, so red may differ by up to 12 levels; the source is a smooth ramp of 8
        // per column.
        ASSERT_LE(std::abs(int(back->m_bits[i] >> 16 & 0xFF) - want), 12) << i;
    }

    // Cut halfway into the coded data after the start of scan.
    Bytes bytes = read_bytes(path("rt.jpg"));
    std::size_t scan = 0;
    // Keeps the last FF DA pair, since the same two bytes could also turn up inside an earlier
    // table. Coded data cannot contain the pair, because JPEG follows a data byte of FF with 00.
    // The i + 1 form also holds for an empty file, where size() - 1 would wrap.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            scan = i;
    ASSERT_GT(scan, 0u);
    // With the marker at 600 in a file of 1000 bytes, 800 bytes are kept.
    bytes.resize(scan + (bytes.size() - scan) / 2);
    write_bytes(path("cut.jpg"), bytes);
    auto cut = ImageLib::read_jpeg(path("cut.jpg"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_width, 32);
    EXPECT_EQ(cut->m_height, 32);
    // The first block lies ahead of the cut, so it decodes exactly as in the whole file.
    EXPECT_EQ(cut->m_bits[0], back->m_bits[0]);

    write_bytes(path("empty.jpg"), {});
    EXPECT_EQ(ImageLib::read_jpeg(path("empty.jpg")), nullptr);
    write_bytes(path("junk.jpg"), Bytes(100, 0x55));
    EXPECT_EQ(ImageLib::read_jpeg(path("junk.jpg")), nullptr);
    EXPECT_EQ(ImageLib::read_jpeg(path("missing.jpg")), nullptr);
}

TEST_F(ReadersTest, BrokenPngGivesNothing) {
    auto image = make(4, 4, [](int x, int) { return 0xFF000000u | std::uint32_t(x); });
    ASSERT_TRUE(ImageLib::write_png(path("ok.png"), *image));
    Bytes bytes = read_bytes(path("ok.png"));
    // A copy is cut, because the whole bytes are needed again below. Unlike a JPEG, a PNG that
    // stops early gives no partial image.
    Bytes cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    write_bytes(path("cut.png"), cut);
    EXPECT_EQ(ImageLib::read_png(path("cut.png")), nullptr);
    // Byte 16 is the top byte of the big-endian width, after 8 bytes of signature, 4 of length and
    // 4 of chunk type. The width goes from 4 to 0x7F000004.
    bytes[16] = 0x7F; // width 2^31 or so, and a bad header checksum
    write_bytes(path("huge.png"), bytes);
    EXPECT_EQ(ImageLib::read_png(path("huge.png")), nullptr);
    // 0x89 is the right first byte of a PNG signature, but the second is already wrong.
    write_bytes(path("junk.png"), Bytes(64, 0x89));
    EXPECT_EQ(ImageLib::read_png(path("junk.png")), nullptr);
}

// Files made by ImageMagick decode to the pixels ImageMagick reports.
struct FixtureCase {
    // The extension picks the reader; the stem names the expected pixels and the test.
    const char* name;
    int tolerance; // per channel: 0 where both sides must agree exactly
    // Where the expected alpha is 0, the whole word must be 0 and not just its alpha.
    bool clear_means_zero;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, DecodesToTheReportedPixels) {
    const FixtureCase& c = GetParam();
    const std::filesystem::path folder = std::filesystem::path(LUMO_FIXTURES_DIR) / "images";
    const std::string file = c.name;
    std::unique_ptr<ImageLib::Image> image;
    if (file.ends_with(".png"))
        image = ImageLib::read_png((folder / file).string());
    else if (file.ends_with(".jpg"))
        image = ImageLib::read_jpeg((folder / file).string());
    else
        image = ImageLib::read_gif((folder / file).string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_width, 24);
    EXPECT_EQ(image->m_height, 16);
    const auto expected = read_rgba(folder / (file.substr(0, file.rfind('.')) + ".rgba"));
    // Checked before the loop, which indexes both sides by the expected count, 24 x 16 = 384.
    ASSERT_EQ(expected.size(), std::size_t(image->pixel_count()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::uint32_t got = image->m_bits[i];
        if ((expected[i] >> 24) == 0 && c.clear_means_zero) {
            ASSERT_EQ(got, 0u) << i;
            continue;
        }
        // The colour under a clear pixel is left unchecked here, as it cannot be seen.
        if ((expected[i] >> 24) == 0) {
            ASSERT_EQ(got >> 24, 0u) << i;
            continue;
        }
        for (int shift = 0; shift < 32; shift += 8)
            ASSERT_LE(std::abs(int(got >> shift & 0xFF) - int(expected[i] >> shift & 0xFF)),
                      c.tolerance)
                << c.name << " pixel " << i << " shift " << shift << std::hex << " got " << got
                << " want " << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P(ImageMagickFiles, FixtureTest,
                         ::testing::Values(FixtureCase{"png_rgb8.png", 0, false},
                                           FixtureCase{"png_rgb16.png", 1, false},
                                           FixtureCase{"png_interlaced.png", 0, false},
                                           FixtureCase{"png_grey.png", 0, false},
                                           FixtureCase{"png_palette_trns.png", 0, false},
                                           FixtureCase{"jpeg_grey.jpg", 1, false},
                                           FixtureCase{"jpeg_colour.jpg", 1, false},
                                           FixtureCase{"jpeg_progressive.jpg", 1, false},
                                           FixtureCase{"gif_interlaced.gif", 0, true},
                                           FixtureCase{"gif_local_table.gif", 0, true},
                                           FixtureCase{"gif_transparent.gif", 0, true}),
                         [](const auto& info) {
                             // Googletest allows only letters, digits and underscores in a test
                             // name, so the dot and extension go.
                             std::string name = info.param.name;
                             return name.substr(0, name.rfind('.'));
                         });

} // namespace

namespace {

TEST(GreyJpegTest, GivesEqualChannelsAndOpaqueAlpha) {
    auto image = ImageLib::read_jpeg(std::string(LUMO_FIXTURES_DIR) + "/images/jpeg_grey.jpg");
    ASSERT_NE(image, nullptr);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i) {
        const std::uint32_t p = image->m_bits[i];
        ASSERT_EQ(p >> 24, 0xFFu);
        // Exact, though the fixture test allows a difference of 1: the three channels must come
        // from one grey sample.
        ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
        ASSERT_EQ(p >> 8 & 0xFF, p & 0xFF);
    }
}

TEST(PalettePngTest, KeepsPerEntryAlpha) {
    auto image =
        ImageLib::read_png(std::string(LUMO_FIXTURES_DIR) + "/images/png_palette_trns.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bits[0], 0x800000FFu);           // the half-clear square
    EXPECT_EQ(image->m_bits[23] >> 24, 0x00u);          // clear corner
    EXPECT_EQ(image->m_bits[8 * 24 + 12], 0xFFFF0000u); // opaque red
}

} // namespace
