/*
 * Answers containment, sphere overlap, ray and swept-sphere queries on a sphere, box or capsule in
 * closed form. The public methods switch on kind and leave the ray work to the file-local
 * RaySphere, RayBox and RayCapsule. A box query is first moved into the box's own frame, where the
 * box is axis-aligned around the origin, and the normal is rotated back. A swept sphere becomes a
 * ray against the shape grown by the sweep radius. Directions must have unit length, since the ray
 * parameter is returned as a distance. The caller's Hit is written only when there is a hit.
 */
#include "platform/physics/PrimitiveShape.h"

#include <cmath>

namespace engine {

namespace {

// Directions shorter than this along an axis count as parallel to its faces.
constexpr float kParallel = 1e-12f;

// The axis must be 0, 1 or 2, because it indexes the vector directly.
Vector3 AxisVector(int axis) {
    Vector3 v;
    v[axis] = 1;
    return v;
}

// Projects p onto the line and clamps the fraction to the segment. With a = (0,0,0), b = (4,0,0)
// and p = (6,3,0), s is 24 / 16 = 1.5, clamped to 1, so the answer is b.
Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float length2 = Vector3::Dot(ab, ab);
    // A capsule with no segment length is just a sphere; returning a avoids dividing by zero.
    if (length2 <= kParallel) {
        return a;
    }
    float s = Vector3::Dot(p - a, ab) / length2;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    return a + ab * s;
}

// A point already inside the box comes back unchanged, so its distance to the result is zero.
Vector3 ClampToBox(const Vector3& p, const Vector3& half) {
    Vector3 q;
    for (int i = 0; i < 3; ++i) {
        q[i] = p[i] < -half[i] ? -half[i] : (p[i] > half[i] ? half[i] : p[i]);
    }
    return q;
}

// The entry of a ray (unit direction) into a sphere it starts outside of.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float maxT, float& t,
               Vector3& normal) {
    // Example: o = (0,3,-10), d = (0,0,1), c at the origin and r = 5 give b = -10, a closest
    // approach of (0,3,0), disc = 25 - 9 = 16 and an entry at 10 - 4 = 6.
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc < 0 || (b > 0 && cc > 0)) {
        return false;  // starts inside, or outside and moving away
    }
    // From the ray's closest approach rather than b * b - cc, which loses
    // every digit for a small sphere far away.
    Vector3 closest = m - d * b;
    float disc = r * r - Vector3::Dot(closest, closest);
    if (disc < 0) {
        return false;
    }
    float entry = -b - std::sqrt(disc);
    // Rounding can push the entry of a ray that starts on the surface slightly below zero.
    entry = entry < 0 ? 0 : entry;
    if (entry > maxT) {
        return false;
    }
    t = entry;
    // The entry point lies r away from the centre, so dividing by r gives a unit normal. With a
    // zero radius there is no such direction, and the reversed ray stands in.
    normal = r > 0 ? (m + d * entry) / r : -d;
    return true;
}

// The entry of a ray into an axis-aligned box centred at the origin.
bool RayBox(const Vector3& o, const Vector3& d, const Vector3& half, float maxT, float& t,
            Vector3& normal) {
    // Each axis narrows the interval in which the ray is between that pair of faces. Starting at
    // minus infinity rather than 0 lets a negative result at the end reveal an origin inside the
    // box.
    float tMin = -INFINITY;
    float tMax = maxT;
    int entryAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces is between them along its whole length or not at all, so
        // the axis either rules out a hit or adds no limit.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -half[i] || o[i] > half[i]) {
                return false;
            }
            continue;
        }
        float inverse = 1.0f / d[i];
        float t1 = (-half[i] - o[i]) * inverse;
        float t2 = (half[i] - o[i]) * inverse;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        // The ray is inside the box only after entering all the slabs, so the latest entry decides
        // the face. For half extents of 1, o = (-3,0,-2) and d = (0.8,0,0.6), x is entered at 2.5
        // and z at 1.67, so the hit is at 2.5 on the x face.
        if (t1 > tMin) {
            tMin = t1;
            entryAxis = i;
        }
        tMax = t2 < tMax ? t2 : tMax;
        // One slab is left before another is entered, or the entry lies beyond maxT, where tMax
        // started.
        if (tMin > tMax) {
            return false;
        }
    }
    if (entryAxis < 0 || tMin < 0) {
        return false;  // the origin is inside (or the box lies behind it)
    }
    t = tMin;
    normal = Vector3::zero();
    // The face that was entered looks against the ray's travel on that axis.
    normal[entryAxis] = d[entryAxis] > 0 ? -1.0f : 1.0f;
    return true;
}

