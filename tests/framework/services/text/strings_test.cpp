/*
 * Checks the text helpers: conversion between bytes and wide text, case folding, trimming, entity
 * decoding and printf-style formatting. The byte side is code page 1251, so expected bytes are
 * written as hex escapes beside their Unicode characters. The final test joins formatting and
 * conversion by catching what output_debug sends to a replaceable sink.
 */
#include "framework/services/text/format.h"
#include "framework/services/text/strings.h"
#include "platform/core/debug.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversion, EveryByteRoundTripsThroughWideText) {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    std::wstring wide = Lumo::string_to_wstring(bytes);
    // One wide character for each byte, the zero byte included, so neither direction may treat the
    // text as ending at a zero.
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(Lumo::wstring_to_string(wide), bytes);
    EXPECT_EQ(Lumo::text_to_string(Lumo::string_to_text(bytes)), bytes);
}

TEST(TextConversion, CyrillicIsCodePage1251AndUnknownBecomesQuestionMark) {
    const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";
    EXPECT_EQ(Lumo::string_to_wstring(privet), L"\u041F\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(Lumo::wstring_to_string(L"\u041F\u0440\u0438\u0432\u0435\u0442"), privet);
    // U+4E2D has no place in code page 1251. The escape takes exactly four hex digits, so the b
    // after it is an ordinary letter.
    EXPECT_EQ(Lumo::wstring_to_string(L"a\u4E2Db"), "a?b");
}

// The Cyrillic letter U+0436 and the byte C6 must come through unchanged, as only A to Z and a to
// z are folded.
TEST(TextCase, FoldsAsciiOnlyAndTrimsCWhiteSpace) {
    EXPECT_EQ(Lumo::wstring_to_upper(L"abc\u0436z"), L"ABC\u0436Z");
    EXPECT_EQ(Lumo::string_to_lower("AbC\xC6"), "abc\xC6");
    EXPECT_EQ(Lumo::trim(" \t\r\n a b \v\f"), "a b");
    EXPECT_EQ(Lumo::trim(" \t "), "");
    EXPECT_EQ(Lumo::trim("\xA0x\xA0"), "\xA0x\xA0"); // a 1251 no-break space is not C white space
}

// An unknown entity is replaced as a whole, up to its semicolon, by one ampersand. This also
// swallows plain text: in "a & b; c" the part "& b;" becomes "&". An ampersand with no semicolon
// after it stays.
TEST(XmlDecode, KnownEntitiesOnlyAndAmpersandForTheRest) {
    EXPECT_EQ(Lumo::xml_decode_string(L"1&lt;2&amp;&foo;3&"), L"1<2&&3&");
    EXPECT_EQ(Lumo::xml_decode_string(L"a&cr;b&nbsp;c"), L"a\nb c");
    EXPECT_EQ(Lumo::xml_decode_string(L"a & b; c"), L"a & c");
    EXPECT_EQ(Lumo::xml_decode_string(L"&gt;&quot;&apos;&#65;"), L">\"'&");
}

TEST(FormatString, GrowsPastTheFirstBufferWithoutLosingCharacters) {
    for (std::size_t length :
         {std::size_t{0}, std::size_t{160}, std::size_t{161}, std::size_t{5000}}) {
        std::string expected(length, 'x');
        EXPECT_EQ(Lumo::format_string("%s", expected.c_str()), expected) << length;
        std::wstring wide(length, L'y');
        EXPECT_EQ(Lumo::format_wstring(L"%ls", wide.c_str()), wide) << length;
    }
    // 2.25 is exact in binary, so one decimal is a true tie, which rounds to the even digit and
    // gives 2.2.
    EXPECT_EQ(Lumo::format_string("%d-%s-%.1f", 7, "ab", 2.25), "7-ab-2.2");
    std::string huge(1310721 + 100, 'z');
    EXPECT_EQ(Lumo::format_string("%s", huge.c_str()).size(), huge.size());
}

TEST(OutputDebug, SendsTheFormattedTextAsCodePage1251) {
    std::string seen;
    // The sink refers to the local string, so it has to be removed before the test returns.
    win::set_debug_output_sink([&](std::string_view text) { seen += text; });
    Lumo::output_debug(L"%ls %d", L"\u0416", 5);
    win::set_debug_output_sink(nullptr);
    EXPECT_EQ(seen, "\xC6 5");
}

} // namespace
