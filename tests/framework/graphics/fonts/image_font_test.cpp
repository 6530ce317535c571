/*
 * Checks bitmap fonts from descriptor text to drawn pixels. A test writes a small PNG and a
 * descriptor into the sandbox, builds an ImageFont from them, then measures text or draws it on a
 * blank MemoryImage and compares the widths, rectangles and pixels with numbers worked out by
 * hand. The image has to be written before the font is built, because the layer images are loaded
 * by then. The size and scale setters leave the old metrics standing until a measuring call or
 * ensure_prepared rebuilds the active layers, so tests that change either make such a call before
 * they look at m_active_layer_list.
 */
#include "font_fixture.h"

#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/imagefiles/Image.h"
#include "framework/graphics/imagefiles/png_file.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumo_test {
namespace {

using Lumo::Color;
using Lumo::Graphics;
using Lumo::ImageFont;
using Lumo::MemoryImage;
using Lumo::Rect;

// Builds fonts and canvases and turns drawn pixels into forms that are easy to compare. The fonts
// are given the raw m_app pointer and live inside the test bodies, so they are gone before
// TearDown resets the app.
class ImageFontTest : public FontFileTest {
protected:
    // The file name is fixed, so a second call in one test overwrites the descriptor that the
    // earlier font was read from. A bad descriptor still gives a non-null font; its
    // m_font_data->m_initialized is then false.
    std::unique_ptr<ImageFont> font(const std::string& text) {
        write_file("font.txt", text);
        return std::make_unique<ImageFont>(m_app.get(), path("font.txt"));
    }

    std::unique_ptr<MemoryImage> canvas(int width, int height) {
        auto image = std::make_unique<MemoryImage>(m_app.get());
        image->Create(width, height);
        // Tests take alpha 0 to mean that nothing was drawn there, so the canvas must start out
        // that way.
        image->clear_rect(Rect(0, 0, width, height));
        return image;
    }

    // Colourized blits round each channel down by a step or two.
    static void expect_near(const Color& actual, const Color& expected) {
        for (auto channel : {&Color::m_red, &Color::m_green, &Color::m_blue, &Color::m_alpha})
            EXPECT_NEAR(actual.*channel, expected.*channel, 2);
    }

    // Row-major lookup without a range check: x and y must lie inside the image. On a canvas 7
    // wide, (4, 2) is element 2 * 7 + 4 = 18.
    static Color pixel(MemoryImage& image, int x, int y) {
        return Color(image.GetBits()[y * image.get_width() + x]);
    }

