#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "battle/CreepFixture.h"
#include "battle/ObjectPoolManager.h"
#include "battle/WPSubPath.h"
#include "combat/UnitAnimation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Time.h"

using engine::Quaternion;
using engine::Vector3;
using game::PathTD;
using game::SpawnManager;
using game::UnitCreep;

namespace {

class UnitCreepTest : public creeptest::CreepFixture {
  protected:
    // A creep of the template taken from the pool at the path's start and
    // sent along it, as the spawner does.
    static UnitCreep* Send(UnitCreep* scaffold, PathTD* path, int waveID = 0) {
        engine::GameObject* object = game::ObjectPoolManager::Spawn(
            scaffold->gameObject(), path->GetSpawnPoint(), path->GetSpawnDirection());
        auto* creep = object->GetComponent<UnitCreep>();
        creep->Init(path, 0, waveID);
        return creep;
    }

    // Gives the template an animator with the clips the creep's animation
    // wrapper plays; a destination clip of `destinationLength` seconds.
    static void Animate(UnitCreep* scaffold, float destinationLength = 0) {
        engine::GameObject* object = scaffold->gameObject();
        auto* animator = object->AddComponent<engine::Animator>();
        auto* animation = object->AddComponent<game::UnitAnimation>();
        animation->anim = animator;
        animation->clipSpawn = {"Spawn", 0.3f};
        if (destinationLength > 0) {
            animation->clipDestination = {"Destination", destinationLength};
        }
    }

    static engine::Animator* AnimatorOf(UnitCreep* creep) {
        return creep->GetComponent<engine::Animator>();
    }

    // Runs fixed steps until the predicate holds (at most `seconds` of game time).
    template <class P>
    static bool RunUntil(P done, double seconds = 30) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
};

TEST_F(UnitCreepTest, CreationPutsGroundAndFlyingCreepsOnTheirLayersWithACollider) {
    UnitCreep* ground = MakeCreepTemplate("Ground");
    UnitCreep* flyer = MakeCreepTemplate("Flyer", [](UnitCreep& c) { c.flying = true; });
    UnitCreep* boxed = MakeCreepTemplate("Boxed");
    boxed->gameObject()->AddComponent<engine::BoxCollider>();
    MakeBattle();

    auto* g = game::ObjectPoolManager::Spawn(ground->gameObject())->GetComponent<UnitCreep>();
    auto* f = game::ObjectPoolManager::Spawn(flyer->gameObject())->GetComponent<UnitCreep>();
    auto* b = game::ObjectPoolManager::Spawn(boxed->gameObject())->GetComponent<UnitCreep>();
    EXPECT_TRUE(g->isCreep);
    EXPECT_EQ(g->gameObject()->layer(), 31);
    EXPECT_EQ(f->gameObject()->layer(), 30);
    EXPECT_NE(g->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_EQ(b->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_EQ(b->gameObject()->GetComponents<engine::Collider>().size(), 1u);
}

TEST_F(UnitCreepTest, InitSpreadsTheCreepFitsTheRewardListsAndTriggersTheSpawnClip) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 1.0f);
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) {
        c.valueRscMin = {1, 2, 3};
        c.valueRscMax = {4};
    });
    Animate(scaffold);
    MakeBattle();

    engine::Random::SetScript({0.0, 0.75});  // x at -1, z at +0.5
    UnitCreep* creep = Send(scaffold, path, 3);
    EXPECT_EQ(creep->pathDynamicOffset, Vector3(-1, 0, 0.5f));
    EXPECT_EQ(creep->transform()->position(), Vector3(-1, 0, 0.5f));
    EXPECT_EQ(creep->waveID, 3);
    EXPECT_EQ(creep->waypointID, 1);
    EXPECT_EQ(creep->subWaypointID, 0);
    EXPECT_EQ(creep->subPath, std::vector<Vector3>({{10, 0, 0}}));
    // Two resources in the database: cut and padded to two entries.
    EXPECT_EQ(creep->valueRscMin, std::vector<int>({1, 2}));
    EXPECT_EQ(creep->valueRscMax, std::vector<int>({4, 0}));
    EXPECT_TRUE(AnimatorOf(creep)->GetTrigger("Spawn"));
    // From the spread position to the first point, then the rest of the path.
    EXPECT_NEAR(creep->GetDistFromDestination(), Vector3::Distance({-1, 0, 0.5f}, {10, 0, 0}) + 10,
                1e-4);
}

