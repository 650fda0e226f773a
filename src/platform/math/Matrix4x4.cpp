/*
 * Builds camera placement, view and projection matrices, and leaves inverses and determinants to
 * GLM. Load and Store copy the sixteen floats across and back, which relies on both types sharing
 * one layout. The projections expect the camera space that View produces, so a point goes through
 * View first.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

glm::mat4 Load(const Matrix4x4& m) {
    // Needs no initial value, since the copy fills all sixteen floats.
    glm::mat4 g;
    // Both are column-major.
    std::memcpy(&g[0][0], m.values, sizeof m.values);
    return g;
}

Matrix4x4 Store(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(m.values, &g[0][0], sizeof m.values);
    return m;
}

}  // namespace

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::View(const Vector3& position, const Quaternion& rotation) {
    // The inverse of a rigid placement: the transposed rotation, then the
    // position turned back.
    Matrix4x4 turn = Rotate(rotation).transpose();
    // R^T (p - position) = R^T p - R^T position, hence the minus. An unturned camera at z = -10
    // gets offset z = +10, putting the world origin 10 ahead. The transpose is the inverse only
    // for a unit quaternion.
    Vector3 offset = -turn.MultiplyVector(position);
    turn.values[12] = offset.x;
    turn.values[13] = offset.y;
    turn.values[14] = offset.z;
    return turn;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    float focal = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = farPlane - nearPlane;
    Matrix4x4 m = zero();
    m(0, 0) = focal / aspect;
    m(1, 1) = focal;
    // z_clip = a z + b with w = z: a n + b = -n and a f + b = f.
    m(2, 2) = (farPlane + nearPlane) / depth;
    // With n = 1 and f = 3, a = 2 and b = -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    m(2, 3) = -2.0f * farPlane * nearPlane / depth;
    m(3, 2) = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    Matrix4x4 m;
    m(0, 0) = 2.0f / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    m(2, 2) = 2.0f / (farPlane - nearPlane);
    // For left = 0 and right = 4 the scale is 0.5 and the offset -1, so x = 0 maps to -1 and x = 4
    // to 1.
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 g = Load(*this);
    // The inverse divides by the determinant, so zero has to be caught first.
    if (glm::determinant(g) == 0.0f) {
        return zero();
    }
    return Store(glm::inverse(g));
}

float Matrix4x4::determinant() const {
    return glm::determinant(Load(*this));
}

std::string Matrix4x4::ToString() const {
    std::string text;
    char line[96];
    for (int row = 0; row < 4; ++row) {
        std::snprintf(line, sizeof line, "%.4f\t%.4f\t%.4f\t%.4f\n", (*this)(row, 0),
                      (*this)(row, 1), (*this)(row, 2), (*this)(row, 3));
        text += line;
    }
    return text;
}

}  // namespace engine
