/*
 * Checks the text side of the GDI calls by measuring fonts and by drawing into bitmaps whose
 * pixels are then read back. Fonts come from one fixture helper, are selected into a device
 * context to be measured or drawn with, and are deleted after the test. The remaining tests cover
 * integer scaling, refused bitmap shapes and the screen's DPI. Since a mapped face isn't reported,
 * the tests compare widths and ink instead.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A font made as the system fonts make theirs, selected into a window's context.
class GdiTextTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (win::HFONT font : m_fonts)
            win::DeleteObject(font);
        // The DPI is shared by the whole process, so it goes back to the 96 the last test expects
        // to find first.
        win::set_logical_pixels_y(96);
    }

    // The height is passed as negative, which asks for the character height in pixels and not the
    // height of the whole cell. The fixture owns the font, so a test must not delete it.
    win::HFONT font(const char* face, int pixels, bool bold = false, bool italic = false,
                    bool underline = false) {
        win::HFONT made =
            win::CreateFontA(-pixels, 0, 0, 0, bold ? win::FW_BOLD : win::FW_NORMAL, italic,
                             underline, 0, win::RUSSIAN_CHARSET, win::OUT_TT_PRECIS,
                             win::CLIP_DEFAULT_PRECIS, win::ANTIALIASED_QUALITY, 0, face);
        m_fonts.push_back(made);
        return made;
    }
    static win::TEXTMETRICA metrics(win::HFONT font) {
        win::HDC dc = win::GetDC(nullptr);
        win::HGDIOBJ old = win::SelectObject(dc, font);
        win::TEXTMETRICA out;
        EXPECT_TRUE(win::GetTextMetricsA(dc, &out));
        // The old font is put back before the context is released, so that the tested one is no
        // longer selected when TearDown deletes it.
        win::SelectObject(dc, old);
        win::ReleaseDC(nullptr, dc);
        return out;
    }
    // Takes the text by value because DrawTextExW wants a writable buffer. DT_CALCRECT only
    // measures and draws nothing, and DT_NOPREFIX keeps an ampersand an ordinary character.
    static int width(win::HFONT font, std::wstring text) {
        win::HDC dc = win::GetDC(nullptr);
        win::HGDIOBJ old = win::SelectObject(dc, font);
        win::RECT rect;
        win::DrawTextExW(dc, text.data(), static_cast<int>(text.size()), &rect,
                         win::DT_NOPREFIX | win::DT_CALCRECT, nullptr);
        win::SelectObject(dc, old);
        win::ReleaseDC(nullptr, dc);
        return rect.right;
    }

    std::vector<win::HFONT> m_fonts;
};

TEST(MulDiv, RoundsHalfAwayFromZero) {
    // 960 / 72 is 13.33 and rounds down to 13; the halves below, 1.5 and -1.5, go to 2 and -2.
    EXPECT_EQ(win::MulDiv(10, 96, 72), 13);
    EXPECT_EQ(win::MulDiv(8, 120, 72), 13);
    EXPECT_EQ(win::MulDiv(3, 1, 2), 2);
    EXPECT_EQ(win::MulDiv(-3, 1, 2), -2);
    // -1 is the error result, both for a zero divisor and for a quotient that doesn't fit in 32
    // bits: the next line would give 4294967294.
    EXPECT_EQ(win::MulDiv(1, 1, 0), -1);
    EXPECT_EQ(win::MulDiv(0x7FFFFFFF, 4, 2), -1);
}

TEST_F(GdiTextTest, MetricsComeFromTheFaceAtThePixelSize) {
    win::TEXTMETRICA small = metrics(font("Tahoma", 13));
    win::TEXTMETRICA large = metrics(font("Tahoma", 26));
    EXPECT_GT(small.tmAscent, 10);
    EXPECT_LT(small.tmAscent, 16);
    EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
    EXPECT_GT(small.tmDescent, 0);
    // Each height is rounded to whole pixels on its own, so the double size may be off by a
    // little.
    EXPECT_NEAR(large.tmHeight, 2 * small.tmHeight, 2);
    EXPECT_EQ(small.tmCharSet, win::RUSSIAN_CHARSET);
}

TEST_F(GdiTextTest, FacesAreMappedToDejaVu) {
    // Tahoma, Arial and faces nobody has read as DejaVu Sans; Courier New is monospaced.
    win::HFONT sans = font("Tahoma", 16);
    EXPECT_EQ(width(font("Arial", 16), L"Wil"), width(sans, L"Wil"));
    EXPECT_EQ(width(font("Arial Unicode MS", 16), L"Wil"), width(sans, L"Wil"));
    // Shows that the face is proportional, so the equal widths above mean something; the
    // monospaced face below gives both letters one width.
    EXPECT_LT(width(sans, L"i"), width(sans, L"W"));
    win::HFONT mono = font("Courier New", 16);
    EXPECT_EQ(width(mono, L"i"), width(mono, L"W"));
    EXPECT_GT(width(font("Tahoma", 16, true), L"Wil"), width(sans, L"Wil"));
}

TEST_F(GdiTextTest, TextWidthIsTheSumOfTheAdvances) {
    win::HFONT sans = font("Tahoma", 14);
    // These two letters are a usual kerning pair, so any kerning would make the sum differ.
    EXPECT_EQ(width(sans, L"AV"), width(sans, L"A") + width(sans, L"V")); // no kerning
    EXPECT_EQ(width(sans, L"\u0416\u0416"), 2 * width(sans, L"\u0416"));
    // Without this a missing glyph of zero width would pass the line above.
    EXPECT_GT(width(sans, L"\u0416"), 0);
    win::HDC dc = win::GetDC(nullptr);
    win::SelectObject(dc, sans);
    win::RECT rect;
    wchar_t text[] = L"Hi";
    // A length of -1 reads up to the terminating null, and the result is the height of the text,
    // one line here.
    EXPECT_EQ(win::DrawTextExW(dc, text, -1, &rect, win::DT_CALCRECT, nullptr),
              metrics(sans).tmHeight);
    EXPECT_EQ(rect.bottom, metrics(sans).tmHeight);
    win::ReleaseDC(nullptr, dc);
}

TEST_F(GdiTextTest, ACopyOfTheDescriptionMakesTheSameFont) {
    win::HFONT original = font("Tahoma", 15, true, true, true);
    win::LOGFONTA description;
    // The result is the number of bytes copied, so the full size means the whole description was
    // filled in.
    ASSERT_EQ(win::GetObjectA(original, sizeof description, &description),
              static_cast<int>(sizeof description));
    // The height comes back with its sign, so a font made from the description has the same pixel
    // size.
    EXPECT_EQ(description.lfHeight, -15);
    EXPECT_EQ(description.lfWeight, win::FW_BOLD);
    EXPECT_EQ(std::string(description.lfFaceName), "Tahoma");
    win::HFONT copy = win::CreateFontIndirectA(&description);
    m_fonts.push_back(copy);
    EXPECT_EQ(metrics(copy).tmHeight, metrics(original).tmHeight);
    EXPECT_EQ(width(copy, L"Copy"), width(original, L"Copy"));
    // A brush has no font description to give, and the result is 0.
    EXPECT_EQ(
        win::GetObjectA(win::GetStockObject(win::BLACK_BRUSH), sizeof description, &description),
        0);
}

TEST_F(GdiTextTest, TextIsDrawnWhiteOnBlackWithTheCoverageInEveryChannel) {
    win::BITMAPINFO info;
    info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 40;
    // A negative height makes the top row come first in memory, so pixel (x, y) is at pixels[y *
    // 40 + x], as the checks below assume.
    info.bmiHeader.biHeight = -30;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = win::BI_RGB;
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    win::HBITMAP bitmap = win::CreateDIBSection(dc, &info, win::DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    win::HGDIOBJ old_bitmap = win::SelectObject(dc, bitmap);
    win::HFONT sans = font("Tahoma", 20);
    win::HGDIOBJ old_font = win::SelectObject(dc, sans);
    // Rectangle fills with the selected brush, so the bitmap is black before the text goes on; the
    // transparent mode then leaves the pixels around the letter alone.
    win::SelectObject(dc, win::GetStockObject(win::BLACK_BRUSH));
    win::Rectangle(dc, 0, 0, 40, 30);
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, 0xFFFFFF);
    wchar_t letter = L'\u0410';
    EXPECT_TRUE(win::TextOutW(dc, 10, 5, &letter, 1));
    int full = 0;
    int partial = 0;
    bool grey = true;
    for (int i = 0; i < 40 * 30; ++i) {
        std::uint32_t p = pixels[i];
        // White on black makes each colour channel equal to the glyph's coverage, so the three
        // must match, and the top byte must stay 0.
        grey = grey && (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF) &&
               (p >> 24) == 0;
        // Full coverage counts as the inside of a stroke; anything between 0 and 255 counts as an
        // edge.
        full += (p & 0xFF) == 0xFF;
        partial += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
    }
    EXPECT_TRUE(grey);
    EXPECT_GT(full, 10);
    EXPECT_GT(partial, 4); // anti-aliased edges
    // Nothing left of the pen position or above the cell.
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(pixels[y * 40 + 9] & 0xFF, 0u) << y;
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(pixels[x] & 0xFF, 0u) << x;
    // A selected bitmap is not deleted.
    EXPECT_FALSE(win::DeleteObject(bitmap));
    // With the old objects back in the context the bitmap is no longer selected, and the deletion
    // that failed above succeeds.
    win::SelectObject(dc, old_font);
    win::SelectObject(dc, old_bitmap);
    EXPECT_TRUE(win::DeleteObject(bitmap));
    EXPECT_TRUE(win::DeleteDC(dc));
}

TEST_F(GdiTextTest, UnderlineAndItalicChangeTheInk) {
    // Draws one letter with the given font and returns a copy of the pixels, so that two fonts can
    // be compared point by point.
    auto ink = [](win::HFONT font) {
        win::BITMAPINFO info;
        info.bmiHeader.biWidth = 40;
        info.bmiHeader.biHeight = -40;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biPlanes = 1;
        win::HDC dc = win::CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        win::HBITMAP bitmap = win::CreateDIBSection(dc, &info, 0, &bits, nullptr, 0);
        win::SelectObject(dc, bitmap);
        win::SelectObject(dc, font);
        win::SetBkMode(dc, win::TRANSPARENT);
        win::SetTextColor(dc, 0xFFFFFF);
        win::TextOutW(dc, 5, 5, L"l", 1);
        // All 40 * 40 = 1600 pixels are copied out now, because the bits belong to the bitmap
        // deleted below.
        std::vector<std::uint32_t> out(static_cast<std::uint32_t*>(bits),
                                       static_cast<std::uint32_t*>(bits) + 1600);
        // The context goes first, as a bitmap still selected into one can't be deleted.
        win::DeleteDC(dc);
        win::DeleteObject(bitmap);
        return out;
    };
    std::vector<std::uint32_t> plain = ink(font("Tahoma", 20));
    EXPECT_NE(ink(font("Tahoma", 20, false, true)), plain);
    std::vector<std::uint32_t> underlined = ink(font("Tahoma", 20, false, false, true));
    int more = 0;
    // Counts the pixels that the underline makes brighter at the same place, which the line below
    // the letter must provide.
    for (std::size_t i = 0; i < plain.size(); ++i)
        more += (underlined[i] & 0xFF) > (plain[i] & 0xFF);
    EXPECT_GT(more, 3);
}

TEST_F(GdiTextTest, HugeOrOddBitmapsAreRefused) {
    win::BITMAPINFO info;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biPlanes = 1;
    struct Row {
        win::LONG width;
        win::LONG height;
        win::WORD bits;
    } rows[] = {{200000, -1000, 32}, {0, -10, 32}, {10, 10, 32}, {10, -10, 24}};
    for (const Row& row : rows) {
        info.bmiHeader.biWidth = row.width;
        info.bmiHeader.biHeight = row.height;
        info.bmiHeader.biBitCount = row.bits;
        // A non-null dummy, so that the null afterwards shows the failing call cleared it.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(win::CreateDIBSection(nullptr, &info, 0, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
}

TEST_F(GdiTextTest, TheScreenDpiCanBeSet) {
    win::HDC dc = win::GetDC(nullptr);
    EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSY), 96);
    win::set_logical_pixels_y(120);
    // The context was obtained before the change and still reports the new value, so the DPI is
    // read at the time of the query.
    EXPECT_EQ(win::GetDeviceCaps(dc, win::LOGPIXELSY), 120);
    win::ReleaseDC(nullptr, dc);
}

} // namespace
