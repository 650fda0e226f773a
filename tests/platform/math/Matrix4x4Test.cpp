/*
 * Checks the 4x4 matrix against results worked out separately from vectors, rotations and known
 * geometry. Together the tests fix the conventions other code relies on: column vectors with the
 * translation in the last column, products that apply the right-hand matrix first, a camera
 * looking along +z, and clip depth running from -1 at the near plane to 1 at the far plane. A
 * change to one convention tends to break several tests at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathTestUtil.h"

using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using mathtest::Near;

namespace {

::testing::AssertionResult IsIdentity(const Matrix4x4& m, float tolerance = 1e-5f) {
    // Stops at the first element outside the tolerance but prints the whole matrix, since a single
    // element says little about what went wrong.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float expected = row == column ? 1.0f : 0.0f;
            if (std::fabs(m(row, column) - expected) > tolerance) {
                return ::testing::AssertionFailure() << "not the identity:\n" << m.ToString();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Matrix4x4, ColumnMajorLayoutAndElementAccess) {
    Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(m(0, 3), 1);
    EXPECT_EQ(m(2, 3), 3);
    // Element (row, column) is stored at values[column * 4 + row], so (0, 3) is at 12 and (2, 3)
    // at 14.
    EXPECT_EQ(m.values[12], 1);
    EXPECT_EQ(m.values[14], 3);
    EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
    Matrix4x4 t = m.transpose();
    // Transposing moves the translation from the last column to the bottom row.
    EXPECT_EQ(t(3, 0), 1);
    EXPECT_EQ(t(0, 3), 0);
    t.SetColumn(1, {5, 6, 7, 8});
    EXPECT_EQ(t(2, 1), 7);
    // The row overwrites the 7 that SetColumn had just put at (2, 1).
    t.SetRow(2, {9, 9, 9, 9});
    EXPECT_EQ(t(2, 1), 9);
    EXPECT_TRUE(IsIdentity(Matrix4x4()));
    EXPECT_EQ(Matrix4x4::zero()(3, 3), 0);
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
    Vector3 position(4, -1, 2);
    Quaternion rotation = Quaternion::Euler(20, 135, -40);
    Vector3 scale(2, 0.5f, 3);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    // The origin shows the translation alone; the other points would expose a wrong order of scale
    // and rotation.
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2, 5}, {-1, 1, -1}};
    for (const Vector3& p : points) {
        Vector3 expected = position + rotation * Vector3::Scale(scale, p);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-5f)) << p.ToString();
        EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-5f)) << p.ToString();
        // Directions ignore the translation, so position is missing from the expected value.
        EXPECT_TRUE(Near(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p), 1e-5f));
    }
    EXPECT_TRUE(
        Near(Matrix4x4::Rotate(rotation).MultiplyVector(Vector3::forward()), rotation.forward()));
    EXPECT_TRUE(Near(Matrix4x4::Scale(scale).MultiplyPoint3x4({1, 1, 1}), scale));
}

TEST(Matrix4x4, ParentChildCompositionAndItsInverse) {
    // The child's position (0, 1, 3) is doubled to (0, 2, 6), and the 90 degree turn about y
    // carries +z to +x, giving the (6, 2, 0) that is added to the parent's position below.
    Matrix4x4 parent = Matrix4x4::TRS({10, 0, -5}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    Matrix4x4 child = Matrix4x4::TRS({0, 1, 3}, Quaternion::Euler(-30, 0, 10), {1, 1, 0.5f});
    Matrix4x4 world = parent * child;
    Vector3 local(0.5f, -0.25f, 2);
    // Transforming a point through a hierarchy equals the product matrix.
    Vector3 expected = parent.MultiplyPoint3x4(child.MultiplyPoint3x4(local));
    EXPECT_TRUE(Near(world.MultiplyPoint3x4(local), expected, 1e-4f));
    // The child's origin lands where the parent puts its local position.
    EXPECT_TRUE(Near(world.GetPosition(), Vector3(10, 0, -5) + Vector3(6, 2, 0), 1e-5f));
    // And the inverse takes world points back into local space.
    EXPECT_TRUE(Near(world.inverse().MultiplyPoint3x4(expected), local, 1e-4f));
    EXPECT_TRUE(IsIdentity(world.inverse() * world, 1e-5f));
    EXPECT_TRUE(IsIdentity(world * world.inverse(), 1e-5f));
    // Rotations leave the determinant alone, so it is the product of the scales: 2 * 2 * 2 from
    // the parent and 0.5 from the child.
    EXPECT_NEAR(world.determinant(), 8 * 0.5f, 1e-4f);
    // Nothing to invert when a scale is zero.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1}).inverse();
    // The inverse of a singular matrix is the zero matrix, not one filled with infinities or NaN.
    for (float v : flat.values) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST(Matrix4x4, ViewIsTheInverseOfTheCameraPlacement) {
    Vector3 eye(3, 8, -6);
    Quaternion rotation = Quaternion::Euler(35, -20, 0);
    Matrix4x4 view = Matrix4x4::View(eye, rotation);
    Matrix4x4 placement = Matrix4x4::TRS(eye, rotation, Vector3::one());
    EXPECT_TRUE(IsIdentity(view * placement));
    // A point straight ahead of the camera lies on camera space's +z axis.
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye + rotation.forward() * 7), {0, 0, 7}, 1e-5f));
    EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye + rotation.right()), {1, 0, 0}, 1e-5f));

    // LookAt returns a placement like TRS, not a view matrix: its position is the eye, and its
    // inverse brings the target onto +z at its distance, the square root of 9 + 64 + 36, about
    // 10.44.
    Matrix4x4 look = Matrix4x4::LookAt(eye, {0, 0, 0}, Vector3::up());
    EXPECT_EQ(look.GetPosition(), eye);
    EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward()), (-eye).normalized()));
    EXPECT_TRUE(Near(look.inverse().MultiplyPoint3x4({0, 0, 0}), {0, 0, eye.magnitude()}, 1e-4f));
}

TEST(Matrix4x4, PerspectiveMapsTheViewFrustumOntoClipSpace) {
    const float fov = 60;
    const float aspect = 16.0f / 9;
    const float nearPlane = 0.3f;
    const float farPlane = 1000;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, nearPlane}).z, -1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, farPlane}).z, 1, 1e-4f);
    // The top of the view at any depth is y = 1, its right edge is x = 1.
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // The field of view is vertical. At 60 degrees halfHeight is about 0.577, so at depth 10 the
    // top edge is at y = 5.77 and the right edge at x = 10.26.
    for (float depth : {1.0f, 10.0f, 250.0f}) {
        Vector3 top = p.MultiplyPoint({0, depth * halfHeight, depth});
        EXPECT_NEAR(top.y, 1, 1e-5f) << depth;
        Vector3 right = p.MultiplyPoint({depth * halfHeight * aspect, 0, depth});
        EXPECT_NEAR(right.x, 1, 1e-5f) << depth;
    }
    // w is the depth, and the far side of the camera is outside (w < 0).
    EXPECT_FLOAT_EQ((p * Vector4(1, 2, 5, 1)).w, 5);
    // The sign of w has to be tested before the division: dividing by a negative w would mirror
    // such a point back into view.
    EXPECT_LT((p * Vector4(0, 0, -5, 1)).w, 0);
}

TEST(Matrix4x4, TrianglesFacingTheCameraTurnClockwiseOnScreen) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.1f, 100);
    // Normal by the usual formula, Cross(b - a, c - a), points back at the
    // camera (toward -z): a front face.
    Vector3 a(0, 0, 5);
    Vector3 b(0, 1, 5);
    Vector3 c(1, 0, 5);
    ASSERT_LT(Vector3::Cross(b - a, c - a).z, 0);
    Vector3 sa = p.MultiplyPoint(a);
    Vector3 sb = p.MultiplyPoint(b);
    Vector3 sc = p.MultiplyPoint(c);
    // This is twice the signed area. On screen b lies straight above a and c to its right, so the
    // first product is 0 and the second is positive, which makes the result negative.
    float signedArea = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
    EXPECT_LT(signedArea, 0);  // clockwise with y up
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoClipSpace) {
    // The box has pixel units with the origin at the bottom left, so (960, 540) lands in the
    // center. Depth keeps its direction: -1 stays -1 and 1 stays 1.
    Matrix4x4 o = Matrix4x4::Ortho(0, 1920, 0, 1080, -1, 1);
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({1920, 1080, 1}), {1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({960, 540, 0}), {0, 0, 0}));
}
