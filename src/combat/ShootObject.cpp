/*
 * Carries a single shot from its muzzle to where it lands, applies the attack it holds and goes
 * back to the object pool. Shoot and ShootFPS prepare the shot through Launch and then start the
 * routine that soType selects. The unit-fired routines work towards targetPos and end in Hit,
 * while the first-person ones find contacts through physics and pass them to FPSHit. Both ways
 * share FindVictims and its victims_ list for area damage. The hit flag, cleared by Launch, tells
 * the first-person routines and the trigger callback whether the shot has landed.
 */
#include "combat/ShootObject.h"

#include <cmath>
#include <numbers>

#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "combat/AttackInstance.h"
#include "combat/FPSWeapon.h"
#include "combat/Unit.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ShootObject)

namespace {

// Counts an angle from 0 within one turn. fmod keeps the sign of its input, so -30 needs the added
// turn to become 330, while 390 simply becomes 30.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

// A template may list some renderers already; the search adds the rest once.
template <class T>
void AddUnique(std::vector<engine::Ref<T>>& list, T* item) {
    for (const engine::Ref<T>& entry : list) {
        if (entry.get() == item) {
            return;
        }
    }
    list.emplace_back(item);
}

// A flight that lasts longer than this has lost its target for good.
constexpr float kFPSProjectileLifetime = 5.0f;
// For this many seconds a lobbed projectile follows its arc; after that ProjectileRoutine points
// it straight at the target.
constexpr float kProjectileSteerTime = 3.5f;

}  // namespace

// The strings are the names used in content, so a member can be renamed as long as its string
// stays. Per-shot state such as target, targetPos and attInstance is not listed, because firing
// fills it in.
void ShootObject::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("type", soType);
    v.Field("speed", speed);
    v.Field("beamDuration", beamDuration);
    v.Field("autoSearchLineRenderer", autoSearchLineRenderer);
    v.Field("lineList", lineList);
    v.Field("trailList", trailList);
    v.Field("shootEffect", shootEffect);
    v.Field("hitEffect", hitEffect);
    v.Field("destroyEffect", destroyEffect);
    v.Field("destroyShootEffect", destroyShootEffect);
    v.Field("destroyHitEffect", destroyHitEffect);
    v.Field("destroyDestroyEffect", destroyDestroyEffect);
    v.Field("destroyShootDuration", destroyShootDuration);
    v.Field("destroyHitDuration", destroyHitDuration);
    v.Field("destroyDestroyDuration", destroyDestroyDuration);
    v.Field("hitRadius", hitRadius);
    v.Field("maxShootAngle", maxShootAngle);
    v.Field("maxShootRange", maxShootRange);
    v.Field("hitThreshold", hitThreshold);
    v.Field("shootAngleY", shootAngleY);
}

void ShootObject::Awake() {
    gameObject()->SetLayer(Rampart::GetLayerShootObject());
    // Inactive lines count too: a beam may switch its lines on only while it fires.
    if (autoSearchLineRenderer) {
        for (engine::LineRenderer* line :
             gameObject()->GetComponentsInChildren<engine::LineRenderer>(true)) {
            AddUnique(lineList, line);
        }
    }
    // Trails are gathered whatever autoSearchLineRenderer says, since ClearTrails has to reach
    // them before a pooled shot is seen again.
    for (engine::TrailRenderer* trail :
         gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true)) {
        AddUnique(trailList, trail);
    }
    // An existing sphere collider is kept as it is; only a shot without one gets a trigger sphere
    // of 0.15. Either way hitRadius is overwritten from the sphere, so its content value does not
    // count for this type.
    if (soType == _ShootObjectType::FPSProjectile) {
        engine::SphereCollider* sphere = GetComponent<engine::SphereCollider>();
        if (sphere == nullptr) {
            sphere = gameObject()->AddComponent<engine::SphereCollider>();
            sphere->radius = 0.15f;
            // Hits are found by trigger contact, which only a trigger reports.
            sphere->isTrigger = true;
        }
        hitRadius = sphere->radius;
    }
    for (const auto* effect : {&shootEffect, &hitEffect, &destroyEffect}) {
        if (engine::GameObject* object = effect->get()) {
            ObjectPoolManager::New(object, 2);
        }
    }
}

