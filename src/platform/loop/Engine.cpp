/*
 * Runs the engine's frame by calling the clock, input, world, physics, routines, loading and
 * rendering in a fixed order, and resets them all together. The only state held here is the render
 * hook.
 */
#include "platform/loop/Engine.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ContentFault.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace engine {

namespace {
std::function<void()> gRender;
}  // namespace

void Engine::Step(double realElapsed) {
    Time::BeginFrame(realElapsed);
    // Needs the clock's new frame time, so it follows Time::BeginFrame. Input is applied once per
    // frame, so several fixed steps in one frame see the same key "down", and a frame without a
    // fixed step shows it to none.
    Input::BeginFrame(Time::unscaledDeltaTime());
    World::RunStarts();
    while (Time::BeginFixedStep()) {
        World::RunFixedUpdate();
        Physics::DeliverTriggerContacts();
        RoutineScheduler::Resume(RoutineScheduler::Phase::FixedStep);
        Time::EndFixedStep();
    }
    Time::EndFixedSteps();
    World::RunStarts();
    World::RunUpdate();
    RoutineScheduler::Resume(RoutineScheduler::Phase::Frame);
    World::RunLateUpdate();
    SceneManager::ProcessPendingLoads();
    Assets::ProcessPending();
    World::FinishDestroys();
    if (gRender) {
        gRender();
    }
    RoutineScheduler::Resume(RoutineScheduler::Phase::EndOfFrame);
}

// Rounds up to whole frames: 1 s at 0.3 s per frame runs 4 frames, or 1.2 s. Zero or negative
// `seconds` runs none.
int Engine::Advance(double seconds, double frameTime) {
    if (frameTime <= 0) {
        frameTime = 1.0 / 60.0;
    }
    // Whole frames; a remainder of less than a thousandth of a frame is noise.
    int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-3));
    for (int i = 0; i < frames; ++i) {
        Step(frameTime);
    }
    return frames;
}

void Engine::SetRenderHook(std::function<void()> hook) {
    gRender = std::move(hook);
}

// Leaves the render hook in place.
void Engine::Reset() {
    World::Reset();
    Physics::Reset();
    SceneManager::Reset();
    Assets::Reset();
    Time::Reset();
    Input::Reset();
    Random::Reset();
    Screen::Reset();
    ContentFaults::Reset();
}

}  // namespace engine