TEST_F(UnitCreepTest, SlowedCreepAdvancesAtItsSlowedSpeedAndTellsTheAnimator) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) { c.moveSpeed = 3; });
    Animate(scaffold);
    MakeBattle();
    UnitCreep* creep = Send(scaffold, path);
    creep->ApplySlow(game::Slow(0.5f, 100));
    EXPECT_FLOAT_EQ(creep->GetMoveSpeed(), 1.5f);

    const float before = creep->GetDistFromDestination();
    const std::uint64_t steps = engine::Time::fixedStepCount();
    engine::Engine::Advance(2.0);
    const auto taken = static_cast<float>(engine::Time::fixedStepCount() - steps);
    const float walked = creep->transform()->position().x;
    EXPECT_NEAR(walked / (taken * 0.015f), 1.5f, 1e-3);
    EXPECT_NEAR(walked, 3.0f, 0.05f);
    EXPECT_NEAR(before - creep->GetDistFromDestination(), walked, 1e-3);
    EXPECT_FLOAT_EQ(AnimatorOf(creep)->GetFloat("Speed"), 1.5f);
}

TEST_F(UnitCreepTest, CreepTurnsTowardItsPointBySlerpAndOnlyAboutTheVerticalWhenAsked) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {10, 10, 0}});
    UnitCreep* pitching = MakeCreepTemplate("Pitching");
    UnitCreep* level =
        MakeCreepTemplate("Level", [](UnitCreep& c) { c.rotateTowardsDestinationX = false; });
    MakeBattle();
    UnitCreep* a = Send(pitching, path);
    UnitCreep* b = Send(level, path);
    ASSERT_EQ(a->transform()->rotation(), Quaternion::identity());

    // One step: 12 x 0.015 of the way from facing +z to facing the goal.
    const Vector3 goal(10, 10, 0);
    a->FixedUpdate();
    b->FixedUpdate();
    const Quaternion full = Quaternion::LookRotation(goal);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), a->transform()->rotation()),
                Quaternion::Angle(Quaternion::identity(), full) * 0.18f, 0.05f);
    EXPECT_GT(std::abs(a->transform()->forward().y), 0.01f);
    EXPECT_NEAR(b->transform()->forward().y, 0.0f, 1e-5);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), b->transform()->rotation()),
                90.0f * 0.18f, 0.05f);
}

TEST_F(UnitCreepTest, StunnedCreepNeitherMovesNorTurns) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner");
    MakeBattle();
    UnitCreep* creep = Send(scaffold, path);
    creep->ApplyStun(1.0f);
    engine::Engine::Advance(0.5);
    EXPECT_EQ(creep->transform()->position(), Vector3(0, 0, 0));
    EXPECT_EQ(creep->transform()->rotation(), Quaternion::identity());
    engine::Engine::Advance(1.0);
    EXPECT_GT(creep->transform()->position().x, 0.5f);
}

TEST_F(UnitCreepTest, FlyerCrossesAFivePointSectionStraightToItsLastPoint) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {0, 0, 0}, {20, 0, 0}});
    const std::vector<Vector3> zigzag{{0, 0, 0}, {5, 0, 5}, {10, 0, -5}, {15, 0, 5}, {20, 0, 0}};
    path->wpList[1]->gameObject()->AddComponent<game::WPSubPath>()->posList = zigzag;
    UnitCreep* flyer = MakeCreepTemplate("Flyer", [](UnitCreep& c) { c.flying = true; });
    UnitCreep* walker = MakeCreepTemplate("Walker");
    MakeBattle();

    UnitCreep* f = Send(flyer, path);
    UnitCreep* w = Send(walker, path);
    EXPECT_EQ(f->subPath, std::vector<Vector3>({{0, 0, 0}, {20, 0, 0}}));
    EXPECT_EQ(w->subPath, zigzag);
    float widest = 0;
    float walkerWidest = 0;
    ASSERT_TRUE(RunUntil([&] {
        widest = std::max(widest, std::abs(f->transform()->position().z));
        walkerWidest = std::max(walkerWidest, std::abs(w->transform()->position().z));
        return f->destroyed && w->destroyed;
    }));
    EXPECT_LT(widest, 1e-4f);
    EXPECT_GT(walkerWidest, 4.9f);
}

TEST_F(UnitCreepTest, ArrivalCostsLifeLeavesTheWaveOnceAndReturnsAfterTheAnimation) {
    MakePath("Path", {{0, 0, 0}, {1.5f, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) {
        c.lifeCost = 2;
        c.valueRscMin = {5, 5};
        c.valueRscMax = {5, 5};
    });
    Animate(scaffold, 0.5f);
    MakeSpawner([&](SpawnManager& s) {
        s.waveList = {OneSubWave(scaffold, 1), OneSubWave(scaffold, 1)};
    });
    MakeBattle(10);
    Frame();
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    UnitCreep* creep = LiveCreeps().at(0);

    ASSERT_TRUE(RunUntil([&] { return creep->destroyed; }));
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 8);
    // The arrival, then the cleared wave's life reward, which is none here.
    EXPECT_EQ(lifeChanges, std::vector<int>({-2, 0}));
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(Resources(), std::vector<int>({0, 0}));
    EXPECT_TRUE(AnimatorOf(creep)->GetBool("Destination"));
    // The animation plays out where it arrived, then the pool takes it back.
    engine::Engine::Advance(0.4);
    EXPECT_TRUE(creep->gameObject()->activeSelf());
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(creep->gameObject()->activeSelf());
    EXPECT_EQ(creep->transform()->parent(), game::ObjectPoolManager::GetOPMTransform());
    EXPECT_EQ(arrivals, 1);
}