// Types other than Projectile and Missile report 1 here and 0 from GetMaxShootAngle, a pair that
// yields no launch pitch: min(distance / 1, 1) * 0 is 0.
float ShootObject::GetMaxShootRange() const {
    bool lobbed = soType == _ShootObjectType::Projectile || soType == _ShootObjectType::Missile;
    return lobbed ? maxShootRange : 1.0f;
}

float ShootObject::GetMaxShootAngle() const {
    bool lobbed = soType == _ShootObjectType::Projectile || soType == _ShootObjectType::Missile;
    return lobbed ? maxShootAngle : 0.0f;
}

// Uses the shot's own position and rotation, so Launch turns the shot to its shoot point before
// calling this.
void ShootObject::ShootEffect() {
    ObjectPoolManager::SpawnEffect(shootEffect.get(), transform()->position(),
                                   transform()->rotation(), destroyShootEffect,
                                   destroyShootDuration);
}

// The caller gives the position because the shot itself may stop short of the impact point, and a
// beam does not travel at all.
void ShootObject::HitEffect(const engine::Vector3& position) {
    ObjectPoolManager::SpawnEffect(hitEffect.get(), position, transform()->rotation(),
                                   destroyHitEffect, destroyHitDuration);
}

void ShootObject::DestroyEffect(const engine::Vector3& position) {
    ObjectPoolManager::SpawnEffect(destroyEffect.get(), position, transform()->rotation(),
                                   destroyDestroyEffect, destroyDestroyDuration);
}

void ShootObject::ClearTrails() {
    for (const engine::Ref<engine::TrailRenderer>& trail : trailList) {
        if (engine::TrailRenderer* renderer = trail.get()) {
            renderer->Clear();
        }
    }
}

// Ends the shot. The pool may hand the object out again after this, so it has to be the last thing
// done with the shot.
void ShootObject::Return() {
    ClearTrails();
    ObjectPoolManager::Unspawn(gameObject());
}

// Once the target reference no longer resolves, targetPos keeps its last value and the shot
// carries on to where the unit was last seen.
void ShootObject::RefreshTargetPos() {
    if (Unit* unit = target.get()) {
        targetPos = unit->GetTargetT()->position();
    }
}

// Every shot leaves from its shoot point with clean trails and the muzzle effect.
void ShootObject::Launch(engine::Transform* point) {
    shootPoint = point;
    // Only the rotation comes from the shoot point; the position is left as the shot was spawned.
    if (point != nullptr) {
        transform()->SetRotation(point->rotation());
    }
    // Return may have cleared the trails already, but the object has been moved to the muzzle
    // since, and that jump must not show.
    ClearTrails();
    ShootEffect();
    // A reused shot still holds true from its last hit. Left so, FPSProjectileRoutine would end
    // before its first step and OnTriggerEnter would react to contacts of unit-fired types.
    hit = false;
}

// ============================================================ unit-fired

void ShootObject::Shoot(std::shared_ptr<AttackInstance> attack, engine::Transform* point) {
    // Without an attack or an aimed unit the shot goes straight back to the pool and shows no
    // effect.
    Unit* aimed = attack != nullptr ? attack->tgtUnit.get() : nullptr;
    if (aimed == nullptr || aimed->GetTargetT() == nullptr) {
        Return();
        return;
    }
    // The routines read this state from their first statements, so it is filled in before one
    // starts.
    attInstance = std::move(attack);
    target = aimed;
    targetPos = aimed->GetTargetT()->position();
    // The aimed unit decides how close counts as a hit, in place of the shot's own value. The
    // floor of 0.1 keeps a unit set to 0 reachable, because the flight loops end only at a
    // distance below this threshold.
    hitThreshold = std::max(aimed->hitThreshold, 0.1f);
    Launch(point);
    switch (soType) {
        case _ShootObjectType::Projectile:
            StartRoutine(ProjectileRoutine());
            break;
        case _ShootObjectType::Missile:
            StartRoutine(MissileRoutine());
            break;
        case _ShootObjectType::Beam:
            StartRoutine(BeamRoutine());
            break;
        case _ShootObjectType::Effect:
            StartRoutine(EffectRoutine());
            break;
        default:
            // A first-person type fired at a unit has nothing to fly to.
            Return();
            break;
    }
}

