/*
 * Walks a pooled creep along its path, section by section, from Init until it is killed or reaches
 * the goal. Each physics step heads for subPath[subWaypointID]; when the points run out,
 * AdvanceWaypoint takes the next section by waypointID or ends in ReachDestination. When the route
 * across a platform changes, ResetSubPath searches a route from the creep's own position and
 * PathFinderCallback puts it in place of the current section. The destroyed flag stops the walk
 * and keeps the kill rewards from being paid twice. Init must run for each new life, because it
 * resets the walk state that all of this relies on.
 */
#include "battle/UnitCreep.h"

#include <algorithm>
#include <cassert>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "battle/SpawnManager.h"
#include "battle/SubPath.h"
#include "combat/AbilityManager.h"
#include "combat/PerkManager.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitCreep)

void UnitCreep::Fields(engine::FieldVisitor& v) {
    Unit::Fields(v);
    v.Field("type", creepType);
    v.Field("waveID", waveID);
    v.Field("flying", flying);
    v.Field("stopToAttack", stopToAttack);
    v.Field("rotateSpd", rotateSpd);
    v.Field("moveSpeed", moveSpeed);
    v.Field("rotateTowardsDestination", rotateTowardsDestination);
    v.Field("rotateTowardsDestinationX", rotateTowardsDestinationX);
    v.Field("lifeCost", lifeCost);
    v.Field("lifeValue", lifeValue);
    v.Field("valueRscMin", valueRscMin);
    v.Field("valueRscMax", valueRscMax);
    v.Field("valueEnergyGain", valueEnergyGain);
    v.Field("spawnUponDestroyed", spawnUponDestroyed);
    v.Field("spawnUponDestroyedCount", spawnUponDestroyedCount);
    v.Field("spawnUnitHPMultiplier", spawnUnitHPMultiplier);
    v.Field("destinationEffObj", destinationEffObj);
    v.Field("autoDestroydestinationEff", autoDestroydestinationEff);
    v.Field("destinationEffDuration", destinationEffDuration);
}

// ================================================================ lifecycle

void UnitCreep::Awake() {
    isCreep = true;
    // Flyers and walkers get separate layers because towers choose their targets by layer mask.
    // The choice is made here once, so changing flying later does not move the creep to the other
    // layer.
    gameObject()->SetLayer(flying ? Rampart::GetLayerCreepF() : Rampart::GetLayerCreep());
    Unit::Awake();
    // Towers find creeps through sphere queries, so every creep needs a collider.
    if (GetComponent<engine::Collider>() == nullptr) {
        gameObject()->AddComponent<engine::SphereCollider>();
    }
}

// The handlers capture this, so the subscriptions last only while the creep is enabled. OnDisable
// drops both, and a disabled creep reacts to neither route changes nor builds.
void UnitCreep::OnEnable() {
    pathChangedSubscription_ =
        SubPath::onPathChangedE.Subscribe([this](SubPath* changed) { OnSubPathChanged(changed); });
    buildSubscription_ = BuildManager::OnbuildTower.Subscribe([this] { OnBuild(); });
}

void UnitCreep::OnDisable() {
    pathChangedSubscription_.Reset();
    buildSubscription_.Reset();
}

