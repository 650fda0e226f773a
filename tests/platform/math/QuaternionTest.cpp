#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathTestUtil.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

float Sin(float degrees) {
    return std::sin(degrees * Mathf::Deg2Rad);
}
float Cos(float degrees) {
    return std::cos(degrees * Mathf::Deg2Rad);
}

}  // namespace

// The convention every steering and aiming formula of the game relies on.
TEST(Quaternion, EulerTurnsTheUnitAxesByTheLeftHandedRules) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        // Pitching up by 15 degrees.
        {{-15, 0, 0}, Vector3::forward(), {0, Sin(15), Cos(15)}},
        // z first, then x, then y: the roll leaves forward alone, the pitch
        // lowers it, the yaw swings it to the right.
        {{30, 90, 45}, Vector3::forward(), {Cos(30), -Sin(30), 0}},
        // Right rolls up, the pitch tips up onto forward, the yaw swings
        // forward onto right.
        {{90, 90, 90}, Vector3::right(), {1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected))
            << "Euler" << c.euler.ToString() << " * " << c.input.ToString();
    }
}
