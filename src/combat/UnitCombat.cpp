// The fighting cycles of Unit: turret aiming each physics step, the target
// scan, the attack cycle (one volley per cooldown) and the support cycle.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "combat/AttackInstance.h"
#include "combat/ShootObject.h"
#include "combat/Unit.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

// The pitch of a direction in degrees, in [0, 360): positive looks down.
float PitchOf(const engine::Vector3& direction) {
    // fmod keeps the sign of its argument, so a pitch of -10 stays -10 here and the return lifts
    // it to 350, while 10 stays 10.
    float pitch = engine::Quaternion::LookRotation(direction).eulerAngles().x;
    pitch = std::fmod(pitch, 360.0f);
    return pitch < 0 ? pitch + 360.0f : pitch;
}

}  // namespace

// A dying unit (playing its death animation), one under construction and a
// stunned one neither scan, aim, start a volley nor spawn their support effect.
bool Unit::CanAct() {
    // IsInConstruction is virtual and false in the base, so only a subclass that overrides it can
    // be held back by construction.
    return !destroyed && !stunned && !IsInConstruction();
}

// ================================================================== aiming

void Unit::AimTurret(float dt) {
    Unit* aimed = target.get();
    engine::Transform* turret = turretObject.get();
    if (aimed != nullptr && CanAct()) {
        if (turret == nullptr) {
            // With no turret to turn, having a target already counts as being aimed, and
            // TurretRoutine may fire.
            targetInLOS = true;
            return;
        }
        const engine::Vector3 aimPoint = aimed->GetTargetT()->position();
        // The share of the remaining angle covered in this step: a speed of 25 and a dt of 0.02
        // give 0.5, so half of what is left. The turn therefore slows as it nears the target.
        const float factor = turretRotateSpeed * dt;
        // Measured from the turret, not the unit's origin. With a maximum angle of 30 and a range
        // of 10, a target at 5 gets a lob of 15, and one at 10 or farther gets the full 30.
        const float d = engine::Vector3::Distance(turret->position(), aimPoint);
        // The lob term: the full launch angle at or beyond the shoot object's range.
        const float lob = GetSOMaxAngle() * std::min(d / GetSOMaxRange(), 1.0f);
        engine::Transform* barrel = barrelObject.get();

        engine::Transform* turned = turret;
        engine::Quaternion wanted;
        // Two-piece aiming: the turret only yaws and the barrel adds the pitch.
        if (barrel != nullptr && rotateTurretAimInXAxis) {
            // The aim point is moved to the turret's own height, so the look rotation holds no
            // pitch and the turret stays level.
            engine::Vector3 flat(aimPoint.x, turret->position().y, aimPoint.z);
            engine::Quaternion yaw = engine::Quaternion::LookRotation(flat - turret->position());
            turret->SetRotation(engine::Quaternion::Slerp(turret->rotation(), yaw, factor));
            float pitch = PitchOf(aimPoint - barrel->position());
            // Positive pitch looks down, so subtracting the lob raises the barrel: pitch 5 with
            // lob 15 gives -10, ten degrees upward. It builds on the turret's rotation after this
            // step's yaw, so the barrel keeps to the turret's heading.
            wanted = turret->rotation() * engine::Quaternion::Euler(pitch - lob, 0, 0);
            barrel->SetRotation(engine::Quaternion::Slerp(barrel->rotation(), wanted, factor));
            turned = barrel;
        } else {
            engine::Vector3 point = aimPoint;
            // Without X-axis aiming the single piece stays level, and the lob is left out as well.
            if (!rotateTurretAimInXAxis) {
                point.y = turret->position().y;
            }
            wanted = engine::Quaternion::LookRotation(point - turret->position());
            if (rotateTurretAimInXAxis) {
                wanted = wanted * engine::Quaternion::Euler(-lob, 0, 0);
            }
            turret->SetRotation(engine::Quaternion::Slerp(turret->rotation(), wanted, factor));
        }
        // Compared after this step's turn. With a tolerance of 5, a remaining 4.9 degrees counts
        // as aimed and exactly 5 does not. TurretRoutine holds its volley until this is true.
        targetInLOS = engine::Quaternion::Angle(turned->rotation(), wanted) < aimTolerance;
        return;
    }
    // An idle creep eases its turret back to the local rest rotation at a quarter of the aiming
    // speed; a tower's turret stays where it last pointed.
    if (isCreep && turret != nullptr && aimed == nullptr && !stunned) {
        turret->SetLocalRotation(engine::Quaternion::Slerp(turret->localRotation(),
                                                           engine::Quaternion::identity(),
                                                           turretRotateSpeed * dt * 0.25f));
    }
}