void UnitCreep::Init(PathTD* p, int ID, int wID, UnitCreep* parentUnit) {
    assert(p != nullptr && "UnitCreep::Init needs the path the creep walks");
    // Raised before anything else, so a route still being searched for the previous life no longer
    // matches and is dropped on arrival.
    ++life_;
    Unit::Init();
    path = p;
    instanceID = ID;
    waveID = wID;
    okpath = nullptr;
    okpathPlatform_ = nullptr;

    // One random offset per life, added to each point the creep walks to, gives it a lane of its
    // own parallel to the path. With a dynamicOffset of 0.4, x and z each lie between -0.4 and
    // 0.4, and the height is untouched.
    const float spread = p->dynamicOffset;
    const float x = engine::Random::Range(-spread, spread);
    const float z = engine::Random::Range(-spread, spread);
    pathDynamicOffset = engine::Vector3(x, 0, z);
    transform()->SetPosition(transform()->position() + pathDynamicOffset);

    if (parentUnit == nullptr) {
        // A new creep stands on waypoint 0 and walks toward section 1.
        waypointID = 1;
        subWaypointID = 0;
        SetSubPath(p->GetWPSectionPoints(1));
    } else {
        // A released creep goes on from where its parent fell.
        waypointID = parentUnit->waypointID;
        subWaypointID = parentUnit->subWaypointID;
        SetSubPath(parentUnit->subPath);
        // Must come after Unit::Init so that these values stand. They derive from the parent's
        // full defaults, not from what it had left: a parent with a defaultHP of 100 and a
        // multiplier of 0.5 releases creeps with 50.
        defaultHP = HP = parentUnit->defaultHP * parentUnit->spawnUnitHPMultiplier;
        defaultShield = shield = parentUnit->defaultShield * parentUnit->spawnUnitHPMultiplier;
    }
    // Needs the position, both indices and subPath, so it comes after all of them are set.
    // MoveToPoint then only subtracts from it.
    distFromDestination = CalculateDistFromDestination();

    // The mask is set before the routines that use it start. Offense creeps aim at towers and
    // Support creeps at both creep layers; a Default creep starts no routine here.
    if (creepType == _CreepType::Offense) {
        maskTarget = engine::LayerMask::Of({Rampart::GetLayerTower()});
        StartRoutine(ScanForTargetRoutine());
        StartRoutine(TurretRoutine());
    } else if (creepType == _CreepType::Support) {
        maskTarget = engine::LayerMask::Of({Rampart::GetLayerCreep(), Rampart::GetLayerCreepF()});
        StartRoutine(SupportRoutine());
    }

    // Gives both lists one entry per resource. With three resources, a template listing only {5}
    // becomes {5, 0, 0}, so the kinds it leaves out pay nothing.
    const auto resourceCount = static_cast<std::size_t>(ResourceManager::GetResourceCount());
    valueRscMin.resize(resourceCount, 0);
    valueRscMax.resize(resourceCount, 0);

    PlayAnimSpawn();
}

void UnitCreep::SetSubPath(const std::vector<engine::Vector3>& newPath) {
    // With fewer than two points there is no line to draw, so such a section is copied as it is,
    // even for a flyer.
    if (flying && newPath.size() >= 2) {
        // A flyer crosses each section in a straight line.
        subPath = {newPath.front(), newPath.back()};
        return;
    }
    subPath = newPath;
}

// ================================================================== walking

void UnitCreep::FixedUpdate() {
    Unit::FixedUpdate();
    // A stunned creep keeps its indices and goes on from the same point later. A destroyed one
    // stays where it is while its final animation plays.
    if (stunned || destroyed) {
        return;
    }
    if (subWaypointID < 0 || subWaypointID >= static_cast<int>(subPath.size())) {
        // A section without points (or a route that was not found) is passed over.
        subWaypointID = static_cast<int>(subPath.size());
        AdvanceWaypoint();
        return;
    }
    if (MoveToPoint(subPath[static_cast<std::size_t>(subWaypointID)])) {
        AdvanceWaypoint();
    }
}

void UnitCreep::AdvanceWaypoint() {
    // In a section of three points, index 2 becomes 3, which is past the end, so the creep turns
    // to the next section at index 0. If the path has 5 waypoints, section 4 is the last one and a
    // waypointID of 5 means the goal.
    subWaypointID += 1;
    if (subWaypointID < static_cast<int>(subPath.size())) {
        return;
    }
    subWaypointID = 0;
    waypointID += 1;
    PathTD* walked = path.get();
    if (walked != nullptr && waypointID < walked->GetPathWPCount()) {
        SetSubPath(walked->GetWPSectionPoints(waypointID));
    } else {
        ReachDestination();
    }
}

bool UnitCreep::MoveToPoint(const engine::Vector3& point) {
    // An Offense creep with stopToAttack stands still while it has a target. Returning false keeps
    // the current point, so the walk resumes toward it once the target is gone.
    if (creepType == _CreepType::Offense && stopToAttack && target) {
        return false;
    }
    engine::Transform* self = transform();
    const engine::Vector3 goal = point + pathDynamicOffset;
    const engine::Vector3 toGoal = goal - self->position();
    const float distance = toGoal.magnitude();
    // Arrival is reported on the step after the last move, since the move itself returns false.
    // The small tolerance absorbs rounding, which could otherwise keep the creep from ever
    // matching the point exactly.
    if (distance < 0.005f) {
        return true;
    }
    const float step = engine::Time::fixedDeltaTime();
    if (rotateTowardsDestination && moveSpeed > 0) {
        engine::Vector3 look = toGoal;
        // Dropping the height difference keeps the creep upright on slopes; it then turns only
        // around the vertical axis.
        if (!rotateTowardsDestinationX) {
            look.y = 0;
        }
        // Turns by a share of the remaining angle, so the turn slows as it nears the goal. A
        // rotateSpd of 12 and a step of 0.02 s cover 24% of it each time.
        self->SetRotation(engine::Quaternion::Slerp(
            self->rotation(), engine::Quaternion::LookRotation(look), rotateSpd * step));
    }
    const engine::Vector3 direction =
        distance > 0.00001f ? toGoal / distance : engine::Vector3::zero();
    const float travel = moveSpeed * slowMultiplier * step;
    // Capping the move at the remaining distance prevents overshooting. At speed 3, a slow of 0.5
    // and a step of 0.02 s, travel is 0.03; with 0.01 left, the creep moves just 0.01.
    self->Translate(direction * std::min(travel, distance), engine::Space::World);
    // The full step, not the capped one: the estimate runs slightly ahead.
    distFromDestination -= travel;
    return false;
}

