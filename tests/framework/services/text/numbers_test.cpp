#include "framework/services/text/numbers.h"

#include <gtest/gtest.h>

namespace {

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
        std::int32_t value = 99;
        EXPECT_EQ(Lumo::string_to_int(std::string(row.text), value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
        std::wstring wide(row.text, row.text + std::char_traits<char>::length(row.text));
        value = 99;
        EXPECT_EQ(Lumo::string_to_int(wide, value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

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

TEST(CommaSeparate, GroupsThousandsAndRefusesNegatives) {
    EXPECT_EQ(Lumo::comma_separate(1234567), L"1,234,567");
    EXPECT_EQ(Lumo::comma_separate(999), L"999");
    EXPECT_EQ(Lumo::comma_separate(1000), L"1,000");
    EXPECT_EQ(Lumo::comma_separate(0), L"0");
    EXPECT_EQ(Lumo::comma_separate(-5), L"");
    EXPECT_EQ(Lumo::comma_separate(INT32_MAX), L"2,147,483,647");
}

} // namespace
