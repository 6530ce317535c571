/*
 * Checks how a MemoryImage keeps its pixels and the forms derived from them: display-native words,
 * run lengths and a palette with indices. Bits can be given up when another form can rebuild them
 * and come back on request, and a change to the pixels must drop or refresh whatever was derived.
 * The tests therefore build forms first, then change, purge or copy the image and look at its
 * members. The fixture's services supply the display format, which has to be set before a native
 * form is asked for. Palette building and the blank test are checked alongside.
 */
#include "framework/graphics/images/MemoryImage.h"
#include "framework/graphics/images/blank_image.h"
#include "framework/graphics/images/quantize_palette.h"

#include "framework/graphics/images/test_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Lumo {
namespace {

using testing::TestServices;

// Each pixel has one run byte, hence pixel_count bytes. The copy lets the result outlive the
// image's own array, which is dropped when the pixels change.
std::vector<std::uint8_t> runs_of(MemoryImage& image) {
    const std::uint8_t* runs = image.get_rl_alpha();
    return std::vector<std::uint8_t>(runs, runs + image.pixel_count());
}

// The vector must hold at least width * height words, since set_bits gets a bare pointer and
// cannot check. Callers pass temporaries, so the image must not keep that pointer.
void set_pixels(MemoryImage& image, std::int32_t width, std::int32_t height,
                const std::vector<std::uint32_t>& pixels) {
    image.set_bits(pixels.data(), width, height, true);
}

class MemoryImageTest : public ::testing::Test {
protected:
    TestServices m_services;
};

TEST_F(MemoryImageTest, CreateGivesZeroedBitsWithTheGuardWord) {
    MemoryImage image;
    image.Create(5, 3);
    // Create allocates no bits; the GetBits call below makes them, zeroed. Until pixels are given
    // both transparency flags stay true.
    EXPECT_EQ(image.m_bits, nullptr);
    EXPECT_TRUE(image.m_has_trans);
    EXPECT_TRUE(image.m_has_alpha);
    const std::uint32_t* bits = image.GetBits();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(bits[i], 0u);
    // The guard word sits just behind the last pixel, at index 5 * 3 = 15, and moves to 4 * 2 = 8
    // when the size changes.
    EXPECT_EQ(bits[15], MemoryImage::k_guard_word);
    EXPECT_EQ(bits[15], 0x4BEEFADEu);

    std::vector<std::uint32_t> pixels(4 * 2, 0xFF00FF00);
    set_pixels(image, 4, 2, pixels);
    EXPECT_EQ(image.GetBits()[8], 0x4BEEFADEu);
    EXPECT_EQ(image.get_pixel(3, 1), Color(0, 255, 0));
}

TEST_F(MemoryImageTest, RunLengthAlphaRows) {
    MemoryImage image;
    set_pixels(image, 3, 1, {0x00000000, 0x00FFFFFF, 0xFF000000});
    // Each byte counts the pixels from its own to the end of the run, so any column can start in
    // mid-run. The colour under alpha 0 does not matter: the first two pixels form one run.
    EXPECT_EQ(runs_of(image), (std::vector<std::uint8_t>{2, 1, 1}));

    set_pixels(image, 6, 2,
               {0xFF000000, 0x80000000, 0x01000000, 0xFE123456, 0, 0xFFFFFFFF, // row 1
                0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0x7F000000, 0});
    // Alphas 0x80, 0x01 and 0xFE count as one translucent run, 3, 2, 1. Opaque pixels end row 1
    // and begin row 2, but runs stop at the row's edge, so the counts are 1 and then 2.
    EXPECT_EQ(runs_of(image), (std::vector<std::uint8_t>{1, 3, 2, 1, 1, 1, 2, 1, 2, 1, 1, 1}));

    std::vector<std::uint32_t> opaque(300, 0xFF102030);
    set_pixels(image, 300, 1, opaque);
    const std::vector<std::uint8_t> runs = runs_of(image);
    // A count has to fit in a byte, so it is capped at 255. Pixel 45 has exactly 255 pixels left,
    // and from pixel 46 on the true count 300 - i fits.
    for (int i = 0; i < 46; ++i)
        ASSERT_EQ(runs[i], 255) << i;
    for (int i = 46; i < 300; ++i)
        ASSERT_EQ(runs[i], 300 - i) << i;

    set_pixels(image, 1, 4, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF});
    // In a one-pixel-wide image equal neighbours lie in different rows, so no run is longer than
    // 1.
    EXPECT_EQ(runs_of(image), (std::vector<std::uint8_t>{1, 1, 1, 1}));
}

