/*
 * Gives a two-float value type with inline arithmetic: compound assignments and Normalize change
 * the object, while the binary operators and static helpers return new values. MoveTowards and
 * ClampMagnitude compare squared lengths and take a root only when they must. Lerp clamps and
 * hands on to LerpUnclamped, and SignedAngle puts a sign on Angle. Equality has a tolerance, so a
 * == b and b == c do not imply a == c.
 */
#pragma once

#include <cassert>
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"

namespace engine {

// Only declared, because Vector3.h includes this header and a reference parameter needs no
// complete type.
struct Vector3;

// A point or direction on a plane: screen and interface positions, grid sizes.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Drops z. Defined in Vector3.h.
    explicit Vector2(const Vector3& v);

    float& operator[](int i) {
        // With NDEBUG the assert is gone, and an index other than 0 reaches y.
        assert(i >= 0 && i < 2 && "Vector2 index must be 0 (x) or 1 (y)");
        return i == 0 ? x : y;
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 2 && "Vector2 index must be 0 (x) or 1 (y)");
        return i == 0 ? x : y;
    }

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to have a meaningful direction.
    Vector2 normalized() const {
        float length = magnitude();
        // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison and gives
        // zero too.
        return length > 1e-5f ? Vector2(x / length, y / length) : zero();
    }
    void Normalize() { *this = normalized(); }

    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        float dx = a.x - b.x;
        float dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps at most maxDistanceDelta toward target and stops on it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta) {
        float dx = target.x - current.x;
        float dy = target.y - current.y;
        float sqrDistance = dx * dx + dy * dy;
        // Equal points leave here, before the division by distance. The sign test is needed
        // because squaring hides the sign: from (0, 0) to (3, 4), a delta of -5 would pass 25 <=
        // 25 and jump to the target instead of moving back to (-3, -4).
        if (sqrDistance == 0.0f ||
            (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        float distance = std::sqrt(sqrDistance);
        return {current.x + dx / distance * maxDistanceDelta,
                current.y + dy / distance * maxDistanceDelta};
    }
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        double denominator = std::sqrt(double(from.sqrMagnitude()) * double(to.sqrMagnitude()));
        if (denominator < 1e-15) {
            return 0.0f;
        }
        double cosine = double(Dot(from, to)) / denominator;
        // Rounding can put the quotient just outside [-1, 1], where acos returns NaN.
        cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
        return float(std::acos(cosine) * (180.0 / 3.14159265358979323846));
    }
    // Positive when `to` lies counter-clockwise of `from` (x right, y up).
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The sign comes from the z part of the cross product: (1, 0) to (0, 1) gives 1 * 1 - 0 *
        // 0 = 1, hence +90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so (1, 5) and (3, 2) give (1, 2), which is neither input.
    static Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sqrLength = v.sqrMagnitude();
        if (sqrLength <= maxLength * maxLength) {
            return v;
        }
        // (6, 8) with maxLength 5 has 100 > 25, so scale is 0.5 and the result (3, 4). A zero
        // vector has already returned.
        float scale = maxLength / std::sqrt(sqrLength);
        return {v.x * scale, v.y * scale};
    }
    // Turned 90 degrees counter-clockwise.
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // normal must have unit length for a true mirror image. (1, -1) against (0, 1) has dot -1,
    // factor 2 and result (1, 1).
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        float factor = -2.0f * Dot(normal, direction);
        return {direction.x + factor * normal.x, direction.y + factor * normal.y};
    }

    // "(1.00, 2.00)": two decimals, for debug output.
    std::string ToString() const;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
// Multiplies component by component like Scale; the scalar product is Dot.
inline Vector2 operator*(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
}
inline Vector2 operator/(const Vector2& a, const Vector2& b) {
    return {a.x / b.x, a.y / b.y};
}
inline Vector2 operator-(const Vector2& v) {
    return {-v.x, -v.y};
}
inline Vector2 operator*(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}
inline Vector2 operator*(float s, const Vector2& v) {
    return {v.x * s, v.y * s};
}
inline Vector2 operator/(const Vector2& v, float s) {
    return {v.x / s, v.y / s};
}
// Approximate, as game code compares positions: squared distance below 1e-10.
inline bool operator==(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}
inline bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

}  // namespace engine
