/*
 * Runs coroutines as tasks that are resumed in phases of the frame. Start() runs a routine at once
 * up to its first wait, RegisterWait() notes what it waits for, and Resume() continues the tasks
 * that Due() finds ready. A task knows its root and the leaf of its chain of nested routines:
 * awaiting a child moves the leaf down, and the child's end moves it back up. Ended tasks leave
 * through Compact(). All of it shares one SchedulerState without locks, so calls must come from
 * one thread.
 */
#include "platform/runtime/Routine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/NestedScratch.h"
#include "platform/core/Object.h"
#include "platform/core/Recycling.h"
#include "platform/runtime/Time.h"

namespace engine {

// One started routine. The promises in its chain hold a plain pointer to it, so its address must
// not change; the list therefore owns tasks through unique_ptr and may shuffle those freely.
struct RoutineTask {
    RoutineId id = 0;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost nested routine, the one to resume
    RoutineOwner owner;
    // Tells whether the owner still lives; ask it before using the plain pointers in `owner` once
    // the routine has started.
    RefBase ownerRef;
    WaitRequest wait;
    // On the game clock for a Seconds wait, on the unscaled clock for a Realtime one.
    double resumeAt = 0;
    std::uint64_t frameRegistered = 0;
    std::uint64_t stepRegistered = 0;
    std::uint64_t endOfFramePass = 0;
    bool stopped = false;
    // True while the routine's code is on the stack, when its frame must not be destroyed.
    bool running = false;
    bool finished = false;
};

namespace {

// Routine frames by size class: a frame of a routine function always has
// the same size, so a freed block fits the next start of the same routine.
class FramePool {
  public:
    FramePool() {
        for (std::size_t cls = 0; cls < kClasses; ++cls) {
            shelves_[cls] = BlockShelf(BlockSize(cls));
        }
    }

    void* Allocate(std::size_t size) {
        const std::size_t cls = ClassOf(size);
        if (cls >= kClasses) {
            return ::operator new(size);
        }
        if (void* block = shelves_[cls].Take()) {
            return block;
        }
        // Allocates the whole class size rather than `size`, so the block can later serve any
        // frame of its class.
        return ::operator new(BlockSize(cls));
    }

    void Free(void* block, std::size_t size) noexcept {
        const std::size_t cls = ClassOf(size);
        // Needs the size given to Allocate(), since that alone tells whether the block belongs to
        // a shelf. A block the shelf does not take goes back to the heap.
        if (cls >= kClasses || !shelves_[cls].Put(block)) {
            ::operator delete(block);
        }
    }

  private:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 64;  // frames up to 4 KiB
    // Rounds up: 100 bytes give class 2, a block of 128. 4032 bytes give class 63, the last with a
    // shelf, and 4033 give 64, which goes straight to the heap.
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
    static std::size_t BlockSize(std::size_t cls) { return cls * kGrain; }

