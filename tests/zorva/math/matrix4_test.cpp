/*
 * Checks the matrices, boxes and vectors with small cases worked out by hand. Matrix steps are
 * appended on the right and act on row vectors, so the translation sits in row 3 and steps apply
 * in the order they were made. Boxes keep two corners, from which size, centre and validity
 * follow. Turns are compared within a tolerance, because the sine and cosine of a float pi are not
 * exact; where two ways of computing must agree completely, the comparison is exact.
 */
#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Matrix3.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using zorva::math::Matrix4;
using zorva::math::Vector3;

void expect_near_(const Vector3<float>& actual, const Vector3<float>& expected) {
    // Wide enough for the rounding of quarter turns on coordinates of a few tens.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Matrix4Test, PostMultipliedStepsApplyInTheOrderTheyWereMade) {
    Matrix4 m;
    m.scale(2, 3, 1);
    m.rotate({0, 0, 1}, std::numbers::pi_v<float> / 2);
    m.translate(10, 20, 0);
    // (1, 1) scaled to (2, 3), turned a quarter to (-3, 2), moved by (10, 20).
    expect_near_(transform_point({1, 1, 0}, m), {7, 22, 0});
    // The translation came last, so the earlier scale and turn leave row 3 at exactly what was
    // passed in.
    EXPECT_FLOAT_EQ(m(3, 0), 10);
    EXPECT_FLOAT_EQ(m(3, 1), 20);
}

TEST(Matrix4Test, RotationsAreRightHandedAboutEachAxis) {
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case {
        Vector3<float> axis, point, expected;
    };
    // A positive quarter turn takes y to z about x, z to x about y, and x to y about z.
    for (const Case& c :
         {Case{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Case{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
          Case{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
          Case{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}}}) { // the axis is normalised
        Matrix4 m;
        m.rotate(c.axis, quarter);
        expect_near_(transform_point(c.point, m), c.expected);
    }
}

TEST(Matrix4Test, ProductIsRowByColumnAndIdentityChangesNothing) {
    Matrix4 a;
    Matrix4 b;
    // a counts up through its rows from 0 to 15. b is twice the identity with an extra 1 at (0,
    // 3), which makes it asymmetric, so a product taken the wrong way round would show.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a(r, c) = static_cast<float>(r * 4 + c);
            b(r, c) = static_cast<float>(r == c ? 2 : 0) + (r == 0 && c == 3 ? 1.0f : 0.0f);
        }
    Matrix4 product = a * b;
    // Row 1 of a is 4 5 6 7; column 3 of b is 1 0 0 2.
    EXPECT_FLOAT_EQ(product(1, 3), 4 * 1 + 7 * 2);
    // Row 2 of a is 8 9 10 11 and column 1 of b is 0 2 0 0, so only 9 * 2 remains.
    EXPECT_FLOAT_EQ(product(2, 1), 9 * 2);
    EXPECT_EQ(a * Matrix4(), a);
    a.set_identity();
    EXPECT_EQ(a, Matrix4());
}

TEST(Box2Test, HoldsLeftAndTopButNotRightAndBottom) {
    // A point and dimensions give the far corner by addition: 10 + 30 = 40 and 20 + 40 = 60. The
    // four-number form takes the corners themselves.
    zorva::math::Box2<int> box({10, 20}, {30, 40});
    EXPECT_EQ(box, zorva::math::Box2<int>(10, 20, 40, 60));
    EXPECT_EQ(box.dimensions(), zorva::math::Dimensions2<int>(30, 40));
    EXPECT_TRUE(box.contains({10, 20}));
    // The last whole position inside: right 40 and bottom 60 are already outside, so boxes laid
    // edge to edge share no point.
    EXPECT_TRUE(box.contains({39, 59}));
    EXPECT_FALSE(box.contains({40, 20}));
    EXPECT_FALSE(box.contains({10, 60}));
}

TEST(Box2Test, CentreWidthAndValidityFollowTheCorners) {
    using zorva::math::Box2;
    using zorva::math::Point2;
    struct IntCase {
        Box2<int> box;
        Point2<int> center;
    } const ints[] = {
        {{0, 0, 10, 10}, {5, 5}},
        {{0, 0, 5, 3}, {2, 1}},     // halves truncate
        {{-5, -3, 0, 0}, {-2, -1}}, // toward zero, not down
        {{4, 4, 4, 4}, {4, 4}},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(c.box.center(), c.center) << c.box.left << "," << c.box.top;

    const float nan = std::nanf("");
    struct FloatCase {
        const char* what;
        Box2<float> box;
        Point2<float> center;
        float width;
        bool valid;
    } const floats[] = {
        {"a box", {1, 2, 4, 8}, {2.5f, 5}, 3, true},
        {"a point", {3, 3, 3, 3}, {3, 3}, 0, true},
        {"turned inside out in x", {4, 0, 1, 2}, {2.5f, 1}, -3, false},
        {"turned inside out in y", {0, 2, 1, 0}, {0.5f, 1}, 1, false},
    };
    // An inside-out box still has a centre, and its width simply comes out negative: 1 - 4 = -3. A
    // box of zero size counts as valid.
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.box.center(), c.center);
        EXPECT_EQ(c.box.width(), c.width);
        EXPECT_EQ(c.box.is_valid(), c.valid);
    }
    // These stand outside the table because a centre computed from NaN equals nothing, not even
    // itself. Ordered comparisons with NaN are false, so such a box must come out as not valid.
    EXPECT_FALSE(Box2<float>(nan, 0, 1, 1).is_valid()) << "an unordered corner";
    EXPECT_FALSE(Box2<float>(0, 0, 1, nan).is_valid()) << "an unordered corner";
}

