/*
 * Checks the pool that recycles instances of a template object: spawning, returning at once or
 * after a delay, filling in advance, clearing, and finding the manager. Each test starts with a
 * fresh template and an initialised manager, spawns or pre-creates through the static calls, then
 * looks into the template's pool, where an instance sits in either activeList or inactiveList.
 * Timed returns are driven by advancing the engine clock by hand. The pool is created by the first
 * Spawn or New, so its lists can be read only after one of these.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/ObjectPoolManager.h"
#include "combat/CombatFixture.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Time.h"

using game::ObjectPoolManager;

namespace {

class ObjectPoolTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        scaffold = engine::GameObject::Create("Shell");
        // Runs before each test body, because PoolOf and several tests go straight through
        // ObjectPoolManager::instance.
        ObjectPoolManager::Init();
    }
    // Call this only once the template has a pool: GetPoolID gives -1 for one without, which is no
    // valid index.
    game::Pool& PoolOf(engine::GameObject* t) {
        return ObjectPoolManager::instance->poolList[ObjectPoolManager::GetPoolID(t)];
    }
    engine::GameObject* scaffold = nullptr;
};

TEST_F(ObjectPoolTest, FirstSpawnMakesAPoolOfTwoAndHandsOneOut) {
    engine::GameObject* shot =
        ObjectPoolManager::Spawn(scaffold, {1, 2, 3}, engine::Quaternion::identity());
    ASSERT_NE(shot, nullptr);
    game::Pool& pool = PoolOf(scaffold);
    EXPECT_EQ(pool.activeList.size(), 1u);
    EXPECT_EQ(pool.inactiveList.size(), 1u);
    EXPECT_TRUE(shot->activeInHierarchy());
    EXPECT_EQ(shot->transform()->parent(), nullptr);
    EXPECT_EQ(shot->transform()->position(), engine::Vector3(1, 2, 3));
    engine::GameObject* idle = pool.inactiveList.front().get();
    EXPECT_FALSE(idle->activeSelf());
    // An idle instance is inactive and parked under the manager, while one handed out has no
    // parent.
    EXPECT_EQ(idle->transform()->parent(), ObjectPoolManager::GetOPMTransform());
}

TEST_F(ObjectPoolTest, TimedReturnRunsOnTheGameClock) {
    engine::GameObject* shot = ObjectPoolManager::Spawn(scaffold, 2.5f);
    engine::Engine::Advance(2.4);
    EXPECT_TRUE(shot->activeSelf());
    // 2.4 + 0.2 = 2.6 seconds, just past the 2.5 asked for.
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_EQ(PoolOf(scaffold).inactiveList.size(), 2u);

    engine::GameObject* frozen = ObjectPoolManager::Spawn(scaffold, 2.5f);
    // At time scale 0 the five seconds advanced add no game time, so the return never falls due.
    engine::Time::SetTimeScale(0);
    engine::Engine::Advance(5.0);
    EXPECT_TRUE(frozen->activeSelf());
}

TEST_F(ObjectPoolTest, ReturningTwiceIsAcceptedAndForeignObjectsAreDestroyed) {
    engine::GameObject* shot = ObjectPoolManager::Spawn(scaffold);
    ObjectPoolManager::Unspawn(shot);
    ObjectPoolManager::Unspawn(shot);
    EXPECT_FALSE(shot->IsDestroyed());
    // A second entry for the same instance would make this 3, and the pool could then hand one
    // object to two callers.
    EXPECT_EQ(PoolOf(scaffold).inactiveList.size(), 2u);
    EXPECT_EQ(PoolOf(scaffold).activeList.size(), 0u);

    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    ObjectPoolManager::Unspawn(stranger);
    // An object that belongs to no pool is destroyed within the call; no frame passes before this
    // check.
    EXPECT_TRUE(stranger->IsDestroyed());
}

// Idle instances go out first come, first served, and the live list keeps
// the order they went out in, whichever of them comes back.
TEST_F(ObjectPoolTest, InstancesGoOutInTheOrderTheyCameBack) {
    ObjectPoolManager::New(scaffold, 4);
    // The idle order is copied before anything is spawned, since spawning moves instances out of
    // that list.
    std::vector<engine::GameObject*> idle(PoolOf(scaffold).inactiveList.size());
    std::transform(PoolOf(scaffold).inactiveList.begin(), PoolOf(scaffold).inactiveList.end(),
                   idle.begin(),
                   [](const engine::Ref<engine::GameObject>& ref) { return ref.get(); });
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(ObjectPoolManager::Spawn(scaffold));
    }
    EXPECT_EQ(out, idle) << "the first pre-created instance goes out first";

    // The idle queue becomes 2, 0, 3 and only instance 1 stays live.
    ObjectPoolManager::Unspawn(out[2]);
    ObjectPoolManager::Unspawn(out[0]);
    ObjectPoolManager::Unspawn(out[3]);
    std::vector<engine::GameObject*> live;
    for (const engine::Ref<engine::GameObject>& ref : PoolOf(scaffold).activeList) {
        live.push_back(ref.get());
    }
    EXPECT_EQ(live, std::vector<engine::GameObject*>({out[1]}));

    EXPECT_EQ(ObjectPoolManager::Spawn(scaffold), out[2]);
    EXPECT_EQ(ObjectPoolManager::Spawn(scaffold), out[0]);
    // At this point 1, 2, 0 are live and 3 is idle. Returning 1 puts it behind 3 and leaves 2, 0
    // live, so 3 goes out next and then 1, giving 2, 0, 3, 1.
    ObjectPoolManager::Unspawn(out[1]);
    EXPECT_EQ(ObjectPoolManager::Spawn(scaffold), out[3]);
    EXPECT_EQ(ObjectPoolManager::Spawn(scaffold), out[1]);
    live.clear();
    for (const engine::Ref<engine::GameObject>& ref : PoolOf(scaffold).activeList) {
        live.push_back(ref.get());
    }
    EXPECT_EQ(live, std::vector<engine::GameObject*>({out[2], out[0], out[3], out[1]}));
    // Still the four made in advance: every spawn was served from the idle list.
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 4);
}

TEST_F(ObjectPoolTest, DelayedReturnWaitsItsSeconds) {
    engine::GameObject* shot = ObjectPoolManager::Spawn(scaffold);
    ObjectPoolManager::Unspawn(shot, 1.0f);
    engine::Engine::Advance(0.9);
    EXPECT_TRUE(shot->activeSelf());
    // 0.9 + 0.2 = 1.1 seconds, past the one second of delay.
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(shot->activeSelf());
}

TEST_F(ObjectPoolTest, PreCreationFillsUpToTheCountWithinTheCap) {
    EXPECT_EQ(ObjectPoolManager::New(scaffold, 3), 0);
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 3);
    // The count is a target for the whole pool, not an amount to add: 3 grows to 5, not to 8.
    ObjectPoolManager::New(scaffold, 5);
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 5);
    // A request above the cap is not trimmed to it; the pool stays at 5.
    ObjectPoolManager::New(scaffold, 1500);
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 5);
    ObjectPoolManager::New(scaffold, 1);  // never shrinks
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 5);
}

TEST_F(ObjectPoolTest, ClearAllDestroysEveryInstanceAndStartsOver) {
    engine::GameObject* live = ObjectPoolManager::Spawn(scaffold);
    // Both pointers are taken before ClearAll, because the pool that lists them is gone
    // afterwards.
    engine::GameObject* idle = PoolOf(scaffold).inactiveList.front().get();
    ObjectPoolManager::ClearAll();
    EXPECT_TRUE(live->IsDestroyed());
    EXPECT_TRUE(idle->IsDestroyed());
    EXPECT_EQ(ObjectPoolManager::GetPoolID(scaffold), -1);
    ObjectPoolManager::Spawn(scaffold);
    // The template has no pool after clearing, so this spawn builds a new one of two, as the very
    // first spawn does.
    EXPECT_EQ(PoolOf(scaffold).GetTotalObjectCount(), 2);
}

TEST_F(ObjectPoolTest, NoTemplateMeansNoSpawn) {
    Quiet();
    // The capture has to exist before the call to catch its message. The failure shows as a log
    // entry and a null result, not as a C++ exception.
    engine::LogCapture log;
    EXPECT_EQ(ObjectPoolManager::Spawn(static_cast<engine::GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(log.Contains("NullReferenceException: obj unspecified"));
}

TEST_F(ObjectPoolTest, AManagerPlacedInTheSceneTakesPrecedence) {
    // SetUp has already made a manager, so it is removed at once, without waiting for a frame;
    // otherwise Init would find it still registered.
    engine::DestroyImmediate(ObjectPoolManager::instance->gameObject());
    EXPECT_FALSE(ObjectPoolManager::instance);
    engine::GameObject* placed = engine::GameObject::Create("Placed");
    placed->AddComponent<ObjectPoolManager>();
    // Init takes up the manager found in the scene instead of creating another.
    ObjectPoolManager::Init();
    EXPECT_EQ(ObjectPoolManager::instance->gameObject(), placed);
}

}  // namespace
