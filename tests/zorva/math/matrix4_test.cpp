#include "zorva/math/Box2.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Vector2.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using zorva::math::Matrix4;
using zorva::math::Vector3;

void expect_near_(const Vector3<float>& actual, const Vector3<float>& expected) {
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
    EXPECT_FLOAT_EQ(m(3, 0), 10);
    EXPECT_FLOAT_EQ(m(3, 1), 20);
}

TEST(Matrix4Test, RotationsAreRightHandedAboutEachAxis) {
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case {
        Vector3<float> axis, point, expected;
    };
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
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a(r, c) = static_cast<float>(r * 4 + c);
            b(r, c) = static_cast<float>(r == c ? 2 : 0) + (r == 0 && c == 3 ? 1.0f : 0.0f);
        }
    Matrix4 product = a * b;
    // Row 1 of a is 4 5 6 7; column 3 of b is 1 0 0 2.
    EXPECT_FLOAT_EQ(product(1, 3), 4 * 1 + 7 * 2);
    EXPECT_FLOAT_EQ(product(2, 1), 9 * 2);
    EXPECT_EQ(a * Matrix4(), a);
    a.set_identity();
    EXPECT_EQ(a, Matrix4());
}

TEST(Box2Test, HoldsLeftAndTopButNotRightAndBottom) {
    zorva::math::Box2<int> box({10, 20}, {30, 40});
    EXPECT_EQ(box, zorva::math::Box2<int>(10, 20, 40, 60));
    EXPECT_EQ(box.dimensions(), zorva::math::Dimensions2<int>(30, 40));
    EXPECT_TRUE(box.contains({10, 20}));
    EXPECT_TRUE(box.contains({39, 59}));
    EXPECT_FALSE(box.contains({40, 20}));
    EXPECT_FALSE(box.contains({10, 60}));
}

TEST(Vector2Test, NormalizedKeepsTheDirectionAndZeroStaysZero) {
    zorva::math::Vector2<float> v = zorva::math::Vector2<float>(3, 4).normalized();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(zorva::math::Vector2<float>().normalized(), zorva::math::Vector2<float>());
}

} // namespace