// Flies an arc that starts pitched and eases into the direct line to the target. The launch angle
// grows with distance: at half of maxShootRange and a maxShootAngle of 30 it is 15, and from the
// full range on it stays 30.
engine::Routine ShootObject::ProjectileRoutine() {
    ShootEffect();
    const float launchTime = engine::Time::time();
    engine::Transform* self = transform();
    float distance = engine::Vector3::Distance(self->position(), targetPos);
    self->LookAt(targetPos);
    float launchAngle = std::min(distance / maxShootRange, 1.0f) * maxShootAngle;
    self->SetRotation(self->rotation() * engine::Quaternion::Euler(-launchAngle, 0, 0));
    const float launchPitch = Wrap360(self->rotation().eulerAngles().x);
    // Progress is measured at the lower of the two end heights, so the height of the arc itself
    // does not count as distance still to go.
    const float yLow = std::min(self->position().y, targetPos.y);
    // The floor keeps the division for progress defined when the shot starts right on its target.
    const float launchDistance = std::max(distance, 1e-4f);

    while (true) {
        co_await engine::NextFixedStep();
        self = transform();
        RefreshTargetPos();
        distance = engine::Vector3::Distance(self->position(), targetPos);
        // Tested before the move as well, because the target may have come to the shot since the
        // last step.
        if (distance < hitThreshold) {
            break;
        }
        engine::Vector3 toTarget = targetPos - self->position();
        if (engine::Time::time() - launchTime < kProjectileSteerTime) {
            if (toTarget.sqrMagnitude() > 0) {
                engine::Quaternion direct = engine::Quaternion::LookRotation(toTarget);
                engine::Vector3 low(self->position().x, yLow, self->position().z);
                // Progress nears 1 as the distance left shrinks: with a launch distance of 4 and 1
                // to go it is 0.75. A target that has fled beyond the launch distance holds it at
                // 0.
                float progress =
                    1 - std::min(engine::Vector3::Distance(low, targetPos) / launchDistance, 1.0f);
                progress = std::clamp(progress, 0.0f, 1.0f);
                engine::Vector3 directEuler = direct.eulerAngles();
                // Finds the short way round. From a launch pitch of 330 to a direct pitch of 10
                // the difference of -320 wraps to 40; from 10 to 350 it is 340, which becomes -20.
                float delta = Wrap360(directEuler.x - launchPitch);
                if (delta > 180) {
                    delta -= 360;
                }
                // Only the pitch is eased in; the heading follows the target at once. With a
                // launch pitch of 330 and a delta of 40, a progress of 0.5 gives 350.
                self->SetRotation(engine::Quaternion::Euler(launchPitch + progress * delta,
                                                            directEuler.y, directEuler.z));
            }
        } else {
            self->LookAt(targetPos);
        }
        // The step is capped at the distance left, so a fast shot does not run past its target.
        self->Translate(engine::Vector3::forward() *
                        std::min(speed * engine::Time::deltaTime(), distance));
        if (engine::Vector3::Distance(self->position(), targetPos) < hitThreshold) {
            break;
        }
    }
    Hit();
}

// Runs beside MissileRoutine, which reads the modifier each step, and eases the speed in over one
// second. The nested sines rise quickly: at t = 0.5 the inner one is about 0.71 and the result
// already about 0.90.
engine::Routine ShootObject::MissileSpeedRoutine() {
    float t = 0;
    while (t < 1) {
        const float half = std::numbers::pi_v<float> * 0.5f;
        missileSpeedModifier = std::sin(half * std::sin(half * t));
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
    }
    // The loop leaves with the value of a t below 1, so full speed is set outright.
    missileSpeedModifier = 1;
}