TEST_F(MemoryImageTest, RunLengthAdditiveSplitsBlackFromColour) {
    // The additive runs depend on the premultiplied native colours, so a display format must be in
    // place first.
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 5, 1, {0xFF000000, 0x00FFFFFF, 0xFF000001, 0x80FFFFFF, 0xFF000000});
    const std::uint8_t* runs = image.get_rl_additive(m_services.native_display());
    // black, transparent (black once premultiplied), colour, colour, black
    EXPECT_EQ(std::vector<std::uint8_t>(runs, runs + 5),
              (std::vector<std::uint8_t>{2, 1, 2, 1, 1}));
}

TEST_F(MemoryImageTest, AlphaAnalysisTable) {
    struct Case {
        std::vector<std::uint32_t> pixels;
        bool trans, alpha;
    };
    // Alpha 0 sets only the first flag, alphas 1 to 254 only the second, and 255 neither; 0x01 and
    // 0xFE test the two ends of the translucent range.
    const Case cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false}, {{0xFF000000, 0x80FFFFFF}, false, true},
        {{0xFF000000, 0x00FFFFFF}, true, false},  {{0x01000000, 0xFE000000}, false, true},
        {{0x00000000, 0x80000000}, true, true},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        set_pixels(image, 2, 1, c.pixels);
        EXPECT_EQ(image.m_has_trans, c.trans) << std::hex << c.pixels[1];
        EXPECT_EQ(image.m_has_alpha, c.alpha) << std::hex << c.pixels[1];
        EXPECT_FALSE(image.m_needs_analysis);
    }
    // no pixels at all
    MemoryImage empty;
    // Created but never given bits, the image counts as wholly transparent: transparent pixels, no
    // translucent ones.
    empty.Create(4, 4);
    empty.m_has_alpha = true;
    empty.analyse_alpha();
    EXPECT_TRUE(empty.m_has_trans);
    EXPECT_FALSE(empty.m_has_alpha);
}

