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

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 euler;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-15, 0, 0}, {345, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{45, 200, 370}, {45, 200, 10}},
        {{0, 720, -360}, {0, 0, 0}},
        // A pitch past the vertical is the same turn as a smaller pitch with
        // the yaw and roll flipped round.
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const Case& c : cases) {
        Vector3 read = Quaternion::Euler(c.euler).eulerAngles();
        EXPECT_TRUE(Near(read, c.expected, 1e-3f)) << "Euler" << c.euler.ToString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

TEST(Quaternion, EulerAnglesRebuildTheSameRotationEverywhere) {
    for (float x = -175; x < 180; x += 35) {
        for (float y = -175; y < 180; y += 35) {
            for (float z = -175; z < 180; z += 35) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 read = q.eulerAngles();
                ASSERT_TRUE(SameRotation(Quaternion::Euler(read), q, 2e-5f))
                    << "Euler(" << x << ", " << y << ", " << z << ") read " << read.ToString();
            }
        }
    }
}

TEST(Quaternion, EulerAnglesAtThePolesPutTheWholeTurnInY) {
    struct Case {
        Vector3 euler;
        Vector3 expected;
    };
    // Looking straight down, y and z turn about the same world axis in
    // opposite senses (y - z counts); looking straight up they add (y + z).
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Vector3 read = q.eulerAngles();
        EXPECT_TRUE(Near(read, c.expected, 1e-2f)) << "Euler" << c.euler.ToString();
        EXPECT_EQ(read.z, 0.0f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(read), q, 1e-4f));
    }
    // Built by float products, a pole carries rounding noise (here about
    // 3e-7) in the elements that would otherwise decide y and z.
    Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(-43, 0, 0) *
                          Quaternion::Euler(133, 0, 0) * Quaternion::Euler(0, 0, 20);
    EXPECT_TRUE(Near(composed.eulerAngles(), {90, 10, 0}, 1e-2f));
    EXPECT_EQ(composed.eulerAngles().z, 0.0f);
}

TEST(Quaternion, AngleBetweenRotationsIsTheTurnBetweenThem) {
    const Vector3 axes[] = {
        Vector3::up(), Vector3::right(), Vector3::forward(), {1, 2, 3}, {-0.3f, 0.1f, 0.9f}};
    const Quaternion bases[] = {Quaternion::identity(), Quaternion::Euler(20, -130, 75)};
    for (const Quaternion& base : bases) {
        for (const Vector3& axis : axes) {
            Quaternion turn = Quaternion::AngleAxis(36, axis);
            EXPECT_NEAR(Quaternion::Angle(base, base * turn), 36.0f, 1e-3f) << axis.ToString();
            EXPECT_NEAR(Quaternion::Angle(turn * base, base), 36.0f, 1e-3f) << axis.ToString();
        }
    }
    // Past 180 degrees the shorter way round counts.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90.0f,
                1e-3f);
    // q and -q are one rotation; turns below the threshold read 0.
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
    EXPECT_EQ(Quaternion::Angle(q, q * Quaternion::Euler(0, 0.1f, 0)), 0.0f);
    EXPECT_GT(Quaternion::Angle(q, q * Quaternion::Euler(0, 0.2f, 0)), 0.0f);
}

TEST(Quaternion, ComposesRightToLeftAndInverts) {
    Quaternion a = Quaternion::Euler(30, 60, -20);
    Quaternion b = Quaternion::Euler(-70, 15, 100);
    Vector3 v(0.3f, -2, 5);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v, 1e-5f));
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::identity()));
    // Euler is the yaw applied to the pitch applied to the roll.
    EXPECT_TRUE(SameRotation(
        Quaternion::Euler(30, 60, -20),
        Quaternion::Euler(0, 60, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, -20)));
    // Turning a rotation by a yaw in its own frame, as the towers do.
    Quaternion tower = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Near((tower * Quaternion::Euler(0, 45, 0)).forward(),
                     Quaternion::Euler(0, 135, 0).forward()));
    EXPECT_TRUE(Near(tower.right(), Vector3::back()));
    EXPECT_TRUE(Near(tower.up(), Vector3::up()));
}