    std::array<BlockShelf, kClasses> shelves_;
};

FramePool& Frames() {
    // Never destroyed: a routine frame may be freed while the process exits.
    static FramePool* pool = new FramePool();
    return *pool;
}

struct SchedulerState {
    std::vector<std::unique_ptr<RoutineTask>> tasks;  // in start order
    // Tasks that ended, reset and ready for the next start.
    std::vector<std::unique_ptr<RoutineTask>> spareTasks;
    // The ended tasks one compaction frees (a frame's destructor may start
    // or stop routines, which compacts again inside).
    NestedScratch<std::vector<std::unique_ptr<RoutineTask>>> ended;
    RoutineId nextId = 1;
    std::uint64_t endOfFramePasses = 0;
    bool inEndOfFramePass = false;
    // A resume pass walks the task list by index; while it does, ended tasks
    // stay in the list (skipped) and are freed when the pass is over.
    bool resuming = false;
    bool compactDeferred = false;
    // Indexed by the value of WaitKind, so each value must stay below 8.
    std::size_t waiting[8] = {};  // tasks waiting per wait kind
};

SchedulerState& St() {
    static SchedulerState state;
    return state;
}

void CountWait(WaitKind kind, int delta) {
    // A delta of -1 turns into the largest size_t, and unsigned addition wraps: 3 plus that is 2.
    St().waiting[static_cast<int>(kind)] += static_cast<std::size_t>(delta);
}

void LogRoutineException(const RoutineTask& task, const std::exception_ptr& error) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // An owner that is gone may have been freed already (DestroyImmediate).
    if (Object* owner = task.ownerRef.GetObject(); owner != nullptr && task.owner.reportFailure) {
        task.owner.reportFailure(*owner, what);
    } else {
        Debug::LogError("Exception in a routine of a destroyed behaviour: " + what);
    }
}

// Runs the task's innermost routine until it waits again or the whole chain
// ends. Returns with the task marked finished when the root completed.
void Run(RoutineTask& task) {
    task.running = true;
    // Cleared before the resume, because RegisterWait() stores the next wait while the routine
    // runs. The caller must already have taken the old wait out of the counts.
    task.wait = WaitRequest{};
    task.leaf.resume();
    task.running = false;
    // Looks at the root, not the leaf: a nested routine that ends carries on in its parent within
    // the same resume, so only a finished root ends the task.
    if (task.root.done()) {
        task.finished = true;
        if (task.root.promise().exception) {
            LogRoutineException(task, task.root.promise().exception);
        }
    }
}

// Gives back what the task holds elsewhere: its place in the wait counts and in its owner's
// routine count. It can run twice for one task, first when compaction is deferred and again when
// the task is removed; clearing the kind, the reference and the owner makes the second run do
// nothing.
void Retire(RoutineTask& task) {
    if (task.wait.kind != WaitKind::None) {
        CountWait(task.wait.kind, -1);
        task.wait.kind = WaitKind::None;
    }
    // Only a live owner keeps count; a destroyed one may be freed already.
    if (task.ownerRef.GetObject() != nullptr && task.owner.routineCount != nullptr) {
        --*task.owner.routineCount;
    }
    task.ownerRef.Reset();
    task.owner = RoutineOwner{};
}

// Frame waits ask for a later frame than the one they were registered in, so a routine looping on
// them advances at most once per frame. Async has no such test and may continue in the frame it
// began, and a missing operation counts as done.
bool Due(const RoutineTask& task, RoutineScheduler::Phase phase) {
    const WaitRequest& wait = task.wait;
    switch (wait.kind) {
        case WaitKind::FixedStep:
            return phase == RoutineScheduler::Phase::FixedStep &&
                   Time::fixedStepCount() > task.stepRegistered;
        case WaitKind::EndOfFrame:
            // The pass count grows after each pass: a wait registered before
            // this frame's pass holds the current count.
            return phase == RoutineScheduler::Phase::EndOfFrame &&
                   task.endOfFramePass <= St().endOfFramePasses;
        case WaitKind::NextFrame:
            return phase == RoutineScheduler::Phase::Frame &&
                   Time::frameCount() > task.frameRegistered;
        case WaitKind::Seconds:
            return phase == RoutineScheduler::Phase::Frame &&
                   Time::frameCount() > task.frameRegistered &&
                   Time::timeAsDouble() + 1e-7 >= task.resumeAt;
        case WaitKind::Realtime:
            return phase == RoutineScheduler::Phase::Frame &&
                   Time::frameCount() > task.frameRegistered &&
                   Time::unscaledTimeAsDouble() + 1e-7 >= task.resumeAt;
        case WaitKind::Until:
            return phase == RoutineScheduler::Phase::Frame &&
                   Time::frameCount() > task.frameRegistered && wait.predicate && wait.predicate();
        case WaitKind::Async:
            return phase == RoutineScheduler::Phase::Frame &&
                   (!wait.operation || wait.operation->isDone());
        case WaitKind::None:
            break;
    }
    return false;
}

RoutineTask* FindTask(RoutineId id) {
    for (auto& task : St().tasks) {
        if (task->id == id) {
            return task.get();
        }
    }
    return nullptr;
}

// Frees finished and stopped tasks. Their frames are destroyed after they are
// out of the list: a destructor running there may start or stop routines.
void Compact() {
    auto& tasks = St().tasks;
    // Resume() is walking the list by index, so nothing may move. The ended tasks are only
    // retired, which sets the counts right at once, and Resume() compacts after its walk.
    if (St().resuming) {
        for (auto& task : tasks) {
            if ((task->finished || task->stopped) && !task->running) {
                Retire(*task);
            }
        }
        St().compactDeferred = true;
        return;
    }
    auto lease = St().ended.Take();
    std::vector<std::unique_ptr<RoutineTask>>& dead = *lease;
    dead.clear();
    // The live tasks keep their start order; the ended ones leave in theirs.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask& task = *tasks[i];
        // A stopped task that is still running stays, as its frame is in use; whoever runs it
        // compacts once it suspends.
        if ((task.finished || task.stopped) && !task.running) {
            dead.push_back(std::move(tasks[i]));
        } else {
            if (kept != i) {
                tasks[kept] = std::move(tasks[i]);
            }
            ++kept;
        }
    }
    tasks.resize(kept);
    for (auto& task : dead) {
        Retire(*task);
        if (task->root) {
            // Destroying the root frees the whole chain, because each nested Routine lives in its
            // parent's frame and destroys its own frame with it.
            task->root.destroy();
            task->root = {};
        }
    }
    // A separate loop, so that no task becomes a spare until every frame is gone: a destructor
    // above may start a routine, which would otherwise be given a task still being taken apart.
    for (auto& task : dead) {
        *task = RoutineTask{};
        St().spareTasks.push_back(std::move(task));
    }
    dead.clear();
}

}  // namespace

