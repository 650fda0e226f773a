/*
 * Pins down the edge cases of the scalar math helpers: ties in rounding, conversion beyond the int
 * range, angle wrapping, empty ranges and zero time steps. Where one rule has many inputs, a table
 * of cases is run through it. SmoothDamp is the one helper here that carries state between calls,
 * through the velocity argument it updates in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"

using engine::Mathf;

TEST(Mathf, RoundingSendsHalvesToTheEvenInteger) {
    struct Case {
        double value;
        int expected;
    };
    // Ties go to the even neighbor, so 2.5 gives 2 but 3.5 gives 4. The value just below one half
    // guards against rounding by adding 0.5 and taking the floor: in float that sum becomes 1, and
    // the result would be 1 instead of 0.
    const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                          {1.5, 2},   {-0.5, 0},  {2.4, 2},   {2.6, 3},   {-2.6, -3},
                          {12.5, 12}, {17.5, 18}, {7.0, 7},   {-1.0, -1}, {0.49999997, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected) << c.value;
        // Halves are exact in float, so the cast keeps every tie a tie.
        EXPECT_EQ(Mathf::RoundToInt(float(c.value)), c.expected) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), double(c.expected)) << c.value;
        EXPECT_EQ(Mathf::Round(float(c.value)), float(c.expected)) << c.value;
    }
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(2.0f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.01f), 3);
}

// Content can push the game's formulas anywhere; a plain cast beyond the int
// range would be undefined.
TEST(Mathf, ConversionsToIntSaturateAtTheEndsOfTheRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(Mathf::SaturateToInt(1e30), kMax);
    EXPECT_EQ(Mathf::SaturateToInt(-1e30), kMin);
    // NaN has no nearest end of the range, so it gives 0.
    EXPECT_EQ(Mathf::SaturateToInt(std::nan("")), 0);
    // Truncation goes toward zero; the floor would be -3.
    EXPECT_EQ(Mathf::TruncateToInt(-2.9), -2);
    EXPECT_EQ(Mathf::TruncateToInt(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(Mathf::FloorToInt(3e38f), kMax);
    EXPECT_EQ(Mathf::CeilToInt(-3e38f), kMin);
    EXPECT_EQ(Mathf::RoundToInt(1e300), kMax);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // The difference lies above -180 and up to 180 inclusive. From 0 to 190 it is 190 - 360 =
    // -170, and a half turn is reported as +180 even when the target is -180.
    const Case cases[] = {{0, 190, -170}, {0, 180, 180},   {180, 0, 180},  {10, 350, -20},
                          {350, 10, 20},  {0, 540, 180},   {0, -180, 180}, {-720, 10, 10},
                          {90, 90, 0},    {0, -179, -179}, {30, 390, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f)
            << c.current << " -> " << c.target;
    }
    // The difference from 350 to 10 is 20, and the result is not wrapped: halfway is 360. A factor
    // of 2 is clamped to 1, giving 370 and not 390.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2), 370, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The step of 30 covers the remaining 20, so the target comes back as it was passed, 10 and
    // not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10, 1e-4f);
}

TEST(Mathf, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    // The length itself is outside the result range and wraps to 0.
    EXPECT_EQ(Mathf::Repeat(360, 360), 0);
    // A tiny negative value wraps to 0, never to the length itself.
    EXPECT_EQ(Mathf::Repeat(-1e-8f, 360), 0);
    // With length 2 the pattern repeats every 4: 3 is on the way back and gives 4 - 3 = 1, and -1
    // mirrors to 1.
    const float pingPong[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}};
    for (const auto& c : pingPong) {
        EXPECT_FLOAT_EQ(Mathf::PingPong(c[0], 2), c[1]) << c[0];
    }
}

TEST(Mathf, ClampingAndInterpolation) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // Mixed int and float arguments clamp in float.
    EXPECT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Mathf::Clamp(3, 0.5f, 2.5f), 2.5f);
    EXPECT_EQ(Mathf::Max(-0.25f, 0), 0.0f);
    EXPECT_EQ(Mathf::Min(7, 6.5f), 6.5f);
    EXPECT_EQ(Mathf::Min(7, 6), 6);
    EXPECT_EQ(Mathf::Lerp(10, 20, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 2), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 2), 30.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 4), 4.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 4), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, -10, 4), 6.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625 of the way from 0 to 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
}

TEST(Mathf, SignMinMaxAndApproximately) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.5f, 2.0f}), 7.5f);
    EXPECT_EQ(Mathf::Min({3, -1, 7, 2}), -1);
    // An empty list has no largest element; the result is 0.
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Min(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Abs(-4), 4);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the values: a gap of 0.0005 passes at 1000, while 0.00001 fails at
    // 1.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 90, Mathf::PI / 2);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutPassingIt) {
    const float dt = 1.0f / 60;
    float value = 0;
    float velocity = 0;
    float previous = value;
    for (int frame = 0; frame < 180; ++frame) {
        // 180 frames make 3 seconds, ten times the smoothing time of 0.3, which is long enough to
        // settle.
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, dt);
        ASSERT_LE(value, 10.0f) << frame;
        ASSERT_GE(value, previous) << frame;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // maxSpeed caps how fast the value moves.
    value = 0;
    velocity = 0;
    for (int frame = 0; frame < 30; ++frame) {
        float before = value;
        value = Mathf::SmoothDamp(value, 1000, velocity, 0.5f, 5, dt);
        // The 0.1% of slack absorbs float rounding in the difference and the division.
        ASSERT_LE((value - before) / dt, 5.0f * 1.001f) << frame;
    }

    // A paused frame changes nothing (and leaves no NaN behind).
    velocity = 2;
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, velocity, 0.3f, Mathf::Infinity, 0), 10.0f);
    // The velocity must survive the pause too, or motion would restart from rest afterwards.
    EXPECT_EQ(velocity, 2.0f);
}
