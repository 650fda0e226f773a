#pragma once

#include <cmath>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace engine {

// A rotation in the left-handed world (y up, +z forward, +x right). Positive
// turns are clockwise when seen from the tip of their axis: a positive turn
// about y carries forward to right, about x carries forward down, about z
// carries right up. Angles are in degrees at every interface.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity: a default rotation turns nothing.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Turns about z first, then x, then y (q = qY * qX * qZ), by these degrees.
    // A positive x pitches forward down, so pitching up by a is Euler(-a, 0, 0).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) {
        double hx = double(xDegrees) * (3.14159265358979323846 / 360.0);
        double hy = double(yDegrees) * (3.14159265358979323846 / 360.0);
        double hz = double(zDegrees) * (3.14159265358979323846 / 360.0);
        double sx = std::sin(hx), cx = std::cos(hx);
        double sy = std::sin(hy), cy = std::cos(hy);
        double sz = std::sin(hz), cz = std::cos(hz);
        // qY * qX * qZ multiplied out.
        return {float(cy * sx * cz + sy * cx * sz), float(sy * cx * cz - cy * sx * sz),
                float(cy * cx * sz - sy * sx * cz), float(cy * cx * cz + sy * sx * sz)};
    }
    static Quaternion Euler(const Vector3& degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }

    // The Euler angles that Euler() turns back into this rotation, each in
    // [0, 360). Pitch x is read in [-90, 90] before wrapping (so 345 for a
    // pitch up of 15). At the poles (x = +-90) only y + z or y - z is defined;
    // then z reads 0 and y carries the whole turn.
    Vector3 eulerAngles() const;

    // A turn of angle degrees about axis (need not be unit length; a zero axis
    // gives the identity).
    static Quaternion AngleAxis(float angle, const Vector3& axis) {
        Vector3 unit = axis.normalized();
        if (unit.sqrMagnitude() == 0.0f) {
            return identity();
        }
        double half = double(angle) * (3.14159265358979323846 / 360.0);
        float s = float(std::sin(half));
        return {unit.x * s, unit.y * s, unit.z * s, float(std::cos(half))};
    }
    // The inverse of AngleAxis: angle in [0, 360], axis of unit length. The
    // identity reads as angle 0 about the x axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion Inverse(const Quaternion& q) {
        float sqrNorm = Dot(q, q);
        if (sqrNorm == 0.0f) {
            return identity();
        }
        float inv = 1.0f / sqrNorm;
        return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
    }
    // The angle in degrees of the turn from a to b, in [0, 180]. Rotations
    // whose |dot| exceeds 0.999999 (about 0.16 degrees apart) read as 0.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        float dot = std::fabs(Dot(a, b));
        if (dot > 0.999999f) {
            return 0.0f;
        }
        return 2.0f * std::acos(Mathf::Min(dot, 1.0f)) * Mathf::Rad2Deg;
    }

    // The rotation whose forward axis points along `forward` and whose up axis
    // lies in the plane of `forward` and `up`, on the side of `up`. A zero
    // forward gives the identity; a forward parallel to up gives the shortest
    // turn of the forward axis onto it (so looking straight down is
    // Euler(90, 0, 0)).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The shortest turn carrying direction `from` onto direction `to`. Opposite
    // directions turn 180 degrees about an axis as close to world up as
    // possible (about world right when they lie along up).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // The rotation whose local right, up and forward axes are the given
    // orthonormal vectors.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);

    // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalized linear interpolation along the shorter arc; t is clamped.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta and stops on it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta) {
        float angle = Angle(from, to);
        if (angle == 0.0f) {
            return to;
        }
        return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
    }

    // Unit length; a (near) zero quaternion gives the identity.
    Quaternion normalized() const {
        float norm = std::sqrt(Dot(*this, *this));
        if (norm < 1e-10f) {
            return identity();
        }
        return {x / norm, y / norm, z / norm, w / norm};
    }
    void Normalize() { *this = normalized(); }

    // The rotated unit axes.
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    // "(0.00000, 0.00000, 0.00000, 1.00000)": five decimals, for debug output.
    std::string ToString() const;
};

// Composition: (a * b) * v == a * (b * v), so b turns first.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q assumed unit length).
inline Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + w t + q.xyz x t, with t = 2 q.xyz x v.
    float tx = 2.0f * (q.y * v.z - q.z * v.y);
    float ty = 2.0f * (q.z * v.x - q.x * v.z);
    float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

// Approximate: the same rotation up to about 0.16 degrees (q and -q are equal).
inline bool operator==(const Quaternion& a, const Quaternion& b) {
    return std::fabs(Quaternion::Dot(a, b)) > 0.999999f;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

inline Vector3 Quaternion::forward() const {
    return *this * Vector3::forward();
}
inline Vector3 Quaternion::right() const {
    return *this * Vector3::right();
}
inline Vector3 Quaternion::up() const {
    return *this * Vector3::up();
}

}  // namespace engine