// A window-sized image is looked at in blocks: a kind of pixel far into the image, alone or after
// the other kind, is still found.
TEST_F(MemoryImageTest, AlphaAnalysisFindsPixelsFarIntoALargeImage) {
    struct Case {
        // Zero doubles as "none", so pixel 0 itself cannot be chosen for either kind.
        std::size_t alpha_at, trans_at; // 0: none
        bool trans, alpha;
    };
    // 786431 is the last pixel, 1024 * 768 - 1. Finding one kind at pixel 1 must not end the
    // search for the other at the far end, and 4095 and 4096 lie on either side of a multiple of
    // 4096.
    const Case cases[] = {
        {0, 0, false, false},    {0, 786431, true, false},   {5000, 0, false, true},
        {1, 786431, true, true}, {786431, 4097, true, true}, {4095, 4096, true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(1024 * 768, 0xFF102030u);
        if (c.alpha_at)
            pixels[c.alpha_at] = 0x80102030u;
        if (c.trans_at)
            pixels[c.trans_at] = 0x00102030u;
        MemoryImage image;
        set_pixels(image, 1024, 768, pixels);
        EXPECT_EQ(image.m_has_trans, c.trans) << c.alpha_at << " " << c.trans_at;
        EXPECT_EQ(image.m_has_alpha, c.alpha) << c.alpha_at << " " << c.trans_at;
    }
}

TEST_F(MemoryImageTest, ImageModeSurvivesBitsChanged) {
    MemoryImage image;
    set_pixels(image, 2, 1, {0xFFFFFFFF, 0xFFFFFFFF});
    image.set_image_mode(true, false);
    // These pixels alone would give the opposite flags, translucent but not transparent, so the
    // checks below can tell a forced mode from an analysed one.
    set_pixels(image, 2, 1, {0x80000000, 0xFFFFFFFF});
    image.bits_changed();
    image.analyse_alpha();
    EXPECT_TRUE(image.m_has_trans);
    EXPECT_FALSE(image.m_has_alpha);
    EXPECT_TRUE(image.m_needs_analysis); // stays set while forced
    {
        // The inner block ends the lock before the checks, because unlocking is the moment when a
        // written image may be analysed again.
        Image::Lock lock(&image, Rect(0, 0, 1, 1), Image::Lock::k_write);
        *lock.m_bits = 0;
    }
    EXPECT_TRUE(image.m_has_trans);
    EXPECT_FALSE(image.m_has_alpha);
}

TEST_F(MemoryImageTest, UnlockAnalysesOnlyForWritingModes) {
    for (std::int32_t mode : {0, 1, 2, 3, 4}) {
        MemoryImage image;
        set_pixels(image, 2, 1, {0xFFFFFFFF, 0xFFFFFFFF});
        {
            Image::Lock lock(&image, Rect(1, 0, 1, 1), mode);
            // The locked rectangle starts at x 1, so the pointer is one word in; the pitch is in
            // bytes for the whole image row, 2 * 4 = 8.
            EXPECT_EQ(lock.m_bits, image.GetBits() + 1);
            EXPECT_EQ(lock.m_pitch, 8);
            *lock.m_bits = 0x80FFFFFF;
        }
        // Modes 1 and 4 leave the flag as it was although the pixel did change, so code that
        // writes under them gets no fresh analysis from the unlock.
        const bool analysed = mode == 0 || mode == 2 || mode == 3;
        EXPECT_EQ(image.m_has_alpha, analysed) << "mode " << mode;
    }
}

TEST_F(MemoryImageTest, PalettizeRoundTrip) {
    MemoryImage image;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.push_back(0xFF000000 | static_cast<std::uint32_t>(i % 5) * 0x111111);
    // Five opaque greys and this transparent word make six colours, so alpha has to survive in the
    // palette as well.
    pixels[3] = 0x00000000;
    set_pixels(image, 4, 4, pixels);
    ASSERT_TRUE(image.palettize());
    EXPECT_EQ(image.m_bits, nullptr);
    EXPECT_NE(image.m_palette, nullptr);
    // The pending flag remembers the wish to be palettized after the bits have been asked for
    // again; apply_deferred acts on it below.
    EXPECT_TRUE(image.m_palettize_pending);
    EXPECT_TRUE(image.palettize()); // already palettized
    EXPECT_EQ(image.get_pixel(3, 0), Color(0u));
    // the bits came back from the palette, which is gone again
    EXPECT_EQ(std::vector<std::uint32_t>(image.GetBits(), image.GetBits() + 16), pixels);
    EXPECT_EQ(image.GetBits()[16], MemoryImage::k_guard_word);
    EXPECT_EQ(image.m_palette, nullptr);
    EXPECT_EQ(image.m_palette_indices, nullptr);
    // a pending palettize is repeated
    image.apply_deferred();
    EXPECT_NE(image.m_palette, nullptr);
}

TEST_F(MemoryImageTest, TooManyColoursKeepTheBits) {
    MemoryImage image;
    std::vector<std::uint32_t> pixels;
    // 257 distinct words are one more than a byte index can address.
    for (std::uint32_t i = 0; i < 257; ++i)
        pixels.push_back(0xFF000000 | i);
    set_pixels(image, 257, 1, pixels);
    const std::uint32_t* bits = image.GetBits();
    image.m_palettize_pending = true;
    EXPECT_FALSE(image.palettize());
    // The same pointer shows that a failed palettize neither frees nor reallocates the bits. It
    // also leaves no half-made palette and clears the pending flag that was set by hand above.
    EXPECT_EQ(image.GetBits(), bits);
    EXPECT_EQ(image.m_palette, nullptr);
    EXPECT_EQ(image.m_palette_indices, nullptr);
    EXPECT_FALSE(image.m_palettize_pending);
    EXPECT_EQ(std::vector<std::uint32_t>(bits, bits + 257), pixels);

    MemoryImage empty;
    // Without pixels there is nothing to index, and the call reports failure.
    EXPECT_FALSE(empty.palettize());
}

const std::vector<std::uint32_t> k_native_source = {0xFF102030, 0x80FF8040, 0x00FFFFFF, 0xFFFFFFFF};

struct NativeCase {
    // Channel masks and depth of the display. 0xF800, 0x07E0 and 0x001F leave 5, 6 and 5 bits for
    // red, green and blue.
    std::uint32_t red, green, blue, bpp;
    // The words expected in the native form, and those expected once the bits are rebuilt from it.
    // They differ from the source where premultiplying or the narrower channels lose precision.
    std::vector<std::uint32_t> native, back;
};

TEST_F(MemoryImageTest, NativeAlphaAndBackConversion) {
    const NativeCase cases[] = {
        {0xFF0000,
         0xFF00,
         0xFF,
         32,
         {0xFF102030, 0x80804020, 0x00000000, 0xFFFFFFFF},
         {0xFF102030, 0x80FE7F3F, 0x00000000, 0xFFFFFFFF}},
        {0xF800,
         0x07E0,
         0x001F,
         16,
         {0xFF001106, 0x80008204, 0x00000000, 0xFF00FFFF},
         {0xFF102030, 0x80F87C38, 0x00000000, 0xFFF8FCF8}},
    };
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(c.bpp);
        m_services.use_display(c.red, c.green, c.blue, c.bpp);
        MemoryImage image;
        set_pixels(image, 2, 2, k_native_source);
        const std::uint32_t* native = image.get_native_alpha(m_services.native_display());
        // Native words are premultiplied and keep alpha in the top byte. At 16 bits 0x102030 packs
        // as 2 << 11 | 8 << 5 | 6 = 0x1106. At 32 bits red 255 under alpha 0x80 becomes 0x80 and
        // later returns as 0xFE.
        EXPECT_EQ(std::vector<std::uint32_t>(native, native + 4), c.native);
        // A null display is enough here because the cached array is returned; the pointer must be
        // the same.
        EXPECT_EQ(image.get_native_alpha(nullptr), native); // built once

        // The bits may go because the native form can rebuild them. The purge stays pending, so
        // apply_deferred drops them again after GetBits brought them back.
        image.purge_bits();
        EXPECT_EQ(image.m_bits, nullptr);
        EXPECT_TRUE(image.m_purge_pending);
        const std::uint32_t* bits = image.GetBits();
        EXPECT_EQ(std::vector<std::uint32_t>(bits, bits + 4), c.back);
        EXPECT_EQ(bits[4], MemoryImage::k_guard_word);
        EXPECT_NE(image.m_native_alpha, nullptr); // the native form stays
        image.apply_deferred();
        EXPECT_EQ(image.m_bits, nullptr);
    }
}