// Flies in two phases: the missile first swings out to a random spread direction, then, once the
// estimated flight time has passed, bends towards the target.
engine::Routine ShootObject::MissileRoutine() {
    StartRoutine(MissileSpeedRoutine());
    engine::Transform* self = transform();
    // With the default angles of 30 and 20, pitch falls between 15 and 30 and yaw between 10 and
    // 30, to either side at even odds.
    float pitch = engine::Random::Range(maxShootAngle * 0.5f, maxShootAngle);
    // The sideways spread reaches up to the launch angle, not to shootAngleY.
    float yaw = engine::Random::Range(shootAngleY * 0.5f, maxShootAngle);
    if (engine::Random::value() > 0.5f) {
        yaw = -yaw;
    }
    // The spread is relative to the direct line, so the missile has to face the target first. It
    // starts out facing it and turns to the spread over the following steps.
    self->LookAt(targetPos);
    const engine::Quaternion spread = self->rotation() * engine::Quaternion::Euler(-pitch, yaw, 0);
    const float turnRate = engine::Random::Range(4.0f, 10.0f);
    const engine::Vector3 launchPos = self->position();
    const float launchDistance = engine::Vector3::Distance(launchPos, targetPos);
    const float estimate = launchDistance / speed;
    const float launchTime = engine::Time::time();

    while (true) {
        co_await engine::NextFixedStep();
        self = transform();
        RefreshTargetPos();
        const float step = engine::Time::fixedDeltaTime();
        const float d = engine::Vector3::Distance(self->position(), targetPos);
        // Adjusts the estimate to how far the target now is from the launch point. At a speed of
        // 5, a target that was 10 away and is now 15 away gives 2 - (10 - 15) / 5 = 3 seconds.
        const float estimateNow =
            estimate - (launchDistance - engine::Vector3::Distance(launchPos, targetPos)) / speed;
        const float flying = engine::Time::time() - launchTime;
        if (flying > estimateNow) {
            engine::Vector3 toTarget = targetPos - self->position();
            if (toTarget.sqrMagnitude() > 0) {
                engine::Quaternion wanted = engine::Quaternion::LookRotation(toTarget);
                // The turn gets sharper the later and the nearer the missile is: 0.5 seconds past
                // an estimate of 1, at a distance of 2, the factor is 0.25.
                self->SetRotation(engine::Quaternion::Slerp(
                    self->rotation(), wanted, (flying - estimateNow) / (d * estimateNow)));
            }
        } else {
            self->SetRotation(engine::Quaternion::Slerp(self->rotation(), spread, step * turnRate));
        }
        if (d >= hitThreshold) {
            self->Translate(engine::Vector3::forward() *
                            std::min(speed * step * missileSpeedModifier, d));
        }
        // The first test covers a target that was in reach before the move, the second covers the
        // move itself.
        if (d < hitThreshold ||
            engine::Vector3::Distance(self->position(), targetPos) < hitThreshold) {
            break;
        }
    }
    Hit();
}

// Redraws the beam each frame until beamDuration has passed and applies the attack only then,
// once.
engine::Routine ShootObject::BeamRoutine() {
    const float launchTime = engine::Time::time();
    // Remembers the last known muzzle position, so the beam keeps its start if the shoot point
    // disappears while it is on.
    engine::Vector3 lastStart = shootPoint ? shootPoint->position() : transform()->position();
    while (true) {
        RefreshTargetPos();
        if (engine::Transform* point = shootPoint.get()) {
            lastStart = point->position();
        }
        engine::Vector3 toTarget = targetPos - lastStart;
        // The line ends hitThreshold short of the target point: 3 away with a threshold of 0.5, it
        // is 2.5 long.
        const float length = toTarget.magnitude() - hitThreshold;
        const engine::Vector3 end = lastStart + toTarget.normalized() * length;
        for (const engine::Ref<engine::LineRenderer>& line : lineList) {
            if (engine::LineRenderer* renderer = line.get()) {
                renderer->SetPosition(0, lastStart);
                renderer->SetPosition(1, end);
            }
        }
        // Tested after drawing, so even a very short beam is drawn at least once.
        if (engine::Time::time() - launchTime > beamDuration) {
            break;
        }
        co_await engine::NextFrame();
    }
    Hit();
}

// Lands where Shoot recorded the target; the position is not refreshed during the wait.
engine::Routine ShootObject::EffectRoutine() {
    co_await engine::WaitSeconds(0.125);
    Hit();
}