// ---- Routine ----

void* Routine::promise_type::operator new(std::size_t size) {
    return Frames().Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Frames().Free(frame, size);
}

// Reached at a routine's end. A nested one makes its parent the leaf again and returns the
// parent's handle, which continues it without deepening the stack. A root has no continuation, and
// the no-op handle returns control to Run().
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        if (promise.task != nullptr) {
            promise.task->leaf = promise.continuation;
        }
        return promise.continuation;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

// Still owns a frame unless Release() gave it to a task, as happens to roots in Start().
Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

// Passes the parent's task on to the child, so a wait at any depth finds it, and returns the
// child's handle to run it straight away.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.continuation = parent;
    child.task = parent.promise().task;
    if (child.task != nullptr) {
        child.task->leaf = handle_;
    }
    return handle_;
}

// Rethrows a nested routine's exception at the parent's co_await, where it can be caught.
// Uncaught, it climbs level by level to the root, and Run() logs it.
void Routine::await_resume() {
    if (handle_ && handle_.promise().exception) {
        std::exception_ptr error = handle_.promise().exception;
        handle_.promise().exception = nullptr;
        std::rethrow_exception(error);
    }
}

void detail::RegisterWait(Routine::Handle waiting, WaitRequest request) {
    RoutineTask* task = waiting.promise().task;
    assert(task != nullptr && "co_await a wait only inside a routine started with StartRoutine");
    task->leaf = waiting;
    task->frameRegistered = Time::frameCount();
    task->stepRegistered = Time::fixedStepCount();
    // A wait made inside the end-of-frame pass must hold until the next one. After 5 passes, a
    // wait made before the sixth stores 5 and is due in it; one made during the sixth stores 6 and
    // is due in the seventh.
    task->endOfFramePass = St().endOfFramePasses + (St().inEndOfFramePass ? 1 : 0);
    if (request.kind == WaitKind::Seconds) {
        task->resumeAt = Time::timeAsDouble() + request.seconds;
    } else if (request.kind == WaitKind::Realtime) {
        task->resumeAt = Time::unscaledTimeAsDouble() + request.seconds;
    }
    task->wait = std::move(request);
    // Reads the kind from the task, since `request` has been moved from.
    CountWait(task->wait.kind, +1);
}

// ---- scheduler ----

