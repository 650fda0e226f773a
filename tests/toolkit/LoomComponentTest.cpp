/*
 * Tests how work queued for the main thread reaches it through the engine's frame loop. Each test
 * creates a scene, initializes the component, queues work and then steps the engine by hand,
 * checking that the work runs in a step and not at the call. The queue and the engine keep global
 * state, so both are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "toolkit/Loom.h"

namespace {

class LoomComponent : public ::testing::Test {
  protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        sdk::LoomQueue::Reset();
        engine::Engine::Reset();
    }
};

}  // namespace

TEST_F(LoomComponent, RunsWorkFromOtherThreadsInTheFrameLoopAcrossSceneLoads) {
    engine::SceneManager::CreateScene("First");
    sdk::Loom* loom = sdk::Loom::Initialize();
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->gameObject()->name(), "Loom");
    EXPECT_EQ(sdk::Loom::Initialize(), loom);  // once only

    // A single load unloads the first scene; the queue's object stays.
    engine::SceneManager::UnloadScene(engine::SceneManager::GetActiveScene());
    engine::SceneManager::CreateScene("Second");
    ASSERT_TRUE(sdk::Loom::instance);

    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> ranOnMain{0};
    std::thread worker([&] {
        sdk::Loom::QueueOnMainThread([&] {
            if (std::this_thread::get_id() == mainThread) {
                ++ranOnMain;
            }
        });
    });
    worker.join();
    // The join above means the action is already queued, so zero shows that queueing alone runs
    // nothing.
    EXPECT_EQ(ranOnMain.load(), 0);
    engine::Engine::Step(1.0 / 60);
    EXPECT_EQ(ranOnMain.load(), 1);
}

TEST_F(LoomComponent, DelayedWorkWaitsForTheGameClock) {
    engine::SceneManager::CreateScene("Battle");
    sdk::Loom::Initialize();
    int ran = 0;
    sdk::Loom::QueueOnMainThread([&] { ++ran; }, 0.5f);
    // The clock stands at 0.4 s here, short of the 0.5 s delay; the next 0.2 s take it to 0.6 s.
    engine::Engine::Advance(0.4, 0.1);
    EXPECT_EQ(ran, 0);
    engine::Engine::Advance(0.2, 0.1);
    EXPECT_EQ(ran, 1);
}
