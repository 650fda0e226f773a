#include "platform/physics/CollisionWorld.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PrimitiveShape.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace engine {

namespace {

// The broadphase keeps each leaf this much larger than its shape, so an object
// that moves a little does not touch the tree at all; with collisions found
// only on request, 5,000 moving objects cost a fraction of a millisecond.
constexpr btScalar kBroadphaseMargin = 0.5f;

enum class ColliderKind { Sphere, Box, Capsule, Mesh };

// One collider in the world. Its Bullet object carries the broadphase leaf and
// the shape used for trigger contacts and mesh sweeps; `primitive` is the exact
// geometry that rays and overlaps are answered from. It watches its transform,
// which marks it for the next sync when the collider's world pose may change.
struct Entry final : PoseWatcher {
    void PoseChanged() override;

    // What every sync and query reads comes first, to share cache lines.
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, which outlives it
    std::uint64_t id = 0;            // order of entering the world; never reused
    std::size_t index = 0;
    ColliderKind kind = ColliderKind::Sphere;
    bool built = false;
    bool inBroadphase = false;
    bool warnedMeshName = false;
    PrimitiveShape primitive;
    // The broadphase leaf while in the broadphase: the library keeps one leaf
    // per proxy for the proxy's life.
    const btDbvtNode* leaf = nullptr;

    // The collider's fields last read, to notice changes.
    Vector3 center;
    float radius = 0;
    Vector3 size;
    float height = 0;
    int direction = 1;
    const Vector3* vertexData = nullptr;
    std::size_t vertexCount = 0;
    const int* triangleData = nullptr;
    std::size_t triangleCount = 0;
    Vector3 meshScale;

    // A mesh's frame: where its scaled local vertices are placed.
    Vector3 origin;
    Quaternion rotation = Quaternion::identity();

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape reads
    btCollisionObject object;
};

struct State {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
    // The entries to bring up to date at the next sync: bit i of `dirtyWords`
    // stands for entries[i], and bit w of `dirtyGroups` says that word w has a
    // bit set. A sync visits only marked entries, in the order of `entries`, so
    // the broadphase tree is updated in the same order a walk over every entry
    // would update it.
    std::vector<std::uint64_t> dirtyWords;
    std::vector<std::uint64_t> dirtyGroups;
    bool anyDirty = false;
    // Trigger pairs (trigger id, other id) touching at the last contact pass.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;
    // Entries of colliders that left the world, kept for the next to enter:
    // pooled objects come and go all through a battle.
    std::vector<std::unique_ptr<Entry>> spareEntries;

    // Working lists of the queries and the contact pass, kept between calls
    // so that a running battle allocates nothing. Queries call no game code;
    // the contact pass does (OnTriggerEnter), but only after its lists are
    // made, and a callback never starts another contact pass.
    std::vector<const Entry*> overlapping;
    std::vector<Entry*> triggers;
    std::vector<Entry*> touched;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touchingNow;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entering;
    std::vector<Ref<Behaviour>> listeners;

    State() {
        // Pairs are never wanted from the broadphase itself: queries and the
        // trigger pass ask for what they need.
        broadphase.m_deferedcollide = true;
        gDbvtMargin = kBroadphaseMargin;
        // No velocity prediction (the library's default): UpdateLeaf relies on it.
        broadphase.m_prediction = 0;
    }
};

// Never destroyed: colliders freed at exit still remove themselves from it.
State& S() {
    static State* state = new State();
    return *state;
}

constexpr std::uint64_t Bit(std::size_t index) {
    return std::uint64_t{1} << (index % 64);
}

void MarkDirty(std::size_t index) {
    State& s = S();
    std::size_t word = index / 64;
    if (word >= s.dirtyWords.size()) {
        s.dirtyWords.resize(word + 1, 0);
        s.dirtyGroups.resize(word / 64 + 1, 0);
    }
    s.dirtyWords[word] |= Bit(index);
    s.dirtyGroups[word / 64] |= Bit(word);
    s.anyDirty = true;
}

// Clears the entry's mark and says whether it had one.
bool ClearDirty(std::size_t index) {
    State& s = S();
    std::size_t word = index / 64;
    if (word >= s.dirtyWords.size() || (s.dirtyWords[word] & Bit(index)) == 0) {
        return false;
    }
    s.dirtyWords[word] &= ~Bit(index);
    if (s.dirtyWords[word] == 0) {
        s.dirtyGroups[word / 64] &= ~Bit(word);
    }
    return true;
}

void Entry::PoseChanged() {
    MarkDirty(index);
}

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btTransform ToBt(const Quaternion& rotation, const Vector3& position) {
    // The basis from our own rotation of the axes, so no quaternion convention
    // has to agree with the library's.
    Vector3 x = rotation * Vector3::right();
    Vector3 y = rotation * Vector3::up();
    Vector3 z = rotation * Vector3::forward();
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(position));
}

