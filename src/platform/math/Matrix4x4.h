#pragma once

#include <cassert>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// A 4x4 float matrix acting on column vectors (p' = M * p), stored column by
// column so the renderer can hand `values` to OpenGL untransposed. Transforms
// compose right to left: (A * B) applies B first.
struct Matrix4x4 {
    // values[column * 4 + row]. Default is the identity.
    float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int column) {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4 &&
               "Matrix4x4 element row and column must each be 0..3");
        return values[column * 4 + row];
    }
    float operator()(int row, int column) const {
        assert(row >= 0 && row < 4 && column >= 0 && column < 4 &&
               "Matrix4x4 element row and column must each be 0..3");
        return values[column * 4 + row];
    }

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 m;
        for (float& v : m.values) {
            v = 0.0f;
        }
        return m;
    }

    // Scale, then rotate, then translate: the local-to-parent matrix of a
    // transform.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
        const Quaternion& q = rotation;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Matrix4x4 m;
        float* v = m.values;
        v[0] = (1.0f - 2.0f * (yy + zz)) * scale.x;
        v[1] = 2.0f * (xy + wz) * scale.x;
        v[2] = 2.0f * (xz - wy) * scale.x;
        v[3] = 0.0f;
        v[4] = 2.0f * (xy - wz) * scale.y;
        v[5] = (1.0f - 2.0f * (xx + zz)) * scale.y;
        v[6] = 2.0f * (yz + wx) * scale.y;
        v[7] = 0.0f;
        v[8] = 2.0f * (xz + wy) * scale.z;
        v[9] = 2.0f * (yz - wx) * scale.z;
        v[10] = (1.0f - 2.0f * (xx + yy)) * scale.z;
        v[11] = 0.0f;
        v[12] = position.x;
        v[13] = position.y;
        v[14] = position.z;
        v[15] = 1.0f;
        return m;
    }
    static Matrix4x4 Translate(const Vector3& offset) {
        return TRS(offset, Quaternion::identity(), Vector3::one());
    }
    static Matrix4x4 Rotate(const Quaternion& rotation) {
        return TRS(Vector3::zero(), rotation, Vector3::one());
    }
    static Matrix4x4 Scale(const Vector3& scale) {
        return TRS(Vector3::zero(), Quaternion::identity(), scale);
    }

    // The placement of an object at `from` whose forward axis looks at `to`
    // (Quaternion::LookRotation with `up`). A camera's view matrix is the
    // inverse of its placement: see View.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
    // World-to-camera matrix of a camera at `position` turned by `rotation`
    // (the exact inverse of TRS(position, rotation, one)). Camera space keeps
    // the world's conventions: +x right, +y up, looking down +z.
    static Matrix4x4 View(const Vector3& position, const Quaternion& rotation);

    // Projection from camera space (left-handed, looking down +z, as View
    // gives) to OpenGL clip space: after the divide by w, x and y in [-1, 1]
    // span the view (+x right, +y up) and z runs from -1 at `nearPlane` to +1 at
    // `farPlane`; w is the camera-space depth. fovDegrees is the vertical field
    // of view, aspect is width / height.
    //
    // Where the handedness flip happens: nowhere in the axes. OpenGL's clip
    // and normalized device spaces are themselves left-handed (x right, y up,
    // z into the screen), like our world and camera space, so this matrix and
    // View mirror no axis and the renderer uploads them as they are. The one
    // consequence is triangle winding: a triangle a, b, c whose normal by the
    // usual formula, Cross(b - a, c - a), points toward the camera appears
    // clockwise on screen, so the renderer treats clockwise triangles as front
    // faces (glFrontFace(GL_CW)).
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    // Orthographic projection to the same clip space: the box [left, right] x
    // [bottom, top] x [nearPlane, farPlane] of camera space maps onto [-1, 1] on
    // each axis, near to -1.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane);

    // The zero matrix when the matrix cannot be inverted (a transform scaled
    // to zero along some axis).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const {
        Matrix4x4 t;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                t.values[row * 4 + column] = values[column * 4 + row];
            }
        }
        return t;
    }
    float determinant() const;

    Vector4 GetColumn(int column) const {
        assert(column >= 0 && column < 4 && "Matrix4x4 column must be 0..3");
        const float* c = values + column * 4;
        return {c[0], c[1], c[2], c[3]};
    }
    Vector4 GetRow(int row) const {
        assert(row >= 0 && row < 4 && "Matrix4x4 row must be 0..3");
        return {values[row], values[4 + row], values[8 + row], values[12 + row]};
    }
    void SetColumn(int column, const Vector4& v) {
        assert(column >= 0 && column < 4 && "Matrix4x4 column must be 0..3");
        float* c = values + column * 4;
        c[0] = v.x;
        c[1] = v.y;
        c[2] = v.z;
        c[3] = v.w;
    }
    void SetRow(int row, const Vector4& v) {
        assert(row >= 0 && row < 4 && "Matrix4x4 row must be 0..3");
        values[row] = v.x;
        values[4 + row] = v.y;
        values[8 + row] = v.z;
        values[12 + row] = v.w;
    }
    // The translation part.
    Vector3 GetPosition() const { return {values[12], values[13], values[14]}; }

    // A point through the full matrix, divided by the resulting w (for
    // projections; w = 0 gives infinities).
    Vector3 MultiplyPoint(const Vector3& p) const {
        const float* m = values;
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        float inv = 1.0f / w;
        return {x * inv, y * inv, z * inv};
    }
    // A point through an affine matrix (the bottom row is taken as 0 0 0 1).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        const float* m = values;
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // A direction: rotation and scale only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const {
        const float* m = values;
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // Rows, one line each, four decimals: for debug output.
    std::string ToString() const;
};

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column) {
        const float* bc = b.values + column * 4;
        for (int row = 0; row < 4; ++row) {
            result.values[column * 4 + row] = a.values[row] * bc[0] + a.values[4 + row] * bc[1] +
                                              a.values[8 + row] * bc[2] +
                                              a.values[12 + row] * bc[3];
        }
    }
    return result;
}

inline Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    const float* e = m.values;
    return {e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12] * v.w,
            e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13] * v.w,
            e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14] * v.w,
            e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15] * v.w};
}

}  // namespace engine
