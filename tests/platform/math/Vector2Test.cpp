/*
 * Pins the arithmetic, lengths, angles and stepping of the two- and four-component vectors with
 * small numbers that can be checked by hand.
 */
#include <gtest/gtest.h>

#include "platform/math/MathTestUtil.h"

using engine::Vector2;
using engine::Vector4;

TEST(Vector2, ArithmeticLengthsAndText) {
    Vector2 a(3, 4);
    EXPECT_EQ(a + Vector2(1, 1), Vector2(4, 5));
    EXPECT_EQ(a - Vector2(1, 1), Vector2(2, 3));
    EXPECT_EQ(2 * a, a * 2);
    EXPECT_EQ(a / 2, Vector2(1.5f, 2));
    EXPECT_EQ(-a, Vector2(-3, -4));
    EXPECT_FLOAT_EQ(a.magnitude(), 5);
    EXPECT_EQ(a.normalized(), Vector2(0.6f, 0.8f));
    // A length of 1e-6 is too short to give a direction, so the result is zero instead of (1, 0).
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::ClampMagnitude(a, 1), Vector2(0.6f, 0.8f));
    EXPECT_EQ(a[1], 4);
    EXPECT_EQ(a.ToString(), "(3.00, 4.00)");
}

TEST(Vector2, AnglesAndStepping) {
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90, 1e-4f);
    // Counter-clockwise is positive on the plane (x right, y up).
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::down()), -90, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
    // The gap is 3: a step of 2 stops short at y = 2, while a step of 5 ends on the target instead
    // of passing it.
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 3}, 2), Vector2(0, 2));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 3}, 5), Vector2(0, 3));
    // The factor 1.5 is clamped to 1; unclamped it would give (3, 6).
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 1.5f), Vector2(2, 4));
}

TEST(Vector4, ArithmeticAndHelpers) {
    Vector4 a(1, 2, 3, 4);
    EXPECT_EQ(a + Vector4::one(), Vector4(2, 3, 4, 5));
    EXPECT_EQ(a * 0.5f, Vector4(0.5f, 1, 1.5f, 2));
    EXPECT_FLOAT_EQ(Vector4::Dot(a, a), 30);
    EXPECT_EQ(Vector4::Lerp(Vector4::zero(), a, 2), a);
    EXPECT_EQ(Vector4::MoveTowards(Vector4::zero(), {0, 0, 0, 10}, 3), Vector4(0, 0, 0, 3));
    EXPECT_EQ(a[3], 4);
    EXPECT_EQ(a.ToString(), "(1.00, 2.00, 3.00, 4.00)");
}
