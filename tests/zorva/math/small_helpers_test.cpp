/*
 * Checks the small arithmetic, range, parsing and box helpers against results worked out by hand.
 * Where a helper has many cases, a local row struct pairs inputs with the expected answer and one
 * loop runs through the table. The tables lean on the ends of the int range, on float rounding,
 * and on NaN and infinity. Ranges and integer boxes keep one rule: the low edge belongs to them,
 * the high edge does not.
 */
#include "zorva/math/small_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

namespace math = zorva::math;
using math::Box2;
using math::Point2;
using math::Vector2;

// A rectangle of the framework's shape, to stand for it.
struct TestRect {
    TestRect(int x_, int y_, int width_, int height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    int x, y, width, height;
};

TEST(SmallHelpersTest, SquaresSignsAndPlaneProducts) {
    EXPECT_EQ(math::sqr(-3), 9);
    EXPECT_FLOAT_EQ(math::sqr(1.5f), 2.25f);
    struct SignRow {
        float value;
        float sign;
    };
    const SignRow signs[] = {{2.5f, 1.0f},
                             {-0.1f, -1.0f},
                             {0.0f, 0.0f},
                             {-0.0f, 0.0f},
                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const SignRow& row : signs)
        EXPECT_EQ(math::sign(row.value), row.sign) << row.value;
    // NaN is neither above nor below zero, so it counts as no sign; were NaN itself returned, the
    // check would fail, since NaN equals nothing.
    EXPECT_EQ(math::sign(std::nanf("")), 0.0f);
    EXPECT_EQ(math::sign(-7), -1);
    EXPECT_EQ(math::sign(0), 0);

    const Vector2<float> a(2, 3), b(-1, 4);
    EXPECT_FLOAT_EQ(math::dot(a, b), 10.0f);
    EXPECT_FLOAT_EQ(math::dot(a, b), a.dot(b)) << "the member and the free form agree";
    // 2 * 4 - 3 * (-1) = 11; swapping the operands flips the sign.
    EXPECT_FLOAT_EQ(math::cross(a, b), 11.0f);
    EXPECT_FLOAT_EQ(math::cross(b, a), -11.0f);
    EXPECT_FLOAT_EQ(math::cross(a, a * 2.0f), 0.0f) << "parallel";
}

TEST(SmallHelpersTest, ProductsOfAxesAndTheUnitDirectionOfALine) {
    const Vector2<float> x(1, 0), y(0, 1);
    EXPECT_EQ(math::cross(x, y), 1.0f);
    EXPECT_EQ(math::cross(y, x), -1.0f);
    EXPECT_EQ(math::dot(Vector2<float>(1, 2), Vector2<float>(3, 4)), 11.0f);
    EXPECT_EQ(math::dot(x, y), 0.0f);
    struct Line {
        Vector2<float> point;
        Vector2<float> direction;
        Vector2<float> unit;
    };
    // A direction of (3, 4) has length 5, hence 3 / 5 and 4 / 5. The last row has length 0 and
    // must not be divided by it.
    const Line lines[] = {
        {{5, 5}, {3, 4}, {0.6f, 0.8f}},
        {{-100, 7}, {3, 4}, {0.6f, 0.8f}}, // the point plays no part
        {{1, 1}, {0, -2}, {0, -1}},
        {{5, 5}, {0, 0}, {0, 0}}, // no direction stays none
    };
    for (const Line& line : lines) {
        const Vector2<float> unit = math::unit_direction(line.point, line.direction);
        EXPECT_FLOAT_EQ(unit.x, line.unit.x) << line.direction.x << "," << line.direction.y;
        EXPECT_FLOAT_EQ(unit.y, line.unit.y) << line.direction.x << "," << line.direction.y;
    }
}

TEST(SmallHelpersTest, WrapsBringAValueIntoTheHalfOpenRange) {
    struct IntRow {
        int v, low, high, wrapped;
    };
    // -9 goes into [-2, 3), five wide, by adding 10, which gives 1. Empty and reversed ranges such
    // as [3, 3) and [4, 2) give the value back unchanged. The width from INT_MIN to INT_MAX does
    // not fit an int, so those rows break a helper that computes high - low in int.
    const IntRow ints[] = {
        {-1, 0, 4, 3},
        {4, 0, 4, 0},
        {9, 0, 4, 1},
        {3, 0, 4, 3},
        {0, 0, 4, 0},
        {-9, -2, 3, 1},
        {7, 5, 6, 5},
        {-8, 0, 4, 0},
        {INT_MIN, 0, 4, 0},
        {INT_MAX, 0, 4, 3},
        {5, 3, 3, 5},
        {5, 4, 2, 5},
        {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
        {-1, INT_MIN, INT_MAX, -1},
    };
    for (const IntRow& row : ints)
        EXPECT_EQ(math::wrap_int(row.v, row.low, row.high), row.wrapped)
            << row.v << " into [" << row.low << ", " << row.high << ")";

    struct FloatRow {
        float v, low, high, wrapped;
    };
    const float pi2 = 6.2831855f;
    // Near 1e9 floats lie 64 apart, so adding 0.25 to -1e9f changes nothing and that row expects
    // 0. An input equal to high, such as 0.5 in [-0.5, 0.5), wraps to low.
    const FloatRow floats[] = {
        {-1.0f, 0.0f, 4.0f, 3.0f},   {4.0f, 0.0f, 4.0f, 0.0f},
        {9.5f, 0.0f, 4.0f, 1.5f},    {7.0f, 0.0f, pi2, 7.0f - pi2},
        {-0.5f, -0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, 0.5f, -0.5f},
        {1e9f, 0.0f, 1.0f, 0.0f},    {-1e9f + 0.25f, 0.0f, 1.0f, 0.0f},
        {2.0f, 1.0f, 1.0f, 2.0f},    {2.0f, 3.0f, 1.0f, 2.0f},
    };
    for (const FloatRow& row : floats)
        EXPECT_FLOAT_EQ(math::wrap(row.v, row.low, row.high), row.wrapped)
            << row.v << " into [" << row.low << ", " << row.high << ")";
    // Tiny negatives land on low rather than on high.
    const float tiny = math::wrap(-1e-9f, 0.0f, 1.0f);
    EXPECT_GE(tiny, 0.0f);
    // Adding the width to -1e-9 rounds to exactly 1, which is outside the range; this check
    // catches a helper that returns that sum as it is.
    EXPECT_LT(tiny, 1.0f);
    // What cannot be wrapped comes back, and the call returns.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(math::wrap(inf, 0.0f, 1.0f), inf);
    EXPECT_TRUE(std::isnan(math::wrap(std::nanf(""), 0.0f, 1.0f)));
}

TEST(SmallHelpersTest, PointsReadFromTextAndTruncate) {
    struct Row {
        const char* text;
        Point2<float> f;
        Point2<int> i;
    };
    // The fields are split at the semicolon. One that is missing or does not start with a number
    // reads as 0; text after the number is ignored, and so is a third field. The integer form cuts
    // towards zero, so -3.7 gives -3, and holds at the int limits when the number is too large.
    const Row rows[] = {
        {"12.5;-3", {12.5f, -3.0f}, {12, -3}},
        {"abc;4", {0.0f, 4.0f}, {0, 4}},
        {" 7 ; 8x", {7.0f, 8.0f}, {7, 8}},
        {"5", {5.0f, 0.0f}, {5, 0}},
        {"", {0.0f, 0.0f}, {0, 0}},
        {";", {0.0f, 0.0f}, {0, 0}},
        {"1;2;3", {1.0f, 2.0f}, {1, 2}},
        {"-3.7;2.9", {-3.7f, 2.9f}, {-3, 2}},
        {"99999999999;-99999999999", {99999999999.0f, -99999999999.0f}, {INT_MAX, INT_MIN}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Point2<float> f = math::point2f_from_string(row.text);
        EXPECT_FLOAT_EQ(f.x, row.f.x);
        EXPECT_FLOAT_EQ(f.y, row.f.y);
        EXPECT_EQ(math::point2i_from_string(row.text), row.i);
    }

    struct TruncRow {
        Point2<float> from;
        Point2<int> to;
    };
    // Converting a float outside the int range is undefined in C++, so the helper has to clamp
    // first and turn NaN into 0. 2147483520 is the largest float below 2 to the 31st and must pass
    // through unclamped.
    const TruncRow truncations[] = {
        {{-3.7f, 2.9f}, {-3, 2}},
        {{0.999f, -0.999f}, {0, 0}},
        {{1e20f, -1e20f}, {INT_MAX, INT_MIN}},
        {{std::nanf(""), 2147483520.0f}, {0, 2147483520}},
    };
    for (const TruncRow& row : truncations)
        EXPECT_EQ(math::to_point2i(row.from), row.to) << row.from.x << ";" << row.from.y;
}

TEST(SmallHelpersTest, IntegerPointsBecomeFloatPointsExactlyAndSquareTheirLength) {
    struct Row {
        Point2<int> point;
        Point2<float> f;
        int length_squared;
    } const rows[] = {
        {{3, 4}, {3.0f, 4.0f}, 25},
        {{-3, -4}, {-3.0f, -4.0f}, 25},
        {{0, 0}, {0.0f, 0.0f}, 0},
        {{-7, 0}, {-7.0f, 0.0f}, 49},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.point.x) + ";" + std::to_string(row.point.y));
        EXPECT_EQ(math::to_point2f(row.point), row.f);
        EXPECT_EQ(row.point.length_squared(), row.length_squared);
    }
    // Exact up to the float's 24 bits, so the way back gives the same point.
    const Point2<int> far(16777216, -16777215);
    // 16777216 is 2 to the 24th; the next integer up has no float of its own.
    EXPECT_EQ(math::to_point2f(far), Point2<float>(16777216.0f, -16777215.0f));
    EXPECT_EQ(math::to_point2i(math::to_point2f(far)), far);
}

TEST(SmallHelpersTest, AnIntegerBoxHoldsItsLeftAndTopEdgesOnly) {
    const Box2<int> box(0, 0, 10, 10);
    struct Row {
        Point2<int> point;
        bool inside;
    } const rows[] = {
        {{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(box.contains(row.point), row.inside) << row.point.x << ";" << row.point.y;
}

TEST(SmallHelpersTest, BoxesThatOnlyTouchDoNotIntersect) {
    const Box2<float> box(0, 0, 10, 10);
    struct Row {
        const char* case_name;
        Box2<float> other;
        bool intersect;
    };
    // Sharing an edge or a corner is not enough: a box starting at 10 misses one ending at 10,
    // while one starting at 9.999 meets it.
    const Row rows[] = {
        {"overlapping", {5, 5, 15, 15}, true},
        {"inside", {2, 2, 3, 3}, true},
        {"around", {-5, -5, 20, 20}, true},
        {"touching on the right", {10, 0, 20, 10}, false},
        {"touching below", {0, 10, 10, 20}, false},
        {"touching at a corner", {10, 10, 20, 20}, false},
        {"apart on x only", {11, 2, 12, 3}, false},
        {"apart on y only", {2, -3, 3, -1}, false},
        {"a hair over the edge", {9.999f, 0, 20, 10}, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(math::boxes_intersect(box, row.other), row.intersect) << row.case_name;
        EXPECT_EQ(math::boxes_intersect(row.other, box), row.intersect) << row.case_name;
    }
}

TEST(SmallHelpersTest, AnIntegerBoxBecomesARectangleOfItsCornerAndSize) {
    // The rectangle takes a size, not a second corner: the width is 8 - (-2) = 10 and the height
    // 10 - 3 = 7.
    const TestRect rect = math::to_rect<TestRect>(Box2<int>(-2, 3, 8, 10));
    EXPECT_EQ(rect.x, -2);
    EXPECT_EQ(rect.y, 3);
    EXPECT_EQ(rect.width, 10);
    EXPECT_EQ(rect.height, 7);
}

} // namespace
