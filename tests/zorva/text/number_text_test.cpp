/*
 * Checks that number parsing takes a text only as a whole and in range, giving nullopt otherwise,
 * and that numbers are written in a form the parser can take back. The last test feeds the
 * writer's output to the parser.
 */
#include "zorva/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberText, ParsesOnlyTheWholeText) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    for (const Case& c :
         {Case{"42", 42}, Case{"+7", 7}, Case{"-2147483648", INT32_MIN},
          Case{"2147483647", INT32_MAX}, Case{"2147483648", std::nullopt},
          Case{"-2147483649", std::nullopt}, Case{" 1", std::nullopt}, Case{"1 ", std::nullopt},
          Case{"1.5", std::nullopt}, Case{"", std::nullopt}, Case{"-", std::nullopt},
          Case{"+-1", std::nullopt}, Case{"0x10", std::nullopt}})
        EXPECT_EQ(zorva::parse_number<int>(c.text), c.value) << c.text;

    EXPECT_EQ(zorva::parse_number<unsigned int>("4294967295"), 4294967295u);
    // A minus sign wraps modulo 2^32, so -1 gives 4294967295, while 4294967296 is refused as out
    // of range.
    EXPECT_EQ(zorva::parse_number<unsigned int>("-1"), 4294967295u);
    EXPECT_EQ(zorva::parse_number<unsigned int>("4294967296"), std::nullopt);

    EXPECT_EQ(zorva::parse_number<float>("-0.5"), -0.5f);
    EXPECT_EQ(zorva::parse_number<float>("1e3"), 1000.0f);
    EXPECT_EQ(zorva::parse_number<float>("1,5"), std::nullopt);
    EXPECT_EQ(zorva::parse_number<float>("1e99"), std::nullopt);
}

TEST(NumberText, WritesNineDigitFloatsThatReadBack) {
    EXPECT_EQ(zorva::number_text(true), "1");
    EXPECT_EQ(zorva::number_text(false), "0");
    EXPECT_EQ(zorva::number_text(-12), "-12");
    EXPECT_EQ(zorva::number_text(4294967295u), "4294967295");
    // 0.032 has no exact float, so nine significant digits show the nearest one; 0.5 is exact and
    // gets no padding.
    EXPECT_EQ(zorva::number_text(0.032f), "0.0320000015");
    EXPECT_EQ(zorva::number_text(0.5f), "0.5");
    // Nine significant digits identify every finite 32-bit float, so exact comparison is right
    // here.
    for (float value : {0.1f, 1.0f / 3.0f, 123456.789f, -3.4e38f, 1e-30f})
        EXPECT_EQ(zorva::parse_number<float>(zorva::number_text(value)), value);
}

} // namespace
