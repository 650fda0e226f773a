#include "platform/math/Quaternion.h"

#include <cstdio>

namespace engine {

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Degrees wrapped into [0, 360). The check after narrowing catches a tiny
// negative angle that rounds up to 360 itself; adding 0 turns -0 into 0.
float Wrap360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    float result = float(wrapped);
    if (result >= 360.0f) {
        result = 0.0f;
    }
    return result + 0.0f;
}

// Below this cos(pitch) the rotation is treated as lying on a pole: about
// 0.0006 degrees from straight up or down, well above the rounding noise of a
// float quaternion built by products (a few times 1e-7), so exact poles are
// always caught.
constexpr double kPoleCosine = 1e-5;

}  // namespace

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (norm == 0.0) {
        return Vector3::zero();
    }
    qx /= norm;
    qy /= norm;
    qz /= norm;
    qw /= norm;
    // Elements of the rotation matrix R = Ry * Rx * Rz:
    //   m02 = sy cx, m22 = cy cx, m12 = -sx, m10 = cx sz, m11 = cx cz,
    //   and with z = 0: m00 = cy, m20 = -sy.
    double m02 = 2.0 * (qx * qz + qw * qy);
    double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double m12 = 2.0 * (qy * qz - qw * qx);
    double m10 = 2.0 * (qx * qy + qw * qz);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m20 = 2.0 * (qx * qz - qw * qy);

    // cos(pitch) from two elements rather than from asin(-m12), which loses
    // all precision near the poles.
    double cosPitch = std::sqrt(m02 * m02 + m22 * m22);
    double pitch = std::atan2(-m12, cosPitch);
    double yaw;
    double roll;
    if (cosPitch > kPoleCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        roll = 0.0;
        yaw = std::atan2(-m20, m00);
    }
    return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    double sinHalf = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (sinHalf < 1e-7) {
        angle = 0.0f;
        axis = Vector3::right();
        return;
    }
    angle = float(2.0 * std::atan2(sinHalf, double(q.w)) * kRadToDeg);
    axis = Vector3(float(q.x / sinHalf), float(q.y / sinHalf), float(q.z / sinHalf));
}

Quaternion Quaternion::FromAxes(const Vector3& r, const Vector3& u, const Vector3& f) {
    // The matrix with columns r, u, f, turned into a quaternion from its
    // largest diagonal term so that no division is by a small number.
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    Vector3 r = Vector3::Cross(up.normalized(), f);
    float rightLength = r.magnitude();
    if (rightLength < 1e-6f) {
        // Looking along up (or with no up at all): any roll would do; the
        // shortest turn of the forward axis keeps the answer continuous with
        // a plain pitch.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r / rightLength;
    Vector3 u = Vector3::Cross(f, r);
    return FromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
        return identity();
    }
    float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - 1e-6f) {
        return identity();
    }
    if (dot <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::up(), a);
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::ProjectOnPlane(Vector3::right(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    // Half-way construction: (a x b, 1 + a.b) normalized is the turn by the
    // angle between them.
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + dot).normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double cosTheta = Dot(a, b);
    double sign = 1.0;
    if (cosTheta < 0.0) {
        // q and -q are the same rotation; take the shorter arc.
        cosTheta = -cosTheta;
        sign = -1.0;
    }
    double wa;
    double wb;
    if (cosTheta > 0.9999) {
        // Nearly the same rotation: sin(theta) is too small to divide by and
        // the arc is straight to float precision.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(cosTheta);
        double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Quaternion(float(a.x * wa + b.x * wb), float(a.y * wa + b.y * wb),
                      float(a.z * wa + b.z * wb), float(a.w * wa + b.w * wb))
        .normalized();
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float wa = 1.0f - t;
    float wb = Dot(a, b) < 0.0f ? -t : t;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb)
        .normalized();
}

std::string Quaternion::ToString() const {
    char text[96];
    std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return text;
}

}  // namespace engine