void UnitCreep::LateUpdate() {
    PlayAnimMove(GetMoveSpeed());
}

float UnitCreep::CalculateDistFromDestination() {
    float distance = 0;
    // Adds the way to the next point, the rest of this section and the path's own figure from the
    // following section on. With 2 units to the next point and 3 more to the section's end, that
    // is 5 plus the path's figure. The lane offset is not counted in the points, so the result is
    // an estimate.
    if (subWaypointID >= 0 && subWaypointID < static_cast<int>(subPath.size())) {
        const auto first = static_cast<std::size_t>(subWaypointID);
        distance = engine::Vector3::Distance(transform()->position(), subPath[first]);
        for (std::size_t i = first + 1; i < subPath.size(); ++i) {
            distance += engine::Vector3::Distance(subPath[i - 1], subPath[i]);
        }
    }
    if (PathTD* walked = path.get()) {
        distance += walked->GetPathDistance(waypointID + 1);
    }
    return distance;
}

void UnitCreep::ReachDestination() {
    engine::Transform* self = transform();
    ObjectPoolManager::SpawnEffect(destinationEffObj.get(), self->position(), self->rotation(),
                                   autoDestroydestinationEff, destinationEffDuration);
    // These calls come before the loop check, so a creep on a looping path reports its arrival on
    // every lap and not just once.
    GameControl::OnCreepReachDestination(this);
    SpawnManager::OnCreepReachDestination(this);
    Rampart::OnCreepDestination(this);

    PathTD* walked = path.get();
    if (walked == nullptr || !walked->loop) {
        // Set at once, although the object returns to the pool only after the animation: it stops
        // the walk, and a hit during that time can no longer pay the kill rewards through
        // Destroyed.
        destroyed = true;
        StartRoutine(ReturnToPoolRoutine(PlayAnimDestination()));
        return;
    }
    if (walked->IsLinearPath()) {
        // The last section's points stay, so the lap begins by walking them again.
        waypointID = walked->GetLoopPoint();
    } else {
        subWaypointID = 0;
        waypointID = walked->GetLoopPoint();
        SetSubPath(walked->GetWPSectionPoints(waypointID));
    }
}

engine::Routine UnitCreep::ReturnToPoolRoutine(float delay) {
    co_await engine::WaitSeconds(delay);
    ObjectPoolManager::Unspawn(gameObject());
}

// ==================================================================== death

void UnitCreep::Destroyed(float /*delay*/) {
    // Several hits can kill the same creep before it leaves the scene. Only the first gets past
    // this check, so rewards, released creeps and the wave count are handled once.
    if (destroyed) {
        return;
    }
    destroyed = true;

    std::vector<int>& reward = reward_;
    reward.clear();
    // Stops at the shorter list, so a minimum without a matching maximum is skipped rather than
    // read out of range.
    const std::size_t kinds = std::min(valueRscMin.size(), valueRscMax.size());
    for (std::size_t i = 0; i < kinds; ++i) {
        reward.push_back(engine::Random::Range(valueRscMin[i], valueRscMax[i]));
    }
    ResourceManager::GainResource(reward, PerkManager::GetRscCreepKilled(), true);
    AbilityManager::GainEnergy(engine::Mathf::TruncateToInt(
        static_cast<float>(valueEnergyGain) + PerkManager::GetEnergyCreepKilledModifier()));
    if (lifeValue > 0) {
        GameControl::GainLife(lifeValue);
    }

    // The released creeps join the wave before this one leaves it, so the wave
    // is never seen as cleared in between.
    if (UnitCreep* child = spawnUponDestroyed.get();
        child != nullptr && spawnUponDestroyedCount >= 1) {
        for (int i = 0; i < spawnUponDestroyedCount; ++i) {
            const float x = engine::Random::Range(-0.5f, 0.5f);
            const float z = engine::Random::Range(-0.5f, 0.5f);
            engine::GameObject* object = ObjectPoolManager::Spawn(
                child->gameObject(), transform()->position() + engine::Vector3(x, 0, z),
                transform()->rotation());
            UnitCreep* released = object != nullptr ? object->GetComponent<UnitCreep>() : nullptr;
            if (released == nullptr) {
                continue;
            }
            // Set before the spawner is told, because AddDestroyedSpawn counts the creep into its
            // wave; the id it returns is then needed by Init.
            released->waveID = waveID;
            const int id = SpawnManager::AddDestroyedSpawn(released);
            if (PathTD* walked = path.get()) {
                released->Init(walked, id, waveID, this);
            }
        }
    }

    SpawnManager::OnUnitDestroyed(this);
    Rampart::OnUnitCreepDestroyed(this);
    // The return value of the destroyed animation is passed on as the delay before the object is
    // removed.
    Unit::Destroyed(PlayAnimDestroyed());
}

