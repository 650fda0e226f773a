#pragma once

#include <cstddef>
#include <functional>

namespace sdk {

// The queues behind the main-thread component "Loom": code on any thread hands
// work to the main thread, for the next frame or for a later moment of the game
// clock, and runs short background tasks, at most MaxThreads at once.
//
// The main loop calls PumpFrame once per frame, always from the same thread; that
// thread is the main thread. Workers never touch the scene graph: whatever they
// hand back runs inside PumpFrame. The game clock is read when an action is
// queued, possibly on a worker, so it must be readable from any thread.
class LoomQueue {
  public:
    static constexpr int MaxThreads = 8;
    using Action = std::function<void()>;
    // Game-clock seconds (scaled time); must be safe to call from any thread.
    using GameClock = double (*)();

    // Runs the action at the next frame (time 0) or at the first frame whose game
    // clock is at least `time` seconds later than now.
    static void QueueOnMainThread(Action action, float time = 0.0f);

    // Runs the action on a background worker. Waits while MaxThreads tasks are
    // running. An exception the action throws is logged and dropped.
    static void RunAsync(Action action);

    // One frame of the main-thread queue: the actions queued before this call,
    // then the delayed actions that are due, each batch in the order queued. An
    // exception in one action is logged and the rest of the batch still runs.
    static void PumpFrame();

    // The engine installs its clock at start-up; until then the clock reads 0.
    static void SetGameClock(GameClock clock);
    static double GameTime();

    static int RunningTasks();
    // Callers of RunAsync currently waiting for a free task slot.
    static int WaitingForSlot();
    // Actions waiting for a frame, immediate and delayed together.
    static std::size_t PendingCount();

    // Waits for running background tasks, stops the workers, drops every queued
    // action and forgets the clock and the main thread.
    static void Reset();
};

}  // namespace sdk