void ShootObject::ApplyTo(Unit& unit, const AttackInstance& attack,
                          const engine::Vector3& effectPos) {
    unit.ApplyEffect(attack);
    // The attack is const here, so the kill must have been decided before this call. A unit that
    // merely runs out of HP does not bring up this effect.
    if (attack.destroy) {
        DestroyEffect(effectPos);
    }
}

void ShootObject::Hit() {
    hit = true;
    HitEffect(targetPos);
    // The local pointer keeps the attack alive while units are struck, even if code run by a hit
    // replaces attInstance.
    std::shared_ptr<AttackInstance> attack = attInstance;
    if (attack == nullptr) {
        Return();
        return;
    }
    attack->impactPoint = targetPos;
    // The source as it fired: its tower may have been sold or replaced since.
    const AttackerStats* source = attack->srcStats.get();
    // Without source stats there is neither a radius nor a mask, and the shot strikes its target
    // alone.
    const float radius = source != nullptr ? source->aoeRadius : 0.0f;
    if (radius > 0) {
        FindVictims(targetPos, radius, source->maskTarget);
        for (Unit* unit : victims_) {
            // In a blast the aimed unit is struck only if the overlap found it. It takes the
            // shared attack as already worked out.
            if (unit == target.get()) {
                ApplyTo(*unit, *attack, targetPos);
            } else {
                // Each splash victim gets its own rolls.
                AttackInstance splash = attack->ForAnotherTarget(unit);
                splash.Process();
                ApplyTo(*unit, splash, unit->transform()->position());
            }
        }
    } else if (Unit* unit = target.get()) {
        ApplyTo(*unit, *attack, targetPos);
    }
    // Dropped before pooling, so that an idle object does not hold on to the attack.
    attInstance.reset();
    Return();
}

// ========================================================== first-person

void ShootObject::ShootFPS(std::shared_ptr<AttackInstance> attack, engine::Transform* point) {
    Launch(point);
    // May be null: FPSHit then does nothing and the shot is only seen.
    attInstance = std::move(attack);
    switch (soType) {
        case _ShootObjectType::FPSProjectile:
            StartRoutine(FPSProjectileRoutine());
            break;
        case _ShootObjectType::FPSBeam:
            StartRoutine(FPSBeamRoutine());
            break;
        case _ShootObjectType::FPSEffect:
            StartRoutine(FPSEffectRoutine());
            break;
        // A unit-fired type has no target to fly to here.
        default:
            Return();
            break;
    }
}

// Flies straight ahead and leaves the hit to OnTriggerEnter, which also returns the shot to the
// pool; the loop then just ends on the hit flag. The cast looks one step ahead, so a fast shot
// does not skip a thin collider.
engine::Routine ShootObject::FPSProjectileRoutine() {
    const float launchTime = engine::Time::time();
    while (!hit) {
        engine::Transform* self = transform();
        const float stepLength = speed * engine::Time::fixedDeltaTime();
        engine::RaycastHit cast;
        float advance = stepLength;
        if (engine::Physics::SphereCast(engine::Ray(self->position(), self->forward()), hitRadius,
                                        cast, stepLength)) {
            // Goes hitRadius past the contact so that the shapes overlap and the trigger reports
            // it: a contact at 0.4 with a radius of 0.15 advances 0.55.
            advance = cast.distance + hitRadius;
        }
        self->Translate(engine::Vector3::forward() * advance);
        // A shot that has run out of time leaves without damage or a hit effect.
        if (engine::Time::time() - launchTime > kFPSProjectileLifetime) {
            Return();
            co_return;
        }
        co_await engine::NextFixedStep();
    }
}

void ShootObject::OnTriggerEnter(engine::Collider& other) {
    // Contacts matter to a flying first-person projectile, and to any shot
    // that has already hit (it is on its way back to the pool).
    if (soType != _ShootObjectType::FPSProjectile && !hit) {
        return;
    }
    // An inactive object has no shot in flight, so a contact reported late must not land or return
    // it again.
    if (!gameObject()->activeInHierarchy()) {
        return;
    }
    hit = true;
    const engine::Vector3 position = transform()->position();
    if (attInstance != nullptr) {
        attInstance->impactPoint = position;
    }
    // The collider may belong to something that is not a unit. The shot still ends here, and a
    // blast still strikes the units around it.
    FPSHit(other.gameObject()->GetComponent<Unit>(), position);
    HitEffect(position);
    Return();
}

