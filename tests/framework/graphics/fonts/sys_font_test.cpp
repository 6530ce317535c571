/*
 * Checks fonts that are measured by GDI and drawn through a glyph atlas. The height and ascent
 * belong to the GDI font made in the constructor, while the atlas, an ImageFont over one wide
 * strip image, is built at the first draw and then kept. Until then m_glyph_font is null, so tests
 * call draw before they look into the atlas. The screen's DPI is a shared setting that counts when
 * a font is made, and TearDown puts it back.
 */
#include "framework/app/app_fixture.h"
#include "framework/graphics/drawing/Graphics.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "platform/gdi/gdi.h"

#include <memory>

namespace {

using Lumo::SysFont;

class SysFontTest : public lumo_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_app = std::make_unique<Lumo::LumoAppBase>();
    }
    void TearDown() override {
        // One test raises the DPI, and the setting does not belong to m_app, so it would carry
        // over into later tests, whose expected height of -13 assumes 96. TearDown runs even when
        // an assertion fails.
        win::set_logical_pixels_y(96);
        m_app.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<SysFont> font(const char* face, int points, bool bold = false) {
        return std::make_unique<SysFont>(m_app.get(), face, points, win::ANSI_CHARSET, bold, false,
                                         false);
    }
    // Draws the text once into a fresh image, so that the atlas is built.
    static void draw(SysFont& font, const std::wstring& text, Lumo::MemoryImage* into = nullptr) {
        Lumo::MemoryImage scratch;
        Lumo::MemoryImage* image = into ? into : &scratch;
        if (!into)
            image->Create(200, 60);
        Lumo::Graphics g(image);
        g.set_font(&font);
        g.set_color(Lumo::Color(255, 255, 255));
        // 40 is the baseline, so in an image of 40 rows the letters still show, standing on the
        // bottom edge.
        g.draw_string(text, 2, 40);
    }
    // Follows m_glyph_font without a null check, so the font must have been drawn with first, and
    // its atlas must have been built.
    static Lumo::FontLayer& layer(SysFont& font) {
        return font.m_glyph_font->m_font_data->m_font_layer_list.front();
    }
    static Lumo::MemoryImage* atlas(SysFont& font) { return layer(font).m_image.get(); }

    std::unique_ptr<Lumo::LumoAppBase> m_app;
};

