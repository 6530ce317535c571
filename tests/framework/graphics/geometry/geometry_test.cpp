/*
 * Checks the rectangles, the 3x3 matrix and the draw transform against worked numbers. Points are
 * column vectors, so a translation sits in the third column and each new operation multiplies from
 * the left. The DrawTransform tests look at two things that must agree: the recorded parts, such
 * as m_pre_x, m_post_x and m_angle, and the matrix that get_matrix returns. m_complex tells that
 * the operations no longer fit the recorded parts.
 */
#include "framework/graphics/geometry/DrawTransform.h"
#include "framework/graphics/geometry/Matrix3x3.h"
#include "framework/graphics/geometry/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace Lumo {
namespace {

TEST(RectTest, IntersectionCases) {
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}}, // touching keeps its position
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},  // apart: all zeros
        {{2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{5, 5, 2, 2}, {0, 0, 10, 10}, {5, 5, 2, 2}},
        {{0, 0, 10, 10}, {0, 12, 10, 5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.expected)
            << c.b.m_x << "," << c.b.m_y << "," << c.b.m_width << "," << c.b.m_height;
        // Swapping the operands must not change the result.
        EXPECT_EQ(c.b.intersection(c.a), c.expected);
    }
}

TEST(RectTest, IntersectsAndUnion) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersects(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5))); // touching is not overlapping
    // This one ends at y = -5 + 5 = 0, so it only touches the top edge.
    EXPECT_FALSE(a.intersects(Rect(0, -5, 10, 5)));
    // The union spans x from 0 to 25 and y from -5 to 10, hence 25 by 15.
    EXPECT_EQ(a.union_with(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    EXPECT_EQ(Rect(3, 4, 1, 1).union_with(Rect(1, 1, 1, 1)), Rect(1, 1, 3, 4));
}

TEST(RectTest, DoubleIntersectionLetsNaNThrough) {
    EXPECT_EQ(DoubleRect(0, 0, 10, 10).intersection(DoubleRect(10, 0, 5, 5)),
              DoubleRect(10, 0, 0, 5));
    EXPECT_EQ(DoubleRect(0, 0, 10, 10).intersection(DoubleRect(10.5, 0, 5, 5)), DoubleRect());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN width must come through instead of turning the result into an empty rectangle, while
    // the y axis is still worked out: from 1 to min(10, 6), a height of 5.
    const DoubleRect r = DoubleRect(0, 0, nan, 10).intersection(DoubleRect(1, 1, 5, 5));
    EXPECT_TRUE(std::isnan(r.m_width));
    EXPECT_EQ(r.m_y, 1);
    EXPECT_EQ(r.m_height, 5);
}

// Takes the values row by row. The list must hold nine of them, as the iterator is not checked
// against its end. A tolerance of 0 asks for equality.
void expect_matrix(const Matrix3x3& m, std::initializer_list<float> values, float tolerance) {
    auto it = values.begin();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j, ++it)
            EXPECT_NEAR(m(i, j), *it, tolerance) << "element " << i << j;
}

TEST(Matrix3x3Test, ProductRoundsEveryTermToFloat) {
    Matrix3x3 a(false), b(false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            a(i, j) = 0;
            b(i, j) = 1;
        }
    a(0, 0) = 1e8f;
    a(0, 1) = 1.0f;
    a(0, 2) = -1e8f;
    // In double the row gives 1; summed in float the 1 is lost against 1e8.
    EXPECT_EQ(a.multiply(b)(0, 0), 0.0f);
    // Starts as the identity, so the top right element of the square is 2 * 3 = 6.
    Matrix3x3 c;
    c(0, 1) = 2;
    c(1, 2) = 3;
    const Matrix3x3 p = c.multiply(c);
    expect_matrix(p, {1, 4, 6, 0, 1, 6, 0, 0, 1}, 0);
}

TEST(Matrix3x3Test, RotationTurnsCounterClockwiseOnScreen) {
    Matrix3x3 m;
    m.rotate(static_cast<float>(std::numbers::pi / 2));
    const auto p = m.transform_point({1, 0});
    // The float nearest to pi / 2 has a cosine that is tiny but not zero, hence the tolerance.
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], -1, 1e-6); // y points down: (1, 0) turns up
    EXPECT_EQ(m(0, 1), 1.0f);
    EXPECT_EQ(m(1, 0), -1.0f);
}

TEST(Matrix3x3Test, OperationsApplyAfterThoseAlreadyThere) {
    Matrix3x3 m;
    m.translate(5, 7);
    m.scale(2, 3); // S × T
    const auto p = m.transform_point({1, 1});
    // (1 + 5) * 2 = 12 and (1 + 7) * 3 = 24; scaling first would give 7 and 10.
    EXPECT_EQ(p[0], 12);
    EXPECT_EQ(p[1], 24);
    const auto v = m.transform_vector({1, 1, 1});
    EXPECT_EQ(v[0], 12);
    EXPECT_EQ(v[2], 1);
}

