/*
 * Pins down how Random turns draws into values and that a seed replays the same sequence. The
 * generator, the script and the draw count are static state shared by all callers. A script
 * supplies the next draws as numbers from 0 to 1, so a test can state exact results. Once it is
 * used up, draws come from the seeded generator again and an error is logged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;
using engine::Random;

namespace {

// Resetting before a test shields it from earlier users of Random, and resetting afterwards keeps
// its seed or a leftover script from reaching later tests.
class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { Random::Reset(); }
    void TearDown() override { Random::Reset(); }
};

// The draw is a callable so that it runs only after the script is set. A double holds every int,
// float and bool result exactly, so one table serves all overloads and compares without tolerance.
struct ScriptedCase {
    const char* what;
    double u;
    std::function<double()> draw;
    double expected;
};

}  // namespace

TEST_F(RandomTest, ScriptedDrawsFollowTheGameRules) {
    // Int ranges floor a + u * (b - a): for 0 to 10, u = 0.0999 gives 0.999 and so 0, but u = 1
    // must give 9 instead of 10. Float ranges keep both ends: 4 to 2 at u = 0.25 gives 4 - 0.5 =
    // 3.5. The full int span does not fit in an int, so b - a needs a wider type. As a double, 0.3
    // is slightly below 0.3f, so the equal-to-p case fails as expected only if the draw is
    // compared as a float.
    const std::vector<ScriptedCase> cases = {
        {"int range with equal ends gives a", 0.7, [] { return Random::Range(3, 3); }, 3},
        {"int range with b below a gives a", 0.7, [] { return Random::Range(5, 2); }, 5},
        {"int range starts at a", 0.0, [] { return Random::Range(0, 10); }, 0},
        {"int range excludes b even at u = 1", 1.0, [] { return Random::Range(0, 10); }, 9},
        {"int range floors", 0.999, [] { return Random::Range(0, 10); }, 9},
        {"int range floors just below a step", 0.0999, [] { return Random::Range(0, 10); }, 0},
        {"int range over negatives", 0.5, [] { return Random::Range(-3, 3); }, 0},
        {"int range of the full int span", 1.0, [] { return Random::Range(INT_MIN, INT_MAX); },
         INT_MAX - 1.0},
        {"float range includes b", 1.0, [] { return Random::Range(2.0f, 4.0f); }, 4.0},
        {"float range includes a", 0.0, [] { return Random::Range(2.0f, 4.0f); }, 2.0},
        {"float range includes b with inexact ends", 1.0, [] { return Random::Range(0.1f, 0.7f); },
         0.7f},
        {"float range maps linearly", 0.25, [] { return Random::Range(2.0f, 4.0f); }, 2.5},
        {"float range runs backwards when b < a", 0.25, [] { return Random::Range(4.0f, 2.0f); },
         3.5},
        {"value reaches 1", 1.0, [] { return Random::value(); }, 1.0},
        {"value reaches 0", 0.0, [] { return Random::value(); }, 0.0},
        {"chance fails when the draw equals p", 0.3, [] { return Random::Chance(0.3f); }, 0},
        {"chance succeeds just below p", 0.29, [] { return Random::Chance(0.3f); }, 1},
        {"chance 0 never succeeds", 0.0, [] { return Random::Chance(0.0f); }, 0},
        {"chance 1 fails only on a draw of 1", 1.0, [] { return Random::Chance(1.0f); }, 0},
        {"chance 1 succeeds below 1", 0.999, [] { return Random::Chance(1.0f); }, 1},
    };
    for (const ScriptedCase& c : cases) {
        Random::SetScript({c.u});
        EXPECT_EQ(c.draw(), c.expected) << c.what;
        // Calls with a fixed outcome, such as Range(3, 3) or Chance(0), must use up a draw too, or
        // later draws would shift with the arguments.
        EXPECT_EQ(Random::ScriptRemaining(), 0u) << c.what << ": each call takes one draw";
    }
}

TEST_F(RandomTest, SeedGivesAPortableSequence) {
    // Reference values of xoshiro256** seeded through splitmix64, computed
    // outside this code base; they must never change, or saved seeds replay
    // different battles.
    const std::vector<int> expected42 = {180094358, 813853890, 1460382104, 1985762978};
    Random::InitState(42);
    for (int value : expected42) {
        EXPECT_EQ(Random::Range(0, 2147483647), value);
    }
    Random::Reset();
    EXPECT_EQ(Random::Range(0, 2147483647), 1291202458) << "Reset seeds with 0";

    Random::InitState(42);
    // The floats are compared exactly, since equal draws must give identical results.
    std::vector<float> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(Random::Range(-5.0f, 5.0f));
    }
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(-5.0f, 5.0f), first[static_cast<std::size_t>(i)]);
    }
}

TEST_F(RandomTest, GeneratedDrawsStayInsideTheirRanges) {
    // The fixed seed makes the 2000 rounds the same on every run, so the check that all four ints
    // turn up cannot fail by chance.
    Random::InitState(123);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(2, 6);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 6);
        seen.insert(n);
        const float f = Random::Range(-1.5f, 0.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 0.5f);
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST_F(RandomTest, DrawCountCountsEveryCallSinceTheSeed) {
    Random::InitState(9);
    EXPECT_EQ(Random::DrawCount(), 0u);
    Random::value();
    Random::Range(3, 3);
    Random::Range(1.0f, 2.0f);
    Random::Chance(0.5f);
    EXPECT_EQ(Random::DrawCount(), 4u);
    Random::SetScript({0.1, 0.2});
    // This uses one of the two scripted draws, so the other is still waiting when InitState is
    // called and must be dropped there.
    Random::Range(0, 5);
    EXPECT_EQ(Random::DrawCount(), 5u) << "scripted draws count too";
    Random::InitState(9);
    EXPECT_EQ(Random::DrawCount(), 0u);
    EXPECT_EQ(Random::ScriptRemaining(), 0u) << "seeding drops the script";
}

TEST_F(RandomTest, ScriptRunningOutLogsOnceAndGeneratorContinuesUntouched) {
    Random::InitState(77);
    // These are the first two generator values for seed 77, kept as the reference for the draws
    // that follow the script.
    const float a = Random::value();
    const float b = Random::value();

    Debug::SetEcho(false);
    LogCapture log;
    Random::InitState(77);
    // The script has to be set after InitState, because seeding drops it.
    Random::SetScript({0.25, 0.75});
    EXPECT_EQ(Random::value(), 0.25f);
    EXPECT_EQ(Random::value(), 0.75f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(Random::value(), a) << "scripted draws leave the generator where it was";
    EXPECT_EQ(Random::value(), b);
    // Two draws were made past the end of the script, yet only the first may log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ran out"));
    Debug::SetEcho(true);

    Random::InitState(77);
    Random::SetScript({0.5});
    Random::ClearScript();
    EXPECT_EQ(Random::value(), a) << "a cleared script is not used";
}