TEST_F(MemoryImageTest, NativeAlphaOfAPalettizedImageHasOneWordPerColour) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 2, 2, {0x80FF8040, 0xFF102030, 0x80FF8040, 0x80FF8040});
    ASSERT_TRUE(image.palettize());
    const std::uint32_t* native = image.get_native_alpha(m_services.native_display());
    // The native words follow the palette, in order of first appearance: 0x80FF8040 is colour 0
    // and 0xFF102030 colour 1. A reader must go through the indices, not the pixel position.
    EXPECT_EQ(native[0], 0x80804020u);
    EXPECT_EQ(native[1], 0xFF102030u);
    // Run lengths still have one byte per pixel, as runs follow positions and not colours.
    EXPECT_EQ(std::vector<std::uint8_t>(image.get_rl_alpha(), image.get_rl_alpha() + 4),
              (std::vector<std::uint8_t>{1, 1, 2, 1}));
}

// Bits may be dropped only while another form can replace them; both purges here have to be
// refused, or the picture would be lost.
TEST_F(MemoryImageTest, PurgeWithoutAFormToStandInKeepsTheBits) {
    MemoryImage image;
    set_pixels(image, 2, 1, {0xFF102030, 0xFF405060});
    image.purge_bits(); // no display: nothing to rebuild the bits from
    EXPECT_NE(image.m_bits, nullptr);
    m_services.m_accelerated = true;
    image.purge_bits(); // accelerated, but the texture is not made yet
    EXPECT_NE(image.m_bits, nullptr);
    EXPECT_EQ(image.get_pixel(1, 0), Color(0xFF405060u));
}