TEST_F(SysFontTest, MetricsAreTheGdiFontsAtMinusMulDivOfThePointSize) {
    std::unique_ptr<SysFont> ten = font("Tahoma", 10);
    // 10 points at 96 DPI are 10 * 96 / 72 = 13.33, rounded to 13. A negative height asks GDI for
    // a character height rather than a cell height, so the font's height is compared with tmHeight
    // and not with 13.
    win::HFONT direct =
        win::CreateFontA(-13, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    win::HDC dc = win::GetDC(nullptr);
    win::SelectObject(dc, direct);
    win::TEXTMETRICA metrics;
    win::GetTextMetricsA(dc, &metrics);
    win::ReleaseDC(nullptr, dc);
    win::DeleteObject(direct);
    EXPECT_EQ(ten->get_height(), metrics.tmHeight);
    EXPECT_EQ(ten->get_ascent(), metrics.tmAscent);
    EXPECT_EQ(ten->get_ascent_padding(), 0);
    EXPECT_EQ(ten->get_line_spacing(), metrics.tmHeight);
    EXPECT_GT(font("Tahoma", 20)->get_height(), ten->get_height());
}

TEST_F(SysFontTest, TheFirstConstructorKeeps96DpiAndTheSecondFollowsTheScreen) {
    SysFont fixed_before("Tahoma", 10, false, false, false);
    std::unique_ptr<SysFont> screen_before = font("Tahoma", 10);
    win::set_logical_pixels_y(120);
    SysFont fixed_after("Tahoma", 10, false, false, false);
    std::unique_ptr<SysFont> screen_after = font("Tahoma", 10);
    EXPECT_EQ(fixed_after.get_height(), fixed_before.get_height());
    // screen_before is asked for its height after the change and still gives the smaller one: a
    // finished font does not follow the DPI.
    EXPECT_GT(screen_after->get_height(), screen_before->get_height());
    win::LOGFONTA description;
    win::GetObjectA(fixed_after.m_font, sizeof description, &description);
    EXPECT_EQ(description.lfCharSet, win::RUSSIAN_CHARSET);
    EXPECT_EQ(description.lfHeight, -13);
    win::GetObjectA(screen_after->m_font, sizeof description, &description);
    // 10 * 120 / 72 = 16.67, rounded to 17, against 13 for the constructor that stays at 96.
    EXPECT_EQ(description.lfHeight, -17);
    EXPECT_EQ(description.lfQuality, win::ANTIALIASED_QUALITY);
    // No app was passed to this constructor; it picks up the one made in SetUp, which therefore
    // has to exist first.
    EXPECT_EQ(fixed_after.m_app, m_app.get());
}

TEST_F(SysFontTest, WidthsAreMeasuredByGdi) {
    std::unique_ptr<SysFont> sans = font("Arial Unicode MS", 12);
    EXPECT_EQ(sans->string_width(L""), 0);
    EXPECT_GT(sans->string_width(L"W"), sans->string_width(L"i"));
    EXPECT_LT(sans->string_width(L"Wi"), sans->string_width(L"Wide"));
    // The two have to agree for one letter, since the atlas test takes its cell size and glyph
    // advances from char_width.
    EXPECT_EQ(sans->char_width(L'W'), sans->string_width(L"W"));
    EXPECT_GT(font("Arial Unicode MS", 12, true)->string_width(L"Wide"),
              sans->string_width(L"Wide"));
}

TEST_F(SysFontTest, TheFirstDrawBuildsTheAtlasAndTheSecondReusesIt) {
    std::unique_ptr<SysFont> sans = font("Tahoma", 10);
    EXPECT_EQ(sans->m_glyph_font, nullptr);
    draw(*sans, L"First");
    Lumo::ImageFont* built = sans->m_glyph_font;
    ASSERT_NE(built, nullptr);
    draw(*sans, L"Second");
    EXPECT_EQ(sans->m_glyph_font, built);
    // A duplicate builds its own, and draws the same pixels.
    std::unique_ptr<Lumo::Font> copy(sans->duplicate());
    auto* twin = static_cast<SysFont*>(copy.get());
    EXPECT_EQ(twin->m_glyph_font, nullptr);
    EXPECT_EQ(twin->get_height(), sans->get_height());
    EXPECT_EQ(twin->get_ascent(), sans->get_ascent());
    Lumo::MemoryImage a;
    a.Create(120, 40);
    Lumo::MemoryImage b;
    b.Create(120, 40);
    // The text mixes a Cyrillic letter with Latin ones, so glyphs from both parts of the atlas are
    // compared.
    draw(*sans, L"\u0416ab", &a);
    draw(*twin, L"\u0416ab", &b);
    ASSERT_NE(twin->m_glyph_font, nullptr);
    EXPECT_NE(twin->m_glyph_font, built);
    EXPECT_TRUE(std::equal(a.GetBits(), a.GetBits() + 120 * 40, b.GetBits()));
    int ink = 0;
    for (int i = 0; i < 120 * 40; ++i)
        ink += (a.GetBits()[i] >> 24) != 0;
    // Two blank images would be equal as well; the ink count rules that out.
    EXPECT_GT(ink, 20);
}

TEST_F(SysFontTest, TheAtlasHoldsTheCodesFrom31To255AndTheCyrillicBlock) {
    std::unique_ptr<SysFont> sans = font("Tahoma", 10);
    draw(*sans, L"x");
    // A cell is twice as wide as 'W' and twice as tall as the font, which leaves a margin for
    // strokes that reach past their advance.
    const int c = 2 * sans->char_width(L'W');
    const int h = sans->get_height();
    Lumo::MemoryImage* image = atlas(*sans);
    ASSERT_NE(image, nullptr);
    // Codes 31 to 255 take 225 cells and 0x400 to 0x4FF take 256, 481 in all, so 33 of the 514 lie
    // past the last of them.
    EXPECT_EQ(image->get_width(), c * 514);
    EXPECT_EQ(image->get_height(), 2 * h);
    Lumo::FontLayer& glyphs = layer(*sans);
    EXPECT_EQ(glyphs.m_ascent, sans->get_ascent());
    EXPECT_EQ(glyphs.m_height, h);
    EXPECT_EQ(sans->m_glyph_font->get_height(), h);
    // Below 256 the cell is the code less 31: 'A' is 65 - 31 = 34. The Cyrillic block follows from
    // cell 225: 0x410 is 225 + 16 = 241 and 0x4FF is 225 + 255 = 480.
    struct Row {
        wchar_t code;
        int cell;
    } rows[] = {{31, 0}, {L'A', 34}, {255, 224}, {0x400, 225}, {0x410, 241}, {0x4FF, 480}};
    for (const Row& row : rows) {
        const Lumo::CharData& data = glyphs.char_data(row.code);
        EXPECT_EQ(data.m_image_rect, Lumo::Rect(row.cell * c, 0, c, 2 * h)) << int(row.code);
        // The offsets take back the margin, a quarter of the cell each way, so the glyph lands at
        // the pen. With c = 40 and h = 16 they are -10 and -8.
        EXPECT_EQ(data.m_offset_x, -(c / 4));
        EXPECT_EQ(data.m_offset_y, -(h / 2));
        EXPECT_EQ(data.m_width, sans->char_width(row.code));
    }
    for (wchar_t code = 0; code <= 30; ++code)
        EXPECT_EQ(glyphs.char_data(code).m_image_rect, Lumo::Rect()) << int(code);
    // Only the two tables of 256 exist.
    for (std::size_t page = 0; page < 256; ++page)
        EXPECT_EQ(glyphs.m_char_data[page] != nullptr, page == 0 || page == 4) << page;
    // White everywhere; the alpha is the glyph's coverage, and Cyrillic A has ink.
    const std::uint32_t* bits = image->GetBits();
    bool white = true;
    int cyrillic_ink = 0;
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < image->get_width(); ++x) {
            std::uint32_t p = bits[y * image->get_width() + x];
            white = white && (p & 0xFFFFFF) == 0xFFFFFF;
            // Columns 241 * c up to 242 * c are the cell of 0x410, the Cyrillic A.
            if (x >= 241 * c && x < 242 * c)
                cyrillic_ink += (p >> 24) != 0;
        }
    EXPECT_TRUE(white);
    EXPECT_GT(cyrillic_ink, 10);
}

TEST_F(SysFontTest, AFontTooLargeForAnAtlasDrawsNothing) {
    // 3000 points at 96 DPI are 4000 pixels, and the atlas would need 514 cells in a row at that
    // size.
    std::unique_ptr<SysFont> huge = font("Tahoma", 3000);
    EXPECT_GT(huge->get_height(), 3000);
    Lumo::MemoryImage image;
    image.Create(50, 50);
    draw(*huge, L"W", &image);
    EXPECT_EQ(huge->m_glyph_font, nullptr);
    // The flag tells a failed attempt from one not yet made, since m_glyph_font is null in both
    // cases.
    EXPECT_TRUE(huge->m_glyph_font_tried);
    for (int i = 0; i < 50 * 50; ++i)
        EXPECT_EQ(image.GetBits()[i] >> 24, 0u);
    draw(*huge, L"W", &image); // and does not try again
    EXPECT_EQ(huge->m_glyph_font, nullptr);
}

} // namespace
