#pragma once

#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace engine {

// What a camera clears before it draws: the whole picture to its background
// colour, only depth (it draws over the cameras before it), or nothing.
enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// A perspective camera looking along its object's forward axis (+Z). Screen
// points are pixels from the bottom-left corner of the screen.
class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in rising depth order
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;

    void Fields(FieldVisitor& visitor) override;

    // The enabled camera tagged "MainCamera" on an active object, looked up at
    // each call (the tag may move to another camera), or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in rising depth order (scene
    // order breaks ties): the order the renderer draws them.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    // The ray from the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    // Pixels from the bottom-left corner; z is the distance in front of the
    // camera along its view axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    // The world point at the screen point, z units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;
};

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, {"SolidColor", 0}, {"Skybox", 0}, {"Depth", 1},
            {"Nothing", 2})