TEST_F(UnitCreepTest, KillRewardDrawsFromTheMinimumUpToButNotIncludingTheMaximum) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) {
        c.valueRscMin = {5, 5};
        c.valueRscMax = {5, 8};
        c.lifeValue = 2;
    });
    MakeBattle(10);

    std::set<int> paid;
    int fixedTotal = 0;
    for (int i = 0; i < 60; ++i) {
        const std::vector<int> before = Resources();
        UnitCreep* creep = Send(scaffold, path);
        creep->ApplyDamage(1000);
        ASSERT_TRUE(creep->destroyed);
        const std::vector<int> after = Resources();
        fixedTotal += after[0] - before[0];
        paid.insert(after[1] - before[1]);
    }
    EXPECT_EQ(fixedTotal, 60 * 5);  // [5, 5] pays exactly 5
    EXPECT_EQ(paid, std::set<int>({5, 6, 7}));
    EXPECT_EQ(kills, 60);
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 10 + 60 * 2);

    // Dying twice pays once.
    UnitCreep* creep = Send(scaffold, path);
    creep->ApplyDamage(1000);
    const std::vector<int> once = Resources();
    creep->Destroyed();
    EXPECT_EQ(Resources(), once);
    EXPECT_EQ(kills, 61);
}

TEST_F(UnitCreepTest, ReleasedCreepsTakeThePlaceAndHitPointsAndKeepTheWaveOpen) {
    MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* child = MakeCreepTemplate("Child", [](UnitCreep& c) { c.moveSpeed = 0; });
    UnitCreep* parent = MakeCreepTemplate("Parent", [&](UnitCreep& c) {
        c.defaultHP = 100;
        c.defaultShield = 10;
        c.spawnUponDestroyed = child;
        c.spawnUponDestroyedCount = 3;
        c.spawnUnitHPMultiplier = 0.5f;
    });
    MakeSpawner([&](SpawnManager& s) {
        s.spawnMode = game::_SpawnMode::WaveCleared;
        s.waveList = {OneSubWave(parent, 1), OneSubWave(parent, 1)};
    });
    MakeBattle();
    Frame();
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    UnitCreep* dying = LiveCreeps().at(0);
    engine::Engine::Advance(1.0);
    const Vector3 where = dying->transform()->position();

    dying->ApplyDamage(1000);
    std::vector<UnitCreep*> released = LiveCreeps();
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 3);
    EXPECT_TRUE(clearedWaves.empty());
    std::set<int> ids;
    for (UnitCreep* c : released) {
        EXPECT_FLOAT_EQ(c->HP, 50.0f);
        EXPECT_FLOAT_EQ(c->defaultHP, 50.0f);
        EXPECT_FLOAT_EQ(c->shield, 5.0f);
        EXPECT_LE(std::abs(c->transform()->position().x - where.x), 0.5f);
        EXPECT_LE(std::abs(c->transform()->position().z - where.z), 0.5f);
        EXPECT_EQ(c->waypointID, dying->waypointID);
        EXPECT_EQ(c->subPath, dying->subPath);
        EXPECT_EQ(c->waveID, 0);
        ids.insert(c->instanceID);
    }
    // Ids follow the spawner's count: the wave's creep had 0.
    EXPECT_EQ(ids, std::set<int>({2, 3, 4}));

    released[0]->ApplyDamage(1000);
    released[1]->ApplyDamage(1000);
    EXPECT_TRUE(clearedWaves.empty());
    EXPECT_TRUE(newWaves == std::vector<int>({1}));
    released[2]->ApplyDamage(1000);
    EXPECT_EQ(clearedWaves, std::vector<int>({0}));
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));  // the next wave starts at once
}

TEST_F(UnitCreepTest, LoopingCreepPaysLifeEveryLapAndWalksOnFromTheLoopPoint) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    path->loop = true;
    path->loopPoint = 0;
    UnitCreep* scaffold = MakeCreepTemplate("Runner");
    MakeBattle(10);
    UnitCreep* creep = Send(scaffold, path);
    ASSERT_TRUE(RunUntil([&] { return arrivals == 1; }));
    EXPECT_FALSE(creep->destroyed);
    EXPECT_EQ(creep->waypointID, 0);
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 9);
    // It stands on the last point, walks it again, then turns to section 1.
    engine::Engine::Advance(0.5);
    EXPECT_EQ(creep->waypointID, 1);
    EXPECT_LT(creep->transform()->position().x, 6.0f);
    ASSERT_TRUE(RunUntil([&] { return arrivals == 2; }));
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 8);
    EXPECT_TRUE(creep->gameObject()->activeSelf());
}

}  // namespace