// ============================================================= target scan

void Unit::ScanForTarget() {
    // Returning here leaves the target as it is, so a stunned unit still has it when the stun
    // ends.
    if (!CanAct()) {
        return;
    }
    const engine::Vector3 position = transform()->position();
    if (directionalTargeting) {
        // A creep scans where it faces, while a tower adds its own yaw: facing 90 with a
        // dirScanAngle of 45, it scans toward 135.
        dirScanRot = isCreep
                         ? transform()->rotation()
                         : transform()->rotation() * engine::Quaternion::Euler(0, dirScanAngle, 0);
        if (engine::Transform* marker = scanDirT.get()) {
            marker->SetRotation(dirScanRot);
        }
    }
    const engine::Vector3 scanForward = dirScanRot * engine::Vector3::forward();
    Unit* current = target.get();
    if (current == nullptr) {
        // Every unit without a target scans every step; choosing calls no
        // game code, so one list serves them all.
        static std::vector<Unit*> candidates;
        // The minimum range matters only when choosing; the checks on a held target below test the
        // outer range alone.
        Rampart::GetUnitInRange(position, GetRange(), GetRangeMin(), maskTarget, candidates);
        if (directionalTargeting) {
            // The field of view is split to both sides of the scan direction: 60 admits units up
            // to and including 30 degrees off.
            std::erase_if(candidates, [&](Unit* unit) {
                engine::Vector3 dir = unit->transform()->position() - position;
                return engine::Vector3::Angle(dir, scanForward) > dirScanFOV * 0.5f;
            });
        }
        if (!candidates.empty()) {
            target = ChooseTarget(candidates);
            // The flag still describes the previous target. Clearing it keeps TurretRoutine from
            // firing before AimTurret has judged the new one.
            targetInLOS = false;
        }
        return;
    }
    const engine::Vector3 targetPosition = current->transform()->position();
    // A unit playing its death animation still exists, so the reference alone does not reveal it
    // and the flag has to be tested.
    bool drop =
        current->destroyed || engine::Vector3::Distance(position, targetPosition) > GetRange();
    if (!drop && directionalTargeting) {
        // Wider than the half used for choosing: with a field of 60, units are picked up to 30
        // degrees but dropped only from 36. The margin stops a target on the edge from being lost
        // and regained at each scan.
        drop = engine::Vector3::Angle(targetPosition - position, scanForward) >= dirScanFOV * 0.6f;
    }
    if (drop) {
        target = nullptr;
    }
}

// The list must not be empty, since two of the cases index into it; ScanForTarget checks this
// first. Comparisons are strict, so the earlier candidate wins a tie. The result can be null, for
// example under Toughest when no candidate has hit points above 0.
Unit* Unit::ChooseTarget(const std::vector<Unit*>& candidates) const {
    const engine::Vector3 position = transform()->position();
    Unit* chosen = nullptr;
    switch (targetPriority) {
        case _TargetPriority::Nearest: {
            float best = engine::Physics::Infinity;
            for (Unit* unit : candidates) {
                float d = engine::Vector3::Distance(position, unit->transform()->position());
                if (d < best) {
                    best = d;
                    chosen = unit;
                }
            }
            break;
        }
        case _TargetPriority::Weakest: {
            float best = engine::Physics::Infinity;
            for (Unit* unit : candidates) {
                // Hit points alone decide; shields are not counted.
                if (unit->HP < best) {
                    best = unit->HP;
                    chosen = unit;
                }
            }
            break;
        }
        case _TargetPriority::Toughest: {
            // Starting from 0: a unit must have hit points left to count.
            float best = 0;
            for (Unit* unit : candidates) {
                if (unit->HP > best) {
                    best = unit->HP;
                    chosen = unit;
                }
            }
            break;
        }
        case _TargetPriority::First: {
            // The draw keeps the random source in step; its pick is always replaced.
            chosen = candidates[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(candidates.size()) - 1))];
            float best = engine::Physics::Infinity;
            for (Unit* unit : candidates) {
                // The base version returns 0, so among units that don't override it the earliest
                // in the list wins.
                float d = unit->GetDistFromDestination();
                if (d < best) {
                    best = d;
                    chosen = unit;
                }
            }
            break;
        }
        case _TargetPriority::Random:
            // The upper bound excludes the last candidate once there are two or more.
            chosen = candidates[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(candidates.size()) - 1))];
            break;
    }
    return chosen;
}