// Casts again each fixed step so that the drawn length follows the aim, while the hit flag lets
// only the first contact deal damage. A first contact with something other than a unit uses up
// that hit too.
engine::Routine ShootObject::FPSBeamRoutine() {
    if (engine::Transform* point = shootPoint.get()) {
        transform()->SetParent(point);
    }
    const float start = engine::Time::time();
    while (engine::Time::time() - start < beamDuration) {
        engine::Transform* self = transform();
        engine::RaycastHit cast;
        float length = 9999;
        if (engine::Physics::SphereCast(engine::Ray(self->position(), self->forward()), hitRadius,
                                        cast)) {
            length = cast.distance;
            if (!hit) {
                hit = true;
                Unit* unit = cast.gameObject()->GetComponent<Unit>();
                FPSHit(unit, cast.point);
                HitEffect(cast.point);
            }
        }
        // The lines hang below the beam, which hangs at the muzzle: in their
        // own space the beam runs straight ahead.
        for (const engine::Ref<engine::LineRenderer>& line : lineList) {
            if (engine::LineRenderer* renderer = line.get()) {
                renderer->SetPosition(1, engine::Vector3(0, 0, length));
            }
        }
        co_await engine::NextFixedStep();
    }
    // Detached before pooling, or the idle object would stay tied to the weapon.
    transform()->SetParent(nullptr);
    Return();
}

// Casts once after a short wait, from where the object then stands and with half the hit radius.
// The second wait keeps the object in the scene a little longer, whether or not it struck
// anything.
engine::Routine ShootObject::FPSEffectRoutine() {
    co_await engine::WaitSeconds(0.05);
    engine::Transform* self = transform();
    engine::RaycastHit cast;
    if (engine::Physics::SphereCast(engine::Ray(self->position(), self->forward()),
                                    hitRadius * 0.5f, cast)) {
        FPSHit(cast.gameObject()->GetComponent<Unit>(), cast.point);
        HitEffect(cast.point);
    }
    co_await engine::WaitSeconds(0.1);
    Return();
}

void ShootObject::FindVictims(const engine::Vector3& center, float radius, engine::LayerMask mask) {
    victims_.clear();
    // The overlap's list is read before any game code runs.
    static std::vector<engine::Collider*> colliders;
    engine::Physics::OverlapSphere(center, radius, colliders, mask);
    // A unit with several colliders turns up once for each, so the search keeps it from being
    // struck more than once by one blast.
    for (engine::Collider* collider : colliders) {
        Unit* unit = collider->gameObject()->GetComponent<Unit>();
        if (unit != nullptr && !unit->destroyed &&
            std::find(victims_.begin(), victims_.end(), unit) == victims_.end()) {
            victims_.push_back(unit);
        }
    }
}

// hitUnit may be null and matters only to a weapon without a blast radius. Without an attack or
// its source weapon nothing is applied.
void ShootObject::FPSHit(Unit* hitUnit, const engine::Vector3& point) {
    std::shared_ptr<AttackInstance> attack = attInstance;
    FPSWeapon* weapon = attack != nullptr ? attack->srcWeapon.get() : nullptr;
    if (weapon == nullptr) {
        return;
    }
    const float radius = weapon->GetAOERange();
    if (radius > 0) {
        engine::LayerMask creeps =
            engine::LayerMask::Of({Rampart::GetLayerCreep(), Rampart::GetLayerCreepF()});
        FindVictims(point, radius, creeps);
        for (Unit* unit : victims_) {
            // Each victim, the one touched directly included, gets a fresh record with its own
            // outcome; the shot's shared record is not used for a blast.
            AttackInstance splash(weapon, unit);
            splash.Process();
            unit->ApplyEffect(splash);
        }
        return;
    }
    if (hitUnit != nullptr && hitUnit->isCreep) {
        // The shot's one record: a later hit of the same shot reuses this result.
        attack->tgtUnit = hitUnit;
        attack->Process();
        hitUnit->ApplyEffect(*attack);
    }
}

}  // namespace game