TEST_F(MemoryImageTest, CopyOfAPurgedImageHasBitsWhileTheSourceStaysPurged) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 2, 2, k_native_source);
    image.m_renderer_flags = 4;
    image.set_volatile(true);
    // No native form was asked for before this call. With a display set, purge_bits makes one
    // itself and then lets the bits go.
    image.purge_bits();
    ASSERT_EQ(image.m_bits, nullptr);

    // The copy gets bits rebuilt from the source's native form, so its translucent pixel carries
    // the rounding, 0x80FE7F3F instead of 0x80FF8040.
    MemoryImage copy(image);
    EXPECT_EQ(image.m_bits, nullptr);
    EXPECT_NE(image.m_native_alpha, nullptr);
    ASSERT_NE(copy.m_bits, nullptr);
    EXPECT_EQ(copy.m_bits[0], 0xFF102030u);
    EXPECT_EQ(copy.m_bits[4], MemoryImage::k_guard_word);
    EXPECT_EQ(copy.m_bits[1], 0x80FE7F3Fu);
    ASSERT_NE(copy.m_native_alpha, nullptr);
    // Each image owns its own native array, so changing or destroying one cannot harm the other.
    // The renderer's data is not shared either: the copy starts with none.
    EXPECT_NE(copy.m_native_alpha.get(), image.m_native_alpha.get());
    EXPECT_EQ(copy.m_native_alpha[1], 0x80804020u);
    EXPECT_EQ(copy.m_renderer_flags, 4u);
    EXPECT_TRUE(copy.m_volatile);
    EXPECT_TRUE(copy.m_purge_pending);
    EXPECT_EQ(copy.m_renderer_data, nullptr);
}

TEST_F(MemoryImageTest, ChangesDropTheDerivedForms) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 2, 1, {0xFF102030, 0});
    image.get_native_alpha(m_services.native_display());
    image.get_rl_alpha();
    // All three derived forms are built up front, so that the null pointers below mean dropped and
    // not never made.
    image.get_rl_additive(m_services.native_display());
    const std::int32_t changes = image.m_change_count;
    image.clear_rect(Rect(0, 0, 1, 1));
    // One change raises the counter by exactly one, which lets a holder of derived data notice it
    // by comparing counts.
    EXPECT_EQ(image.m_change_count, changes + 1);
    EXPECT_EQ(image.m_native_alpha, nullptr);
    EXPECT_EQ(image.m_rl_alpha, nullptr);
    EXPECT_EQ(image.m_rl_additive, nullptr);
    EXPECT_EQ(image.get_pixel(0, 0), Color(0u));

    // Source and target are the same memory here. The call has to return early, without a new
    // change count.
    image.set_bits(image.GetBits(), 2, 1, true); // its own bits: nothing
    EXPECT_EQ(image.m_change_count, changes + 1);

    set_pixels(image, 2, 1, {0xFF102030, 0xFF102030});
    image.clear();
    EXPECT_EQ(image.get_pixel(1, 0), Color(0u));
    EXPECT_EQ(image.GetBits()[2], MemoryImage::k_guard_word);
}