Entry* EntryOf(const btCollisionObject* object) {
    return static_cast<Entry*>(object->getUserPointer());
}

bool Accepts(const Entry& entry, LayerMask mask) {
    return entry.built && !entry.collider->IsDestroyed() &&
           mask.Contains(entry.collider->gameObject()->layer());
}

// Exact, unlike Vector3's own ==, which forgives differences a game ignores
// but a change check must not.
bool Same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// ---- keeping entries current ----

bool FieldsChanged(const Entry& e) {
    const Collider& c = *e.collider;
    if (!Same(c.center, e.center)) {
        return true;
    }
    switch (e.kind) {
        case ColliderKind::Sphere:
            return static_cast<const SphereCollider&>(c).radius != e.radius;
        case ColliderKind::Box:
            return !Same(static_cast<const BoxCollider&>(c).size, e.size);
        case ColliderKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return capsule.radius != e.radius || capsule.height != e.height ||
                   capsule.direction != e.direction;
        }
        case ColliderKind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            return mesh.vertices.data() != e.vertexData || mesh.vertices.size() != e.vertexCount ||
                   mesh.triangles.data() != e.triangleData ||
                   mesh.triangles.size() != e.triangleCount;
        }
    }
    return false;
}

void ReadFields(Entry& e) {
    const Collider& c = *e.collider;
    e.center = c.center;
    switch (e.kind) {
        case ColliderKind::Sphere:
            e.radius = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderKind::Box:
            e.size = static_cast<const BoxCollider&>(c).size;
            break;
        case ColliderKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            e.radius = capsule.radius;
            e.height = capsule.height;
            e.direction = capsule.direction;
            if (e.direction < 0 || e.direction > 2) {
                Debug::LogWarning("CapsuleCollider on '" + c.gameObject()->Path() +
                                  "' has direction " + std::to_string(e.direction) +
                                  "; it must be 0, 1 or 2 and runs along y");
                e.direction = 1;
            }
            break;
        }
        case ColliderKind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            e.vertexData = mesh.vertices.data();
            e.vertexCount = mesh.vertices.size();
            e.triangleData = mesh.triangles.data();
            e.triangleCount = mesh.triangles.size();
            break;
        }
    }
}

// A new library shape only when the dimensions differ: moving alone keeps it.
void SetShape(Entry& e, std::unique_ptr<btCollisionShape> shape) {
    e.shape = std::move(shape);
    e.object.setCollisionShape(e.shape.get());
}