engine::Routine Unit::ScanForTargetRoutine() {
    while (true) {
        ScanForTarget();
        co_await engine::WaitSeconds(0.1);
        if (GameControl::ResetTargetAfterShoot()) {
            // In this mode TurretRoutine drops the target once the cooldown ends. Waiting here
            // keeps the scan from replacing it during the volley; in the other mode scanning goes
            // on through the cooldown.
            while (turretOnCooldown) {
                co_await engine::NextFrame();
            }
        }
    }
}

// ============================================================ attack cycle

void Unit::RepairShootPoints() {
    // Removes references that are unassigned or whose transform is gone.
    std::erase_if(shootPoints, [](const engine::Ref<engine::Transform>& point) { return !point; });
    if (shootPoints.empty()) {
        engine::Debug::LogWarning("ShootPoint not assigned for unit - " + unitName +
                                  ", auto assigned");
        // The unit's own transform stands in, so a volley has at least one point to fire from.
        shootPoints.emplace_back(transform());
    }
}

engine::Routine Unit::TurretRoutine() {
    // A cycle stopped in mid-volley leaves this true, and ScanForTargetRoutine could then wait on
    // it without end.
    turretOnCooldown = false;
    RepairShootPoints();
    // Goes through the whole list of stat blocks, not just the active one, so the shots of later
    // levels are pooled up front too.
    for (const UnitStat& stat : stats) {
        if (ShootObject* so = stat.shootObject.get()) {
            ObjectPoolManager::New(so->gameObject(), 3);
        }
    }
    co_await engine::NextFrame();

    // The volley's shoot points, copied at each volley (a routine must not
    // hold a view into the list over a wait): into this routine's own frame,
    // or for a unit with more points than that holds, into a list it keeps.
    std::array<engine::Ref<engine::Transform>, 8> fewPoints;
    std::vector<engine::Ref<engine::Transform>> manyPoints;
    while (true) {
        // Target, ability to act and aim must all hold in the same frame. The wait inside matters:
        // without it the loop would spin and never hand control back.
        if (!(target && CanAct() && targetInLOS)) {
            co_await engine::NextFrame();
            continue;
        }
        turretOnCooldown = true;
        // The scan may drop or change the member during the waits below, so the volley keeps its
        // own reference.
        engine::Ref<Unit> volleyTarget = target;
        const float animDelay = PlayAnimAttack();
        if (animDelay > 0) {
            co_await engine::WaitSeconds(animDelay);
        }

        // One attack serves the whole volley: it is processed once and each shot is handed the
        // same shared instance, so a unit with three points does not process three attacks.
        std::shared_ptr<AttackInstance> attack = AttackInstance::Share(this, volleyTarget.get());
        attack->Process();

        std::span<const engine::Ref<engine::Transform>> points;
        if (shootPoints.size() <= fewPoints.size()) {
            std::copy(shootPoints.begin(), shootPoints.end(), fewPoints.begin());
            points = {fewPoints.data(), shootPoints.size()};
        } else {
            manyPoints = shootPoints;
            points = manyPoints;
        }
        for (const engine::Ref<engine::Transform>& ref : points) {
            engine::Transform* point = ref.get();
            // Looked up anew for each point, because the point may have been destroyed or the
            // shoot object changed during the wait between shots.
            ShootObject* so = GetShootObject();
            if (point != nullptr && so != nullptr) {
                engine::GameObject* shot = ObjectPoolManager::Spawn(
                    so->gameObject(), point->position(), point->rotation());
                if (shot != nullptr) {
                    if (ShootObject* carrier = shot->GetComponent<ShootObject>()) {
                        carrier->Shoot(attack, point);
                    }
                }
            }
            if (delayBetweenShootPoint > 0) {
                co_await engine::WaitSeconds(delayBetweenShootPoint);
            }
        }

        // The time already spent is taken off, so the cooldown runs from volley start to volley
        // start: 2 seconds, less 0.3 of animation and three waits of 0.1, leaves 1.4. The full
        // point count is right because the wait above also follows the last shot. The cooldown is
        // read after the shots, so a change during the volley already counts.
        co_await engine::WaitSeconds(GetCooldown() - animDelay -
                                     delayBetweenShootPoint * static_cast<float>(points.size()));
        if (GameControl::ResetTargetAfterShoot()) {
            // Cleared before the flag falls, so the waiting scan resumes with no target and
            // chooses afresh.
            target = nullptr;
        }
        turretOnCooldown = false;
    }
}

