/*
 * Tests the queue that carries work between threads, without an engine: the tests call PumpFrame
 * themselves and set the game clock by hand. One half covers actions queued for the main thread,
 * their order, delays, exceptions and delivery from many producers. The other half covers
 * background tasks, which share a fixed number of slots and make a caller wait when none is free.
 * Threads are lined up with joins, latches and a promise, so that the checks do not depend on
 * sleeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/LoomQueue.h"
#include "toolkit/ToolkitFixture.h"

namespace {

using sdk::LoomQueue;

// Atomic because the main thread moves the clock while producer threads are queueing delayed work.
std::atomic<double> gClock{0.0};
double ReadClock() {
    return gClock.load();
}

class LoomQueueTest : public toolkit_test::ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        gClock = 0.0;
        // Installed after the base set-up, so that this clock is the one in place when the test
        // body starts.
        LoomQueue::SetGameClock(&ReadClock);
    }
};

// Busy-waits without sleeping until the condition holds, for at most `limit`
// of real time: the other threads need real time, and a regression that never
// meets the condition fails the test here, naming what it waited for, instead
// of hanging the suite until its timeout.
template <class Condition>
::testing::AssertionResult SpinUntil(Condition condition, const char* what,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // The steady clock is not moved by changes to the system time, so the limit stays a real
    // duration.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds whatever the
    // limit.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << "gave up after " << limit.count() << " ms waiting until " << what;
        }
        std::this_thread::yield();
    }
    return ::testing::AssertionSuccess();
}

TEST(SpinUntil, GivesUpAtItsDeadlineNamingWhatItWaitedFor) {
    const ::testing::AssertionResult never =
        SpinUntil([] { return false; }, "pigs fly", std::chrono::milliseconds(20));
    EXPECT_FALSE(never);
    EXPECT_NE(std::string(never.message()).find("waiting until pigs fly"), std::string::npos);
    EXPECT_TRUE(SpinUntil([] { return true; }, "at once"));
}

TEST_F(LoomQueueTest, ActionQueuedOnAWorkerRunsOnTheMainThreadAtTheNextFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::thread::id ranOn;
    std::thread worker([&] {
        LoomQueue::QueueOnMainThread([&] {
            ranOn = std::this_thread::get_id();
            ran.push_back("first");
        });
        LoomQueue::QueueOnMainThread([&] {
            ran.push_back("second");
            // Queued while the batch runs: waits for the next frame.
            LoomQueue::QueueOnMainThread([&] { ran.push_back("next frame"); });
        });
    });
    // After the join both actions are queued, and the vector can be read here without a lock.
    worker.join();
    EXPECT_TRUE(ran.empty());

    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ranOn, mainThread);

    // The first of these frames runs the nested action; the second shows that it does not run
    // again.
    LoomQueue::PumpFrame();
    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "next frame"}));
}

TEST_F(LoomQueueTest, DelayedActionWaitsForTheGameClock) {
    gClock = 10.0;
    std::vector<std::string> ran;
    // From clock 10 these two fall due at 12 and 11.5, while the negative delay makes the third
    // ready at the first frame.
    LoomQueue::QueueOnMainThread([&] { ran.push_back("two seconds"); }, 2.0f);
    LoomQueue::QueueOnMainThread([&] { ran.push_back("one and a half"); }, 1.5f);
    LoomQueue::QueueOnMainThread([&] { ran.push_back("already due"); }, -1.0f);

    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"already due"}));

    // A stopped clock (time scale 0) never makes anything due.
    gClock = 11.4;
    // 11.4 is still short of 11.5, and pumping twice shows that frames alone do not bring an
    // action nearer.
    LoomQueue::PumpFrame();
    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"already due"}));

    // Both due in the same frame: they run in the order queued.
    gClock = 12.0;
    LoomQueue::PumpFrame();
    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"already due", "two seconds", "one and a half"}));
    EXPECT_EQ(LoomQueue::PendingCount(), 0u);
}

TEST_F(LoomQueueTest, ExceptionInOneActionIsLoggedAndTheRestOfTheBatchRuns) {
    engine::LogCapture capture;
    std::vector<std::string> ran;
    LoomQueue::QueueOnMainThread([&] { ran.push_back("a"); });
    LoomQueue::QueueOnMainThread([] { throw std::runtime_error("queued boom"); });
    LoomQueue::QueueOnMainThread([&] { ran.push_back("b"); });
    // An int is not a std::exception and has no message to print, hence the "unknown" wording
    // expected in the log.
    LoomQueue::QueueOnMainThread([] { throw 42; }, 0.5f);
    LoomQueue::QueueOnMainThread([&] { ran.push_back("delayed"); }, 0.5f);

    // Past the 0.5 s delay, so one frame has both the immediate and the delayed actions to run,
    // each group with one that throws.
    gClock = 1.0;
    LoomQueue::PumpFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "delayed"}));
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Error, "Loom: a queued action threw: queued boom"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "a delayed action threw an unknown"));

    // Nothing is run a second time, although two actions of the batch threw.
    LoomQueue::PumpFrame();
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(LoomQueueTest, EveryActionQueuedFromManyThreadsRunsOnceOnTheMainThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    const auto mainThread = std::this_thread::get_id();
    // Plain ints are enough, as the actions are expected to run inside PumpFrame on this thread;
    // offMainThread counts those that do not.
    std::vector<int> runs(kThreads * kPerThread, 0);
    int offMainThread = 0;
    int finished = 0;

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // A distinct index for each action: thread 2 with i = 7 gives 2 * 500 + 7 = 1007,
                // and the range is 0 to 3999.
                const int id = t * kPerThread + i;
                // Every third action is delayed, so immediate and delayed work are queued side by
                // side under load.
                LoomQueue::QueueOnMainThread(
                    [&, id] {
                        ++runs[id];
                        offMainThread += std::this_thread::get_id() != mainThread ? 1 : 0;
                        ++finished;
                    },
                    i % 3 == 0 ? 0.25f : 0.0f);
            }
        });
    }
    // The main loop keeps pumping while the producers queue.
    while (finished < kThreads * kPerThread) {
        // Half a second per round exceeds the 0.25 s delay, so a delayed action is due by the
        // round after it was queued.
        gClock = gClock + 0.5;
        LoomQueue::PumpFrame();
    }
    for (auto& producer : producers) {
        producer.join();
    }
    // One more frame gives a wrongly kept action the chance to run again, which would lift its
    // count above one.
    LoomQueue::PumpFrame();

    EXPECT_EQ(offMainThread, 0);
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](int n) { return n == 1; }));
}

TEST_F(LoomQueueTest, NinthBackgroundTaskWaitsForAFreeSlot) {
    std::promise<void> gate;
    // A shared future lets a single set_value release all the waiting tasks.
    std::shared_future<void> released = gate.get_future().share();
    std::atomic<int> started{0};
    std::atomic<bool> ninthStarted{false};
    std::latch ninthDone(1);

    for (int i = 0; i < LoomQueue::MaxThreads; ++i) {
        LoomQueue::RunAsync([&] {
            ++started;
            released.wait();
        });
    }
    // Not fatal: the gate below must still open, or the tasks would outlive the test.
    EXPECT_TRUE(SpinUntil([&] { return started == LoomQueue::MaxThreads; },
                          "all eight tasks have started"));
    EXPECT_EQ(LoomQueue::RunningTasks(), LoomQueue::MaxThreads);

    // RunAsync holds its caller until a slot is free, so the ninth call needs its own thread; made
    // here, it would keep this thread from opening the gate.
    std::thread caller([&] {
        LoomQueue::RunAsync([&] {
            ninthStarted = true;
            ninthDone.count_down();
        });
    });
    EXPECT_TRUE(SpinUntil([] { return LoomQueue::WaitingForSlot() == 1; },
                          "the ninth task waits for a slot"));
    EXPECT_FALSE(ninthStarted);
    EXPECT_EQ(LoomQueue::RunningTasks(), LoomQueue::MaxThreads);

    // The gate opens before the join: the caller returns only once a slot is free, so the other
    // order would deadlock.
    gate.set_value();
    caller.join();
    ninthDone.wait();
    EXPECT_TRUE(ninthStarted);
    LoomQueue::Reset();
    EXPECT_EQ(LoomQueue::RunningTasks(), 0);
}

TEST_F(LoomQueueTest, ConcurrentCallersNeverRunMoreThanEightTasks) {
    engine::LogCapture capture;
    constexpr int kCallers = 4;
    constexpr int kTasksEach = 50;
    std::atomic<int> active{0};
    std::atomic<int> mostActive{0};
    std::latch allDone(kCallers * kTasksEach);

    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kTasksEach; ++i) {
                LoomQueue::RunAsync([&, c, i] {
                    const int now = ++active;
                    int seen = mostActive.load();
                    // Raises the recorded maximum without a lock. A failed exchange reloads seen:
                    // with now 5 and seen 3, if another thread stores 6, seen becomes 6 and the
                    // loop ends.
                    while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
                    }
                    // Stay busy a little so that tasks overlap.
                    for (int spin = 0; spin < 200; ++spin) {
                        std::this_thread::yield();
                    }
                    --active;
                    // Counted down before the throw below, so the latch opens for the failing task
                    // too.
                    allDone.count_down();
                    if (c == 0 && i == 0) {
                        throw std::runtime_error("task boom");
                    }
                });
            }
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    allDone.wait();
    LoomQueue::Reset();  // joins the workers: every slot has been given back

    EXPECT_LE(mostActive.load(), LoomQueue::MaxThreads);
    EXPECT_EQ(LoomQueue::RunningTasks(), 0);
    // Checked only after Reset: the failing task counts down before it throws, so the open latch
    // alone does not mean that its line is logged.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "a background task threw: task boom"));
}

TEST_F(LoomQueueTest, WorkHandedBackByTasksRunsAtTheNextFrame) {
    std::latch done(3);
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) {
        LoomQueue::RunAsync([&, i] {
            LoomQueue::QueueOnMainThread([&, i] { ran.push_back(i); });
            // Counted down after queueing, so once the latch opens all three actions are waiting
            // for the frame.
            done.count_down();
        });
    }
    done.wait();
    EXPECT_TRUE(ran.empty());
    LoomQueue::PumpFrame();
    // The tasks may queue in any order, so the result is sorted before it is compared.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

}  // namespace
