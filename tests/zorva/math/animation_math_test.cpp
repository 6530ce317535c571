/*
 * Checks the matrix, vector, quaternion and scalar helpers against values worked out by hand. The
 * matrix tests share one convention: points are row vectors, so in a product the left factor acts
 * first and each in-place step is appended after the earlier ones. Results that pass through sine,
 * cosine or an inverse are compared within a tolerance, those made of small whole numbers exactly.
 */
#include "zorva/math/Matrix4.h"
#include "zorva/math/Quaternion.h"
#include "zorva/math/Vector2.h"
#include "zorva/math/Vector4.h"
#include "zorva/math/scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using zorva::math::Matrix4;
using zorva::math::Vector3;
using zorva::math::Vector4;

Vector4 map_(const Vector4& v, const Matrix4& m) {
    // transform works in place, so a copy is mapped and the caller's vector stays as it was.
    Vector4 result = v;
    result.transform(m);
    return result;
}

Matrix4 translation_(float x, float y, float z) {
    Matrix4 m;
    m.translate(x, y, z);
    return m;
}

TEST(AnimationMathTest, ProductsAndOrders) {
    Matrix4 flipped = translation_(1, 0, 0);
    // Appended after the translation, so the flip also turns the offset round: the origin goes to
    // x = 1 and then to x = -1.
    flipped.scale_axes(-1, 1, 1);
    Matrix4 turn;
    turn.rotate(Vector3<float>{0, 0, 1}, std::numbers::pi_v<float> / 2);
    const Matrix4 move = translation_(1, 0, 0);
    struct Case {
        const char* what;
        Vector4 point;
        Matrix4 matrix;
        Vector4 expected;
    };
    // The two products show the order. With move * turn the origin moves to (1, 0, 0) and is then
    // turned to (0, 1, 0); with turn * move the turn leaves the origin alone and it ends at (1, 0,
    // 0). The last case has w = 0, which cancels the translation row.
    for (const Case& c : {
             Case{"translate then transform", {0, 0, 0, 1}, translation_(1, 2, 3), {1, 2, 3, 1}},
             Case{"translation first, then the flip", {0, 0, 0, 1}, flipped, {-1, 0, 0, 1}},
             Case{"move then turn", {0, 0, 0, 1}, move * turn, {0, 1, 0, 1}},
             Case{"turn then move", {0, 0, 0, 1}, turn * move, {1, 0, 0, 1}},
             Case{"pre-translate acts first",
                  {0, 0, 0, 1},
                  zorva::math::pre_translate({1, 0, 0}, turn),
                  {0, 1, 0, 1}},
             Case{"a direction ignores the translation", {1, 0, 0, 0}, move, {1, 0, 0, 0}},
         }) {
        SCOPED_TRACE(c.what);
        Vector4 actual = map_(c.point, c.matrix);
        EXPECT_NEAR(actual.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(actual.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(actual.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(actual.w, c.expected.w, 1e-6f);
    }
    EXPECT_NE(move * turn, turn * move);
    // multiply appends its argument on the right, just as the operator does.
    Matrix4 in_place = move;
    in_place.multiply(turn);
    EXPECT_EQ(in_place, move * turn);
}

TEST(AnimationMathTest, RotateByBlockAndScalingOfAVector) {
    // A quarter turn about z for row vectors: the first row is where the x axis goes, (0, 1, 0).
    const float block[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    Matrix4 m = translation_(0, 0, 5);
    m.rotate(block);
    // (1, 0, 0) is moved to (1, 0, 5) and then turned to (0, 1, 5). The entries are 0, 1 and -1,
    // so the result is exact.
    Vector4 turned = map_({1, 0, 0, 1}, m);
    EXPECT_EQ(turned, Vector4(0, 1, 5, 1));
    // All four components land on the diagonal, so w is scaled too, here from 1 to 5.
    Matrix4 scaling = Vector4(2, 3, 4, 5).scaling();
    EXPECT_EQ(map_({1, 1, 1, 1}, scaling), Vector4(2, 3, 4, 5));
    EXPECT_EQ(zorva::math::point({1, 2, 3}), Vector4(1, 2, 3, 1));
}

TEST(AnimationMathTest, ScalarHelpers) {
    using zorva::math::next_power_of_two;
    // A power of two stays itself, other values go up to the next one, and 0 gives the top bit of
    // 32.
    EXPECT_EQ(next_power_of_two(1), 1u);
    EXPECT_EQ(next_power_of_two(5), 8u);
    EXPECT_EQ(next_power_of_two(8), 8u);
    EXPECT_EQ(next_power_of_two(0), 1u << 31);
    // 9.9 is cut to 9, not rounded to 10.
    EXPECT_EQ(zorva::math::lerp(0, 10, 0.99f), 9);
    EXPECT_EQ(zorva::math::lerp(10, 0, 0.99f), 0); // 0.1 cut toward zero
    EXPECT_EQ(zorva::math::lerp(Vector3<float>{0, 2, 4}, Vector3<float>{2, 2, 0}, 0.5f),
              (Vector3<float>{1, 2, 2}));
    EXPECT_EQ(zorva::math::lerp(zorva::math::Vector2<float>{0, 4},
                                zorva::math::Vector2<float>{4, 0}, 0.25f),
              (zorva::math::Vector2<float>{1, 3}));
    EXPECT_TRUE(std::isinf(zorva::math::infinity()) && zorva::math::infinity() > 0);
}

TEST(AnimationMathTest, InverseUndoesAWellConditionedMatrixAndStaysFiniteWhenSingular) {
    Matrix4 m;
    m.scale(2, 0.5f, 3);
    m.rotate(Vector3<float>{1, 2, 3}, 0.7f);
    m.translate(5, -4, 2);
    // With this column filled the matrix is no longer affine, so only a full 4x4 inverse can undo
    // it.
    m(0, 3) = 0.25f; // a projective column too
    const Matrix4 product = m.inverse() * m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;

    Matrix4 zero;
    // A new matrix is the identity, so clearing the diagonal leaves all zeros.
    zero(0, 0) = zero(1, 1) = zero(2, 2) = zero(3, 3) = 0;
    Matrix4 equal_rows;
    for (int c = 0; c < 4; ++c)
        equal_rows(1, c) = equal_rows(0, c) = static_cast<float>(c + 1);
    // Only finiteness is asked of a singular matrix; what the inverse holds is left open.
    for (const Matrix4& singular : {zero, equal_rows}) {
        const Matrix4 inverse = singular.inverse();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(std::isfinite(inverse(r, c))) << r << "," << c;
    }
}

TEST(AnimationMathTest, QuaternionRotationTurnsRowVectors) {
    // A quaternion carries half the angle: pi / 4 here for a quarter turn.
    const float half = std::numbers::pi_v<float> / 4;
    zorva::math::Quaternion<float> quarter_about_z{0, 0, std::sin(half), std::cos(half)};
    float block[3][3];
    quarter_about_z.rotation_block(block);
    Matrix4 m;
    m.rotate(block);
    Vector4 turned = map_({1, 0, 0, 1}, m);
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.y, 1, 1e-6f);
    // Only the vector part changes sign; w stays, which gives the opposite turn.
    EXPECT_EQ(quarter_about_z.conjugate(),
              (zorva::math::Quaternion<float>{0, 0, -std::sin(half), std::cos(half)}));
}

} // namespace