// The entry of a ray into a capsule (segment a-b, radius r) it starts outside
// of: the cylinder's side or either cap, whichever comes first.
bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r,
                float maxT, float& t, Vector3& normal) {
    bool found = false;
    // Shrinks with each hit, so a later candidate is accepted only if it is no farther than the
    // current one.
    float best = maxT;
    Vector3 ab = b - a;
    float length2 = Vector3::Dot(ab, ab);
    if (length2 > kParallel) {
        float length = std::sqrt(length2);
        Vector3 axis = ab / length;
        Vector3 m = o - a;
        // Removing the part along the axis reduces the side test to a ray against a circle in the
        // plane across the capsule.
        Vector3 mPerp = m - axis * Vector3::Dot(m, axis);
        Vector3 dPerp = d - axis * Vector3::Dot(d, axis);
        float qa = Vector3::Dot(dPerp, dPerp);
        float qb = Vector3::Dot(mPerp, dPerp);
        float qc = Vector3::Dot(mPerp, mPerp) - r * r;
        // Only a ray starting outside the infinite cylinder can enter its side.
        if (qa > kParallel && qc > 0) {
            // Measured from the closest approach to the axis, as for spheres.
            float approach = -qb / qa;
            Vector3 nearest = mPerp + dPerp * approach;
            // Divided by qa because t measures distance along the whole ray, while only the part
            // of d across the axis closes in on the side.
            float disc = (r * r - Vector3::Dot(nearest, nearest)) / qa;
            if (disc >= 0) {
                float entry = approach - std::sqrt(disc);
                // The cylinder is infinite in this test; an entry past either end belongs to a
                // cap, if to anything.
                float along = Vector3::Dot(m + d * entry, axis);
                if (entry >= 0 && entry <= best && along >= 0 && along <= length) {
                    found = true;
                    best = entry;
                    normal = (mPerp + dPerp * entry) / r;
                }
            }
        }
    }
    float capT = 0;
    Vector3 capNormal;
    // The caps are tested as whole spheres. Their halves facing the segment lie within the
    // cylinder, so a ray coming from outside through the side meets the side first and keeps that
    // hit.
    for (const Vector3* cap : {&a, &b}) {
        if (RaySphere(o, d, *cap, r, best, capT, capNormal)) {
            found = true;
            best = capT;
            normal = capNormal;
        }
    }
    // Written on a miss too, so callers must look at the return value first.
    t = best;
    return found;
}

}  // namespace

bool PrimitiveShape::Contains(const Vector3& point) const {
    switch (kind) {
        case Kind::Sphere:
            return (point - center).sqrMagnitude() < radius * radius;
        case Kind::Box: {
            Vector3 local = Quaternion::Inverse(rotation) * (point - center);
            for (int i = 0; i < 3; ++i) {
                // Reaching a face on one axis is enough to be outside; hence a box with a zero
                // half extent contains nothing.
                if (std::fabs(local[i]) >= halfExtents[i]) {
                    return false;
                }
            }
            return true;
        }
        case Kind::Capsule: {
            Vector3 offset = rotation * AxisVector(axis) * halfSegment;
            Vector3 closest = ClosestOnSegment(point, center - offset, center + offset);
            return (point - closest).sqrMagnitude() < radius * radius;
        }
    }
    return false;
}

// Touching counts as overlap, unlike in Contains: radii 1 and 2 with centres 3 apart give 9 <= 9.
bool PrimitiveShape::OverlapsSphere(const Vector3& sphereCenter, float sphereRadius) const {
    switch (kind) {
        case Kind::Sphere: {
            float reach = radius + sphereRadius;
            return (sphereCenter - center).sqrMagnitude() <= reach * reach;
        }
        case Kind::Box: {
            Vector3 local = Quaternion::Inverse(rotation) * (sphereCenter - center);
            // A sphere centred inside the box clamps to its own centre, so it overlaps whatever
            // its radius.
            Vector3 closest = ClampToBox(local, halfExtents);
            return (local - closest).sqrMagnitude() <= sphereRadius * sphereRadius;
        }
        case Kind::Capsule: {
            Vector3 offset = rotation * AxisVector(axis) * halfSegment;
            Vector3 closest = ClosestOnSegment(sphereCenter, center - offset, center + offset);
            float reach = radius + sphereRadius;
            return (sphereCenter - closest).sqrMagnitude() <= reach * reach;
        }
    }
    return false;
}