TEST(Matrix3x3Test, TransformPointIgnoresTheThirdRow) {
    Matrix3x3 m;
    m(2, 0) = 1;
    m(2, 2) = 4;
    const auto p = m.transform_point({3, 5});
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 5);
    // The full product does use the third row: 3 * 1 + 5 * 0 + 1 * 4 = 7. The point version
    // neither computes it nor divides by it.
    EXPECT_EQ(m.transform_vector({3, 5, 1})[2], 7);
}

TEST(DrawTransformTest, NewTransformIsIdentity) {
    DrawTransform t;
    expect_matrix(t.get_matrix(), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);
    EXPECT_FALSE(t.m_complex);
}

TEST(DrawTransformTest, TranslateThenRotateRecordsPre) {
    const float a = static_cast<float>(std::numbers::pi / 2);
    DrawTransform t;
    t.translate(5, 7);
    t.rotate(a);
    // The translation is kept as given; only the matrix shows it turned, with 7 and -5 in the
    // third column.
    EXPECT_EQ(t.m_pre_x, 5);
    EXPECT_EQ(t.m_pre_y, 7);
    EXPECT_TRUE(t.m_rotated);
    EXPECT_FALSE(t.m_complex);
    // rotate(a) × translate(5, 7)
    expect_matrix(t.get_matrix(), {0, 1, 7, -1, 0, -5, 0, 0, 1}, 1e-5f);
}

TEST(DrawTransformTest, RotateThenTranslateRecordsPost) {
    const float a = static_cast<float>(std::numbers::pi / 2);
    DrawTransform t;
    t.rotate(a);
    t.translate(5, 7);
    EXPECT_EQ(t.m_post_x, 5);
    EXPECT_EQ(t.m_pre_x, 0);
    expect_matrix(t.get_matrix(), {0, 1, 5, -1, 0, 7, 0, 0, 1}, 1e-5f);
    // The matrix keeps 5 and 7 in its third column, where a plain matrix product would give 7 and
    // -5.
    t.rotate(a); // angles add; the post translation is not rotated
    EXPECT_FALSE(t.m_complex);
    EXPECT_FLOAT_EQ(t.m_angle, 2 * a);
    expect_matrix(t.get_matrix(), {-1, 0, 5, 0, -1, 7, 0, 0, 1}, 1e-5f);
}

TEST(DrawTransformTest, WhatStaysRecordedAndWhatTurnsComplex) {
    {
        DrawTransform t;
        t.scale(-1, 1); // a single mirror
        EXPECT_TRUE(t.m_scaled);
        EXPECT_FALSE(t.m_complex);
        // Two mirrors cancel out in the matrix, yet the flag stays set: it tells how the transform
        // is held, not how simple the result is.
        t.scale(-1, 1);
        EXPECT_TRUE(t.m_complex);
        expect_matrix(t.get_matrix(), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0);
    }
    {
        DrawTransform t;
        t.translate(1, 0);
        // The earlier translation is scaled too: 2 * (x + 1) = 2x + 2.
        t.scale(2, 2);
        EXPECT_TRUE(t.m_complex);
        expect_matrix(t.get_matrix(), {2, 0, 2, 0, 2, 0, 0, 0, 1}, 0);
    }
    {
        DrawTransform t;
        t.scale(2, 2);
        // Coming after the scale, the translation stays 1 and can be recorded as post.
        t.translate(1, 0);
        EXPECT_FALSE(t.m_complex);
        EXPECT_EQ(t.m_post_x, 1);
        expect_matrix(t.get_matrix(), {2, 0, 1, 0, 2, 0, 0, 0, 1}, 0);
    }
    {
        DrawTransform t;
        t.scale(2, 2);
        t.rotate(0.5f);
        EXPECT_TRUE(t.m_complex);
    }
    {
        DrawTransform t;
        t.rotate(0.5f);
        // Scale and rotation do not combine in either order, even with equal factors on both axes.
        t.scale(2, 2);
        EXPECT_TRUE(t.m_complex);
    }
    {
        DrawTransform t;
        t.scale(1, -1); // a vertical mirror is not recorded
        EXPECT_TRUE(t.m_complex);
    }
}

TEST(DrawTransformTest, ComplexTransformKeepsApplyingToItsMatrix) {
    DrawTransform t;
    // From here on the operations go straight into the matrix: the translation (3, 4) is doubled
    // to (6, 8) and m_pre_x stays 0.
    t.make_complex();
    t.translate(3, 4);
    t.scale(2, 2);
    EXPECT_EQ(t.m_pre_x, 0);
    expect_matrix(t.get_matrix(), {2, 0, 6, 0, 2, 8, 0, 0, 1}, 0);
}

} // namespace
} // namespace Lumo
