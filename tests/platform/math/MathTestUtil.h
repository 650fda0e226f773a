#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/math/Math.h"

namespace engine {

// Readable failure messages for the math types.
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << q.ToString();
}

}  // namespace engine

namespace mathtest {

// Component-wise closeness with a tolerance the caller chooses; the types'
// own == is deliberately loose or tight for game use, not for tests.
inline ::testing::AssertionResult Near(const engine::Vector3& actual,
                                       const engine::Vector3& expected, float tolerance = 1e-5f) {
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.ToString() << " (" << actual.x << ", " << actual.y << ", " << actual.z
           << ") is not within " << tolerance << " of " << expected.ToString();
}

// The same rotation: q and -q are equal.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& actual,
                                               const engine::Quaternion& expected,
                                               float tolerance = 1e-5f) {
    float sign = engine::Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    if (std::fabs(actual.x - sign * expected.x) <= tolerance &&
        std::fabs(actual.y - sign * expected.y) <= tolerance &&
        std::fabs(actual.z - sign * expected.z) <= tolerance &&
        std::fabs(actual.w - sign * expected.w) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.ToString() << " is not the rotation " << expected.ToString();
}

}  // namespace mathtest
