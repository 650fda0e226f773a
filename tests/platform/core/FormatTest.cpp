/*
 * Checks the exact text Format produces for numbers and booleans. Tables of a value and its
 * expected text drive the rounding tests, while single calls cover F0, F1, non-finite values and
 * the integer limit. Halves are judged on the binary value the argument really holds, not on the
 * decimal literal in the source. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Format.h"

using engine::Format;

namespace {

// The value is a double, so a float literal such as 0.15f is widened exactly and keeps its own
// error. That is why 0.15 and 0.15f expect different texts.
struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

struct FloatCase {
    float value;
    const char* expected;
};

struct DoubleCase {
    double value;
    const char* expected;
};

}  // namespace

TEST(Format, FixedRoundsExactHalvesAwayFromZero) {
    // Near 1e15 neighbouring doubles are 0.125 apart, so 1e15 + 0.5 is stored exactly and is a
    // true half, which goes up to ...001.
    const std::vector<FixedCase> cases = {
        {2.5, 0, "3"},
        {3.5, 0, "4"},
        {0.5, 0, "1"},
        {-2.5, 0, "-3"},
        {2.4999999, 0, "2"},
        {1234.4, 0, "1234"},
        {1e15 + 0.5, 0, "1000000000000001"},
        {1e20, 0, "100000000000000000000"},
        {0.25, 1, "0.3"},  // exact in binary, so a true half
        {1.25, 1, "1.3"},
        {-1.25, 1, "-1.3"},
        {0.15, 1, "0.1"},    // the double is 0.14999…
        {0.15f, 1, "0.2"},   // the float is 0.15000000596…
        {0.35, 1, "0.3"},    // 0.34999…
        {0.45, 1, "0.5"},    // 0.45000000000000001…
        {-0.05, 1, "-0.1"},  // -0.050000000000000003
        {2.0, 1, "2.0"},
        {0.125, 2, "0.13"},
        {0.375, 2, "0.38"},
        {1.0 / 3.0, 4, "0.3333"},
        {5.0, 3, "5.000"},
        {-0.0005, 3, "-0.001"},  // -0.00050000000000000001
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals << " decimals";
    }
    EXPECT_EQ(Format::F0(2.5), "3");
    EXPECT_EQ(Format::F1(0.25), "0.3");
    EXPECT_EQ(Format::F1(7.0f / 3.0f), "2.3");
}

TEST(Format, NeverPrintsNegativeZero) {
    // The sign depends on the rounded result: -0.4 rounds to zero and loses its minus, while -0.5
    // rounds to -1 and keeps it.
    const std::vector<FixedCase> cases = {
        {-0.0, 0, "0"}, {-0.4, 0, "0"}, {-0.04, 1, "0.0"}, {-0.0004, 3, "0.000"}, {-0.5, 0, "-1"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.expected) << c.value;
    }
    EXPECT_EQ(Format::Float(-0.0f), "0");
    EXPECT_EQ(Format::Double(-0.0), "0");
}

TEST(Format, FloatIsShortestTextOfSevenSignificantDigits) {
    // Trailing zeros are dropped, and the exponent form takes over at 1e7 and below 0.0001:
    // 1234567 and 0.0001 stay plain, 1e7 and 0.00001 do not.
    const std::vector<FloatCase> cases = {
        {100.0f - 0.7f * 100.0f, "30"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {-2.5f, "-2.5"},
        {1e-3f, "0.001"},
        {0.0001f, "0.0001"},
        {0.0f, "0"},
        {123.456f, "123.456"},
        {3.14159265f, "3.141593"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {1234566.5f, "1234567"},  // exact half: away from zero, where printf gives 1234566
        {-1234566.5f, "-1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {12345665.0f, "1.234567E+07"},  // exact half above the seventh digit
        {0.00001f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(Format::Float(c.value), c.expected);
    }
}

TEST(Format, DoubleUsesFifteenSignificantDigits) {
    // The sum 0.1 + 0.2 is 0.30000000000000004, whose excess lies beyond the fifteenth digit and
    // vanishes. 1e15 needs sixteen digits before the point, so it takes the exponent form.
    const std::vector<DoubleCase> cases = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.5, "2.5"},
        {123456789012345.0, "123456789012345"},
        {123456789012344.5, "123456789012345"},  // exact half at the sixteenth digit
        {1e15, "1E+15"},
        {1e-5, "1E-05"},
        {-1e300, "-1E+300"},
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(Format::Double(c.value), c.expected);
    }
}

TEST(Format, NonFiniteBoolAndIntTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Format::F0(inf), "Infinity");
    EXPECT_EQ(Format::F1(-inf), "-Infinity");
    EXPECT_EQ(Format::Fixed(nan, 2), "NaN");
    EXPECT_EQ(Format::Float(static_cast<float>(-inf)), "-Infinity");
    EXPECT_EQ(Format::Double(nan), "NaN");
    EXPECT_EQ(Format::Bool(true), "True");
    EXPECT_EQ(Format::Bool(false), "False");
    EXPECT_EQ(Format::Int(-42), "-42");
    // The lowest long long has no positive counterpart, so code that negates first and then prints
    // would overflow here.
    EXPECT_EQ(Format::Int(std::numeric_limits<long long>::min()), "-9223372036854775808");
}
