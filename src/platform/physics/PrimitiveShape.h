#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// The exact geometry of a sphere, box or capsule collider in world units: a
// centre, a rotation and dimensions with the object's scale already applied.
// Queries against these shapes are answered analytically, so distances and
// points carry no iterative error and no collision margin.
struct PrimitiveShape {
    enum class Kind { Sphere, Box, Capsule };

    Kind kind = Kind::Sphere;
    Vector3 center;
    Quaternion rotation = Quaternion::identity();
    float radius = 0;       // sphere and capsule
    Vector3 halfExtents;    // box
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;           // capsule: the local axis of its segment

    // A hit of a ray or sweep: the distance along the ray, and the point and
    // outward normal on this shape's surface.
    struct Hit {
        float distance = 0;
        Vector3 point;
        Vector3 normal;
    };

    // Strictly inside: a point on the surface is not contained.
    bool Contains(const Vector3& point) const;
    bool OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const;
    // The first entry of the ray (unit direction) within maxDistance; a ray
    // starting inside finds nothing.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 Hit& hit) const;
    // The first contact of a sphere swept along the ray; a sweep that starts
    // overlapping finds nothing.
    bool SphereCast(const Vector3& origin, const Vector3& direction, float sweepRadius,
                    float maxDistance, Hit& hit) const;
};

}  // namespace engine