// =============================================================== re-routing

void UnitCreep::OnSubPathChanged(SubPath* platformSubPath) {
    if (flying || platformSubPath == nullptr) {
        return;
    }
    // Only the creeps crossing that platform on that path now.
    if (platformSubPath->parentPath == path.get() && platformSubPath->wpIDPlatform == waypointID) {
        ResetSubPath(platformSubPath);
        // Remembered so that a build event can start one more search. The pointer and its platform
        // reference are set and cleared together, since LiveOkpath judges the pointer by that
        // reference.
        okpath = platformSubPath;
        okpathPlatform_ = platformSubPath->parentPlatform;
    }
}

SubPath* UnitCreep::LiveOkpath() const {
    return okpathPlatform_ ? okpath : nullptr;
}

void UnitCreep::OnBuild() {
    if (LiveOkpath() != nullptr && !destroyed) {
        StartRoutine(ReplanAfterBuildRoutine());
    }
}

engine::Routine UnitCreep::ReplanAfterBuildRoutine() {
    // Long enough for the platform to have changed its grid for the new tower.
    co_await engine::WaitSeconds(0.2);
    // Everything is checked again after the wait: the creep may have died or walked on to another
    // section, and the platform may be gone.
    SubPath* kept = LiveOkpath();
    if (destroyed || kept == nullptr) {
        co_return;
    }
    if (kept->parentPath == path.get() && kept->wpIDPlatform == waypointID) {
        ResetSubPath(kept);
        okpath = nullptr;
        okpathPlatform_ = nullptr;
    }
}

void UnitCreep::ResetSubPath(SubPath* platformSubPath) {
    PlatformTD* platform = platformSubPath->parentPlatform.get();
    // Each early return in this method leaves the current route in force, so the creep keeps
    // walking the old points.
    if (platform == nullptr || platformSubPath->endN == nullptr) {
        return;
    }
    engine::Transform* aim = dummyT.get();
    if (aim == nullptr) {
        aim = engine::GameObject::Create("dummyT")->transform();
        dummyT = aim;
    }
    // One helper can serve all creeps because it is placed, turned and read within this single
    // call; nothing relies on its pose afterwards.
    aim->SetPosition(transform()->position());
    if (subWaypointID >= 0 && subWaypointID < static_cast<int>(subPath.size())) {
        aim->LookAt(subPath[static_cast<std::size_t>(subWaypointID)]);
    } else {
        aim->SetRotation(transform()->rotation());
    }
    // Start half a tile ahead, so the new route does not send the creep back
    // to the node it is leaving.
    const engine::Vector3 ahead =
        aim->position() + aim->forward() * (BuildManager::GetGridSize() * 0.5f);
    NodeTD* start = platform->GetNearestNode(ahead);
    if (start == nullptr) {
        return;
    }
    // The route may arrive after the creep is gone or its object has begun another life. The
    // reference covers the first case and the copied life number the second.
    engine::Ref<UnitCreep> self(this);
    const std::uint64_t life = life_;
    PathFinder::GetPath(start, platformSubPath->endN, platform->GetNodeGraph(),
                        [self, life](std::vector<engine::Vector3> route) {
                            UnitCreep* creep = self.get();
                            if (creep != nullptr && creep->life_ == life) {
                                creep->PathFinderCallback(std::move(route));
                            }
                        });
}

void UnitCreep::PathFinderCallback(std::vector<engine::Vector3> newPath) {
    SetSubPath(newPath);
    // The old index counted points of the replaced list, so the new route is walked from its first
    // point. The distance is measured after that, as it reads both. An empty route is passed over
    // by FixedUpdate.
    subWaypointID = 0;
    distFromDestination = CalculateDistFromDestination();
}

}  // namespace game
