/*
 * Ties each collider's life to its entry in the collision world and lists the fields of each shape
 * for visitors. Enabling adds the entry; disabling, destroying or freeing the collider removes it.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/CollisionWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)
ENGINE_REGISTER_COMPONENT(MeshCollider)

Collider::~Collider() {
    // Objects freed without their callbacks (a reset) must not stay behind.
    CollisionWorld::Remove(*this);
}

void Collider::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("center", center);
}

void Collider::OnEnable() {
    // Only marks the new entry; its shape is built at the next sync, from the field values held
    // then.
    CollisionWorld::Add(*this);
}

void Collider::OnDisable() {
    CollisionWorld::Remove(*this);
}

void Collider::OnDestroy() {
    // Does nothing if OnDisable has already removed the entry, since the handle is then null.
    CollisionWorld::Remove(*this);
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
    // Caps included: at scale 1, height 2 and radius 0.5 leave a straight part of 1.
    visitor.Field("height", height);
    visitor.Field("direction", direction);
}

void MeshCollider::Fields(FieldVisitor& visitor) {
    Collider::Fields(visitor);
    visitor.Field("vertices", vertices);
    visitor.Field("triangles", triangles);
    visitor.Field("mesh", mesh);
}

}  // namespace engine