bool PrimitiveShape::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                             Hit& hit) const {
    float t = 0;
    Vector3 normal;
    switch (kind) {
        case Kind::Sphere:
            if (!RaySphere(origin, direction, center, radius, maxDistance, t, normal)) {
                return false;
            }
            break;
        case Kind::Box: {
            // Rotation keeps lengths, so the distance found in the box's frame holds in the world
            // unchanged.
            Quaternion inverse = Quaternion::Inverse(rotation);
            Vector3 localNormal;
            if (!RayBox(inverse * (origin - center), inverse * direction, halfExtents, maxDistance,
                        t, localNormal)) {
                return false;
            }
            normal = rotation * localNormal;
            break;
        }
        case Kind::Capsule: {
            Vector3 offset = rotation * AxisVector(axis) * halfSegment;
            // RayCapsule can't recognise a start between the caps. From the middle of a segment 10
            // long with radius 1, a ray along the axis would report the near side of a cap sphere
            // at distance 4, so Contains has to rule this out first.
            if (Contains(origin) || !RayCapsule(origin, direction, center - offset, center + offset,
                                                radius, maxDistance, t, normal)) {
                return false;
            }
            break;
        }
    }
    hit.distance = t;
    hit.point = origin + direction * t;
    hit.normal = normal.normalized();
    return true;
}

bool PrimitiveShape::SphereCast(const Vector3& origin, const Vector3& direction, float sweepRadius,
                                float maxDistance, Hit& hit) const {
    // Also ensures what the helpers below rely on: the origin is outside the grown shape.
    if (OverlapsSphere(origin, sweepRadius)) {
        return false;
    }
    float t = 0;
    Vector3 normal;
    switch (kind) {
        case Kind::Sphere:
            if (!RaySphere(origin, direction, center, radius + sweepRadius, maxDistance, t,
                           normal)) {
                return false;
            }
            // The ray met the grown sphere, but the contact lies on the shape itself, one original
            // radius from its centre.
            hit.point = center + normal.normalized() * radius;
            break;
        case Kind::Capsule: {
            Vector3 offset = rotation * AxisVector(axis) * halfSegment;
            if (!RayCapsule(origin, direction, center - offset, center + offset,
                            radius + sweepRadius, maxDistance, t, normal)) {
                return false;
            }
            // At distance t the moving sphere's centre is one sweep radius off the surface, so
            // step back along the normal.
            hit.point = origin + direction * t - normal.normalized() * sweepRadius;
            break;
        }
        case Kind::Box: {
            // The box grown by the sphere is the union of the box grown along
            // each axis alone and the capsules around its twelve edges.
            Quaternion inverse = Quaternion::Inverse(rotation);
            Vector3 o = inverse * (origin - center);
            Vector3 d = inverse * direction;
            bool found = false;
            float best = maxDistance;
            float candidate = 0;
            Vector3 unused;
            for (int i = 0; i < 3; ++i) {
                Vector3 grown = halfExtents;
                grown[i] += sweepRadius;
                // Passing best as the limit keeps the nearest hit over the three grown boxes and
                // the twelve edges.
                if (RayBox(o, d, grown, best, candidate, unused)) {
                    found = true;
                    best = candidate;
                }
            }
            for (int i = 0; i < 3; ++i) {
                int j = (i + 1) % 3;
                int k = (i + 2) % 3;
                // The two bits of corner choose the signs on the other two axes, giving the four
                // edges parallel to axis i; corner 2 means -j and +k.
                for (int corner = 0; corner < 4; ++corner) {
                    Vector3 a;
                    a[j] = (corner & 1) ? halfExtents[j] : -halfExtents[j];
                    a[k] = (corner & 2) ? halfExtents[k] : -halfExtents[k];
                    Vector3 b = a;
                    a[i] = -halfExtents[i];
                    b[i] = halfExtents[i];
                    if (RayCapsule(o, d, a, b, sweepRadius, best, candidate, unused)) {
                        found = true;
                        best = candidate;
                    }
                }
            }
            if (!found) {
                return false;
            }
            t = best;
            // The helper normals are dropped. The box point nearest to the stopped sphere's centre
            // is the contact, and the direction from it to that centre is the normal for faces,
            // edges and corners alike.
            Vector3 sphereAt = o + d * t;
            Vector3 contact = ClampToBox(sphereAt, halfExtents);
            Vector3 away = sphereAt - contact;
            // With a zero sweep radius the centre can land on the contact itself, leaving no
            // direction to normalise.
            normal = rotation * (away.sqrMagnitude() > 0 ? away.normalized() : -d);
            hit.point = center + rotation * contact;
            break;
        }
    }
    hit.distance = t;
    hit.normal = normal.normalized();
    return true;
}

}  // namespace engine
