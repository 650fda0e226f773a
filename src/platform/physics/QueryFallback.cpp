// A brute-force stand-in for the collision world: it answers the queries of
// Physics.h by testing every enabled collider in turn. It exists so that the
// gameplay layer links and its tests run before the Bullet-backed world lands;
// it is removed when that world is merged (the two define the same symbols).
// Spheres, oriented boxes and capsules are exact; mesh colliders are never
// hit; trigger contacts are not reported.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)
ENGINE_REGISTER_COMPONENT(MeshCollider)

namespace {

// Built on first use, so it exists however early a collider is enabled. The pointers don't own
// their colliders; OnDisable and OnDestroy take them out.
std::vector<Collider*>& Registered() {
    static std::vector<Collider*> colliders;
    return colliders;
}

// Kept symmetric by IgnoreLayerCollision; the queries don't consult it.
bool layerIgnore[32][32] = {};

// Can be called twice, as when OnDestroy follows OnDisable: the second call finds nothing to erase
// and the handle is already null.
void Unregister(Collider* collider) {
    auto& list = Registered();
    list.erase(std::remove(list.begin(), list.end(), collider), list.end());
    collider->worldHandle = nullptr;
}

// Lets a radius stay a single number under uneven scale: a scale of (1,-3,2) gives 3, so a radius
// of 0.5 becomes 1.5.
float MaxAxis(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment of zero length gives a instead of dividing by zero.
    float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    return a + ab * t;
}

// Capsule ends and radius in world space.
void CapsuleWorld(const CapsuleCollider& c, Vector3& a, Vector3& b, float& radius) {
    const Transform* t = c.transform();
    // 0 is the local x axis, 2 is z, and any other value falls back to y.
    Vector3 axis = c.direction == 0 ? Vector3::right()
                                    : (c.direction == 2 ? Vector3::forward() : Vector3::up());
    // The height includes both caps. Height 2 with radius 0.5 puts the cap centres 0.5 either side
    // of the middle; a height below twice the radius gives 0, which leaves a sphere.
    float half = std::max(0.0f, c.height * 0.5f - c.radius);
    a = t->TransformPoint(c.center + axis * half);
    b = t->TransformPoint(c.center - axis * half);
    radius = c.radius * MaxAxis(t->lossyScale());
}

// The distance from the point to the collider's surface (0 inside), or a
// negative value when the shape is not supported.
float DistanceTo(const Collider& collider, const Vector3& p) {
    const Transform* t = collider.transform();
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        Vector3 c = t->TransformPoint(sphere->center);
        float r = sphere->radius * MaxAxis(t->lossyScale());
        return std::max(0.0f, Vector3::Distance(c, p) - r);
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // Clamping is done in the box's own space, where its faces line up with the axes, but the
        // distance is measured after transforming back, so that scale is counted.
        Vector3 local = t->InverseTransformPoint(p) - box->center;
        Vector3 half = box->size * 0.5f;
        Vector3 clamped(Mathf::Clamp(local.x, -half.x, half.x),
                        Mathf::Clamp(local.y, -half.y, half.y),
                        Mathf::Clamp(local.z, -half.z, half.z));
        return Vector3::Distance(t->TransformPoint(clamped + box->center), p);
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        Vector3 a, b;
        float r;
        CapsuleWorld(*capsule, a, b, r);
        return std::max(0.0f, Vector3::Distance(ClosestOnSegment(a, b, p), p) - r);
    }
    // Mesh colliders end up here; OverlapSphere tells them apart by the sign.
    return -1.0f;
}

bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, d);
    float cc = oc.sqrMagnitude() - r * r;
    if (cc <= 0) {
        return false;  // the origin is inside: not reported
    }
    // With o = (0,0,-5), d = (0,0,1), c at the origin and r = 2: b = -5, cc = 21, disc = 4, and t
    // = 5 - 2 = 3.
    float disc = b * b - cc;
    if (disc < 0) {
        return false;
    }
    t = -b - std::sqrt(disc);
    // A negative t means the sphere lies behind the ray. t has been written by then, so it counts
    // only when the result is true.
    return t >= 0;
}