    // '#' where a bright opaque pixel was drawn, '.' elsewhere.
    static std::vector<std::string> grid(MemoryImage& image) {
        std::vector<std::string> rows;
        for (int y = 0; y < image.get_height(); ++y) {
            std::string row;
            for (int x = 0; x < image.get_width(); ++x) {
                const Color c = pixel(image, x, y);
                // Alpha and red alone decide, which is enough for white text. Pure blue or green
                // text would read as '.', and so does a faint edge pixel of 128 or less.
                row += c.m_alpha > 128 && c.m_red > 128 ? '#' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// Two glyphs side by side in a 3 by 3 image: 'a' is 2 wide and advances 3, 'b' is 1 wide and
// advances 2, so a mix-up of ink width and advance shows in the grid. The text ends with a
// finished statement, which lets tests append more.
const char* const k_small = "CreateLayer Main;\n"
                            "LayerSetImage Main 'g.png';\n"
                            "LayerSetImageMap Main ('a' 'b') ((0 0 2 3) (2 0 1 3));\n"
                            "LayerSetCharWidths Main ('a' 'b') (3 2);\n"
                            "LayerSetAscent Main 3;\n";

TEST_F(ImageFontTest, DrawsTheExpectedPixels) {
    write_white_image("g.png", 3, 3);
    auto f = font(k_small);
    auto image = canvas(7, 4);
    Graphics g(image.get());
    std::int32_t width = -1;
    std::vector<Rect> rects;
    // The y given is the baseline: 3 less the ascent of 3 puts the glyph tops in row 0. 'a' covers
    // x 1 and 2, the pen moves on by 3 to x 4 for 'b', and the width is 3 + 2 = 5, not counting
    // the start at x 1.
    f->draw_string_ex(&g, 1, 3, L"ab", Color::White, Rect(), &rects, &width);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(width, f->string_width(L"ab"));
    EXPECT_EQ(rects, (std::vector<Rect>{Rect(1, 0, 2, 3), Rect(4, 0, 1, 3)}));
    EXPECT_EQ(grid(*image), (std::vector<std::string>{".##.#..", ".##.#..", ".##.#..", "......."}));
    EXPECT_EQ(f->get_ascent(), 3);
    EXPECT_EQ(f->get_height(), 3);
}

TEST_F(ImageFontTest, ScalesLayersToThePointSize) {
    write_white_image("g.png", 16, 16);
    auto f = font("SetDefaultPointSize 16;\nCreateLayer Main;\nLayerSetPointSize Main 16;\n"
                  "LayerSetImage Main 'g.png';\nLayerSetImageMap Main ('a' 'b') ((0 0 8 16) "
                  "(8 0 8 16));\nLayerSetCharWidths Main ('a' 'b') (8 8);\n"
                  "LayerSetKerningPairs Main ('ab') (-2);\nLayerSetAscent Main 12;\n");
    ASSERT_EQ(f->get_point_size(), 16);
    ASSERT_EQ(f->m_active_layer_list.size(), 1u);
    // At the layer's own size of 16 the loaded image is used as it is, so the active layer must
    // not own it. A scaled layer has an image of its own and does.
    EXPECT_FALSE(f->m_active_layer_list.front().m_owns_image);
    EXPECT_EQ(f->char_width(L'a'), 8);

    struct Row {
        std::int32_t m_size;
        std::int32_t m_width;
        std::int32_t m_ascent;
        std::int32_t m_image_width;
    };
    // 24 / 16 = 1.5 turns width 8 into 12, ascent 12 into 18 and the image side 16 into 24; 12 /
    // 16 = 0.75 gives 6, 9 and 12.
    for (const Row& row : {Row{24, 12, 18, 24}, Row{12, 6, 9, 12}}) {
        SCOPED_TRACE(row.m_size);
        const std::int32_t before = f->get_ascent();
        f->set_point_size(row.m_size);
        EXPECT_EQ(f->get_ascent(), before) << "metrics wait for the next preparation";
        // Measuring is what prepares the font for the new size, so the ascent is read once before
        // this call and once after it; swapping the checks would break the test.
        EXPECT_EQ(f->char_width(L'a'), row.m_width);
        EXPECT_EQ(f->get_ascent(), row.m_ascent);
        const Lumo::ActiveFontLayer& active = f->m_active_layer_list.front();
        ASSERT_TRUE(active.m_owns_image);
        EXPECT_EQ(active.m_image->get_width(), row.m_image_width);
        // The rectangles scale with the image: 'b' starts where the scaled 'a' ends and stays
        // twice as tall as it is wide, like its 8 by 16 source.
        EXPECT_EQ(active.m_pages[0][L'b'], Rect(row.m_width, 0, row.m_width, row.m_width * 2));

        auto image = canvas(64, 32);
        Graphics g(image.get());
        std::int32_t drawn = 0;
        f->draw_string_ex(&g, 0, 20, L"abab", Color::White, Rect(), nullptr, &drawn);
        EXPECT_EQ(drawn, f->string_width(L"abab"));
    }
    // The scale works on top of the point size: at 16 points the size factor is 1, so 8 * 1.5 =
    // 12.
    f->set_scale(1.5);
    f->set_point_size(16);
    EXPECT_EQ(f->char_width(L'a'), 12);
}

// The scaled glyphs go into one image: one that would pass 16384 pixels a side is never made;
// the font fails to prepare, with its error, and measures nothing.
TEST_F(ImageFontTest, AScaledImagePastTheImageBoundFailsToPrepare) {
    // This font comes from a ready image and a width file instead of a descriptor. Two glyphs of
    // 100 pixels fill the 200 pixel strip, and a single row keeps the largest scaled image down to
    // 16200 by 81.
    MemoryImage strip(m_app.get());
    strip.Create(200, 1);
    write_file("m.txt", "4 10 a 100 b 100");
    ImageFont f(&strip, path("m.txt"));
    ASSERT_EQ(f.m_active_layer_list.size(), 1u);
    f.set_scale(81.0); // 200 * 81 = 16200 wide: still allowed
    EXPECT_EQ(f.char_width(L'a'), 8100);
    EXPECT_EQ(f.m_active_layer_list.front().m_image->get_width(), 16200);
    // 16400 is 16 past the bound. The layers prepared at scale 81 go as well, so the font does not
    // fall back on old metrics.
    f.set_scale(82.0); // 16400 wide
    EXPECT_EQ(f.char_width(L'a'), 0);
    EXPECT_TRUE(f.m_active_layer_list.empty());
    EXPECT_EQ(f.m_font_data->error_text(), L"Scaled Font Image Too Large");
    f.set_scale(1e12); // far past what a 32-bit metric holds
    EXPECT_EQ(f.char_width(L'a'), 0);
    EXPECT_TRUE(f.m_active_layer_list.empty());
}

TEST_F(ImageFontTest, TagsAndPointRange) {
    write_white_image("g.png", 3, 3);
    auto f = font(std::string(k_small) + "LayerPointRange Main 10 20;\nCreateLayer Open;\n"
                                         "LayerPointRange Open 30 -1;");
    // Tags ignore case, and the result tells whether the set changed: adding a tag twice or
    // removing one that is gone returns false.
    EXPECT_TRUE(f->add_tag("shadow"));
    EXPECT_FALSE(f->add_tag("SHADOW"));
    EXPECT_TRUE(f->has_tag("Shadow"));
    EXPECT_TRUE(f->remove_tag("sHaDoW"));
    EXPECT_FALSE(f->has_tag("shadow"));
    EXPECT_FALSE(f->remove_tag("shadow"));

    // Pairs of point size and expected active layers. Both ends of Main's range count as inside,
    // so 10 and 20 give one layer while 9 and 21 give none. Open starts at 30, and its upper end
    // of -1 means no limit.
    const std::vector<std::pair<std::int32_t, std::size_t>> sizes = {{9, 0},  {10, 1}, {20, 1},
                                                                     {21, 0}, {30, 1}, {100000, 1}};
    for (const auto& [size, count] : sizes) {
        f->set_point_size(size);
        f->ensure_prepared();
        EXPECT_EQ(f->m_active_layer_list.size(), count) << size;
    }
}

TEST_F(ImageFontTest, KerningAndSpacing) {
    write_white_image("g.png", 3, 3);
    auto f = font("CreateLayer Main;\nLayerSetCharWidths Main ('A' 'V') (5 6);\n"
                  "LayerSetSpacing Main 1;\nLayerSetKerningPairs Main ('AV') (-2);");
    // The second argument is the character before the first. 'V' after 'A' is 6 + 1 spacing - 2
    // kerning = 5. The first letter of a string gets neither, so the whole is 5 + 5 = 10. The pair
    // has a direction: 'A' after 'V' gets the spacing alone.
    EXPECT_EQ(f->char_width_kern(L'V', L'A'), 6 - 1);
    EXPECT_EQ(f->string_width(L"AV"), 5 + 5);
    EXPECT_EQ(f->string_width_narrow("AV"), 10);
    EXPECT_EQ(f->char_width_kern(L'A', L'V'), 5 + 1);
}

TEST_F(ImageFontTest, GlyphColours) {
    write_white_image("g.png", 3, 3);
    struct Row {
        const char* m_name;
        std::string m_extra;
        Color m_text;
        bool m_narrow;
        Color m_expected;
    };
    // A listed character ignores the text colour, but the two paths differ: the wide call leaves
    // the white glyph white, the narrow one draws it black. A colour add of 1 is enough to take
    // red from 200 to the cap of 255, and -1 takes it to 0, while green 10 and blue 20 stay as
    // they were.
    const std::vector<Row> rows = {
        {"no-colour character, wide", "Define nocolorcharlist ('a');", Color(0, 0, 200), false,
         Color(255, 255, 255)},
        {"no-colour character, narrow", "Define nocolorcharlist ('a');", Color(0, 0, 200), true,
         Color(0, 0, 0)},
        {"colour add capped", "LayerSetColorAdd Main (1 0 0 0);", Color(200, 10, 20), false,
         Color(255, 10, 20)},
        {"negative colour add stops at 0", "LayerSetColorAdd Main (-1 0 0 0);", Color(200, 10, 20),
         false, Color(0, 10, 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_name);
        auto f = font(std::string(k_small) + row.m_extra);
        // Stops here when the extra statement does not parse, which would otherwise look like a
        // wrong colour.
        ASSERT_TRUE(f->m_font_data->m_initialized);
        auto image = canvas(4, 4);
        Graphics g(image.get());
        if (row.m_narrow)
            f->draw_string_narrow(&g, 0, 3, "a", row.m_text, Rect());
        else
            f->draw_string(&g, 0, 3, L"a", row.m_text, Rect());
        expect_near(pixel(*image, 0, 0), row.m_expected);
        EXPECT_EQ(g.get_color(), Color()) << "the context's colour comes back";
    }
}

TEST_F(ImageFontTest, CharacterOrdersPickTheBucket) {
    // The left half is red for 'a' and the right half green for 'b'. The offset of -4 moves 'b'
    // from x 4 back to x 0, right over 'a', so pixel (0, 0) shows whichever was drawn last.
    write_image("g.png", 8, 1, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
    const std::string base = "CreateLayer Main;\nLayerSetImage Main 'g.png';\n"
                             "LayerSetImageMap Main ('a' 'b') ((0 0 4 1) (4 0 4 1));\n"
                             "LayerSetCharWidths Main ('a' 'b') (4 4);\n"
                             "LayerSetCharOffsets Main ('b') ((-4 0));\n";
    // The higher order is drawn later and ends on top: 300 for 'a' gives red, 300 for 'b' gives
    // green, with the same text both times.
    const std::vector<std::pair<std::string, Color>> rows = {
        {"LayerSetCharOrders Main ('a' 'b') (300 -200);", Color(255, 0, 0)},
        {"LayerSetCharOrders Main ('a' 'b') (-200 300);", Color(0, 255, 0)},
    };
    for (const auto& [orders, top] : rows) {
        SCOPED_TRACE(orders);
        auto f = font(base + orders);
        auto image = canvas(8, 1);
        Graphics g(image.get());
        f->draw_string(&g, 0, 0, L"ab", Color::White, Rect());
        expect_near(pixel(*image, 0, 0), top);
    }
}

TEST_F(ImageFontTest, ShadowLayerDrawnFirstOnlyWithItsTag) {
    write_white_image("main.png", 24, 16);
    // The spans are laid end to end from the widths, 9 + 8 + 7 = 24, the width of the image.
    // Shadow starts as a copy of Main, then is moved by (1, 1), turned into half-transparent black
    // and ordered before Main.
    auto f = font("Define Chars ('a' 'b' 'c');\nDefine Widths (9 8 7);\nSetDefaultPointSize 12;\n"
                  "CreateHorzSpanRectList Rects (0 0 0 16) Widths;\nCreateLayer Main;\n"
                  "LayerSetImage Main 'main.png';\nLayerSetImageMap Main Chars Rects;\n"
                  "LayerSetCharWidths Main Chars (10 9 8);\nLayerSetAscent Main 13;\n"
                  "LayerSetKerningPairs Main ('ab' 'bc') (-1 -2);\n"
                  "CreateLayerFrom Shadow Main;\nLayerSetOffset Shadow (1 1);\n"
                  "LayerSetColorMult Shadow (0 0 0 0.5);\nLayerSetBaseOrder Shadow -1;\n"
                  "LayerRequireTags Shadow ('shadow');\n");
    EXPECT_EQ(f->m_active_layer_list.size(), 1u);
    EXPECT_EQ(f->string_width(L"abc"), 10 + 9 - 1 + 8 - 2);
    {
        auto image = canvas(12, 18);
        Graphics g(image.get());
        f->draw_string(&g, 0, 13, L"a", Color::White, Rect());
        // Main covers x 0 to 8 and y 0 to 15. The shifted shadow covers x 1 to 9 and y 1 to 16, so
        // this corner pixel can only come from the shadow.
        EXPECT_EQ(pixel(*image, 9, 16).m_alpha, 0);
    }
    f->add_tag("Shadow");
    auto image = canvas(12, 18);
    Graphics g(image.get());
    std::vector<Rect> rects;
    f->draw_string_ex(&g, 0, 13, L"a", Color::White, Rect(), &rects, nullptr);
    // The rectangles list Main before Shadow, although the shadow's base order of -1 puts it on
    // the canvas first.
    EXPECT_EQ(rects, (std::vector<Rect>{Rect(0, 0, 9, 16), Rect(1, 1, 9, 16)}));
    expect_near(pixel(*image, 5, 5), Color(255, 255, 255)); // main over the shadow
    const Color shadow = pixel(*image, 9, 16);
    EXPECT_GT(shadow.m_alpha, 0);
    EXPECT_EQ(shadow.m_red, 0);
}

TEST_F(ImageFontTest, CopiesShareTheFontData) {
    write_white_image("g.png", 3, 3);
    // Raw pointers let the test choose when each of the two owners goes away.
    auto* original = font(k_small).release();
    Lumo::FontData* data = original->m_font_data;
    Lumo::Font* copy = original->duplicate();
    EXPECT_EQ(static_cast<ImageFont*>(copy)->m_font_data, data);
    EXPECT_EQ(data->m_ref_count, 2);
    delete original;
    EXPECT_EQ(data->m_ref_count, 1);
    // The original is deleted by now, so a width of 3 + 2 = 5 shows that the shared data outlives
    // the font that loaded it.
    EXPECT_EQ(copy->string_width(L"ab"), 5);
    delete copy;
}

TEST_F(ImageFontTest, AFailedFontMeasuresAndDrawsNothing) {
    auto f = font("Bogus;");
    EXPECT_FALSE(f->m_font_data->m_initialized);
    EXPECT_EQ(f->string_width(L"ab"), 0);
    auto image = canvas(4, 4);
    Graphics g(image.get());
    // Starts at -1 so that the 0 below proves the call writes the width even when the font failed
    // to load.
    std::int32_t width = -1;
    f->draw_string_ex(&g, 0, 3, L"ab", Color::White, Rect(), nullptr, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(f->get_height(), 0);
}

// The font our own tool made from a DejaVu face.
TEST_F(ImageFontTest, OwnFontLoadsAndDraws) {
    ImageFont f(m_app.get(), std::string(LUMO_DATA_DIR) + "/fonts/dejavu_sans_16.txt");
    ASSERT_TRUE(f.m_font_data->m_initialized);
    EXPECT_TRUE(m_app->m_errors.empty());
    EXPECT_EQ(f.get_point_size(), 16);
    EXPECT_GT(f.get_ascent(), 10);
    EXPECT_GT(f.get_height(), f.get_ascent());
    // The kerning of 'V' after 'A' has to outweigh any spacing, or the pair would not be narrower
    // than a lone 'V'.
    EXPECT_LT(f.char_width_kern(L'V', L'A'), f.char_width(L'V'));

    auto image = canvas(200, f.get_height());
    Graphics g(image.get());
    std::int32_t width = 0;
    f.draw_string_ex_narrow(&g, 0, f.get_ascent(), "Hello, fonts!", Color::White, Rect(), nullptr,
                            &width);
    EXPECT_EQ(width, f.string_width_narrow("Hello, fonts!"));
    int inked = 0;
    for (const std::string& row : grid(*image))
        inked += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_GT(inked, 50);
}

// Widths are summed in 64 bits and the total held at what an int can say, either way.
TEST_F(ImageFontTest, TextWidthsAreHeldAtTheIntRange) {
    write_white_image("g.png", 3, 3);
    const std::string widths =
        "CreateLayer Main;\nLayerSetImage Main 'g.png';\n"
        "LayerSetCharWidths Main ('a' 'b' 'c') (2000000000 -2000000000 7);\n";
    auto f = font(widths + "LayerSetSpacing Main 1;\n");
    // Three glyphs have two gaps: 3 * 7 + 2 = 23. The next two come to 4000000001 and -5999999998,
    // which would wrap in 32 bits and are held at the ends instead. In "ab" the large terms cancel
    // and leave the spacing of 1.
    EXPECT_EQ(f->string_width(L"ccc"), 23);
    EXPECT_EQ(f->string_width(L"aa"), INT32_MAX);
    EXPECT_EQ(f->string_width(L"bbb"), INT32_MIN);
    EXPECT_EQ(f->string_width_narrow("aaaa"), INT32_MAX);
    EXPECT_EQ(f->string_width(L"ab"), 1);
    // One glyph with the spacing after another passes the range already.
    auto wide = font(widths + "LayerSetSpacing Main 2147483647;\n");
    EXPECT_EQ(wide->char_width_kern(L'c', L'c'), INT32_MAX);
}

// The image 16 times as large, for a look, into the pictures folder.
void write_picture_(const std::string& name, MemoryImage& image) {
    // Whole-number division maps a block of 16 by 16 picture pixels to one source pixel: x 0 to 15
    // read source x 0, so edges stay hard. Alpha is forced to opaque, which makes untouched pixels
    // visible too.
    constexpr int k_zoom = 16;
    auto picture = ImageLib::Image::create(image.get_width() * k_zoom, image.get_height() * k_zoom);
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < picture->m_height; ++y)
        for (int x = 0; x < picture->m_width; ++x)
            picture->m_bits[static_cast<std::size_t>(y * picture->m_width + x)] =
                image.GetBits()[(y / k_zoom) * image.get_width() + x / k_zoom] | 0xFF000000u;
    std::filesystem::create_directories(LUMO_PICTURES_DIR);
    // A failed ASSERT returns from this helper alone: the test is marked as failed, but its caller
    // goes on with the pixel checks.
    ASSERT_TRUE(ImageLib::write_png(std::string(LUMO_PICTURES_DIR) + "/" + name, *picture));
}

// A layer image is palettized when it loads, so a scaled font stretches a palettized source
// smoothly: the fuzzer's descriptor stopped a sanitizer build there (an offset added to the
// pixel pointer a palettized image does not have). The scaled glyph is the source's white.
TEST_F(ImageFontTest, AScaledFontStretchesItsPalettizedLayerImage) {
    // The white column at x 2 stands next to black ones, so blending across the edge of the
    // glyph's rectangle would darken the scaled result.
    write_image("small.png", 3, 3, [](int x, int) { return x == 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    std::ifstream in(std::string(LUMO_FIXTURES_DIR) + "/fonts/palette_smooth_stretch.bin",
                     std::ios::binary);
    const std::string descriptor{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    // The size check catches a fixture whose bytes were changed on the way, for example by a
    // line-ending conversion.
    ASSERT_EQ(descriptor.size(), 94u);
    auto f = font(descriptor);
    ASSERT_FALSE(f->m_font_data->m_font_layer_list.empty());
    MemoryImage* layer_image = f->m_font_data->m_font_layer_list.front().m_image.get();
    ASSERT_NE(layer_image, nullptr);
    // The case rests on a palettized source; with a plain image the test could pass without
    // reaching that path.
    ASSERT_TRUE(layer_image->m_palette);
    f->set_scale(2.0);
    // Called for its side effect: it prepares the scaled layer that set_scale left pending.
    f->char_width(L'b');
    ASSERT_EQ(f->m_active_layer_list.size(), 1u);
    const Lumo::ActiveFontLayer& active = f->m_active_layer_list.front();
    ASSERT_TRUE(active.m_owns_image);
    const Rect b = active.m_pages[0][L'b'];
    EXPECT_EQ(b.m_width, 2);
    EXPECT_EQ(b.m_height, 6);
    auto drawn = canvas(8, 8);
    Graphics g(drawn.get());
    // A baseline of 1 + ascent puts the glyph's top at y 1, so the 2 by 6 glyph fills x 1 to 2 and
    // y 1 to 6, the range of the loops below; (4, 4) lies outside it.
    f->draw_string(&g, 1, 1 + f->get_ascent(), L"b", Color::White, Rect(0, 0, 8, 8));
    write_picture_("palettized_font_scaled.png", *drawn);
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 3; ++x)
            expect_near(pixel(*drawn, x, y), Color::White);
    EXPECT_EQ(pixel(*drawn, 4, 4).m_alpha, 0);
}

} // namespace
} // namespace lumo_test
