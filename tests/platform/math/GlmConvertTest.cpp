#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/math/GlmConvert.h"
#include "platform/math/MathTestUtil.h"

using engine::FromGlm;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::ToGlm;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;

// GLM stores quaternions and matrices in its own order; a mix-up would show as
// a different rotation, not as a compile error.
TEST(GlmConvert, RotationsAndMatricesMeanTheSameOnBothSides) {
    Quaternion q = Quaternion::Euler(25, -70, 110);
    Vector3 v(1, -2, 0.5f);
    EXPECT_TRUE(Near(FromGlm(ToGlm(q) * ToGlm(v)), q * v));
    Quaternion back = FromGlm(ToGlm(q));
    EXPECT_EQ(back.x, q.x);
    EXPECT_EQ(back.w, q.w);

    Matrix4x4 m = Matrix4x4::TRS({3, 4, 5}, q, {1, 2, 3});
    Vector4 point(0.5f, 1, -1, 1);
    EXPECT_EQ(FromGlm(ToGlm(m) * ToGlm(point)), m * point);
    EXPECT_EQ(FromGlm(ToGlm(m))(1, 3), 4.0f);
    EXPECT_EQ(FromGlm(ToGlm(engine::Vector2(1, 2))), engine::Vector2(1, 2));
}
