#pragma once

// A creep: the enemy unit that walks a path from its spawn point to the goal,
// spreads across the road, turns, flies, re-routes when a tower changes the
// route across a walkable platform, costs life at the goal and pays its
// rewards (and may release smaller creeps) when killed.

#include <cstdint>
#include <vector>

#include "combat/Unit.h"
#include "platform/core/Event.h"

namespace game {

class PathTD;
class PlatformTD;
class SubPath;

enum class _CreepType { Default = 0, Offense = 1, Support = 2 };

class UnitCreep : public Unit {
    ENGINE_COMPONENT(UnitCreep)
  public:
    // "type" in content; `type()` is the engine's component-type function.
    _CreepType creepType = _CreepType::Default;
    int waveID = 0;
    bool flying = false;
    bool stopToAttack = false;
    float rotateSpd = 12;
    float moveSpeed = 3;
    bool rotateTowardsDestination = true;
    bool rotateTowardsDestinationX = true;
    int lifeCost = 1;
    int lifeValue = 0;
    std::vector<int> valueRscMin;
    std::vector<int> valueRscMax;
    int valueEnergyGain = 0;
    engine::Ref<UnitCreep> spawnUponDestroyed;
    int spawnUponDestroyedCount = 0;
    float spawnUnitHPMultiplier = 0.5f;
    engine::Ref<engine::GameObject> destinationEffObj;
    bool autoDestroydestinationEff = true;
    float destinationEffDuration = 1.0f;

    // Run time.
    engine::Ref<PathTD> path;
    std::vector<engine::Vector3> subPath;
    int waypointID = 1;
    int subWaypointID = 0;
    engine::Vector3 pathDynamicOffset;
    SubPath* okpath = nullptr;
    float distFromDestination = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void Destroyed(float delay = 0) override;
    float GetDistFromDestination() override { return distFromDestination; }

    using Unit::Init;
    // Prepares a creep just taken from the pool; a dying creep passes itself.
    void Init(PathTD* p, int ID, int wID, UnitCreep* parentUnit = nullptr);
    float GetMoveSpeed() const { return moveSpeed * slowMultiplier; }
    engine::Vector3 GetPathDynamicOffset() const { return pathDynamicOffset; }
    float CalculateDistFromDestination();

    void OnSubPathChanged(SubPath* platformSubPath);
    void OnBuild();
    void ResetSubPath(SubPath* platformSubPath);
    void PathFinderCallback(std::vector<engine::Vector3> newPath);
    // Copied into the creep's own list, which keeps its room from section to
    // section and from one life in the pool to the next.
    void SetSubPath(const std::vector<engine::Vector3>& newPath);

    // True when the point (plus the spread) is reached.
    bool MoveToPoint(const engine::Vector3& point);
    void ReachDestination();

  private:
    // Moves on to the next point, the next section or the goal.
    void AdvanceWaypoint();
    engine::Routine ReturnToPoolRoutine(float delay);
    engine::Routine ReplanAfterBuildRoutine();
    // okpath is a plain pointer into its platform's list: it is followed only
    // while that platform still exists.
    SubPath* LiveOkpath() const;

    engine::Subscription pathChangedSubscription_;
    engine::Subscription buildSubscription_;
    engine::Ref<PlatformTD> okpathPlatform_;
    // Counts the lives this pooled object has begun, so that a route searched
    // for an earlier life is not handed to the next one.
    std::uint64_t life_ = 0;
    // The kill reward being paid, kept for the next life.
    std::vector<int> reward_;

    // The one helper object every creep aims with; it ends with its scene and
    // is made again on the next use.
    static inline engine::Ref<engine::Transform> dummyT;
};

}  // namespace game

ENGINE_ENUM(game::_CreepType, {"Default", 0}, {"Offense", 1}, {"Support", 2})
