/*
 * Checks conversions between code page 1251 bytes, wide strings, UTF-8 and UTF-16, then the length
 * rules of the two Windows-style calls. Characters or bytes that cannot be converted are expected
 * to become a question mark.
 */
#include "platform/core/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, EveryByteRoundTripsThroughWideAndUtf8) {
    std::string all;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(win::wide_to_cp1251(win::cp1251_to_wide(all)), all);
    EXPECT_EQ(win::utf8_to_cp1251(win::cp1251_to_utf8(all)), all);
}

TEST(CodePage, CyrillicAndPunctuationMapToUnicode) {
    EXPECT_EQ(win::cp1251_to_wide("\xC0\xFF\xA8\xB8\xB9\x88"),
              L"\u0410\u044F\u0401\u0451\u2116\u20AC");
    EXPECT_EQ(win::cp1251_to_utf8("\xCF\xF0\xE8"), "\xD0\x9F\xD1\x80\xD0\xB8"); // "При"
    EXPECT_EQ(win::wide_to_cp1251(L"a\u4E2D\u0416"), "a?\xC6");
    EXPECT_EQ(win::utf8_to_cp1251("x\xFFy"), "x?y");
}

TEST(CodePage, Utf16UsesSurrogatePairsAboveBmp) {
    // 0x1F600 - 0x10000 = 0xF600; its top ten bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00.
    std::u16string units = win::wide_to_utf16(L"A\U0001F600");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_EQ(win::utf16_to_wide(units), L"A\U0001F600");
}

TEST(CodePage, WindowsCallsReportSizesAndShortBuffers) {
    // Length -1 counts the terminator too, so two letters need 3.
    EXPECT_EQ(win::MultiByteToWideChar(win::CP_ACP, 0, "\xC0\xC1", -1, nullptr, 0), 3);
    wchar_t wide[3];
    EXPECT_EQ(win::MultiByteToWideChar(win::CP_ACP, 0, "\xC0\xC1", -1, wide, 3), 3);
    EXPECT_EQ(std::wstring(wide), L"\u0410\u0411");
    char narrow[2];
    EXPECT_EQ(win::WideCharToMultiByte(win::CP_ACP, 0, L"abc", 3, narrow, 2, nullptr, nullptr), 0);
}

} // namespace
