/*
 * Runs tables of sample texts through the number conversions and compares both the value and,
 * where the function gives one, the success result. The string_to functions demand that the whole
 * text fits and write 0 when it does not, while the scan functions take the number at the front
 * and ignore what follows. The output variable is preset to a value that no successful row
 * expects, so a function that writes 0 can be told from one that leaves the variable alone. The
 * last test covers the opposite direction, from a number to grouped text.
 */
#include "framework/services/text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The prefix counts only after a single leading 0 at the very start, so "00x1" and "-0x10" are
// refused. A lone sign or a bare prefix is accepted as 0. Values wrap at 32 bits instead of
// failing: 4294967297 is 2^32 + 1 and gives 1.
TEST(StringToInt, FollowsTheDecimalAndHexRules) {
    struct Row {
        const char* text;
        std::int32_t value;
        bool ok;
    } rows[] = {{"0x1f", 31, true},
                {"0X1F", 31, true},
                {"-12", -12, true},
                {"12a", 0, false},
                {"", 0, false},
                {"5x3", 0, false},
                {"-0x10", 0, false},
                {"-", 0, true},
                {"0x", 0, true},
                {"00x1", 0, false},
                {"4294967297", 1, true},
                {"1 ", 0, false},
                {"-2147483648", INT32_MIN, true}};
    for (const Row& row : rows) {
        // No row expects 99, so the refused rows also prove that the function overwrites the
        // variable with 0.
        std::int32_t value = 99;
        EXPECT_EQ(Lumo::string_to_int(std::string(row.text), value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
        // The samples are plain ASCII, so widening them character by character lets one table
        // serve both overloads.
        std::wstring wide(row.text, row.text + std::char_traits<char>::length(row.text));
        value = 99;
        EXPECT_EQ(Lumo::string_to_int(wide, value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

// Digits may be absent on one side of the point, as in "-.5" and "12.", but a second point or an
// exponent refuses the whole text.
TEST(StringToDouble, ReadsDigitsAndOnePointWithoutExponent) {
    struct Row {
        const wchar_t* text;
        double value;
        bool ok;
    } rows[] = {{L"3.25", 3.25, true}, {L"-.5", -0.5, true}, {L"1e5", 0, false}, {L"", 0, false},
                {L"7", 7, true},       {L"1.2.3", 0, false}, {L"12.", 12, true}};
    for (const Row& row : rows) {
        double value = 99;
        EXPECT_EQ(Lumo::string_to_double(row.text, value), row.ok);
        EXPECT_DOUBLE_EQ(value, row.value);
    }
}

// There is no success result here, so "ab" and a real zero look the same to the caller. Large
// values stop at the limits of 32 bits, unlike string_to_int, which wraps. A blank after the sign
// ends the scan before any digit, hence 0 for "- 7".
TEST(ScanWideInt, SkipsBlanksTakesASignAndStopsAtTheFirstOtherCharacter) {
    struct Row {
        const wchar_t* text;
        std::int32_t value;
    } rows[] = {{L" 12ab", 12},
                {L"ab", 0},
                {L"", 0},
                {L"\t\r\n-300", -300},
                {L"+7", 7},
                {L"- 7", 0},
                {L"0x1F", 0},
                {L"3.9", 3},
                {L"99999999999", INT32_MAX},
                {L"-2147483648", INT32_MIN},
                {L"-99999999999", INT32_MIN}};
    for (const Row& row : rows)
        EXPECT_EQ(Lumo::scan_wide_int(row.text), row.value) << row.text;
}

// An exponent mark without digits is left out of the number, so "4e" is 4. Overflow still counts
// as success and gives infinity with the sign kept, underflow gives 0, and a zero before a huge
// exponent stays 0.
TEST(ScanWideDouble, ReadsTheLongestNumberAndLeavesTheValueWithoutDigits) {
    struct Row {
        const wchar_t* text;
        double value;
        bool ok;
    } rows[] = {{L"0.5", 0.5, true},      {L"  -2.25x", -2.25, true},  {L"+.5", 0.5, true},
                {L"1e3", 1000, true},     {L"2E-1", 0.2, true},        {L"4e", 4, true},
                {L"7.", 7, true},         {L"x1", -1, false},          {L".", -1, false},
                {L"", -1, false},         {L"1e999", HUGE_VAL, true},  {L"1e-999", 0, true},
                {L"0.0000e999", 0, true}, {L"-1e999", -HUGE_VAL, true}};
    for (const Row& row : rows) {
        // The rows without digits expect this -1 back, since a failed scan must not touch the
        // caller's value.
        double value = -1;
        EXPECT_EQ(Lumo::scan_wide_double(row.text, value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

// A sign is applied modulo 2^32, so "-1" becomes 0xFFFFFFFF. Nine hex digits do not fit in 32 bits
// and give the largest value. A bare "0x" succeeds because its 0 is already a digit.
TEST(ScanWideHex, TakesAPrefixASignAndHoldsLargeValues) {
    struct Row {
        const wchar_t* text;
        std::uint32_t value;
        bool ok;
    } rows[] = {{L"FF8000", 0xFF8000, true},
                {L" 0x00ff00", 0x00FF00, true},
                {L"0x", 0, true},
                {L"0xg", 0, true},
                {L"12zz", 0x12, true},
                {L"zz", 7, false},
                {L"", 7, false},
                {L"-1", 0xFFFFFFFF, true},
                {L"123456789", 0xFFFFFFFF, true}};
    for (const Row& row : rows) {
        std::uint32_t value = 7;
        EXPECT_EQ(Lumo::scan_wide_hex(row.text, value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

// 999 and 1000 stand on the two sides of the first comma. A negative number gives empty text, not
// a grouped one.
TEST(CommaSeparate, GroupsThousandsAndRefusesNegatives) {
    EXPECT_EQ(Lumo::comma_separate(1234567), L"1,234,567");
    EXPECT_EQ(Lumo::comma_separate(999), L"999");
    EXPECT_EQ(Lumo::comma_separate(1000), L"1,000");
    EXPECT_EQ(Lumo::comma_separate(0), L"0");
    EXPECT_EQ(Lumo::comma_separate(-5), L"");
    EXPECT_EQ(Lumo::comma_separate(INT32_MAX), L"2,147,483,647");
}

} // namespace
