/*
 * Checks how get_image finds a file, picks its reader and merges alpha companions, and how JPEG
 * 2000 reading depends on a codec module loaded at run time. The fixture writes small images into
 * a temporary folder, and many tests give each file its own width, so that the width read back
 * tells which file was used. The codec and the module registry outlast a single test, so SetUp
 * loads the codec and TearDown puts both back.
 */
#include "framework/graphics/imagefiles/get_image.h"
#include "framework/graphics/imagefiles/image_test_files.h"
#include "framework/graphics/imagefiles/j2k_file.h"
#include "framework/graphics/imagefiles/jpeg_file.h"
#include "framework/graphics/imagefiles/png_file.h"
#include "framework/temp_folder.h"
#include "platform/codecs/j2k_codec.h"
#include "platform/core/module.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace lumo_test;

class GetImageTest : public ::testing::Test {
protected:
    void SetUp() override { ImageLib::load_j2k_codec(); }
    // Some tests remove or replace the codec module. The codec is freed first, then the genuine
    // symbols are registered again, so the next SetUp loads a working one.
    void TearDown() override {
        ImageLib::free_j2k_codec();
        win::restore_modules();
        win::register_module("j2k-codec.dll", win::j2k_codec_symbols());
    }

    std::string path(const std::string& name) const { return (m_folder.path() / name).string(); }

    // A w x 1 image of one colour in the format the extension names.
    void make(const std::string& name, int width, std::uint32_t colour = 0xFF336699,
              int height = 1) {
        const std::string file = path(name);
        // Names may contain folders, as in "img/a.png".
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        auto image = ImageLib::Image::create(width, height);
        for (std::int64_t i = 0; i < image->pixel_count(); ++i)
            image->m_bits[i] = colour;
        // The name must have an extension. Whatever is not matched below is written as JPEG 2000.
        const std::string ext = file.substr(file.rfind('.'));
        if (ext == ".png" || ext == ".PNG") {
            ASSERT_TRUE(ImageLib::write_png(file, *image));
        } else if (ext == ".jpg") {
            ASSERT_TRUE(ImageLib::write_jpeg(file, *image, 80));
        } else if (ext == ".tga") {
            write_bytes(file, make_tga({0, 0, 2, std::uint16_t(width), std::uint16_t(height), 32},
                                       pixels_of(*image)));
        } else if (ext == ".gif") {
            // GIF colours have no alpha, so the top byte is dropped. All pixels use index 0; the
            // second entry only fills the table up to two.
            GifLayout layout = gif_layout(width, height, {colour & 0xFFFFFF, 0});
            layout.min_code_size = 2;
            // The encoder's minimum size must equal layout.min_code_size, or the reader would
            // split the codes at the wrong bits.
            write_bytes(file, make_gif(layout, LzwEncoder(2).encode(std::vector<std::uint8_t>(
                                                   std::size_t(width) * height, 0))));
        } else {
            write_j2k(file, width, height, colour);
        }
    }

    static void write_j2k(const std::string& file, int width, int height, std::uint32_t colour);

    // Gives 0 when nothing was read, which no test image has as its width.
    int width_of(const std::string& name, bool alpha = false) {
        auto image = ImageLib::get_image(path(name), alpha);
        return image ? image->m_width : 0;
    }

    TempFolder m_folder;
};

} // namespace

#include <openjpeg.h>

