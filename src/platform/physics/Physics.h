#pragma once

#include <limits>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
};

// Queries of the one collision world shared by every loaded scene. Every query
// sees transforms as they stand at the call, is filtered by the layer mask over
// the collider object's layer (the mask alone decides), and reports each
// collider once. Rays and sphere casts ignore colliders that contain their
// origin. Raw pointers in results are valid for the current call only.
class Physics {
  public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest hit along the ray, within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = LayerMask::Everything());
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask mask = LayerMask::Everything());
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              LayerMask mask = LayerMask::Everything());
    // Every collider touching the sphere; a radius of Infinity answers every
    // collider on the mask.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                LayerMask mask = LayerMask::Everything());
    // The same into `found`, emptied first: a caller that asks every step
    // keeps one list and allocates nothing once it has grown.
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                              LayerMask mask = LayerMask::Everything());
    static bool CheckSphere(const Vector3& center, float radius,
                            LayerMask mask = LayerMask::Everything());
    // The first collider a sphere of the radius meets when swept along the
    // ray, ignoring colliders that already overlap it at the start.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = LayerMask::Everything());
    // Whether any collider on the mask is crossed between the two points.
    static bool Linecast(const Vector3& start, const Vector3& end,
                         LayerMask mask = LayerMask::Everything());
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         LayerMask mask = LayerMask::Everything());

    // Switches trigger contacts between two layers off (or on again). Queries
    // are not affected.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // OnTriggerEnter for every trigger overlap that began since the last call.
    // The frame loop calls it after each fixed step's FixedUpdate.
    static void DeliverTriggerContacts();

    // Empties the world and the layer switches (test fixtures; the engine reset).
    static void Reset();
};

}  // namespace engine
