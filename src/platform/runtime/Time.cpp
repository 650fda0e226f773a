/*
 * Keeps one process-wide clock record that the frame hooks advance and the getters read.
 * BeginFrame adds the frame's scaled time to an accumulator; BeginFixedStep then takes one fixed
 * step out of it per call until it returns false. Between a true result and EndFixedStep, the
 * game-clock getters answer from the fixed clock. The record has no locking, so other threads read
 * only the atomic copy of the game clock.
 */
#include "platform/runtime/Time.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

struct Clock {
    double time = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double accumulator = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    int maximumFixedSteps = 100;
    int stepsThisFrame = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixed = false;
};

Clock gClock;
// Copy of gClock.time, never of fixedTime, so it holds still through a frame's fixed steps.
std::atomic<double> gGameClock{0};

// Accumulated float steps land a hair below a whole step; this much slack
// keeps a 0.015 s step from slipping to the next frame.
constexpr double kStepSlack = 1e-9;

}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return gClock.inFixed ? gClock.fixedTime : gClock.time;
}
float Time::deltaTime() {
    return static_cast<float>(gClock.inFixed ? gClock.fixedDeltaTime : gClock.deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(gClock.unscaledDeltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(gClock.unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return gClock.unscaledTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(gClock.realtime);
}
double Time::realtimeSinceStartupAsDouble() {
    return gClock.realtime;
}
float Time::fixedDeltaTime() {
    return static_cast<float>(gClock.fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the step positive: with a step of 0, BeginFixedStep would use up no time and
    // stop only at the step cap.
    gClock.fixedDeltaTime = std::max(static_cast<double>(seconds), 1e-4);
}
float Time::fixedTime() {
    return static_cast<float>(gClock.fixedTime);
}
float Time::timeScale() {
    return static_cast<float>(gClock.timeScale);
}
void Time::SetTimeScale(float scale) {
    gClock.timeScale = std::max(0.0, static_cast<double>(scale));
}
std::uint64_t Time::frameCount() {
    return gClock.frameCount;
}
std::uint64_t Time::fixedStepCount() {
    return gClock.fixedStepCount;
}
bool Time::inFixedTimeStep() {
    return gClock.inFixed;
}
float Time::maximumDeltaTime() {
    return static_cast<float>(gClock.maximumDeltaTime);
}
void Time::SetMaximumDeltaTime(float seconds) {
    gClock.maximumDeltaTime = std::max(static_cast<double>(seconds), 1e-4);
}
int Time::maximumFixedStepsPerFrame() {
    return gClock.maximumFixedSteps;
}
void Time::SetMaximumFixedStepsPerFrame(int steps) {
    gClock.maximumFixedSteps = std::max(1, steps);
}
double Time::GameClockFromAnyThread() {
    return gGameClock.load(std::memory_order_acquire);
}

void Time::Reset() {
    gClock = Clock{};
    gGameClock.store(0, std::memory_order_release);
}

void Time::BeginFrame(double realElapsed) {
    realElapsed = std::max(0.0, realElapsed);
    gClock.realtime += realElapsed;
    // Only realtime takes the whole elapsed time. By default a 2 s stall adds 2 to realtime but
    // 1/3 to unscaledTime.
    gClock.unscaledDeltaTime = std::min(realElapsed, gClock.maximumDeltaTime);
    gClock.unscaledTime += gClock.unscaledDeltaTime;
    gClock.deltaTime = gClock.unscaledDeltaTime * gClock.timeScale;
    gClock.time += gClock.deltaTime;
    gClock.accumulator += gClock.deltaTime;
    gClock.stepsThisFrame = 0;
    ++gClock.frameCount;
    gGameClock.store(gClock.time, std::memory_order_release);
}

bool Time::BeginFixedStep() {
    // What is left below a full step carries over: 0.05 s accumulated at a step of 0.02 gives two
    // steps and leaves 0.01 for the next frame.
    if (gClock.accumulator + kStepSlack < gClock.fixedDeltaTime) {
        return false;
    }
    if (gClock.stepsThisFrame >= gClock.maximumFixedSteps) {
        // The whole backlog goes, so fixedTime stays behind time by the dropped amount.
        gClock.accumulator = 0;
        return false;
    }
    ++gClock.stepsThisFrame;
    ++gClock.fixedStepCount;
    // The slack can admit a step that is a hair short, which would leave the accumulator below
    // zero without the clamp.
    gClock.accumulator = std::max(0.0, gClock.accumulator - gClock.fixedDeltaTime);
    gClock.fixedTime += gClock.fixedDeltaTime;
    gClock.inFixed = true;
    return true;
}

void Time::EndFixedStep() {
    gClock.inFixed = false;
}

void Time::EndFixedSteps() {
    gClock.inFixed = false;
}

}  // namespace engine