// Blank as made or cleared, until a pixel is not transparent black or another form is made.
TEST_F(MemoryImageTest, AnImageIsBlankAsMadeOrClearedUntilItChanges) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    struct Case {
        const char* what;
        // Runs just after clear(), so whatever it does is the sole difference from a blank image.
        std::function<void(MemoryImage&)> after_clear;
        bool blank;
    } const cases[] = {
        {"only cleared", [](MemoryImage&) {}, true},
        {"its last pixel written", [](MemoryImage& image) { image.GetBits()[7] = 1u; }, false},
        {"a rectangle filled",
         [](MemoryImage& image) { image.fill_rect(Rect(0, 0, 1, 1), Color(0xFF102030u), 0); },
         false},
        {"its native form made",
         [this](MemoryImage& image) { image.get_native_alpha(m_services.native_display()); },
         false},
        {"its transparency forced off",
         [](MemoryImage& image) { image.set_image_mode(false, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryImage image;
        // Blank straight after Create, before any bits have been asked for.
        image.Create(4, 2);
        EXPECT_TRUE(is_blank(image)) << "made";
        set_pixels(image, 4, 2, std::vector<std::uint32_t>(8, 0xFF405060u));
        EXPECT_FALSE(is_blank(image)) << "given pixels";
        image.clear();
        c.after_clear(image);
        EXPECT_EQ(is_blank(image), c.blank);
        // Create must wipe what the case left behind, including a native form or a forced mode, or
        // the image would not be blank again.
        image.Create(4, 2);
        EXPECT_TRUE(is_blank(image)) << "made again";
    }
}

// Rows rewritten and told by rows_changed leave every form as a whole rebuild makes it.
TEST_F(MemoryImageTest, ChangedRowsBringTheFormsUpToDateAsAWholeRebuildDoes) {
    struct RowsCase {
        const char* name;
        // May reach past either edge; rows_changed has to clip the range itself.
        std::int32_t first, count; // the rows told
        bool opaque_start;         // else transparent and translucent pixels among opaque
        std::uint32_t even, odd;   // the words written into them, by column
        // Told rows that show a flag's kind of pixel confirm it cheaply. If a set flag finds no
        // such pixel there, other rows may or may not hold one, so a whole scan is needed.
        bool needs_analysis;       // a flag lost its pixels there: a whole scan is due
    };
    const RowsCase cases[] = {
        {"a middle row of both kinds", 1, 1, false, 0x80402010, 0, false},
        {"rows past both edges, translucent", -2, 9, false, 0x80402010, 0x80402010, true},
        {"the last row, transparent", 3, 1, false, 0, 0, true},
        {"the first rows, opaque", 0, 2, false, 0xFF102030, 0xFF302010, true},
        {"an opaque picture's first translucent row", 2, 1, true, 0x80402010, 0xFF302010, false},
    };
    for (const bool sixteen : {false, true}) {
        if (sixteen)
            m_services.use_display(0xF800, 0x07E0, 0x001F, 16);
        else
            m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
        for (const RowsCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sixteen ? ", 16 bits" : ", 32 bits"));
            std::vector<std::uint32_t> pixels(5 * 4, c.opaque_start ? 0xFF808080 : 0);
            // With the 5 by 4 size, a step of 3 puts opaque pixels in different columns from row
            // to row, so a form updated at the wrong row would differ.
            for (std::size_t i = 0; i < pixels.size(); i += 3)
                pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C);
            if (!c.opaque_start)
                pixels[2 * 5 + 1] = 0x40FFFFFF; // one translucent pixel, row 2
            MemoryImage image;
            set_pixels(image, 5, 4, pixels);
            image.get_native_alpha(m_services.native_display());
            image.get_rl_alpha();
            image.get_rl_additive(m_services.native_display());
            const std::int32_t changes = image.m_change_count;

            // The test writes through a bare pointer and must clip for itself: first -2 with count
            // 9 gives rows 0 to 3.
            const std::int32_t begin = std::max(c.first, 0);
            const std::int32_t end = std::min(c.first + c.count, 4);
            for (std::int32_t y = begin; y < end; ++y)
                for (std::int32_t x = 0; x < 5; ++x)
                    image.GetBits()[y * 5 + x] = x % 2 ? c.odd : c.even;
            // Must follow the writes, since it reads the new pixels to refresh the forms.
            image.rows_changed(c.first, c.count);
            EXPECT_EQ(image.m_change_count, changes + 1);
            ASSERT_NE(image.m_native_alpha, nullptr) << "kept, not dropped";
            ASSERT_NE(image.m_rl_alpha, nullptr);
            ASSERT_NE(image.m_rl_additive, nullptr);
            EXPECT_EQ(image.m_needs_analysis, c.needs_analysis);

            // The copy is told that everything changed, so its forms are dropped and built anew,
            // which gives the reference for the partial update.
            MemoryImage whole(image);
            whole.bits_changed();
            const std::size_t n = image.pixel_count();
            const std::uint32_t* native = whole.get_native_alpha(m_services.native_display());
            EXPECT_EQ(std::vector<std::uint32_t>(image.m_native_alpha.get(),
                                                 image.m_native_alpha.get() + n),
                      std::vector<std::uint32_t>(native, native + n));
            EXPECT_EQ(runs_of(image), runs_of(whole));
            const std::uint8_t* additive = whole.get_rl_additive(m_services.native_display());
            EXPECT_EQ(
                std::vector<std::uint8_t>(image.m_rl_additive.get(), image.m_rl_additive.get() + n),
                std::vector<std::uint8_t>(additive, additive + n));
            // Settles a scan that is still due before the flags are compared. In the last-row case
            // it finds the translucent pixel left in row 2 and keeps the alpha flag.
            image.analyse_alpha();
            EXPECT_EQ(image.m_has_trans, whole.m_has_trans);
            EXPECT_EQ(image.m_has_alpha, whole.m_has_alpha);
        }
    }
}

