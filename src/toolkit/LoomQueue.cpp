/*
 * Carries work between threads: background tasks run on a capped set of workers, and actions meant
 * for the main thread wait in two lists until PumpFrame runs them. RunAsync reserves a slot, hands
 * the task to the pool and frees the slot when the task ends; a task returns its results through
 * QueueOnMainThread. Both lists, the slot count and the pool live in one LoomState, and each list
 * has its own mutex. PumpFrame belongs to the main loop's thread and must not be called from a
 * queued action.
 */
#include "toolkit/LoomQueue.h"

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Debug.h"

namespace sdk {

namespace {

struct DelayedQueueItem {
    double Time;  // game-clock seconds at which the action becomes due
    LoomQueue::Action Action;
};

// Stands in until a game clock is set, so the clock pointer is never null. Under it, actions with
// a positive delay stay queued.
double ClockReadsZero() {
    return 0.0;
}

// A fixed set of workers, started on first use. Task slots are reserved before a
// task is handed over, so there are never more tasks than workers and each task
// starts as soon as it is handed over.
class WorkerPool {
  public:
    ~WorkerPool() { Stop(); }

    void Submit(LoomQueue::Action task) {
        {
            std::lock_guard lock(mutex_);
            // True on first use and again after Stop has taken the workers away, so the pool can
            // be restarted. The stop flag is cleared first, or the new workers would leave as soon
            // as the queue was empty.
            if (workers_.empty()) {
                stopping_ = false;
                for (int i = 0; i < LoomQueue::MaxThreads; ++i) {
                    workers_.emplace_back([this] { Work(); });
                }
            }
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    // Lets the queued and running tasks finish, then joins every worker.
    void Stop() {
        // The threads are moved out under the lock but joined without it: a worker needs the mutex
        // to take its next task and to see the stop flag, so joining while holding it would never
        // end.
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
        }
        wake_.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

  private:
    void Work() {
        for (;;) {
            LoomQueue::Action task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                // An empty queue after the wait means that the pool is stopping. While tasks
                // remain the worker goes on taking them, even during a stop.
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs outside the lock so that the other workers can fetch tasks meanwhile. An
            // exception escaping here would end the program, which is why RunAsync wraps its tasks
            // in RunGuarded.
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<LoomQueue::Action> tasks_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

struct LoomState {
    std::mutex actionsMutex;
    std::vector<LoomQueue::Action> _actions;
    std::mutex delayedMutex;
    std::vector<DelayedQueueItem> _delayed;
    // Scratch lists of the main thread, reused every frame.
    std::vector<LoomQueue::Action> _currentActions;
    std::vector<DelayedQueueItem> _currentDelayed;

    std::atomic<LoomQueue::GameClock> clock{&ClockReadsZero};

    std::atomic<int> _numThreads{0};
    std::atomic<int> waitingForSlot{0};
    std::mutex slotMutex;
    std::condition_variable slotFreed;

    std::mutex mainThreadMutex;
    std::optional<std::thread::id> mainThread;
    // Not atomic, because only the main thread touches it.
    bool pumping = false;

    // Declared last so that it is destroyed first: its destructor waits for running tasks, and
    // these still use the mutexes, lists and counters above.
    WorkerPool pool;
};

LoomState& State() {
    static LoomState state;
    return state;
}

template <class Run>
void RunGuarded(const char* what, Run&& run) {
    // Nothing gets past this point, so one throwing action does not stop those after it, and the
    // callers' clean-up still runs.
    try {
        run();
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("Loom: ") + what + " threw: " + error.what());
    } catch (...) {
        engine::Debug::LogError(std::string("Loom: ") + what + " threw an unknown exception");
    }
}

// The first thread that pumps is the main thread; pumping from another thread
// would run scene code off the main thread.
void CheckMainThread(LoomState& state) {
    std::lock_guard lock(state.mainThreadMutex);
    const auto self = std::this_thread::get_id();
    if (!state.mainThread) {
        state.mainThread = self;
    }
    assert(*state.mainThread == self &&
           "LoomQueue::PumpFrame: call it from the main loop's thread only");
}

void ReserveSlot(LoomState& state) {
    // Blocks the calling thread while all slots are taken. When two callers read the same count
    // with one slot left, only one exchange succeeds; the other gets the fresh count and goes
    // round again. A waiter that wakes also competes anew, since being woken does not grant it the
    // slot.
    int running = state._numThreads.load();
    for (;;) {
        if (running >= LoomQueue::MaxThreads) {
            std::unique_lock lock(state.slotMutex);
            ++state.waitingForSlot;
            state.slotFreed.wait(lock,
                                 [&] { return state._numThreads.load() < LoomQueue::MaxThreads; });
            --state.waitingForSlot;
            running = state._numThreads.load();
            continue;
        }
        // Only a successful exchange takes the slot, so concurrent callers can
        // never push the count past the cap.
        if (state._numThreads.compare_exchange_weak(running, running + 1)) {
            return;
        }
    }
}

void ReleaseSlot(LoomState& state) {
    state._numThreads.fetch_sub(1);
    // Taking the lock orders this release before any waiter's next check, so a
    // waiter cannot miss the wake-up.
    { std::lock_guard lock(state.slotMutex); }
    state.slotFreed.notify_all();
}

}  // namespace

void LoomQueue::QueueOnMainThread(Action action, float time) {
    LoomState& state = State();
    if (time != 0.0f) {
        // With the clock at 12 and a delay of 2.5 the action is due at 14.5 and runs in the first
        // pump at or after that. A negative delay also goes to this list and is due at once. The
        // clock is read on the calling thread, so it must work from any thread.
        const double due = GameTime() + static_cast<double>(time);
        std::lock_guard lock(state.delayedMutex);
        state._delayed.push_back({due, std::move(action)});
    } else {
        std::lock_guard lock(state.actionsMutex);
        state._actions.push_back(std::move(action));
    }
}

void LoomQueue::RunAsync(Action action) {
    LoomState& state = State();
    ReserveSlot(state);
    // The slot is released after the guarded run, so a task that throws gives it back too. Holding
    // the state by reference works because it is a static object whose pool joins the workers
    // before the rest is destroyed.
    state.pool.Submit([&state, action = std::move(action)] {
        RunGuarded("a background task", action);
        ReleaseSlot(state);
    });
}

void LoomQueue::PumpFrame() {
    LoomState& state = State();
    CheckMainThread(state);
    assert(!state.pumping && "LoomQueue::PumpFrame: a queued action must not pump the queue");
    state.pumping = true;

    state._currentActions.clear();
    {
        std::lock_guard lock(state.actionsMutex);
        // Taking the whole list at once keeps the lock short and lets a running action queue
        // another without deadlock. What it adds with no delay waits for the next frame.
        state._currentActions.swap(state._actions);
    }
    for (Action& action : state._currentActions) {
        RunGuarded("a queued action", action);
    }
    // Drops the finished actions now, so what they captured is not held until the next frame.
    state._currentActions.clear();

    state._currentDelayed.clear();
    // Read once, after the immediate actions, so that all delayed items are judged against the
    // same moment.
    const double now = GameTime();
    {
        std::lock_guard lock(state.delayedMutex);
        std::vector<DelayedQueueItem>& delayed = state._delayed;
        // Sorts due items out and closes the gaps in one pass. With times 6, 9 and 5 at clock 7,
        // the 6 and the 5 are moved out, the 9 slides to the front and one item is kept. Due
        // actions run in the order they were queued, here 6 before 5, not by time.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < delayed.size(); ++i) {
            if (delayed[i].Time <= now) {
                state._currentDelayed.push_back(std::move(delayed[i]));
            } else {
                // Skips moving an item onto itself, which could empty its action.
                if (kept != i) {
                    delayed[kept] = std::move(delayed[i]);
                }
                ++kept;
            }
        }
        delayed.resize(kept);
    }
    for (DelayedQueueItem& item : state._currentDelayed) {
        RunGuarded("a delayed action", item.Action);
    }
    state._currentDelayed.clear();

    state.pumping = false;
}

void LoomQueue::SetGameClock(GameClock clock) {
    State().clock.store(clock != nullptr ? clock : &ClockReadsZero);
}

double LoomQueue::GameTime() {
    return State().clock.load()();
}

int LoomQueue::RunningTasks() {
    return State()._numThreads.load();
}
int LoomQueue::WaitingForSlot() {
    return State().waitingForSlot.load();
}

// The two locks are taken one after the other, so with other threads queuing the sum is not an
// exact snapshot. Actions already taken by a running pump are not counted.
std::size_t LoomQueue::PendingCount() {
    LoomState& state = State();
    std::size_t count = 0;
    {
        std::lock_guard lock(state.actionsMutex);
        count += state._actions.size();
    }
    std::lock_guard lock(state.delayedMutex);
    return count + state._delayed.size();
}

void LoomQueue::Reset() {
    LoomState& state = State();
    // The workers are stopped first, because finishing tasks may still queue actions, which the
    // clearing below then removes. Call this neither from a background task, which would wait for
    // itself, nor from a queued action, whose list is being walked.
    state.pool.Stop();
    {
        std::lock_guard lock(state.actionsMutex);
        state._actions.clear();
    }
    {
        std::lock_guard lock(state.delayedMutex);
        state._delayed.clear();
    }
    state._currentActions.clear();
    state._currentDelayed.clear();
    SetGameClock(nullptr);
    std::lock_guard lock(state.mainThreadMutex);
    // The next thread that pumps becomes the main thread.
    state.mainThread.reset();
}

}  // namespace sdk
