/*
 * Checks color construction, arithmetic, comparison, text form and interpolation; the operators
 * treat alpha like the other channels and do not clamp.
 */
#include <gtest/gtest.h>

#include "platform/math/Color.h"

using engine::Color;

TEST(Color, ConstructionConstantsAndArithmetic) {
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.0f);
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f * Color::gray(), Color(0.25f, 0.25f, 0.25f, 0.5f));
    // Alpha is added too, so two opaque colors give an alpha of 2.
    EXPECT_EQ(Color::red() + Color::green(), Color(1, 1, 0, 2));
    EXPECT_EQ(Color::white() - Color::blue(), Color(1, 1, 0, 0));
    EXPECT_EQ(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.2f, 0.5f));
    EXPECT_EQ(Color::yellow(), Color(1, 1, 0));
    EXPECT_NE(Color::black(), Color(0, 0, 0.001f));
    // Equality allows a small tolerance: 1e-6 still matches, while 0.001 above does not.
    EXPECT_EQ(Color(0, 0, 1e-6f), Color::black());
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

TEST(Color, LerpClampsItsFactor) {
    Color from(0, 0.4f, 1, 1);
    Color to(1, 0.4f, 0, 0);
    EXPECT_EQ(Color::Lerp(from, to, 0.25f), Color(0.25f, 0.4f, 0.75f, 0.75f));
    EXPECT_EQ(Color::Lerp(from, to, -2), from);
    EXPECT_EQ(Color::Lerp(from, to, 5), to);
    // Red becomes 0 + 2 * 1 = 2 and blue 1 + 2 * -1 = -1.
    EXPECT_EQ(Color::LerpUnclamped(from, to, 2), Color(2, 0.4f, -1, -1));
}