TEST_F(MemoryImageTest, ChangedRowsOfAPalettizedOrBitlessImageDropTheFormsWhole) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 2, 2, {0xFF102030, 0, 0xFF102030, 0});
    ASSERT_TRUE(image.palettize());
    image.get_native_alpha(m_services.native_display());
    // A palettized image's native words belong to colours, not rows, so one row cannot be
    // refreshed by itself and the whole form goes.
    image.rows_changed(0, 1);
    EXPECT_EQ(image.m_native_alpha, nullptr);
    EXPECT_TRUE(image.m_needs_analysis);

    const std::int32_t changes = image.m_change_count;
    image.rows_changed(2, 5); // below the picture: nothing changed
    image.rows_changed(0, 0);
    EXPECT_EQ(image.m_change_count, changes);
}

TEST_F(MemoryImageTest, DeleteNativeBuffersRebuildsTheBitsFirst) {
    m_services.use_display(0xFF0000, 0xFF00, 0xFF, 32);
    MemoryImage image;
    set_pixels(image, 2, 1, {0xFF102030, 0xFF405060});
    image.get_rl_alpha();
    image.purge_bits();
    // The purge may have left the native form as the sole copy of the picture, so the bits must be
    // rebuilt before it is freed. Opaque 32-bit pixels come back exactly.
    image.delete_native_data();
    EXPECT_NE(image.m_bits, nullptr);
    EXPECT_EQ(image.m_native_alpha, nullptr);
    EXPECT_NE(image.m_rl_alpha, nullptr); // only the full delete drops the alpha runs
    image.delete_all_buffers();
    EXPECT_EQ(image.m_rl_alpha, nullptr);
    EXPECT_EQ(image.get_pixel(1, 0), Color(0xFF405060u));
}

TEST_F(MemoryImageTest, ApplicationImageSetRisesAndFalls) {
    // Counts are compared with this starting value rather than with zero.
    const std::size_t before = m_services.memory_image_count();
    {
        MemoryImage a;
        EXPECT_EQ(a.m_app, &m_services);
        EXPECT_EQ(m_services.memory_image_count(), before + 1);
        // Copying registers the new image as well; a copy left out would upset the count when it
        // is destroyed at the end of the block.
        MemoryImage b(a);
        EXPECT_EQ(m_services.memory_image_count(), before + 2);
        TestServices* other = &m_services;
        MemoryImage c(other);
        EXPECT_EQ(m_services.memory_image_count(), before + 3);
    }
    EXPECT_EQ(m_services.memory_image_count(), before);
}

TEST(QuantizePaletteTest, FirstAppearanceOrderAndTheLimit) {
    const std::uint32_t pixels[] = {0xFFFFFFFF, 0xFF000000, 0x00000000, 0xFFFFFFFF,
                                    0x80000000, 0x7FFFFFFF, 0xFF000000};
    std::uint8_t indices[7];
    std::uint32_t palette[256] = {};
    // Whole words are compared, alpha included, so 0x00000000, 0x80000000 and 0xFF000000 get
    // separate entries though all are black. Repeats reuse the first index.
    ASSERT_TRUE(quantize_palette(pixels, 7, 1, indices, palette));
    EXPECT_EQ(std::vector<std::uint8_t>(indices, indices + 7),
              (std::vector<std::uint8_t>{0, 1, 2, 0, 3, 4, 1}));
    EXPECT_EQ(palette[0], 0xFFFFFFFFu);
    EXPECT_EQ(palette[1], 0xFF000000u);
    EXPECT_EQ(palette[2], 0x00000000u);
    EXPECT_EQ(palette[4], 0x7FFFFFFFu);

    std::vector<std::uint32_t> many;
    // Multiplying by an odd number modulo 2^32 maps different values of i to different words, and
    // the exclusive-or keeps them different.
    for (std::uint32_t i = 0; i < 257; ++i)
        many.push_back((i * 2654435761u) ^ 0x5A5A5A5A); // distinct, in no order
    std::vector<std::uint8_t> out(257);
    EXPECT_TRUE(quantize_palette(many.data(), 256, 1, out.data(), palette));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(palette[out[i]], many[i]) << i;
    // The 257th colour has no index left in a byte, so the call fails; 256 still fit. An image of
    // width 0 has nothing to index and succeeds.
    EXPECT_FALSE(quantize_palette(many.data(), 257, 1, out.data(), palette));
    EXPECT_TRUE(quantize_palette(many.data(), 0, 5, out.data(), palette));
}

} // namespace
} // namespace Lumo
