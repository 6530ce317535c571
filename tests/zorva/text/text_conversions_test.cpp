#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextConversionsTest, EveryCodePageByteRoundTripsZerosIncluded) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    std::wstring wide = zorva::to_wstring(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(wide[0], L'\0');
    EXPECT_EQ(wide[0xC0], L'\x0410'); // Cyrillic A
    EXPECT_EQ(zorva::to_narrow_string(wide), all);
}

TEST(TextConversionsTest, EmptyTextGivesEmptyText) {
    EXPECT_EQ(zorva::to_wstring(""), L"");
    EXPECT_EQ(zorva::to_narrow_string(L""), "");
    EXPECT_EQ(zorva::to_narrow_string(L"\x4E2D"), "?"); // no place in the code page
}

TEST(TextConversionsTest, FlagsAsWords) {
    EXPECT_EQ(zorva::to_string_bool(true), "true");
    EXPECT_EQ(zorva::to_string_bool(false), "false");
}

TEST(TextConversionsTest, UnsignedAsDecimal) {
    EXPECT_EQ(zorva::to_string_uint(0), "0");
    EXPECT_EQ(zorva::to_string_uint(4294967295u), "4294967295");
}

TEST(TextConversionsTest, SignedAsDecimal) {
    EXPECT_EQ(zorva::to_string_int(0), "0");
    EXPECT_EQ(zorva::to_string_int(-1), "-1");
    EXPECT_EQ(zorva::to_string_int(-42), "-42");
    EXPECT_EQ(zorva::to_string_int(-2147483647 - 1), "-2147483648");
}

// Every capital of the code page against its small letter, both given as code-page bytes; the
// small letters, digits and signs stay.
TEST(TextConversionsTest, CapitalsOfTheCodePageFoldToTheirSmallLetters) {
    std::string capitals = "AZ\xC0\xDF\xA8\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xAA\xAF\xB2\xBD";
    std::string smalls = "az\xE0\xFF\xB8\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xB4\xBA\xBF\xB3\xBE";
    const std::wstring wide_capitals = zorva::to_wstring(capitals);
    const std::wstring wide_smalls = zorva::to_wstring(smalls);
    ASSERT_EQ(wide_capitals.size(), wide_smalls.size());
    for (std::size_t n = 0; n < wide_capitals.size(); ++n) {
        EXPECT_EQ(zorva::to_lower_cp1251_letter(wide_capitals[n]), wide_smalls[n]) << n;
        EXPECT_EQ(zorva::to_lower_cp1251_letter(wide_smalls[n]), wide_smalls[n]) << n;
    }
    for (wchar_t other : {L'.', L'-', L'0', L' ', L'\0', L'\x4E2D'})
        EXPECT_EQ(zorva::to_lower_cp1251_letter(other), other);
}

} // namespace
