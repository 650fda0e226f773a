/*
 * Checks the three-component vector against values worked out by hand: products, lengths, angles,
 * interpolation, projections, text and conversions to and from the two- and four-component
 * vectors. EXPECT_EQ on whole vectors goes through their own approximate equality, so where an
 * exact result matters the tests compare a single float instead. Computed angles are checked with
 * explicit tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathTestUtil.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;

TEST(Vector3, CrossFollowsTheLeftHandRule) {
    // Following the cycle right, up, forward gives the next axis with a positive sign; swapping
    // the operands negates it, as the fourth check shows.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::right()), Vector3::back());
    // x = 2*6 - 3*5 = -3, y = 3*4 - 1*6 = 6, z = 1*5 - 2*4 = -3.
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

TEST(Vector3, ArithmeticAndApproximateEquality) {
    Vector3 a(1, 2, 3);
    Vector3 b(-2, 0.5f, 4);
    EXPECT_EQ(a + b, Vector3(-1, 2.5f, 7));
    EXPECT_EQ(a - b, Vector3(3, 1.5f, -1));
    EXPECT_EQ(a * b, Vector3(-2, 1, 12));
    EXPECT_EQ(a / Vector3(2, 4, 3), Vector3(0.5f, 0.5f, 1));
    EXPECT_EQ(a * 2, 2 * a);
    EXPECT_EQ(a * 2, Vector3(2, 4, 6));
    EXPECT_EQ(a / 2, Vector3(0.5f, 1, 1.5f));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    // The four in-place operators chain to (a + b - a) * 2 / 4, which leaves half of b.
    Vector3 c = a;
    c += b;
    c -= a;
    c *= 2;
    c /= 4;
    EXPECT_EQ(c, b * 0.5f);
    // Positions a hundred-thousandth apart count as the same; a thousandth does not.
    EXPECT_TRUE(a == Vector3(1, 2, 3 + 5e-6f));
    EXPECT_TRUE(a != Vector3(1, 2, 3.001f));
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
    c[1] = 9;
    EXPECT_EQ(c.y, 9);
}

TEST(Vector3, LengthsAndNormalization) {
    Vector3 v(3, 4, 12);
    EXPECT_FLOAT_EQ(v.sqrMagnitude(), 169);
    EXPECT_FLOAT_EQ(v.magnitude(), 13);
    EXPECT_TRUE(Near(v.normalized(), {3.0f / 13, 4.0f / 13, 12.0f / 13}));
    v.Normalize();
    EXPECT_FLOAT_EQ(v.magnitude(), 1);
    // Too short to have a direction: zero rather than noise.
    EXPECT_EQ(Vector3(5e-6f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    // The cutoff lies between 5e-6 and 2e-5, so this vector still gets full unit length.
    EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized(), Vector3::right());
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {2, 3, 3}), 3);
    // Length 50 is scaled by 10/50 to (0, 6, 8); the next vector, of length 5, is under the limit
    // and stays as it is.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 30, 40}, 10), Vector3(0, 6, 8));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
}

TEST(Vector3, AnglesInDegrees) {
    struct Case {
        Vector3 from;
        Vector3 to;
        float expected;
    };
    // Lengths must not matter: (2, 0, 0) and (-1, 1.732, 0) have dot product -2 and length 2 each,
    // so the cosine is -0.5 and the angle 120. A zero vector has no direction and reads 0.
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90}, {Vector3::forward(), Vector3::back(), 180},
        {Vector3::forward(), {0, 0, 7}, 0},         {{1, 0, 0}, {1, 1, 0}, 45},
        {{2, 0, 0}, {-1, 1.7320508f, 0}, 120},      {Vector3::zero(), Vector3::right(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.expected, 1e-4f)
            << c.from.ToString() << " " << c.to.ToString();
    }
    // Positive when a positive turn about the axis carries from toward to.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90,
                1e-4f);
    // Forward is perpendicular to (1, 1, 0), so the whole 33 degree turn shows up between the two
    // vectors; about a slanted axis the angle between them would be smaller.
    Vector3 turned = Quaternion::AngleAxis(33, {1, 1, 0}) * Vector3::forward();
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), turned, {1, 1, 0}), 33, 1e-3f);
}

TEST(Vector3, InterpolationAndStepping) {
    Vector3 a(0, 0, 0);
    Vector3 b(10, -20, 30);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, -5, 7.5f));
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 3), b);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, -40, 60));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, -0.5f), Vector3(-5, 10, -15));

    Vector3 target(0, 0, 10);
    Vector3 current(0, 0, 0);
    // From 0 in steps of 4: 4, 8, then only 2 remain, so the third step lands on 10 and the fourth
    // stays there.
    const float expected[] = {4, 8, 10, 10};
    for (float z : expected) {
        current = Vector3::MoveTowards(current, target, 4);
        EXPECT_EQ(current, Vector3(0, 0, z));
    }
    // Arrival is exact, not merely close.
    EXPECT_EQ(Vector3::MoveTowards({0.1f, 0.2f, 0.3f}, target, 100).z, 10.0f);
    EXPECT_EQ(Vector3::MoveTowards(target, target, 0), target);
    // A negative step backs away from the target: 5 - 1 = 4.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 5}, target, -1), Vector3(0, 0, 4));
}

TEST(Vector3, ProjectionsAndComponentHelpers) {
    Vector3 v(3, 4, 5);
    EXPECT_EQ(Vector3::Project(v, {0, 2, 0}), Vector3(0, 4, 0));
    // Dot product 7 over squared length 2 gives 3.5 times (1, 1, 0), so the axis need not be a
    // unit vector.
    EXPECT_EQ(Vector3::Project(v, {1, 1, 0}), Vector3(3.5f, 3.5f, 0));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    // Removing the vertical part, as flat steering does.
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up()), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero()), v);
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Dot(v, {1, -1, 2}), 9);
    EXPECT_EQ(Vector3::Scale(v, {2, 0, -1}), Vector3(6, 0, -5));
    EXPECT_EQ(Vector3::Min(v, {4, 0, 5}), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Max(v, {4, 0, 5}), Vector3(4, 4, 5));
}

TEST(Vector3, ConstantsTextAndConversions) {
    EXPECT_EQ(Vector3::one(), Vector3(1, 1, 1));
    EXPECT_EQ(Vector3::down(), -Vector3::up());
    EXPECT_EQ(Vector3::left(), -Vector3::right());
    EXPECT_EQ(Vector3::back(), -Vector3::forward());
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(Vector3(-0.126f, 1000, 2.004f).ToString(), "(-0.13, 1000.00, 2.00)");

    Vector3 fromPlane = Vector2(4, 5);
    EXPECT_EQ(fromPlane, Vector3(4, 5, 0));
    EXPECT_EQ(Vector2(Vector3(4, 5, 6)), Vector2(4, 5));
    // Mixed arithmetic happens in 3D.
    EXPECT_EQ(Vector3(1, 1, 1) + Vector2(1, 2), Vector3(2, 3, 1));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1), Vector4(1, 2, 3, 1));
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
}