void BuildPrimitive(Entry& e, const Vector3& scale, const Quaternion& rotation,
                    const Vector3& position) {
    PrimitiveShape& p = e.primitive;
    // The library's basis depends on the rotation alone: while that stays the
    // same to the bit (a creep walking straight on), only the origin moves.
    const bool turned = !e.built || std::memcmp(&p.rotation, &rotation, sizeof rotation) != 0;
    const float radiusBefore = p.radius;
    const float halfSegmentBefore = p.halfSegment;
    const int axisBefore = p.axis;
    const Vector3 halfExtentsBefore = p.halfExtents;
    p.rotation = rotation;
    p.center = position + rotation * Vector3::Scale(e.center, scale);
    switch (e.kind) {
        case ColliderKind::Sphere:
            p.kind = PrimitiveShape::Kind::Sphere;
            p.radius = std::fabs(e.radius) * std::max(MaxAbs(scale.x, scale.y), std::fabs(scale.z));
            if (!e.shape || radiusBefore != p.radius) {
                SetShape(e, std::make_unique<btSphereShape>(p.radius));
            }
            break;
        case ColliderKind::Box: {
            p.kind = PrimitiveShape::Kind::Box;
            Vector3 half = Vector3::Scale(e.size, scale) * 0.5f;
            p.halfExtents = Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
            if (!e.shape || !Same(halfExtentsBefore, p.halfExtents)) {
                SetShape(e, std::make_unique<btBoxShape>(ToBt(p.halfExtents)));
            }
            break;
        }
        case ColliderKind::Capsule: {
            p.kind = PrimitiveShape::Kind::Capsule;
            p.axis = e.direction;
            float along = std::fabs(scale[p.axis]);
            float across = MaxAbs(scale[(p.axis + 1) % 3], scale[(p.axis + 2) % 3]);
            p.radius = std::fabs(e.radius) * across;
            p.halfSegment = std::max(0.0f, std::fabs(e.height) * along * 0.5f - p.radius);
            if (!e.shape || radiusBefore != p.radius || halfSegmentBefore != p.halfSegment ||
                axisBefore != p.axis) {
                float segment = p.halfSegment * 2;
                if (p.axis == 0) {
                    SetShape(e, std::make_unique<btCapsuleShapeX>(p.radius, segment));
                } else if (p.axis == 2) {
                    SetShape(e, std::make_unique<btCapsuleShapeZ>(p.radius, segment));
                } else {
                    SetShape(e, std::make_unique<btCapsuleShape>(p.radius, segment));
                }
            }
            break;
        }
        case ColliderKind::Mesh:
            break;
    }
    if (turned) {
        e.object.setWorldTransform(ToBt(p.rotation, p.center));
    } else {
        e.object.setWorldTransform(
            btTransform(e.object.getWorldTransform().getBasis(), ToBt(p.center)));
    }
}

// Vertices are stored scaled, so the library only ever rotates and moves them;
// a new scale rebuilds the triangles (terrain is scaled once, if ever).
void BuildMesh(Entry& e, bool reshaped, const Vector3& scale, const Quaternion& rotation,
               const Vector3& position) {
    e.rotation = rotation;
    e.origin = position + rotation * Vector3::Scale(e.center, scale);
    const auto& collider = static_cast<const MeshCollider&>(*e.collider);
    if (reshaped || !Same(e.meshScale, scale) || !e.built) {
        e.meshScale = scale;
        auto mesh = std::make_unique<btTriangleMesh>();
        int vertexCount = static_cast<int>(collider.vertices.size());
        bool badIndex = false;
        for (std::size_t i = 0; i + 2 < collider.triangles.size(); i += 3) {
            int a = collider.triangles[i];
            int b = collider.triangles[i + 1];
            int c = collider.triangles[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount ||
                c >= vertexCount) {
                badIndex = true;
                continue;
            }
            mesh->addTriangle(ToBt(Vector3::Scale(collider.vertices[a], scale)),
                              ToBt(Vector3::Scale(collider.vertices[b], scale)),
                              ToBt(Vector3::Scale(collider.vertices[c], scale)));
        }
        if (badIndex) {
            Debug::LogWarning("MeshCollider on '" + collider.gameObject()->Path() +
                              "' has triangles with vertex indices outside its " +
                              std::to_string(vertexCount) + " vertices; they were skipped");
        }
        if (collider.vertices.empty() && !collider.mesh.empty() && !e.warnedMeshName) {
            e.warnedMeshName = true;
            Debug::LogWarning("MeshCollider on '" + collider.gameObject()->Path() +
                              "' names mesh '" + collider.mesh +
                              "', which cannot be loaded yet; give it vertices and triangles");
        }
        if (mesh->getNumTriangles() > 0) {
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
            // Contacts with terrain count from its surface, not a skin around it.
            shape->setMargin(0);
            SetShape(e, std::move(shape));
            e.mesh = std::move(mesh);
        } else {
            SetShape(e, nullptr);
            e.mesh.reset();
        }
    }
    e.object.setWorldTransform(ToBt(e.rotation, e.origin));
}

