/*
 * Composes, inverts and applies 4x4 transforms. Translate, scale and rotate start from an
 * identity, fill in the elements of their step and multiply it on the right, so a later call acts
 * on the result of the earlier ones: translate(1, 0, 0) and then scale(2, 2, 2) takes the origin
 * to (2, 0, 0). The inverse is found by factoring a double copy into two triangular parts and
 * solving for one column at a time. The free functions apply a finished matrix to points and
 * directions.
 */
#include "zorva/math/Matrix4.h"

#include "zorva/math/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zorva::math {

Matrix4::Matrix4() {
    set_identity();
}

void Matrix4::set_identity() {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_elements[row][column] = row == column ? 1.0f : 0.0f;
}

// The sums go into a separate matrix, so the result can be assigned back over an operand, as
// multiply does.
Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m_elements[row][k] * other.m_elements[k][column];
            product.m_elements[row][column] = sum;
        }
    return product;
}

void Matrix4::multiply(const Matrix4& other) {
    *this = *this * other;
}

void Matrix4::translate(float x, float y, float z) {
    Matrix4 step;
    step(3, 0) = x;
    step(3, 1) = y;
    step(3, 2) = z;
    *this = *this * step;
}

void Matrix4::scale(float sx, float sy, float sz) {
    Matrix4 step;
    step(0, 0) = sx;
    step(1, 1) = sy;
    step(2, 2) = sz;
    *this = *this * step;
}

void Matrix4::rotate(const Vector3<float>& axis, float angle) {
    Matrix4 step;
    // On an identity this just places the rotation in the upper-left block.
    step.multiply_rotation(Matrix3(axis, angle));
    *this = *this * step;
}

void Matrix4::multiply_rotation(const Matrix3& rotation) {
    for (int row = 0; row < 4; ++row) {
        // Holds the new row until its three sums are done, since each sum needs the old elements.
        // Row 3 is turned too, so an existing translation swings round with the axes.
        float turned[3];
        for (int column = 0; column < 3; ++column)
            turned[column] = m_elements[row][0] * rotation(0, column) +
                             m_elements[row][1] * rotation(1, column) +
                             m_elements[row][2] * rotation(2, column);
        for (int column = 0; column < 3; ++column)
            m_elements[row][column] = turned[column];
    }
}

void Matrix4::scale_rows(float x, float y, float z, float w) {
    const float factors[4] = {x, y, z, w};
    for (auto& row : m_elements)
        for (int column = 0; column < 4; ++column)
            row[column] *= factors[column];
}

Vector3<float> Matrix4::axis_lengths() const {
    const auto length = [this](int row) {
        return Vector3<float>(m_elements[row][0], m_elements[row][1], m_elements[row][2]).length();
    };
    const auto& m = m_elements;
    // Lengths alone cannot show a mirroring, so the determinant's sign goes onto the second one,
    // whichever axis was flipped: scale(-1, 1, 1) on an identity reports (1, -1, 1). Two flipped
    // axes cancel out and report no minus.
    const float determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return {length(0), determinant < 0 ? -length(1) : length(1), length(2)};
}

