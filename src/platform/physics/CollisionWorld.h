#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace engine {

class Collider;

// The one collision world behind Physics: an entry per collider in it, kept in
// a broadphase tree of the library, and the exact narrow-phase tests. Queries
// bring the entries up to date first. Only platform/physics uses this class.
class CollisionWorld {
  public:
    static void Add(Collider& collider);
    static void Remove(Collider& collider);

    // Brings every entry whose transform changed since the last call (or that
    // is new) to its collider's current pose and shape fields; the others are
    // not visited.
    static void Sync();

    // Every hit along the ray (unit direction) within maxDistance, or only the
    // closest one; unordered.
    static void Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        LayerMask mask, bool closestOnly, std::vector<RaycastHit>& hits);
    // Colliders touching the sphere, in the order they entered the world;
    // stops at the first when firstOnly.
    static void OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool firstOnly,
                              std::vector<Collider*>& found);
    static bool SphereCast(const Vector3& origin, const Vector3& direction, float radius,
                           float maxDistance, LayerMask mask, RaycastHit& hit);

    // OnTriggerEnter for every trigger overlap that is new since the last call.
    static void DeliverTriggerContacts();

    static std::size_t colliderCount();
    // Empties the world; colliders still enabled are no longer in it.
    static void Reset();
};

}  // namespace engine
