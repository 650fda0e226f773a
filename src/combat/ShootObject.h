#pragma once

// The visible carrier of one attack: a lobbed projectile, a homing missile, a
// beam or an instant effect fired by a unit, or a projectile, beam or effect
// of the first-person weapon. Pooled: spawned at the muzzle, fired once,
// returned to the pool when its work is done.

#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"

namespace game {

class AttackInstance;
class Unit;

enum class _ShootObjectType {
    Projectile = 0,
    Missile = 1,
    Beam = 2,
    Effect = 3,
    FPSProjectile = 4,
    FPSBeam = 5,
    FPSEffect = 6
};

class ShootObject : public engine::Behaviour {
    ENGINE_COMPONENT(ShootObject)
  public:
    // Content field "type" (the name type() is the engine's component type).
    _ShootObjectType soType = _ShootObjectType::Projectile;
    float speed = 5;
    float beamDuration = 0.5f;
    engine::Ref<engine::Transform> shootPoint;
    bool hit = false;
    bool autoSearchLineRenderer = true;
    // Lines a beam draws: unit beams set points 0 and 1 in world space, the
    // first-person beam sets point 1 in the line's own space.
    std::vector<engine::Ref<engine::LineRenderer>> lineList;
    std::vector<engine::Ref<engine::TrailRenderer>> trailList;
    engine::Ref<engine::GameObject> shootEffect;
    engine::Ref<engine::GameObject> hitEffect;
    engine::Ref<engine::GameObject> destroyEffect;
    bool destroyShootEffect = true;
    bool destroyHitEffect = true;
    bool destroyDestroyEffect = true;
    float destroyShootDuration = 1.5f;
    float destroyHitDuration = 1.5f;
    float destroyDestroyDuration = 1.5f;
    // Shared by every shot of one volley or one first-person shot.
    std::shared_ptr<AttackInstance> attInstance;
    float hitRadius = 0.1f;
    engine::Ref<Unit> target;
    engine::Vector3 targetPos;
    float maxShootAngle = 30;
    float maxShootRange = 0.5f;
    float hitThreshold = 0.15f;
    float shootAngleY = 20;
    float missileSpeedModifier = 1;

    ShootObject() = default;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Shoot(std::shared_ptr<AttackInstance> attack, engine::Transform* point);
    void ShootFPS(std::shared_ptr<AttackInstance> attack, engine::Transform* point);
    float GetMaxShootRange() const;
    float GetMaxShootAngle() const;
    void Hit();
    void FPSHit(Unit* hitUnit, const engine::Vector3& point);
    void ShootEffect();
    void HitEffect(const engine::Vector3& position);
    void DestroyEffect(const engine::Vector3& position);

  private:
    engine::Routine ProjectileRoutine();
    engine::Routine MissileRoutine();
    engine::Routine MissileSpeedRoutine();
    engine::Routine BeamRoutine();
    engine::Routine EffectRoutine();
    engine::Routine FPSProjectileRoutine();
    engine::Routine FPSBeamRoutine();
    engine::Routine FPSEffectRoutine();
    // Refreshes targetPos from the target while it lives.
    void RefreshTargetPos();
    // Applies an attack and shows the kill effect when it kills.
    void ApplyTo(Unit& unit, const AttackInstance& attack, const engine::Vector3& effectPos);
    // Forgets what every trail has drawn, so a pooled shot fired again leaves
    // no streak from where it was last used.
    void ClearTrails();
    void Launch(engine::Transform* point);
    void Return();
    // The units a splash found, kept between hits so that a pooled shot
    // allocates nothing; nothing is kept in it between hits.
    void FindVictims(const engine::Vector3& center, float radius, engine::LayerMask mask);
    std::vector<Unit*> victims_;
};

}  // namespace game

ENGINE_ENUM(game::_ShootObjectType, {"Projectile", 0}, {"Missile", 1}, {"Beam", 2}, {"Effect", 3},
            {"FPSProjectile", 4}, {"FPSBeam", 5}, {"FPSEffect", 6})