// ============================================================ support cycle

engine::Routine Unit::SupportRoutine() {
    supportRoutineRunning = true;
    // The effect runs as its own routine because it follows the cooldown, while the buffs are
    // refreshed every 0.1 seconds.
    StartRoutine(SupportEffectRoutine());
    while (true) {
        // Only destruction pauses the buffing; a stunned unit goes on giving its buff, though its
        // effect waits for CanAct.
        if (!destroyed) {
            std::vector<Unit*>& inRange = supportInRange_;
            inRange.clear();
            // The overlap's list is read before any game code runs.
            static std::vector<engine::Collider*> colliders;
            engine::Physics::OverlapSphere(transform()->position(), GetRange(), colliders,
                                           maskTarget);
            for (engine::Collider* collider : colliders) {
                Unit* unit = collider->gameObject()->GetComponent<Unit>();
                // A unit with several colliders turns up once per collider, so repeats are
                // filtered out.
                if (unit != nullptr && !unit->destroyed &&
                    std::find(inRange.begin(), inRange.end(), unit) == inRange.end()) {
                    inRange.push_back(unit);
                }
            }
            const game::Buff& buff = GetBuff();
            std::vector<engine::Ref<Unit>>& kept = supportKept_;
            kept.clear();
            // Sorts last round's units three ways: dead ones are forgotten, those that left the
            // range lose the buff, and the rest are kept.
            for (const engine::Ref<Unit>& ref : buffedUnit) {
                Unit* unit = ref.get();
                if (unit == nullptr || unit->destroyed) {
                    continue;  // gone: nothing left to unbuff
                }
                if (std::find(inRange.begin(), inRange.end(), unit) == inRange.end()) {
                    unit->UnBuff(buff);
                    continue;
                }
                kept.push_back(ref);
            }
            // Swapped, so that both lists keep their room for the next round.
            buffedUnit.swap(kept);
            for (Unit* unit : inRange) {
                // Units that stayed in range are skipped, so they get the buff once on entry and
                // not again every round.
                bool known = std::any_of(buffedUnit.begin(), buffedUnit.end(),
                                         [&](const engine::Ref<Unit>& ref) { return ref == unit; });
                if (!known) {
                    unit->Buff(buff);
                    buffedUnit.emplace_back(unit);
                }
            }
        }
        co_await engine::WaitSeconds(0.1);
    }
}

void Unit::SpawnEffectObject() {
    const UnitStat& stat = ActiveStat();
    ObjectPoolManager::SpawnEffect(GetEffectObject(), transform()->position(),
                                   transform()->rotation(), stat.autoDestroyEffect,
                                   stat.effectDuration);
}

engine::Routine Unit::SupportEffectRoutine() {
    // The first effect comes one full cooldown after the start, not at once.
    co_await engine::WaitSeconds(GetCooldown());
    while (true) {
        // An effect that falls due while the unit can't act is delayed, not skipped. With a
        // cooldown of 5 and a stun from second 4 to 7, it appears at about 7 and the next is due
        // near 12.
        while (!CanAct()) {
            co_await engine::NextFrame();
        }
        SpawnEffectObject();
        co_await engine::WaitSeconds(GetCooldown());
    }
}

}  // namespace game