// Brings the entry's broadphase leaf to its shape's box. The leaf is kept
// larger than the box (kBroadphaseMargin), and while the box stays inside it
// the library's own update would leave the tree as it is, so the library is
// not called at all: the tree is updated exactly where and when the library
// would update it. The box the proxy records then goes stale; the library
// reads it only for velocity prediction, which is off (see State), and for
// pair finding, which this world never asks for.
void UpdateLeaf(Entry& e) {
    btVector3 low;
    btVector3 high;
    if (e.kind == ColliderKind::Sphere) {
        // btSphereShape's box: the centre give or take its margin, which is
        // its radius; read from the primitive it was made from.
        const Vector3& c = e.primitive.center;
        const float r = e.primitive.radius;
        low = btVector3(c.x - r, c.y - r, c.z - r);
        high = btVector3(c.x + r, c.y + r, c.z + r);
    } else {
        e.shape->getAabb(e.object.getWorldTransform(), low, high);
    }
    // The library grows every box by its contact threshold, and so must we.
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                        gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    if (e.leaf->volume.Contain(btDbvtVolume::FromMM(low, high))) {
        return;
    }
    S().world.updateSingleAabb(&e.object);
    [[maybe_unused]] auto* proxy = static_cast<btDbvtProxy*>(e.object.getBroadphaseHandle());
    assert(proxy->m_aabbMin == low && proxy->m_aabbMax == high &&
           "UpdateLeaf must compute the box exactly as btCollisionWorld::updateSingleAabb does");
    assert(proxy->leaf == e.leaf && "the library moved a proxy to another leaf");
}

// Only entries whose pose may have changed come here, so each is rebuilt
// without comparing poses first; one that did not move rebuilds to the same
// values and leaves its leaf where it is.
void SyncEntry(Entry& e) {
    const Transform& t = *e.transform;
    const Matrix4x4& matrix = t.localToWorldMatrix();
    bool reshaped = !e.built || FieldsChanged(e);
    if (reshaped) {
        ReadFields(e);
    }
    Vector3 scale = t.lossyScale();
    Quaternion rotation = t.rotation();
    Vector3 position = matrix.GetPosition();
    if (e.kind == ColliderKind::Mesh) {
        BuildMesh(e, reshaped, scale, rotation, position);
    } else {
        BuildPrimitive(e, scale, rotation, position);
    }
    e.built = true;
    State& s = S();
    bool wanted = e.shape != nullptr;
    if (wanted && !e.inBroadphase) {
        s.world.addCollisionObject(&e.object);
        e.inBroadphase = true;
        e.leaf = static_cast<btDbvtProxy*>(e.object.getBroadphaseHandle())->leaf;
    } else if (!wanted && e.inBroadphase) {
        s.world.removeCollisionObject(&e.object);
        e.inBroadphase = false;
        e.leaf = nullptr;
    } else if (wanted) {
        UpdateLeaf(e);
    }
}

// ---- narrow phase of meshes ----

Vector3 ToMeshLocal(const Entry& e, const Vector3& point) {
    return Quaternion::Inverse(e.rotation) * (point - e.origin);
}

// The closest point of triangle abc to p.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab = b - a;
    Vector3 ac = c - a;
    Vector3 ap = p - a;
    float d1 = Vector3::Dot(ab, ap);
    float d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp);
    float d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp);
    float d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

struct SphereTouchesTriangle final : btTriangleCallback {
    Vector3 center;
    float radius2 = 0;
    bool touches = false;
    void processTriangle(btVector3* triangle, int, int) override {
        if (!touches) {
            Vector3 closest = ClosestOnTriangle(center, FromBt(triangle[0]), FromBt(triangle[1]),
                                                FromBt(triangle[2]));
            touches = (closest - center).sqrMagnitude() <= radius2;
        }
    }
};

bool MeshOverlapsSphere(const Entry& e, const Vector3& center, float radius) {
    SphereTouchesTriangle test;
    test.center = ToMeshLocal(e, center);
    test.radius2 = radius * radius;
    btVector3 reach(radius, radius, radius);
    static_cast<const btConcaveShape*>(e.shape.get())
        ->processAllTriangles(&test, ToBt(test.center) - reach, ToBt(test.center) + reach);
    return test.touches;
}

struct MeshRay final : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    bool hit = false;
    btVector3 normal;
    btScalar reportHit(const btVector3& hitNormal, btScalar fraction, int, int) override {
        hit = true;
        normal = hitNormal;
        return fraction;  // later triangles must be nearer
    }
};

bool MeshRaycast(const Entry& e, const Vector3& origin, const Vector3& direction, float maxDistance,
                 PrimitiveShape::Hit& hit) {
    Vector3 from = ToMeshLocal(e, origin);
    Vector3 to = from + Quaternion::Inverse(e.rotation) * direction * maxDistance;
    MeshRay ray(ToBt(from), ToBt(to));
    static_cast<btBvhTriangleMeshShape*>(e.shape.get())->performRaycast(&ray, ToBt(from), ToBt(to));
    if (!ray.hit) {
        return false;
    }
    hit.distance = ray.m_hitFraction * maxDistance;
    hit.point = origin + direction * hit.distance;
    hit.normal = (e.rotation * FromBt(ray.normal)).normalized();
    return true;
}

