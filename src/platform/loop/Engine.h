#pragma once

#include <functional>

namespace engine {

// The frame loop. One frame, in order: clock; input; Start for behaviours not
// yet started; fixed steps (FixedUpdate, trigger contacts, routines waiting for
// a step) while the accumulated scaled time holds a step; Start for newcomers,
// then Update; routines waiting for a frame or for time; LateUpdate; finished
// scene loads and deferred destroys; rendering, then routines waiting for the
// end of the frame. Headless runs and tests drive it with fixed frame times.
class Engine {
  public:
    // One frame of `realElapsed` seconds of real time.
    static void Step(double realElapsed);
    // Frames of `frameTime` until `seconds` of real time have passed.
    static int Advance(double seconds, double frameTime = 1.0 / 60.0);

    // Draws the frame when there is a window; the program sets it, as the
    // frame loop knows no renderer.
    static void SetRenderHook(std::function<void()> hook);

    // Back to the state of a fresh process: every object, scene, routine and
    // clock (test fixtures).
    static void Reset();
};

}  // namespace engine
