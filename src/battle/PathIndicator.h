#pragma once

// A particle trail that runs along a creep path so the player can see the
// route before the creeps walk it: an emitter moves from the spawn point to
// the goal at `speed`, dropping one particle every `updateRate` seconds, and
// then starts over (from the loop point on a looping path). A walkable
// platform's new route is taken up as soon as it is found.

#include <vector>

#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class PathTD;
class SubPath;

class PathIndicator : public engine::Behaviour {
    ENGINE_COMPONENT(PathIndicator)
  public:
    engine::Ref<PathTD> path;
    engine::Ref<engine::ParticleSystem> pSystem;
    float delayBeforeStart = 2;
    float speed = 5;          // units per second along the path
    float updateRate = 0.1f;  // seconds between two particles

    // Run time.
    engine::Ref<engine::Transform> indicatorT;
    std::vector<engine::Vector3> subPath;
    int waypointID = 1;
    int subWaypointID = 0;
    bool moving = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    engine::Routine RunRoutine();
    engine::Routine EmitRoutine();
    // Back to the start of the path; after the first run a looping path goes
    // on from its loop point instead.
    void Reset(bool firstTime);
    // One frame of travel toward the next point.
    void MoveStep(float deltaTime);
    void NextPoint();
    void OnSubPathChanged(SubPath* changed);

    engine::Subscription pathChangedSubscription_;
};

}  // namespace game