bool MeshSphereCast(Entry& e, const Vector3& origin, const Vector3& direction, float radius,
                    float maxDistance, PrimitiveShape::Hit& hit) {
    if (MeshOverlapsSphere(e, origin, radius)) {
        return false;
    }
    btSphereShape sphere(radius);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + direction * maxDistance);
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), to);
    btCollisionWorld::objectQuerySingle(&sphere, start, end, &e.object, e.shape.get(),
                                        e.object.getWorldTransform(), result, 0);
    if (!result.hasHit()) {
        return false;
    }
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = FromBt(result.m_hitNormalWorld).normalized();
    return true;
}

// ---- broadphase walks ----

// How far an unlimited ray must reach to pass every leaf of the tree.
float ReachLength(const Vector3& origin, float maxDistance, float grow) {
    if (std::isfinite(maxDistance)) {
        return maxDistance;
    }
    btVector3 low;
    btVector3 high;
    S().broadphase.getBroadphaseAabb(low, high);
    float far2 = 0;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                  (corner & 4) ? high.z() : low.z());
        far2 = std::max(far2, (p - origin).sqrMagnitude());
    }
    return std::sqrt(far2) + grow + 1;
}

template <class Visit>
struct RayWalk final : btBroadphaseRayCallback {
    Visit& visit;
    RayWalk(const Vector3& direction, float length, Visit& v) : visit(v) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        visit(*EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        return true;
    }
};

// Visits the entries whose leaves the ray (grown by `grow` on every side) meets.
template <class Visit>
void WalkRay(const Vector3& origin, const Vector3& direction, float length, float grow,
             Visit visit) {
    RayWalk<Visit> walk(direction, length, visit);
    btVector3 g(grow, grow, grow);
    S().broadphase.rayTest(ToBt(origin), ToBt(origin + direction * length), walk, -g, g);
}

template <class Visit>
struct BoxWalk final : btBroadphaseAabbCallback {
    Visit& visit;
    explicit BoxWalk(Visit& v) : visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override {
        visit(*EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
        return true;
    }
};

template <class Visit>
void WalkBox(const Vector3& low, const Vector3& high, Visit visit) {
    BoxWalk<Visit> walk(visit);
    S().broadphase.aabbTest(ToBt(low), ToBt(high), walk);
}

// ---- trigger contacts ----

struct TouchCollector final : btCollisionWorld::ContactResultCallback {
    const Entry& trigger;
    std::vector<Entry*>& touched;  // the pass's kept list, emptied first
    TouchCollector(const Entry& t, std::vector<Entry*>& list) : trigger(t), touched(list) {
        touched.clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != &trigger.object;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0) {
            return 0;  // a near miss inside the contact threshold
        }
        const btCollisionObject* other = a->getCollisionObject() == &trigger.object
                                             ? b->getCollisionObject()
                                             : a->getCollisionObject();
        touched.push_back(EntryOf(other));
        return 0;
    }
};

}  // namespace

void CollisionWorld::Add(Collider& collider) {
    if (collider.worldHandle_ != nullptr) {
        return;
    }
    State& s = S();
    std::unique_ptr<Entry> entry;
    if (s.spareEntries.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(s.spareEntries.back());
        s.spareEntries.pop_back();
    }
    entry->collider = &collider;
    entry->id = s.nextId++;
    entry->index = s.entries.size();
    if (dynamic_cast<SphereCollider*>(&collider) != nullptr) {
        entry->kind = ColliderKind::Sphere;
    } else if (dynamic_cast<BoxCollider*>(&collider) != nullptr) {
        entry->kind = ColliderKind::Box;
    } else if (dynamic_cast<CapsuleCollider*>(&collider) != nullptr) {
        entry->kind = ColliderKind::Capsule;
    } else {
        assert(dynamic_cast<MeshCollider*>(&collider) != nullptr &&
               "a collider must be a SphereCollider, BoxCollider, CapsuleCollider or "
               "MeshCollider");
        entry->kind = ColliderKind::Mesh;
    }
    entry->object.setUserPointer(entry.get());
    entry->transform = collider.transform();
    entry->transform->AddPoseWatcher(*entry);
    collider.worldHandle_ = entry.get();
    s.entries.push_back(std::move(entry));
    // Built at the next query, so fields set right after AddComponent count.
    MarkDirty(s.entries.size() - 1);
}

