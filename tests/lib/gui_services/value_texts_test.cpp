/*
 * Compares the texts made for numbers and points with what a default stream or printf writes.
 * Fixed examples pin the forms worth knowing, and two loops then run a seeded generator through
 * many bit patterns and check each float against the library's own output. The seeds are
 * constants, so a failing value comes back on the next run. Points are checked for their separator
 * and for the number forms on both sides of it.
 */
#include "lib/gui_services/value_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace {

namespace gui = zorva::game::gui;

TEST(ValueTextsTest, FloatsAsADefaultStreamWritesThem) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {
             // Six significant digits: 1234567 has seven, so it turns to an exponent and rounds to
             // 1.23457e+06, while 123456 still fits. Small numbers keep the plain form down to
             // 0.0001.
             Case{0.1f, "0.1"},
             Case{1234567.0f, "1.23457e+06"},
             Case{123456.0f, "123456"},
             Case{2.0f, "2"},
             Case{-0.5f, "-0.5"},
             Case{0.0f, "0"},
             Case{0.0001f, "0.0001"},
             Case{0.00001f, "1e-05"},
             Case{1.0f / 3.0f, "0.333333"},
             Case{std::numeric_limits<float>::infinity(), "inf"},
         }) {
        EXPECT_EQ(gui::float_to_string(c.value), c.text) << c.text;
    }
}

TEST(ValueTextsTest, FloatsMatchAClassicStreamOverManyValues) {
    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Every exponent, sign and mantissa pattern in turn; NaNs print by sign in a stream.
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value))
            continue;
        std::ostringstream stream;
        // A new stream takes the global locale; the classic one fixes the point and leaves out
        // digit grouping.
        stream.imbue(std::locale::classic());
        stream << value;
        ASSERT_EQ(gui::float_to_string(value), stream.str()) << bits;
    }
}

TEST(ValueTextsTest, PointsAreXSemicolonBlankY) {
    EXPECT_EQ(gui::point2f_to_text(zorva::math::Point2<float>(1.5f, -2)), "1.5; -2");
    EXPECT_EQ(gui::point2f_to_text(zorva::math::Vector2<float>(0.1f, 3)), "0.1; 3");
    EXPECT_EQ(gui::point2i_to_string(zorva::math::Point2<int>(3, -4)), "3; -4");
    EXPECT_EQ(gui::point2i_to_string(zorva::math::Vector2<int>(10, 20)), "10; 20");
}

} // namespace

namespace {

TEST(ValueTextsTest, UnsignedInDecimal) {
    EXPECT_EQ(zorva::game::gui::uint_to_string(4294967295u), "4294967295");
    EXPECT_EQ(zorva::game::gui::uint_to_string(0u), "0");
}

} // namespace

namespace {

namespace gui2 = zorva::game::gui;

TEST(ValueTextsTest, TwoDecimalsAsTheCFormatWritesThem) {
    EXPECT_EQ(gui2::float_to_string_2f(45.678f), "45.68");
    EXPECT_EQ(gui2::float_to_string_2f(2.0f), "2.00");
    EXPECT_EQ(gui2::float_to_string_2f(-0.004f), "-0.00");
    // The process never sets a locale, so printf's own "%0.2f" is the reference.
    std::uint32_t bits = 0x12345678;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float value = 0;
        // Keeps the sign and mantissa and puts the exponent field in 107 to 146, so sizes run from
        // 2^-20 to just under 2^20. That rules out infinities and NaNs and keeps the text far
        // below the 64 characters of the buffer.
        const std::uint32_t pattern = (bits & 0x807FFFFFu) | (((bits >> 23) % 40 + 107) << 23);
        std::memcpy(&value, &pattern, sizeof value);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%0.2f", static_cast<double>(value));
        ASSERT_EQ(gui2::float_to_string_2f(value), expected) << value;
    }
}

TEST(ValueTextsTest, PointsOfFloatsUnderTheEffectsName) {
    EXPECT_EQ(gui2::point2f_to_string(zorva::math::Vector2<float>(5, 0.125f)), "5; 0.125");
}

} // namespace
