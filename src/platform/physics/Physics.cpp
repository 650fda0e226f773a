/*
 * Turns the public physics queries into calls on CollisionWorld, adapting its list results to a
 * single hit, a yes or no, or a sorted list. The single-hit raycast and CheckSphere borrow static
 * lists, while RaycastAll and OverlapSphere fill lists that belong to the caller. The table of
 * ignored layer pairs is also kept here; it is separate from the mask and is not passed to the
 * queries.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {

// Bit b of entry a: contacts between layers a and b are switched off.
std::array<std::uint32_t, 32>& IgnoredLayers() {
    // A function-local static is built on first use, so code running during static initialization
    // already finds a zeroed table.
    static std::array<std::uint32_t, 32> ignored{};
    return ignored;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Lists for the queries that answer one hit or a yes: a collision query
// calls no game code, so one list each serves every call.
std::vector<RaycastHit>& ClosestHitList() {
    static std::vector<RaycastHit> hits;
    // Clearing drops the previous results but keeps the capacity, so later calls seldom allocate.
    // The returned reference holds its contents only until the next call.
    hits.clear();
    return hits;
}

std::vector<Collider*>& FirstColliderList() {
    static std::vector<Collider*> found;
    found.clear();
    return found;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider != nullptr ? collider->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit>& hits = ClosestHitList();
    CollisionWorld::Raycast(ray.origin, ray.direction, maxDistance, mask, true, hits);
    // On a miss the caller's hit keeps its old contents, so it is meaningful only after a true
    // result.
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, LayerMask mask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    CollisionWorld::Raycast(ray.origin, ray.direction, maxDistance, mask, false, hits);
    // The world returns hits unordered, so they are sorted nearest first here; hits at equal
    // distance keep the order the world gave them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask) {
    std::vector<Collider*> found;
    CollisionWorld::OverlapSphere(center, radius, mask, false, found);
    return found;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                            LayerMask mask) {
    // The caller's list is emptied first, so results never pile up when one list is reused between
    // calls.
    found.clear();
    CollisionWorld::OverlapSphere(center, radius, mask, false, found);
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask mask) {
    std::vector<Collider*>& found = FirstColliderList();
    CollisionWorld::OverlapSphere(center, radius, mask, true, found);
    return !found.empty();
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask) {
    return CollisionWorld::SphereCast(ray.origin, ray.direction, radius, maxDistance, mask, hit);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask mask) {
    RaycastHit hit;
    return Linecast(start, end, hit, mask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask) {
    Vector3 span = end - start;
    float length = span.magnitude();
    // Coinciding end points give no direction to cast along, so this counts as a miss and hit is
    // left untouched.
    if (length == 0) {
        return false;
    }
    // The segment's length becomes the distance limit: from (0, 0, 0) to (3, 0, 4) it is 5, so
    // nothing beyond the end point counts.
    return Raycast(Ray(start, span), hit, length, mask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    assert(ValidLayer(layerA) && ValidLayer(layerB) && "IgnoreLayerCollision takes layers 0-31");
    // The assert vanishes in NDEBUG builds; this check still keeps bad layers away from the array
    // index and the shift.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return;
    }
    auto& ignored = IgnoredLayers();
    if (ignore) {
        // Both entries are written to keep the table symmetric: ignoring 2 and 5 sets bit 5 in
        // entry 2 and bit 2 in entry 5.
        ignored[layerA] |= 1u << layerB;
        ignored[layerB] |= 1u << layerA;
    } else {
        ignored[layerA] &= ~(1u << layerB);
        ignored[layerB] &= ~(1u << layerA);
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return false;
    }
    // One entry is enough to read, since IgnoreLayerCollision always updates both sides.
    return (IgnoredLayers()[layerA] & (1u << layerB)) != 0;
}

void Physics::DeliverTriggerContacts() {
    CollisionWorld::DeliverTriggerContacts();
}

void Physics::Reset() {
    CollisionWorld::Reset();
    // Ignored pairs live outside the world, so they are cleared separately; otherwise they would
    // outlast the reset.
    IgnoredLayers().fill(0);
}

}  // namespace engine