void CollisionWorld::Remove(Collider& collider) {
    auto* entry = static_cast<Entry*>(collider.worldHandle_);
    if (entry == nullptr) {
        return;
    }
    State& s = S();
    if (entry->inBroadphase) {
        s.world.removeCollisionObject(&entry->object);
    }
    entry->transform->RemovePoseWatcher(*entry);
    collider.worldHandle_ = nullptr;
    std::size_t index = entry->index;
    ClearDirty(index);
    std::size_t last = s.entries.size() - 1;
    std::unique_ptr<Entry> removed = std::move(s.entries[index]);
    if (index != last) {
        // The last entry takes the freed place, and its mark with it.
        if (ClearDirty(last)) {
            MarkDirty(index);
        }
        s.entries[index] = std::move(s.entries.back());
        s.entries[index]->index = index;
    }
    s.entries.pop_back();
    // Kept as a new entry would start: nothing of this collider stays in it.
    std::destroy_at(removed.get());
    std::construct_at(removed.get());
    s.spareEntries.push_back(std::move(removed));
}

void CollisionWorld::Sync() {
    State& s = S();
    if (!s.anyDirty) {
        return;
    }
    for (std::size_t group = 0; group < s.dirtyGroups.size(); ++group) {
        for (std::uint64_t words = s.dirtyGroups[group]; words != 0; words &= words - 1) {
            std::size_t word = group * 64 + static_cast<std::size_t>(std::countr_zero(words));
            for (std::uint64_t bits = s.dirtyWords[word]; bits != 0; bits &= bits - 1) {
                SyncEntry(*s.entries[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
            }
            s.dirtyWords[word] = 0;
        }
        s.dirtyGroups[group] = 0;
    }
    s.anyDirty = false;
}

void CollisionWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                             LayerMask mask, bool closestOnly, std::vector<RaycastHit>& hits) {
    Sync();
    if (S().entries.empty() || !(maxDistance > 0) || direction.sqrMagnitude() == 0) {
        return;
    }
    float length = ReachLength(origin, maxDistance, 0);
    float best = length;
    WalkRay(origin, direction, length, 0, [&](Entry& e) {
        if (!Accepts(e, mask)) {
            return;
        }
        float reach = closestOnly ? best : length;
        PrimitiveShape::Hit found;
        bool isHit = e.kind == ColliderKind::Mesh
                         ? MeshRaycast(e, origin, direction, reach, found)
                         : e.primitive.Raycast(origin, direction, reach, found);
        if (!isHit) {
            return;
        }
        RaycastHit hit;
        hit.collider = e.collider;
        hit.point = found.point;
        hit.normal = found.normal;
        hit.distance = found.distance;
        if (closestOnly) {
            if (hits.empty() || found.distance < hits.front().distance) {
                hits.assign(1, hit);
                best = found.distance;
            }
        } else {
            hits.push_back(hit);
        }
    });
}

void CollisionWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                   bool firstOnly, std::vector<Collider*>& found) {
    Sync();
    State& s = S();
    if (!(radius >= 0)) {
        return;
    }
    std::vector<const Entry*>& touching = s.overlapping;
    touching.clear();
    if (std::isinf(radius)) {
        for (const auto& entry : s.entries) {
            if (Accepts(*entry, mask)) {
                touching.push_back(entry.get());
            }
        }
    } else {
        Vector3 reach(radius, radius, radius);
        WalkBox(center - reach, center + reach, [&](Entry& e) {
            if (!Accepts(e, mask)) {
                return;
            }
            bool touches = e.kind == ColliderKind::Mesh
                               ? MeshOverlapsSphere(e, center, radius)
                               : e.primitive.OverlapsSphere(center, radius);
            if (touches) {
                touching.push_back(&e);
            }
        });
    }
    // The tree's order depends on its history; the order of entering does not.
    std::sort(touching.begin(), touching.end(),
              [](const Entry* a, const Entry* b) { return a->id < b->id; });
    for (const Entry* entry : touching) {
        found.push_back(entry->collider);
        if (firstOnly) {
            break;
        }
    }
}

