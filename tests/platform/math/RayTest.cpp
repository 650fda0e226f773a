/*
 * Checks that a ray scales its direction to unit length, so GetPoint takes a distance.
 */
#include <gtest/gtest.h>

#include "platform/math/MathTestUtil.h"

using engine::Ray;
using engine::Vector3;

TEST(Ray, DirectionIsNormalizedAndPointsLieAlongIt) {
    Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::forward());
    EXPECT_EQ(ray.GetPoint(4), Vector3(1, 2, 7));
    Ray slanted({0, 0, 0}, {3, 0, 4});
    EXPECT_EQ(slanted.GetPoint(10), Vector3(6, 0, 8));
    // A zero direction stays zero, leaving the point at the origin.
    EXPECT_EQ(Ray(Vector3::one(), Vector3::zero()).GetPoint(5), Vector3::one());
}
