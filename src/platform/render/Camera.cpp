/*
 * Finds the active cameras and converts between world, viewport and screen positions. The
 * conversions share one perspective model: fieldOfView is the full vertical angle in degrees,
 * aspect widens it horizontally, and depth is measured along the camera's +Z. They read the
 * transform and the screen size at each call, so results follow movement and resizing.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/host/Screen.h"
#include "platform/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

void Camera::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("fieldOfView", fieldOfView);
    visitor.Field("nearClipPlane", nearClipPlane);
    visitor.Field("farClipPlane", farClipPlane);
    visitor.Field("depth", depth);
    visitor.Field("backgroundColor", backgroundColor);
    visitor.Field("clearFlags", clearFlags);
}

Camera* Camera::main() {
    // Asked many times a frame (every health bar, every build check): the
    // walk stops at the camera and builds no list.
    Camera* found = nullptr;
    FindSceneObject(
        [&found](GameObject& object) {
            for (std::size_t i = 0; i < object.componentCount(); ++i) {
                Component* component = object.GetComponentAt(i);
                auto* camera =
                    component->IsDestroyed() ? nullptr : dynamic_cast<Camera*>(component);
                if (camera != nullptr && camera->isActiveAndEnabled() &&
                    camera->CompareTag("MainCamera")) {
                    found = camera;
                    return true;
                }
            }
            return false;
        },
        false);
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled()) {
            cameras.push_back(camera);
        }
    }
    // Ascending depth; cameras of equal depth keep the order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Ray Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
    // Half the height of the view at distance 1; viewport 0 to 1 is mapped to -1 to 1 before
    // scaling by it.
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float x = (viewportPoint.x * 2 - 1) * tanHalf * aspect();
    float y = (viewportPoint.y * 2 - 1) * tanHalf;
    // In view space the camera looks along +Z; the ray leaves the near plane.
    Vector3 local(x, y, 1);
    Quaternion rotation = transform()->rotation();
    Vector3 direction = (rotation * local).normalized();
    // local has z = 1, so scaling by nearClipPlane puts the origin on the near plane, not at the
    // camera.
    Vector3 origin = transform()->position() + rotation * (local * nearClipPlane);
    return Ray(origin, direction);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    return ViewportPointToRay(Vector3(screenPoint.x / static_cast<float>(Screen::width()),
                                      screenPoint.y / static_cast<float>(Screen::height()), 0));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    Vector3 view =
        Quaternion::Inverse(transform()->rotation()) * (worldPoint - transform()->position());
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point level with the camera has no projection; this avoids dividing by almost zero.
    if (std::fabs(view.z) < 1e-6f) {
        return Vector3(0, 0, view.z);
    }
    // With a 90 degree field of view tanHalf is 1, so a view position of (0,5,10) gives y = 0.5,
    // three quarters up the screen. z keeps its sign, so a negative value marks a point behind the
    // camera.
    float x = view.x / (view.z * tanHalf * aspect());
    float y = view.y / (view.z * tanHalf);
    return Vector3((x + 1) * 0.5f * static_cast<float>(Screen::width()),
                   (y + 1) * 0.5f * static_cast<float>(Screen::height()), view.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float x = (screenPoint.x / static_cast<float>(Screen::width()) * 2 - 1) * tanHalf * aspect();
    float y = (screenPoint.y / static_cast<float>(Screen::height()) * 2 - 1) * tanHalf;
    // screenPoint.z is the depth along the view axis, as WorldToScreenPoint returns it, so the two
    // undo each other; a z of 0 gives the camera's own position.
    Vector3 local(x * screenPoint.z, y * screenPoint.z, screenPoint.z);
    return transform()->position() + transform()->rotation() * local;
}

}  // namespace engine
