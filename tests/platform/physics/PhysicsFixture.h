/*
 * The shape helpers create a game object, position it, set its layer, add one collider component
 * and then write the shape's fields, so a test gets a ready collider from one call. Place does the
 * object half of that work and the shape helpers do the collider half. All of them are static and
 * hold no state, and they hand back raw pointers that they do not delete.
 */
#pragma once

// Builds hand-placed colliders for the physics tests.

#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace enginetest {

class PhysicsFixture : public EngineFixture {
  protected:
    static engine::GameObject* Place(const std::string& name, const engine::Vector3& position,
                                     int layer) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(position);
        object->SetLayer(layer);
        return object;
    }

    static engine::SphereCollider* Sphere(const std::string& name, const engine::Vector3& position,
                                          float radius = 0.5f, int layer = 0) {
        auto* collider = Place(name, position, layer)->AddComponent<engine::SphereCollider>();
        collider->radius = radius;
        return collider;
    }

    static engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position,
                                    const engine::Vector3& size = engine::Vector3::one(),
                                    int layer = 0) {
        auto* collider = Place(name, position, layer)->AddComponent<engine::BoxCollider>();
        collider->size = size;
        return collider;
    }

    // Height is the full length with both caps, and direction picks the axis: the query tests use
    // 0 for x, 1 for y and 2 for z.
    static engine::CapsuleCollider* Capsule(const std::string& name,
                                            const engine::Vector3& position, float radius,
                                            float height, int direction, int layer = 0) {
        auto* collider = Place(name, position, layer)->AddComponent<engine::CapsuleCollider>();
        collider->radius = radius;
        collider->height = height;
        collider->direction = direction;
        return collider;
    }

    // A flat square of ground at the object's height, half-size `half`.
    static engine::MeshCollider* Ground(const std::string& name, const engine::Vector3& position,
                                        float half = 10, int layer = 0) {
        auto* collider = Place(name, position, layer)->AddComponent<engine::MeshCollider>();
        collider->vertices = {
            {-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        // Both triangles are wound so that (second - first) x (third - first) points up. Keep the
        // two the same way round.
        collider->triangles = {0, 2, 1, 0, 3, 2};
        return collider;
    }

    // Takes null too, so a list or hit without a collider prints as "none".
    static std::string NameOf(const engine::Collider* collider) {
        return collider == nullptr ? "none" : std::string(collider->gameObject()->name());
    }
};

}  // namespace enginetest
