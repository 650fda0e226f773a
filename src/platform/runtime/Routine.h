#pragma once

// Timed routines: C++20 coroutines owned by a behaviour. Starting one runs its
// body at once up to its first wait. A routine ends, without resuming, when its
// behaviour's object is deactivated or destroyed, or when it is stopped.
//
// Rules that keep routines safe: take parameters by value (a routine outlives
// the caller's frame); never make a capturing lambda a coroutine; after every
// co_await, resolve Refs again before use.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/AsyncOperation.h"

namespace engine {

class Object;
struct RoutineTask;

using RoutineId = std::uint64_t;

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> continuation;
        std::exception_ptr exception;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(
                std::coroutine_handle<promise_type> finished) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        // Frames are recycled blocks: routines start and end all through a
        // battle (every shot, flash and floating number has one), and
        // recycling keeps that off the heap once the battle has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // co_await on a routine runs it as a nested step of the awaiting one; its
    // waits are the outer routine's waits, and its exception reaches the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, FixedStep, EndOfFrame, Until, Async };

// A wait registered by an awaiter; the scheduler decides when it is over.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
};

namespace detail {
void RegisterWait(Routine::Handle waiting, WaitRequest request);
}

template <WaitKind Kind>
struct BasicWait {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) {
        detail::RegisterWait(waiting, std::move(request));
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the per-frame updates.
inline BasicWait<WaitKind::NextFrame> NextFrame() {
    return {{WaitKind::NextFrame, 0, {}, {}}};
}
// Seconds of game clock: stopped by time scale 0, sped up by fast-forward. A
// wait of 0 or less resumes in the next frame.
inline BasicWait<WaitKind::Seconds> WaitSeconds(double seconds) {
    return {{WaitKind::Seconds, seconds, {}, {}}};
}
// Seconds of real (unscaled) time, running while the game is paused.
inline BasicWait<WaitKind::Realtime> WaitRealtime(double seconds) {
    return {{WaitKind::Realtime, seconds, {}, {}}};
}
// Resumes after the next fixed step's updates and trigger contacts; frame time
// there is the fixed step.
inline BasicWait<WaitKind::FixedStep> NextFixedStep() {
    return {{WaitKind::FixedStep, 0, {}, {}}};
}
// Resumes at the end of this frame, after rendering.
inline BasicWait<WaitKind::EndOfFrame> WaitEndOfFrame() {
    return {{WaitKind::EndOfFrame, 0, {}, {}}};
}
// Checked once a frame from the next frame on.
inline BasicWait<WaitKind::Until> WaitUntil(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0, std::move(predicate), {}}};
}
// Until an asynchronous operation has completed.
inline BasicWait<WaitKind::Async> WaitFor(std::shared_ptr<AsyncOperation> operation) {
    return {{WaitKind::Async, 0, {}, std::move(operation)}};
}

// What a routine belongs to (a behaviour), as the scheduler sees it: the
// object whose destruction ends the routine, the count of routines it keeps (so
// that deactivating it can skip the scheduler when it holds none), and how it
// reports an exception that escaped one of its routines. The scheduler touches
// the count and calls the report only while the object lives.
struct RoutineOwner {
    Object* object = nullptr;
    int* routineCount = nullptr;
    void (*reportFailure)(Object& owner, const std::string& what) = nullptr;
};

// The routines of every behaviour, resumed by the frame loop in the order they
// were started.
class RoutineScheduler {
  public:
    enum class Phase { FixedStep, Frame, EndOfFrame };

    static RoutineId Start(const RoutineOwner& owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Object& owner);
    static bool IsRunning(RoutineId id);
    static void Resume(Phase phase);
    static std::size_t Count();
    static void Reset();
};

}  // namespace engine