// Ray against a collider grown by `inflate`; d is a unit direction.
bool RayCollider(const Collider& collider, const Vector3& o, const Vector3& d, float inflate,
                 float& t) {
    const Transform* tr = collider.transform();
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        return RaySphere(o, d, tr->TransformPoint(sphere->center),
                         sphere->radius * MaxAxis(tr->lossyScale()) + inflate, t);
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        Vector3 a, b;
        float r;
        CapsuleWorld(*capsule, a, b, r);
        // Growing the capsule lets the centre of a swept sphere be treated as a plain ray.
        r += inflate;
        // A start inside or touching the grown capsule is not reported, in line with the sphere
        // and box cases.
        if (Vector3::Distance(ClosestOnSegment(a, b, o), o) <= r) {
            return false;
        }
        // March along the ray: capsules are rare in battle content.
        float best = -1;
        for (float s = 0; s < 1000.0f; s += r * 0.25f) {
            Vector3 p = o + d * s;
            if (Vector3::Distance(ClosestOnSegment(a, b, p), p) <= r) {
                best = s;
                break;
            }
        }
        t = best;
        return best >= 0;
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        Vector3 scale = tr->lossyScale();
        Vector3 lo = tr->InverseTransformPoint(o) - box->center;
        // Left at whatever length the transform gives it: t then means the same in local and world
        // space and can be compared with maxDistance.
        Vector3 ld = tr->InverseTransformVector(d);
        Vector3 half = box->size * 0.5f;
        // inflate is in world units and half in local ones, so each axis divides by its own scale:
        // 1 unit on an axis scaled by 4 is 0.25 locally. The lower limit avoids dividing by a zero
        // scale.
        Vector3 grow(inflate / std::max(std::fabs(scale.x), 1e-6f),
                     inflate / std::max(std::fabs(scale.y), 1e-6f),
                     inflate / std::max(std::fabs(scale.z), 1e-6f));
        half += grow;
        if (std::fabs(lo.x) <= half.x && std::fabs(lo.y) <= half.y && std::fabs(lo.z) <= half.z) {
            return false;
        }
        // Starting at 0 rejects a box behind the origin, since its exit is negative and falls
        // below tmin.
        float tmin = 0, tmax = Physics::Infinity;
        for (int i = 0; i < 3; ++i) {
            // A parallel ray never crosses these faces, so only its starting position on this axis
            // matters.
            if (std::fabs(ld[i]) < 1e-9f) {
                if (std::fabs(lo[i]) > half[i]) {
                    return false;
                }
                continue;
            }
            float t1 = (-half[i] - lo[i]) / ld[i];
            float t2 = (half[i] - lo[i]) / ld[i];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            // The ray is in the box from its last entry to its first exit; if the entry comes
            // later, it misses.
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) {
                return false;
            }
        }
        t = tmin;
        return true;
    }
    // Mesh colliders match none of the shapes above, so they are never hit.
    return false;
}

// Shared by Raycast, RaycastAll and SphereCast; a radius of 0 makes it a plain ray. It collects
// every hit before sorting, so callers wanting the closest take the front.
std::vector<RaycastHit> Cast(const Ray& ray, float radius, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    // Unit length makes t a distance; Linecast, for one, builds its ray from the full difference
    // between two points.
    Vector3 d = ray.direction.normalized();
    for (Collider* collider : Registered()) {
        if (!mask.Contains(collider->gameObject()->layer())) {
            continue;
        }
        float t = 0;
        if (RayCollider(*collider, ray.origin, d, radius, t) && t <= maxDistance) {
            RaycastHit hit;
            hit.collider = collider;
            hit.distance = t;
            hit.point = ray.origin + d * t;
            hit.normal = -d;
            hits.push_back(hit);
        }
    }
    // The sort isn't stable, so hits at equal distances come in no particular order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace

// A default RaycastHit has no collider, so both accessors answer null for it.
GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider != nullptr ? collider->transform() : nullptr;
}

// The collider types below call this first, so the shared fields are visited ahead of their own.
void Collider::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("center", center);
}
void Collider::OnEnable() {
    // A non-null handle marks a collider as listed; without the check, a repeated enable would
    // list it twice and queries would report it twice.
    if (worldHandle == nullptr) {
        Registered().push_back(this);
        worldHandle = this;
    }
}
void Collider::OnDisable() {
    Unregister(this);
}
// The list holds raw pointers, so a destroyed collider must not stay in it.
void Collider::OnDestroy() {
    Unregister(this);
}

void SphereCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("radius", radius);
}
void BoxCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("size", size);
}
void CapsuleCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("radius", radius);
    visitor.Field("height", height);
    visitor.Field("direction", direction);
}
void MeshCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("vertices", vertices);
    visitor.Field("triangles", triangles);
    visitor.Field("mesh", mesh);
}

// On a miss, hit keeps whatever the caller had in it.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits = Cast(ray, 0, maxDistance, mask);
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
    return Cast(ray, 0, maxDistance, mask);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask) {
    std::vector<Collider*> found;
    for (Collider* collider : Registered()) {
        if (!mask.Contains(collider->gameObject()->layer())) {
            continue;
        }
        // Skips the distance test altogether, so mesh colliders, which DistanceTo can't measure,
        // are included here as well.
        if (std::isinf(radius)) {
            found.push_back(collider);
            continue;
        }
        float distance = DistanceTo(*collider, center);
        // The lower bound drops shapes that DistanceTo answers with -1; a collider containing the
        // centre has distance 0 and is kept.
        if (distance >= 0 && distance <= radius) {
            found.push_back(collider);
        }
    }
    return found;
}
bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask mask) {
    return !OverlapSphere(center, radius, mask).empty();
}
bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask) {
    // The radius grows each collider, so the distance is how far the sphere's centre travels
    // before contact.
    std::vector<RaycastHit> hits = Cast(ray, radius, maxDistance, mask);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask mask) {
    RaycastHit hit;
    return Linecast(start, end, hit, mask);
}
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask mask) {
    // The segment's length is the limit, so colliders past the end point don't count.
    return Raycast(Ray(start, end - start), hit, Vector3::Distance(start, end), mask);
}
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // Layers index a 32 by 32 table. Numbers outside it are silently ignored here, and the getter
    // answers false for them.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return;
    }
    // Both orders are written, so the getter needs to read only one cell.
    layerIgnore[layerA][layerB] = layerIgnore[layerB][layerA] = ignore;
}
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return layerIgnore[layerA][layerB];
}
void Physics::Reset() {
    // Handles are cleared before the list: a collider left with one would look registered, and its
    // next OnEnable would not add it again. The listed colliders must still be alive at this
    // point.
    for (Collider* collider : Registered()) {
        collider->worldHandle = nullptr;
    }
    Registered().clear();
    for (auto& row : layerIgnore) {
        for (bool& cell : row) {
            cell = false;
        }
    }
}

}  // namespace engine
