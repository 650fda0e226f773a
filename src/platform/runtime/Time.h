#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. The game clock and frame time are scaled by timeScale;
// inside fixed steps (and in routines resumed there) frame time is the fixed
// step and the game clock reads the fixed clock. Unscaled and real time keep
// running at time scale 0. Only the frame loop advances them.
class Time {
  public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static std::uint64_t fixedStepCount();
    static bool inFixedTimeStep();

    // A frame's real elapsed time is capped here before scaling (1/3 s by default).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // At most this many fixed steps run in one frame; scaled time beyond them
    // is dropped, so a slow frame cannot start a spiral of catch-up steps.
    static int maximumFixedStepsPerFrame();
    static void SetMaximumFixedStepsPerFrame(int steps);

    // The game clock, readable from any thread (worker threads queue work due
    // at a game-clock time).
    static double GameClockFromAnyThread();

    // Back to the state of a fresh process (test fixtures).
    static void Reset();

  private:
    friend class Engine;
    // Frame loop hooks.
    static void BeginFrame(double realElapsed);
    static bool BeginFixedStep();  // false when no full step is left this frame
    static void EndFixedStep();
    static void EndFixedSteps();
};

}  // namespace engine