namespace {

// Encodes with OpenJPEG directly, so files can be made even while the codec module is removed. The
// top byte of the colour is not stored.
void GetImageTest::write_j2k(const std::string& file, int width, int height, std::uint32_t colour) {
    lumo_test::write_bytes(file, lumo_test::Bytes{}); // folder and file exist
    opj_image_cmptparm_t parameters[3] = {};
    for (auto& p : parameters) {
        p.dx = p.dy = 1;
        p.w = std::uint32_t(width);
        p.h = std::uint32_t(height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
    // opj_image_create sets up the components only; the image area has to be given separately.
    image->x1 = std::uint32_t(width);
    image->y1 = std::uint32_t(height);
    for (int i = 0; i < width * height; ++i) {
        // Flips the lowest bit of red in odd pixels, so that the picture is not one flat colour
        // and a shifted decode is noticed.
        image->comps[0].data[i] = int(colour >> 16 & 0xFF) ^ (i & 1);
        image->comps[1].data[i] = int(colour >> 8 & 0xFF);
        image->comps[2].data[i] = int(colour & 0xFF);
    }
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0; // lossless
    // Makes the encoder allocate by the rates in tcp_rates.
    settings.cp_disto_alloc = 1;
    // A single resolution means no wavelet split, so images one pixel high can be encoded.
    settings.numresolution = 1;
    // This is a bare codestream, also when the file is named ".jp2".
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    ASSERT_TRUE(opj_setup_encoder(codec, &settings, image));
    opj_stream_t* stream = opj_stream_create_default_file_stream(file.c_str(), OPJ_FALSE);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(opj_start_compress(codec, image, stream));
    EXPECT_TRUE(opj_encode(codec, stream));
    EXPECT_TRUE(opj_end_compress(codec, stream));
    // Destroying the stream closes the file, which must happen before anyone reads it.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
}

TEST_F(GetImageTest, WithoutAnExtensionTheReadersGoInOrder) {
    const char* order[] = {"pic.tga", "pic.jpg", "pic.gif", "pic.png", "pic.j2k", "pic.jp2"};
    for (int i = 0; i < 6; ++i)
        make(order[i], i + 1);
    // Each round reads the first file left in the order, known by its width, then deletes it so
    // that the next one has its turn.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(width_of("pic"), i + 1) << order[i];
        std::filesystem::remove(path(order[i]));
    }
    EXPECT_EQ(width_of("pic"), 0);
}

TEST_F(GetImageTest, TheExtensionPicksTheReaderInItsLowerCaseSpelling) {
    // Needs a file system that tells case apart; otherwise the junk written next would replace
    // this image.
    make("PIC.png", 3);
    write_bytes(path("PIC.PNG"), Bytes(50, 0x55)); // not what is read
    EXPECT_EQ(width_of("PIC.PNG"), 3);
    make("pic.png", 4);
    // "pic.png" exists, but an extension without a reader does not start a search through the
    // others.
    EXPECT_EQ(width_of("pic.bmp"), 0);
    EXPECT_EQ(width_of("pic.tga"), 0); // only the reader the extension names
    // The dot belongs to the folder, so the name still counts as having no extension, with either
    // kind of slash.
    make("data.old/pic.png", 5);
    EXPECT_EQ(width_of("data.old/pic"), 5);
    EXPECT_EQ(width_of("data.old\\pic"), 5);
}

TEST_F(GetImageTest, JpegTwoThousandDecodesOpaqueAndAMissingCodecLetsTheOthersTry) {
    // The colour has alpha 0, yet the pixels must come back with 0xFF: 0xFFA0B0C0 for even ones
    // and 0xFFA1B0C0 for odd ones.
    make("p.j2k", 6, 0x00A0B0C0, 2);
    auto image = ImageLib::get_image(path("p.j2k"), false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_width, 6);
    EXPECT_EQ(image->m_height, 2);
    for (std::int64_t i = 0; i < image->pixel_count(); ++i)
        ASSERT_EQ(image->m_bits[i], 0xFFA0B0C0u ^ std::uint32_t((i & 1) << 16)) << i;

    // Broken files give nothing: junk, a codestream cut short, one that is only a marker.
    Bytes bytes = read_bytes(path("p.j2k"));
    const Bytes junk = {0xFF, 0x4F, 0xFF, 0x51, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const Bytes& broken : {Bytes(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), junk,
                                Bytes{0xFF, 0x4F}, Bytes(40, 0x20)}) {
        write_bytes(path("broken.j2k"), broken);
        EXPECT_EQ(ImageLib::read_j2k(path("broken.j2k")), nullptr) << broken.size();
    }

    // Without the library JPEG 2000 files read as nothing, and the other readers still serve.
    ImageLib::free_j2k_codec();
    win::remove_module("j2k-codec.dll");
    ImageLib::load_j2k_codec();
    EXPECT_EQ(ImageLib::read_j2k(path("p.j2k")), nullptr);
    make("p.jp2", 2);
    std::filesystem::rename(path("p.jp2"), path("q.jp2"));
    make("q.png", 7);
    EXPECT_EQ(width_of("q"), 7);
    // Only "q.jp2" is left now, and it cannot be read without the codec.
    std::filesystem::remove(path("q.png"));
    EXPECT_EQ(width_of("q"), 0);
}

std::int32_t old_version_() {
    return 0x110000;
}

TEST_F(GetImageTest, AnOldCodecIsReleasedOnTheFirstRead) {
    make("p.j2k", 4);
    ImageLib::free_j2k_codec();
    std::vector<win::ModuleSymbol> symbols = win::j2k_codec_symbols();
    // The entry is replaced by position, so first make sure that it is the version function.
    ASSERT_EQ(symbols[0].name, "_J2K_getVersion@0");
    symbols[0].address = reinterpret_cast<win::FARPROC>(reinterpret_cast<void (*)()>(old_version_));
    win::register_module("j2k-codec.dll", symbols);
    ImageLib::load_j2k_codec();
    // The file is good; the read fails because of the reported version.
    EXPECT_EQ(ImageLib::read_j2k(path("p.j2k")), nullptr);
    EXPECT_EQ(ImageLib::free_j2k_codec(), 0); // already released
    EXPECT_EQ(ImageLib::read_j2k(path("p.j2k")), nullptr);
    win::register_module("j2k-codec.dll", win::j2k_codec_symbols());
    ImageLib::load_j2k_codec();
    EXPECT_NE(ImageLib::read_j2k(path("p.j2k")), nullptr);
}

TEST_F(GetImageTest, AlphaCompanions) {
    make("img/a.png", 2, 0xFF112233);
    // Both companions exist here, with alphas 0x80 and 0x40, so the result shows that "_a" goes
    // before "a_".
    make("img/_a.png", 2, 0xFF000080);
    make("img/a_.tga", 2, 0xFF000040);
    auto image = ImageLib::get_image(path("img/a.png"), true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_bits[0], 0x80112233u); // the blue byte of "_a" is the alpha
    EXPECT_EQ(ImageLib::get_image(path("img/a.png"), false)->m_bits[0], 0xFF112233u);

    // Now "a_" is used. A companion may be in another format than its image.
    std::filesystem::remove(path("img/_a.png"));
    EXPECT_EQ(ImageLib::get_image(path("img/a.png"), true)->m_bits[0], 0x40112233u);

    make("img/b.png", 2, 0xFF445566);
    // Three pixels wide against two: a companion of another size is not applied, and the image
    // stays opaque.
    make("img/b_.gif", 3, 0xFF000010);
    EXPECT_EQ(ImageLib::get_image(path("img/b.png"), true)->m_bits[0], 0xFF445566u);

    // Only the companion: its shape in the alpha-only colour.
    auto shape = ImageLib::get_image(path("img/c"), true);
    // Neither the image nor a companion exists yet.
    EXPECT_EQ(shape, nullptr);
    make("img/_c.png", 2, 0xFF0000C0);
    shape = ImageLib::get_image(path("img/c.png"), true);
    ASSERT_NE(shape, nullptr);
    // The companion's blue byte 0xC0 becomes the alpha over the default white.
    EXPECT_EQ(shape->m_bits[1], 0xC0FFFFFFu);
}

TEST_F(GetImageTest, TheAlphaOnlyColourIsPerThread) {
    make("_d.png", 2, 0xFF000070);
    ImageLib::alpha_only_color = 0x00102030;
    EXPECT_EQ(ImageLib::get_image(path("d.png"), true)->m_bits[0], 0x70102030u);
    std::uint32_t other = 0;
    // The new thread starts with the default white, not with the colour set above.
    std::thread loader([&] { other = ImageLib::get_image(path("d.png"), true)->m_bits[0]; });
    loader.join();
    EXPECT_EQ(other, 0x70FFFFFFu);
    // Later tests run on this same thread and expect the default.
    ImageLib::alpha_only_color = 0x00FFFFFF;
}

} // namespace
