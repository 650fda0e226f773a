/*
 * The tests check which camera counts as the main one, and how screen pixels map to world rays and
 * back. The mapping tests set the screen size first, because pixel positions and the aspect ratio
 * depend on it. Expected values come from simple views, such as the screen's centre and edges, or
 * from a round trip that must return to its starting point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public enginetest::EngineFixture {
  protected:
    Camera* MakeCamera(const char* tag, Vector3 position, Vector3 euler) {
        GameObject* object = GameObject::Create("Cam");
        object->SetTag(tag);
        object->transform()->SetPosition(position);
        object->transform()->SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
};

}  // namespace

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCameraAtEachCall) {
    Camera* first = MakeCamera("MainCamera", Vector3::zero(), Vector3::zero());
    Camera* second = MakeCamera("Untagged", Vector3::zero(), Vector3::zero());
    EXPECT_EQ(Camera::main(), first);
    // The tag moves to the other camera, as the first-person view does.
    first->gameObject()->SetTag("Untagged");
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    // The enabled camera has lost the tag and the tagged one is disabled, so neither qualifies.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenCentreRayRunsAlongTheViewAxis) {
    Screen::SetSize(800, 600);
    // A pitch of 90 degrees turns the forward axis from +z to straight down.
    Camera* camera = MakeCamera("MainCamera", Vector3(0, 10, 0), Vector3(90, 0, 0));
    Ray ray = camera->ScreenPointToRay(Vector3(400, 300, 0));
    EXPECT_NEAR(ray.direction.x, 0, 1e-5);
    EXPECT_NEAR(ray.direction.y, -1, 1e-5);
    EXPECT_NEAR(ray.direction.z, 0, 1e-5);
    // The ray leaves the near plane, not the camera's centre.
    EXPECT_NEAR(ray.origin.y, 10 - camera->nearClipPlane, 1e-4);
}

TEST_F(CameraTest, ScreenEdgesFollowTheFieldOfViewAndAspect) {
    Screen::SetSize(1000, 500);
    Camera* camera = MakeCamera("MainCamera", Vector3::zero(), Vector3::zero());
    // The angle is the full vertical one, so 90 leaves 45 degrees on each side of the view axis.
    camera->fieldOfView = 90;
    // Top edge: 45 degrees up; right edge: atan(aspect 2 x tan 45) to the right.
    Ray top = camera->ScreenPointToRay(Vector3(500, 500, 0));
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * Mathf::Rad2Deg, 45, 1e-3);
    Ray right = camera->ScreenPointToRay(Vector3(1000, 250, 0));
    EXPECT_NEAR(std::atan2(right.direction.x, right.direction.z), std::atan(2.0), 1e-4);
    // Bottom-left origin: y grows upwards on screen.
    Ray low = camera->ScreenPointToRay(Vector3(500, 0, 0));
    EXPECT_LT(low.direction.y, 0);
}

TEST_F(CameraTest, WorldToScreenPointInvertsTheRay) {
    Screen::SetSize(1280, 720);
    Camera* camera = MakeCamera("MainCamera", Vector3(2, 12, -14), Vector3(40, 15, 0));
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 0.5f, 6}};
    for (const Vector3& world : points) {
        Vector3 screen = camera->WorldToScreenPoint(world);
        EXPECT_GT(screen.z, 0);
        Ray ray = camera->ScreenPointToRay(screen);
        // The world point lies on the ray through its own screen point.
        Vector3 toPoint = world - ray.origin;
        // The direction has unit length, so the dot product is the distance along the ray to the
        // point nearest the world point.
        float along = Vector3::Dot(toPoint, ray.direction);
        EXPECT_LT((ray.GetPoint(along) - world).magnitude(), 1e-3f);
        EXPECT_LT((camera->ScreenToWorldPoint(screen) - world).magnitude(), 1e-3f);
    }
    // This point is 16 behind the camera in z, and the view faces towards +z, so its depth is
    // negative.
    Vector3 behind = camera->WorldToScreenPoint(Vector3(2, 12, -30));
    EXPECT_LT(behind.z, 0);
}
