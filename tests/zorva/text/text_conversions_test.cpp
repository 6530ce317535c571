/*
 * Checks the conversions between code-page bytes and wide text in both directions, and the writing
 * of flags and integers as text. The integer cases include zero and the outer ends of the 32-bit
 * ranges.
 */
#include "zorva/text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextConversionsTest, EveryCodePageByteRoundTripsZerosIncluded) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // Each byte gives one wide character, so an index into wide is the byte value itself.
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
    // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus
    // applies.
    EXPECT_EQ(zorva::to_string_int(-2147483647 - 1), "-2147483648");
}

} // namespace