void Matrix4::scale_axes(int a, int b, int c) {
    scale(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
}

void Matrix4::rotate(const float (&block)[3][3]) {
    Matrix4 step;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            step(row, column) = block[row][column];
    *this = *this * step;
}

Matrix4 Matrix4::inverse() const {
    constexpr double k_tiny = 1e-20;
    double lu[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            lu[row][column] = m_elements[row][column];
    // Implicit scaling: each row is weighed by its largest element when choosing pivots; an
    // all-zero row weighs 1, so it picks no pivot by a division by zero.
    double weight[4];
    for (int row = 0; row < 4; ++row) {
        double largest = 0;
        for (int column = 0; column < 4; ++column)
            largest = std::max(largest, std::fabs(lu[row][column]));
        weight[row] = largest == 0 ? 1.0 : 1.0 / largest;
    }
    int order[4];
    // Each pass finishes one column: first the elements above the diagonal, then those on and
    // below it, among which the pivot is chosen. Both factors share lu; the lower one's diagonal
    // of ones is not stored.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = lu[i][j];
            for (int k = 0; k < i; ++k)
                sum -= lu[i][k] * lu[k][j];
            lu[i][j] = sum;
        }
        double best = 0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            double sum = lu[i][j];
            for (int k = 0; k < j; ++k)
                sum -= lu[i][k] * lu[k][j];
            lu[i][j] = sum;
            double merit = weight[i] * std::fabs(sum);
            // On equal merit the lower row wins.
            if (merit >= best) {
                best = merit;
                pivot = i;
            }
        }
        if (pivot != j) {
            std::swap(lu[pivot], lu[j]);
            // Row j is finished after this pass, so only the displaced row's weight has to be
            // kept.
            weight[pivot] = weight[j];
        }
        // Remembers this pass's row exchange, to be replayed on the right-hand sides below.
        order[j] = pivot;
        // Keeps the division below and the one in the back substitution from dividing by zero.
        if (lu[j][j] == 0)
            lu[j][j] = k_tiny;
        for (int i = j + 1; i < 4; ++i)
            lu[i][j] /= lu[j][j];
    }
    Matrix4 result;
    for (int unit = 0; unit < 4; ++unit) {
        double column[4] = {0, 0, 0, 0};
        column[unit] = 1;
        // Forward substitution, top row first. Exchanges are replayed in the order they were made;
        // order[i] is at least i, so values already solved are not moved. No division is needed,
        // as the lower diagonal is ones.
        for (int i = 0; i < 4; ++i) {
            std::swap(column[order[i]], column[i]);
            double sum = column[i];
            for (int k = 0; k < i; ++k)
                sum -= lu[i][k] * column[k];
            column[i] = sum;
        }
        // Back substitution runs from the last row up, because each row needs the values solved
        // after it.
        for (int i = 3; i >= 0; --i) {
            double sum = column[i];
            for (int k = i + 1; k < 4; ++k)
                sum -= lu[i][k] * column[k];
            column[i] = sum / lu[i][i];
        }
        // Two replaced pivots can take a value past the float range; it is kept at the edge.
        for (int row = 0; row < 4; ++row)
            result(row, unit) = static_cast<float>(
                std::clamp(column[row], -double(std::numeric_limits<float>::max()),
                           double(std::numeric_limits<float>::max())));
    }
    return result;
}

Vector3<float> rotate_vector(const Vector3<float>& vector, const Matrix4& matrix) {
    return {vector.x * matrix(0, 0) + vector.y * matrix(1, 0) + vector.z * matrix(2, 0),
            vector.x * matrix(0, 1) + vector.y * matrix(1, 1) + vector.z * matrix(2, 1),
            vector.x * matrix(0, 2) + vector.y * matrix(1, 2) + vector.z * matrix(2, 2)};
}

// The fourth component is neither computed nor divided by, so this suits matrices whose last
// column is (0, 0, 0, 1).
Vector3<float> transform_point(const Vector3<float>& point, const Matrix4& matrix) {
    return translate_point(rotate_vector(point, matrix), matrix);
}

} // namespace zorva::math

namespace zorva::math {

// Row 3 becomes the offset taken through the matrix, so the offset is measured in the matrix's own
// scaled and turned axes. With a scale of 2 and a translation of (5, 0, 0), an offset of (1, 0, 0)
// gives (7, 0, 0), where Matrix4::translate would give (6, 0, 0).
Matrix4 pre_translate(const Vector3<float>& offset, const Matrix4& matrix) {
    Matrix4 result = matrix;
    for (int column = 0; column < 4; ++column)
        result(3, column) = offset.x * matrix(0, column) + offset.y * matrix(1, column) +
                            offset.z * matrix(2, column) + matrix(3, column);
    return result;
}

} // namespace zorva::math