TEST(Box2Test, MovingKeepsTheSizeAndResizingKeepsTheCorner) {
    using zorva::math::Box2;
    using zorva::math::Dimensions2;
    Box2<int> box(10, 20, 40, 60);
    // The size of 30 by 40 is carried along: -5 + 30 = 25 and 7 + 40 = 47.
    box.set_position({-5, 7});
    EXPECT_EQ(box, Box2<int>(-5, 7, 25, 47));
    // The left top corner stays and the other is set anew: -5 + 3 = -2 and 7 + 4 = 11.
    box.set_dimensions({3, 4});
    EXPECT_EQ(box, Box2<int>(-5, 7, -2, 11));

    Box2<float> moved(1.5f, 2, 4, 3);
    // The position can be given as two numbers or as a point; both keep the size of 2.5 by 1.
    moved.set_position(10, -1);
    EXPECT_EQ(moved, Box2<float>(10, -1, 12.5f, 0));
    moved.set_position({0, 0});
    EXPECT_EQ(moved.dimensions(), Dimensions2<float>(2.5f, 1));
    moved.set_dimensions({7, 0.5f});
    EXPECT_EQ(moved, Box2<float>(0, 0, 7, 0.5f));
}

TEST(Matrix4Test, ATransformIsItsTurnThenItsTranslation) {
    Matrix4 m;
    m.scale(2, 3, 4);
    m.rotate({0, 0, 1}, std::numbers::pi_v<float> / 2);
    m.translate(10, 20, 30);
    // turned is the point after the upper 3x3 part alone, moved is the untouched point after the
    // translation alone. For (-1, 0, 2) the scale gives (-2, 0, 8) and the turn (0, -2, 8), while
    // the translation by itself gives (9, 20, 32).
    struct Case {
        Vector3<float> point, turned, moved;
    } const cases[] = {
        // (1, 1, 1) scaled to (2, 3, 4) and turned a quarter about z.
        {{1, 1, 1}, {-3, 2, 4}, {11, 21, 31}},
        {{0, 0, 0}, {0, 0, 0}, {10, 20, 30}},
        {{-1, 0, 2}, {0, -2, 8}, {9, 20, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        expect_near_(rotate_vector(c.point, m), c.turned);
        expect_near_(translate_point(c.point, m), c.moved);
        // A point goes the whole way: both steps, in that order.
        const Vector3<float> whole = transform_point(c.point, m);
        // Exact on purpose: the two steps taken singly must give the same floats as the whole
        // transform.
        EXPECT_EQ(whole, translate_point(rotate_vector(c.point, m), m));
        expect_near_(whole, c.turned + Vector3<float>(10, 20, 30));
    }
}

TEST(Vector2Test, NormalizedKeepsTheDirectionAndZeroStaysZero) {
    // The length is 5, so the result is (3/5, 4/5).
    zorva::math::Vector2<float> v = zorva::math::Vector2<float>(3, 4).normalized();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    // A division by the zero length would give NaN, which would not compare equal to zero.
    EXPECT_EQ(zorva::math::Vector2<float>().normalized(), zorva::math::Vector2<float>());
}

TEST(Matrix3Test, TurnsRowVectorsAboutTheAxisAndAZeroAxisNotAtAll) {
    using zorva::math::Matrix3;
    EXPECT_EQ(Matrix3({0, 0, 1}, 0.0f), Matrix3());
    // A zero axis cannot be normalised; the result is the identity, whatever the angle.
    EXPECT_EQ(Matrix3({0, 0, 0}, 1.2f), Matrix3()) << "no direction to turn about";
    EXPECT_EQ(Matrix3({0, 0, 0}, 0.0f), Matrix3());

    Matrix4 m;
    m.multiply_rotation(Matrix3({0, 0, 1}, std::numbers::pi_v<float> / 2));
    expect_near_(transform_point({1, 0, 0}, m), {0, 1, 0});
    // The axis is normalised; the fourth column and the translation turn with the rows.
    Matrix4 moved;
    // Translation (5, 0, 0) and a projective element in row 0, so one turn shows what happens to
    // both.
    moved.set(3, 0, 5).set(0, 3, 0.5f);
    moved.multiply_rotation(Matrix3({0, 0, 7}, std::numbers::pi_v<float> / 2));
    // The turn is appended, so it swings the translation from x to y; the element in column 3 is
    // not part of the turned 3x3 columns and stays 0.5.
    expect_near_(moved.translation(), {0, 5, 0});
    EXPECT_EQ(moved(0, 3), 0.5f);
    // Matrix4::rotate turns the same way, and a zero axis leaves it as it was.
    Matrix4 same;
    same.rotate({0, 0, 1}, std::numbers::pi_v<float> / 2);
    EXPECT_EQ(same, m);
    Matrix4 kept;
    kept.scale(2, 3, 4);
    Matrix4 before = kept;
    // The scale must survive untouched, not merely approximately.
    kept.rotate({0, 0, 0}, 0.7f);
    EXPECT_EQ(kept, before);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FALSE(std::isnan(kept(r, c)));

    EXPECT_EQ(zorva::math::cross({1, 0, 0}, {0, 1, 0}), Vector3<float>(0, 0, 1));
    // The order decides the sign: y cross x points along -z, with length 2 * 1.
    EXPECT_EQ(zorva::math::cross({0, 2, 0}, {1, 0, 0}), Vector3<float>(0, 0, -2));
}

TEST(Matrix4Test, ChainedSettersRowScalesTranslationAndAxisLengths) {
    Matrix4 m;
    // Each set returns the matrix itself, not a copy, so the whole chain writes into m.
    Matrix4& chained = m.set(1, 1, 2).set(2, 0, 3).set(3, 0, 12).set(3, 1, 13).set(3, 2, 14);
    EXPECT_EQ(&chained, &m);
    EXPECT_EQ(m(1, 1), 2);
    EXPECT_EQ(m(2, 0), 3);
    EXPECT_EQ(m.translation(), Vector3<float>(12, 13, 14)) << "elements 12, 13, 14";
    // The flat array runs row by row, so element (r, c) is at r * 4 + c and the translation starts
    // at 12.
    EXPECT_EQ(m.data()[12], 12);
    EXPECT_EQ(m.data()[14], 14);

    Matrix4 unchanged = m;
    unchanged.scale_rows(1, 1, 1, 1);
    EXPECT_EQ(unchanged, m);
    Matrix4 scaled = m;
    // The factor is chosen by the element's column, not its row: (2, 0) takes the first factor and
    // becomes 6, while (3, 2) takes the third and stays 14.
    scaled.scale_rows(2, 2, 1, 1);
    EXPECT_EQ(scaled(1, 1), 4) << "column 1 times 2";
    EXPECT_EQ(scaled(2, 0), 6);
    EXPECT_EQ(scaled(3, 2), 14) << "column 2 times 1";

    Matrix4 stretched;
    stretched.scale(2, 3, 4);
    EXPECT_EQ(stretched.axis_lengths(), Vector3<float>(2, 3, 4));
    Matrix4 mirrored;
    mirrored.scale(2, -3, 4);
    EXPECT_EQ(mirrored.axis_lengths(), Vector3<float>(2, -3, 4)) << "the second negative";
    // Lengths alone cannot tell which axis was mirrored, so the sign goes to the second one: a
    // flip in x gives the same (2, -3, 4) as a flip in y.
    Matrix4 flipped;
    flipped.scale(-2, 3, 4);
    EXPECT_EQ(flipped.axis_lengths(), Vector3<float>(2, -3, 4)) << "whichever axis mirrors";
}

} // namespace
