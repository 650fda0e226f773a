/*
 * Two routines drive the trail: one moves the emitter a step per frame, the other emits particles
 * from wherever the emitter stands, and the moving flag ties them together. The position on the
 * path is a pair of indices, waypointID for the section and subWaypointID for the point in
 * subPath, a copy of that section's points. MoveStep walks toward the current point, NextPoint
 * advances the indices, and Reset starts the next round when the sections run out. When a
 * platform's route changes, the copy is refreshed only if it is the section being walked.
 */
#include "battle/PathIndicator.h"

#include <algorithm>

#include "battle/PathTD.h"
#include "battle/SubPath.h"
#include "platform/core/Debug.h"
#include "platform/math/Mathf.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PathIndicator)

namespace {

// Closer than this, the emitter has reached its point.
constexpr float kReachDistance = 0.1f;

}  // namespace

void PathIndicator::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("path", path);
    v.Field("pSystem", pSystem);
    v.Field("delayBeforeStart", delayBeforeStart);
    v.Field("speed", speed);
    v.Field("updateRate", updateRate);
}

void PathIndicator::OnEnable() {
    pathChangedSubscription_ =
        SubPath::onPathChangedE.Subscribe([this](SubPath* changed) { OnSubPathChanged(changed); });
}

// The handler captures this, so the subscription must not outlive the enabled state.
void PathIndicator::OnDisable() {
    pathChangedSubscription_.Reset();
}

void PathIndicator::Start() {
    engine::ParticleSystem* emitter = pSystem.get();
    if (emitter == nullptr || !path) {
        engine::Debug::LogWarning("PathIndicator '" + gameObject()->Path() + "' has no " +
                                  (emitter == nullptr ? "particle system" : "path") + ": no trail");
        return;
    }
    // Set before the routine starts, because Reset places the emitter through it and the run loop
    // ends when it is gone.
    indicatorT = emitter->transform();
    // Particles come only from the emit routine, one per step of the trail.
    emitter->emissionRate = 0;
    StartRoutine(RunRoutine());
}

engine::Routine PathIndicator::RunRoutine() {
    Reset(true);
    co_await engine::WaitSeconds(delayBeforeStart);
    // Must be set before EmitRoutine starts, whose loop ends at once while it is false.
    moving = true;
    StartRoutine(EmitRoutine());
    // The emitter and the path may go with their objects between frames.
    while (indicatorT && path) {
        MoveStep(engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    moving = false;
}

engine::Routine PathIndicator::EmitRoutine() {
    while (moving) {
        engine::ParticleSystem* emitter = pSystem.get();
        engine::Transform* t = indicatorT.get();
        if (emitter == nullptr || t == nullptr) {
            co_return;
        }
        // The particle lies along the trail: its start rotation is the heading.
        engine::ParticleSystem::EmitParams params;
        params.rotation = t->eulerAngles().y * engine::Mathf::Deg2Rad;
        emitter->Emit(params, 1);
        // This is an interval: at the defaults, 0.1 seconds and speed 5, particles land about 0.5
        // units apart.
        co_await engine::WaitSeconds(updateRate);
    }
}

void PathIndicator::Reset(bool firstTime) {
    PathTD* p = path.get();
    if (p == nullptr) {
        return;
    }
    subWaypointID = 0;
    if (!firstTime && p->loop) {
        // The trail carries on from where it is, into the loop.
        waypointID = p->loopPoint;
        subPath = p->GetWPSectionPoints(waypointID);
        return;
    }
    // Section 0 is the spawn point, where the emitter is put, so the walk heads for section 1.
    waypointID = 1;
    subPath = p->GetWPSectionPoints(1);
    if (engine::Transform* t = indicatorT.get()) {
        t->SetPosition(p->GetSpawnPoint());
    }
}

void PathIndicator::MoveStep(float deltaTime) {
    engine::Transform* t = indicatorT.get();
    if (subWaypointID < 0 || subWaypointID >= static_cast<int>(subPath.size())) {
        // A section without points (a route not found) is passed over.
        subWaypointID = static_cast<int>(subPath.size());
        NextPoint();
        return;
    }
    const engine::Vector3 point = subPath[static_cast<std::size_t>(subWaypointID)];
    const float distance = engine::Vector3::Distance(t->position(), point);
    if (distance > 1e-5f) {
        t->LookAt(point);
    }
    // The step is capped at the remaining distance, so a long frame can't overshoot. At speed 5 a
    // frame of 0.02 seconds moves 0.1 units, but only 0.04 if that is all that is left.
    t->Translate(t->forward() * std::min(speed * deltaTime, distance), engine::Space::World);
    if (distance < kReachDistance) {
        NextPoint();
    }
}

void PathIndicator::NextPoint() {
    subWaypointID += 1;
    if (subWaypointID < static_cast<int>(subPath.size())) {
        return;
    }
    // With four sections, leaving section 3 makes this 4, which is past the end, so Reset begins
    // the next round.
    waypointID += 1;
    subWaypointID = 0;
    PathTD* p = path.get();
    if (p != nullptr && waypointID < p->GetPathWPCount()) {
        subPath = p->GetWPSectionPoints(waypointID);
    } else {
        Reset(false);
    }
}

void PathIndicator::OnSubPathChanged(SubPath* changed) {
    PathTD* p = path.get();
    if (changed == nullptr || p == nullptr || changed->parentPath.get() != p ||
        changed->wpIDPlatform != waypointID) {
        return;
    }
    // Other sections need no refresh, since their points are fetched on entry. If the new route is
    // shorter, the index is pulled back: at index 7 with five new points it becomes 4. An empty
    // route gives 0, and MoveStep then skips the section.
    subPath = p->GetWPSectionPoints(waypointID);
    const int last = static_cast<int>(subPath.size()) - 1;
    if (subWaypointID > last) {
        subWaypointID = std::max(last, 0);
    }
}

}  // namespace game