TEST(Quaternion, AngleAxisMatchesEulerAndReadsBack) {
    EXPECT_TRUE(
        SameRotation(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(
        SameRotation(Quaternion::AngleAxis(-40, Vector3::right()), Quaternion::Euler(-40, 0, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(25, {0, 0, 3}), Quaternion::Euler(0, 0, 25)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(50, Vector3::zero()), Quaternion::identity()));

    float angle = -1;
    Vector3 axis;
    Quaternion::AngleAxis(130, {1, 2, -2}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 130.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3(1, 2, -2) / 3.0f));
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis.sqrMagnitude(), 1.0f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpInTheVerticalPlane) {
    const Vector3 directions[] = {{0, 0, 1},      {1, 0, 0},    {0, 0, -1},    {3, 4, 5},
                                  {-2, -1, 0.5f}, {0.1f, 5, 0}, {7, -0.2f, -3}};
    for (const Vector3& v : directions) {
        Quaternion q = Quaternion::LookRotation(v);
        EXPECT_TRUE(Near(q * Vector3::forward(), v.normalized())) << v.ToString();
        Vector3 up = q.up();
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(v, Vector3::up()).normalized()), 0.0f, 1e-5f)
            << v.ToString();
        EXPECT_GT(up.y, 0.0f) << v.ToString();
        EXPECT_NEAR(Vector3::Dot(up, v.normalized()), 0.0f, 1e-5f) << v.ToString();
    }
    // The pitch reads back in [0, 360): below the horizon is positive.
    EXPECT_NEAR(Quaternion::LookRotation({0, -Sin(20), Cos(20)}).eulerAngles().x, 20.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::LookRotation({0, Sin(20), Cos(20)}).eulerAngles().x, 340.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::LookRotation({-1, 0, 0}).eulerAngles().y, 270.0f, 1e-3f);
}

TEST(Quaternion, LookRotationDegenerateDirections) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
    // Along the up hint: a plain pitch, no NaN.
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90, 0, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, 3, 0}), Quaternion::Euler(-90, 0, 0)));
    Quaternion alongHint = Quaternion::LookRotation(Vector3::right(), Vector3::right());
    EXPECT_TRUE(Near(alongHint.forward(), Vector3::right()));
    // Another up hint rolls the rotation.
    Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
    EXPECT_TRUE(Near(rolled.up(), Vector3::right()));
    EXPECT_TRUE(SameRotation(rolled, Quaternion::Euler(0, 0, -90)));
}

TEST(Quaternion, FromToRotationCarriesOneDirectionOntoTheOther) {
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()),
                             Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(
        SameRotation(Quaternion::FromToRotation({0, 0, 2}, {0, 0, 5}), Quaternion::identity()));
    const Vector3 pairs[][2] = {{{1, 2, 3}, {-3, 0.5f, 2}},
                                {{0, 1, 0}, {0, -1, 0}},
                                {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-4, 0, 0}},
                                {{2, 2, 0}, {-1, -1, 0}}};
    for (const auto& pair : pairs) {
        Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
        EXPECT_TRUE(Near(q * pair[0].normalized(), pair[1].normalized())) << pair[0].ToString();
    }
    // Opposite horizontal directions turn about the vertical.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()),
                             Quaternion::Euler(0, 180, 0)));
}

TEST(Quaternion, InterpolationClampsItsFactorAndTakesTheShortArc) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    Quaternion negatedB(-b.x, -b.y, -b.z, -b.w);
    for (auto interpolate : {&Quaternion::Slerp, &Quaternion::Lerp}) {
        EXPECT_TRUE(SameRotation(interpolate(a, b, -1), a));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 2), b));
        EXPECT_TRUE(SameRotation(interpolate(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
        EXPECT_TRUE(SameRotation(interpolate(a, negatedB, 0.5f), Quaternion::Euler(0, 45, 0)));
    }
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, negatedB, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    // Only Slerp moves at an even rate.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0)));
    // Nearly equal rotations interpolate without dividing by a tiny sine.
    Quaternion c = Quaternion::Euler(0, 0.01f, 0);
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 0.005f, 0), 1e-6f));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheLimitAndStops) {
    Quaternion from = Quaternion::Euler(0, 10, 0);
    Quaternion to = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 40, 0)));
    Quaternion current = from;
    const float expected[] = {50, 90, 100, 100};
    for (float yaw : expected) {
        current = Quaternion::RotateTowards(current, to, 40);
        EXPECT_TRUE(SameRotation(current, Quaternion::Euler(0, yaw, 0), 2e-5f)) << yaw;
    }
    EXPECT_EQ(Quaternion::Angle(current, to), 0.0f);
    // A limit far past the gap lands exactly on the target.
    Quaternion landed = Quaternion::RotateTowards(from, to, 1000);
    EXPECT_EQ(landed.y, to.y);
    EXPECT_EQ(landed.w, to.w);
}

TEST(Quaternion, NormalizedAndApproximateEquality) {
    Quaternion scaled(0, 2, 0, 2);
    EXPECT_TRUE(SameRotation(scaled.normalized(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity()));
    Quaternion q = Quaternion::Euler(5, 6, 7);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_EQ(q, q * Quaternion::Euler(0.05f, 0, 0));
    EXPECT_NE(q, q * Quaternion::Euler(1, 0, 0));
    EXPECT_TRUE(SameRotation(Quaternion(), Quaternion::identity(), 0));
}
