#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace engine {

// A shape in the collision world, following its object's transform (scale
// included). It is in the world while its object is active and it is enabled.
// Queries report the collider and the object carrying it; a trigger collider
// is hit by queries too and reports contacts through OnTriggerEnter on the
// behaviours of its object.
//
// The shape fields are read when the collider enters the world and again at
// the first query after its object's world pose has changed (a move, turn or
// scale of it or of an ancestor), so a collider added and then sized in the
// same call is queried with the size it was given. A shape changed in place
// alone is seen once the collider moves or is enabled again.
class Collider : public Behaviour {
  public:
    // In the world before any script of the activation that enables it wakes.
    static constexpr bool wakesFirst = true;

    bool isTrigger = false;
    Vector3 center = Vector3::zero();  // in the object's local space

    Collider() = default;
    ~Collider() override;

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class CollisionWorld;
    // The collider's entry in the collision world while it is in it (opaque).
    // Not in Fields: a clone is not in the world until its own object enables it.
    void* worldHandle_ = nullptr;
};

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;  // scaled by the largest of the object's world scale axes
    void Fields(FieldVisitor& visitor) override;
};

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    Vector3 size = Vector3::one();  // full extents in local space
    void Fields(FieldVisitor& visitor) override;
};

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // the local axis it runs along: 0 x, 1 y, 2 z
    void Fields(FieldVisitor& visitor) override;
};

// A triangle mesh (terrain). Vertices in local space; three indices a triangle.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
  public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // Or a built-in or file mesh by name, when `vertices` is empty. Named
    // meshes are not loaded yet: such a collider warns and hits nothing.
    std::string mesh;
    void Fields(FieldVisitor& visitor) override;
};

}  // namespace engine
