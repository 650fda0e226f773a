/*
 * Gives a four-float value type in which w takes part in the arithmetic like x, y and z, and
 * counts toward length, distance, dot product and equality. Nothing here divides by w or resets
 * it, so callers who rely on w = 1 for points and w = 0 for directions must watch what an
 * operation does to it. The end of the header also supplies the Vector3 constructor that needs the
 * complete Vector4.
 */
#pragma once

#include <cassert>
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace engine {

// Four floats: homogeneous points (w = 1) and directions (w = 0), matrix
// columns, shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Zero by default, so a default Vector4 counts as a direction, not a point.
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // Explicit because w decides whether the vector is a point or a direction.
    explicit constexpr Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}

    float& operator[](int i) {
        // With NDEBUG the assert is gone, and an index outside 0 to 2 reaches w.
        assert(i >= 0 && i < 4 && "Vector4 index must be 0 (x), 1 (y), 2 (z) or 3 (w)");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 4 && "Vector4 index must be 0 (x), 1 (y), 2 (z) or 3 (w)");
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to have a meaningful direction.
    Vector4 normalized() const {
        float length = magnitude();
        // w is scaled with the rest, so a point does not stay one: (2, 2, 0, 1) has length 3 and
        // ends with w = 1/3.
        return length > 1e-5f ? Vector4(x / length, y / length, z / length, w / length) : zero();
    }
    void Normalize() { *this = normalized(); }

    Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    // Two points blend to a point, since 1 + (1 - 1) * t is 1.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta) {
        Vector4 delta(target.x - current.x, target.y - current.y, target.z - current.z,
                      target.w - current.w);
        float sqrDistance = delta.sqrMagnitude();
        // An exact match returns before the division below. A negative maxDistanceDelta, whose
        // square would be positive, skips the arrival test and moves away from target.
        if (sqrDistance == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        // Fraction of the gap to cover: 2 units away with maxDistanceDelta 0.5 gives 0.25.
        float step = maxDistanceDelta / std::sqrt(sqrDistance);
        return {current.x + delta.x * step, current.y + delta.y * step, current.z + delta.z * step,
                current.w + delta.w * step};
    }
    static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        float sqrLength = Dot(onNormal, onNormal);
        // Guards the division by sqrLength; onNormal need not be unit length. Projecting (2, 3, 0,
        // 0) on (4, 0, 0, 0) has scale 8 / 16 = 0.5 and gives (2, 0, 0, 0).
        if (sqrLength < 1e-15f) {
            return zero();
        }
        float scale = Dot(v, onNormal) / sqrLength;
        return {onNormal.x * scale, onNormal.y * scale, onNormal.z * scale, onNormal.w * scale};
    }
    static Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }

    // "(1.00, 2.00, 3.00, 4.00)": two decimals, for debug output.
    std::string ToString() const;
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
// Subtracting two points gives w = 1 - 1 = 0, a direction.
inline Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 operator*(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline Vector4 operator/(const Vector4& a, const Vector4& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
}
inline Vector4 operator-(const Vector4& v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
// Scales w too: a point times 2 has w = 2.
inline Vector4 operator*(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
inline Vector4 operator*(float s, const Vector4& v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
inline Vector4 operator/(const Vector4& v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
// Approximate, like the other vectors: squared distance below 1e-10.
inline bool operator==(const Vector4& a, const Vector4& b) {
    // w counts here, so a point and a direction with the same x, y and z are unequal.
    return (a - b).sqrMagnitude() < 1e-10f;
}
inline bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

// Defined here because Vector3.h only declares Vector4. w is dropped without dividing by it: (2,
// 4, 6, 2) gives (2, 4, 6).
inline Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

}  // namespace engine