bool CollisionWorld::SphereCast(const Vector3& origin, const Vector3& direction, float radius,
                                float maxDistance, LayerMask mask, RaycastHit& hit) {
    Sync();
    if (S().entries.empty() || !(maxDistance > 0) || !(radius >= 0) ||
        direction.sqrMagnitude() == 0) {
        return false;
    }
    float length = ReachLength(origin, maxDistance, radius);
    float best = length;
    bool any = false;
    WalkRay(origin, direction, length, radius, [&](Entry& e) {
        if (!Accepts(e, mask)) {
            return;
        }
        PrimitiveShape::Hit found;
        bool isHit = e.kind == ColliderKind::Mesh
                         ? MeshSphereCast(e, origin, direction, radius, best, found)
                         : e.primitive.SphereCast(origin, direction, radius, best, found);
        if (isHit && (!any || found.distance < best)) {
            any = true;
            best = found.distance;
            hit.collider = e.collider;
            hit.point = found.point;
            hit.normal = found.normal;
            hit.distance = found.distance;
        }
    });
    return any;
}

void CollisionWorld::DeliverTriggerContacts() {
    Sync();
    State& s = S();
    std::vector<Entry*>& triggers = s.triggers;
    triggers.clear();
    for (const auto& entry : s.entries) {
        if (entry->inBroadphase && entry->collider->isTrigger && !entry->collider->IsDestroyed()) {
            triggers.push_back(entry.get());
        }
    }
    std::sort(triggers.begin(), triggers.end(),
              [](const Entry* a, const Entry* b) { return a->id < b->id; });

    std::vector<std::pair<std::uint64_t, std::uint64_t>>& touching = s.touchingNow;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& entering = s.entering;
    touching.clear();
    entering.clear();
    for (Entry* trigger : triggers) {
        TouchCollector collector(*trigger, s.touched);
        s.world.contactTest(&trigger->object, collector);
        std::sort(collector.touched.begin(), collector.touched.end(),
                  [](const Entry* a, const Entry* b) { return a->id < b->id; });
        collector.touched.erase(std::unique(collector.touched.begin(), collector.touched.end()),
                                collector.touched.end());
        int triggerLayer = trigger->collider->gameObject()->layer();
        for (const Entry* other : collector.touched) {
            if (other->collider->IsDestroyed() ||
                Physics::GetIgnoreLayerCollision(triggerLayer,
                                                 other->collider->gameObject()->layer())) {
                continue;
            }
            std::pair key(trigger->id, other->id);
            touching.push_back(key);
            if (!std::binary_search(s.touching.begin(), s.touching.end(), key)) {
                entering.emplace_back(trigger->collider, other->collider);
            }
        }
    }
    std::sort(touching.begin(), touching.end());
    // Swapped, so that both lists keep their room for the next pass.
    s.touching.swap(touching);

    // Callbacks may move, disable or destroy anything: every step re-checks.
    for (const auto& [triggerRef, otherRef] : entering) {
        Collider* trigger = triggerRef.get();
        if (trigger == nullptr || !trigger->isActiveAndEnabled() || otherRef.get() == nullptr) {
            continue;
        }
        GameObject* object = trigger->gameObject();
        std::vector<Ref<Behaviour>>& listeners = s.listeners;
        listeners.clear();
        for (std::size_t i = 0; i < object->componentCount(); ++i) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(object->GetComponentAt(i))) {
                listeners.emplace_back(behaviour);
            }
        }
        for (const Ref<Behaviour>& listenerRef : listeners) {
            Behaviour* listener = listenerRef.get();
            Collider* other = otherRef.get();
            if (listener == nullptr || other == nullptr || !object->activeInHierarchy()) {
                continue;
            }
            World::SafeCall(*listener, "OnTriggerEnter",
                            [listener, other] { listener->OnTriggerEnter(*other); });
        }
    }
}

std::size_t CollisionWorld::colliderCount() {
    return S().entries.size();
}

void CollisionWorld::Reset() {
    State& s = S();
    for (auto& entry : s.entries) {
        if (entry->inBroadphase) {
            s.world.removeCollisionObject(&entry->object);
        }
        entry->transform->RemovePoseWatcher(*entry);
        entry->collider->worldHandle_ = nullptr;
    }
    s.entries.clear();
    s.touching.clear();
    s.dirtyWords.clear();
    s.dirtyGroups.clear();
    s.anyDirty = false;
}

}  // namespace engine