RoutineId RoutineScheduler::Start(const RoutineOwner& owner, Routine routine) {
    Routine::Handle root = routine.Release();
    // Ids begin at 1, so 0 stands for no routine.
    if (!root) {
        return 0;
    }
    std::unique_ptr<RoutineTask> task;
    if (St().spareTasks.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        task = std::move(St().spareTasks.back());
        St().spareTasks.pop_back();
    }
    RoutineTask& t = *task;
    t.id = St().nextId++;
    t.root = root;
    t.leaf = root;
    t.owner = owner;
    t.ownerRef.Assign(owner.object);
    // Must be set before Run(), as the first wait looks the task up through the promise.
    root.promise().task = &t;
    if (owner.routineCount != nullptr) {
        ++*owner.routineCount;
    }
    St().tasks.push_back(std::move(task));
    // Copied now because Compact() resets an ended task, id included.
    RoutineId id = t.id;
    Run(t);
    if (t.finished || t.stopped) {
        Compact();
    }
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (RoutineTask* task = FindTask(id)) {
        task->stopped = true;
        // A routine that stops itself runs on to its next wait or its end; the task is removed
        // after that.
        if (!task->running) {
            Compact();
        }
    }
}

void RoutineScheduler::StopAll(const Object& owner) {
    bool any = false;
    bool anyRunning = false;
    for (auto& task : St().tasks) {
        if (task->owner.object == &owner && !task->stopped && !task->finished) {
            task->stopped = true;
            any = true;
            anyRunning = anyRunning || task->running;
        }
    }
    // With one of them running, the removal is left to the Start() or Resume() that runs it, which
    // then takes all the stopped tasks together.
    if (any && !anyRunning) {
        Compact();
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    RoutineTask* task = FindTask(id);
    return task != nullptr && !task->stopped && !task->finished;
}

void RoutineScheduler::Resume(Phase phase) {
    SchedulerState& s = St();
    if (phase == Phase::EndOfFrame) {
        s.inEndOfFramePass = true;
    }
    // The counts let a phase nobody waits for skip the walk over the tasks.
    bool anyWaiting = false;
    switch (phase) {
        case Phase::FixedStep:
            anyWaiting = s.waiting[static_cast<int>(WaitKind::FixedStep)] > 0;
            break;
        case Phase::EndOfFrame:
            anyWaiting = s.waiting[static_cast<int>(WaitKind::EndOfFrame)] > 0;
            break;
        case Phase::Frame:
            for (WaitKind kind : {WaitKind::NextFrame, WaitKind::Seconds, WaitKind::Realtime,
                                  WaitKind::Until, WaitKind::Async}) {
                anyWaiting = anyWaiting || s.waiting[static_cast<int>(kind)] > 0;
            }
            break;
    }
    if (anyWaiting) {
        // Routines started during the pass wait for the next one.
        const std::size_t count = s.tasks.size();
        bool ended = false;
        s.resuming = true;
        for (std::size_t i = 0; i < count; ++i) {
            RoutineTask& task = *s.tasks[i];
            if (task.stopped || task.finished || task.running || !Due(task, phase)) {
                continue;
            }
            // Uncounted before Run(), which clears the wait and may see a new one registered and
            // counted.
            CountWait(task.wait.kind, -1);
            task.wait.kind = WaitKind::None;
            Run(task);
            ended = ended || task.finished || task.stopped;
        }
        // Must be cleared before Compact(), which would otherwise defer again and free nothing.
        s.resuming = false;
        if (ended || s.compactDeferred) {
            s.compactDeferred = false;
            Compact();
        }
    }
    if (phase == Phase::EndOfFrame) {
        s.inEndOfFramePass = false;
        // Counts the pass even when nothing waited, since end-of-frame waits are measured against
        // this number.
        ++s.endOfFramePasses;
    }
}

std::size_t RoutineScheduler::Count() {
    std::size_t live = 0;
    for (const auto& task : St().tasks) {
        live += (!task->stopped && !task->finished) ? 1 : 0;
    }
    return live;
}

void RoutineScheduler::Reset() {
    SchedulerState& s = St();
    for (auto& task : s.tasks) {
        task->stopped = true;
        // Makes Compact() take every task, so Reset() must be called from outside any routine.
        task->running = false;
    }
    Compact();
    s.tasks.clear();
    // Ids start over, so one kept from before the reset may name a different routine afterwards.
    s.nextId = 1;
    s.endOfFramePasses = 0;
    s.inEndOfFramePass = false;
    s.resuming = false;
    s.compactDeferred = false;
    for (auto& count : s.waiting) {
        count = 0;
    }
}

}  // namespace engine
