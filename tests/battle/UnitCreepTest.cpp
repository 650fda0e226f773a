/*
 * Sends creeps through a running battle and checks how they are set up, walk, turn, arrive, die,
 * split, loop, choose targets and take new routes. The tests on the first fixture make templates
 * and paths, call MakeBattle, and only then take creeps from the pool, through Send or the
 * spawner. Time moves by single frames, by Engine::Advance or by RunUntil, after which the tests
 * read the creep itself, the player's life, the resources and the event records. The second
 * fixture adds a walkable platform and a wall to build on it, so that routes change while creeps
 * are under way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "battle/BuildInfo.h"
#include "battle/CreepFixture.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PlatformTD.h"
#include "battle/SubPath.h"
#include "battle/UnitTower.h"
#include "battle/WPSubPath.h"
#include "combat/UnitAnimation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"

using engine::Quaternion;
using engine::Vector3;
using game::PathTD;
using game::SpawnManager;
using game::UnitCreep;

namespace {

// Event records such as arrivals, kills, lifeChanges and clearedWaves are not declared here: they
// come from the base fixture, and the helpers below are static because they need none of them.
class UnitCreepTest : public creeptest::CreepFixture {
  protected:
    // A creep of the template taken from the pool at the path's start and
    // sent along it, as the spawner does.
    static UnitCreep* Send(UnitCreep* scaffold, PathTD* path, int waveID = 0) {
        // Spawning settles the place and the facing only. The first test stops at this point to
        // see what creation alone sets up.
        engine::GameObject* object = game::ObjectPoolManager::Spawn(
            scaffold->gameObject(), path->GetSpawnPoint(), path->GetSpawnDirection());
        auto* creep = object->GetComponent<UnitCreep>();
        // The creep learns its path and wave here, so waypointID, subPath and the spread offset
        // mean something only after this call.
        creep->Init(path, 0, waveID);
        return creep;
    }

    // Gives the template an animator with the clips the creep's animation
    // wrapper plays; a destination clip of `destinationLength` seconds.
    static void Animate(UnitCreep* scaffold, float destinationLength = 0) {
        // The components go on the template, so this has to run before the first creep is taken
        // from it.
        engine::GameObject* object = scaffold->gameObject();
        auto* animator = object->AddComponent<engine::Animator>();
        auto* animation = object->AddComponent<game::UnitAnimation>();
        animation->anim = animator;
        animation->clipSpawn = {"Spawn", 0.3f};
        // With the default of 0 no destination clip is set. The arrival test passes 0.5, which
        // keeps the creep in the scene for a while after it has arrived.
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
        // The predicate runs once before each frame, so a condition that already holds costs no
        // game time, and a predicate with side effects can serve as a sampler for every frame.
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        // The loop ends after a Frame whose result has not been looked at yet, so the condition
        // gets one last test.
        return done();
    }
};

TEST_F(UnitCreepTest, CreationPutsGroundAndFlyingCreepsOnTheirLayersWithACollider) {
    UnitCreep* ground = MakeCreepTemplate("Ground");
    UnitCreep* flyer = MakeCreepTemplate("Flyer", [](UnitCreep& c) { c.flying = true; });
    UnitCreep* boxed = MakeCreepTemplate("Boxed");
    // This template brings its own collider, which decides whether a sphere is added to its
    // instances.
    boxed->gameObject()->AddComponent<engine::BoxCollider>();
    MakeBattle();

    // Init is not called on these three, so the layers and colliders checked below must come from
    // creation and not from being sent along a path.
    auto* g = game::ObjectPoolManager::Spawn(ground->gameObject())->GetComponent<UnitCreep>();
    auto* f = game::ObjectPoolManager::Spawn(flyer->gameObject())->GetComponent<UnitCreep>();
    auto* b = game::ObjectPoolManager::Spawn(boxed->gameObject())->GetComponent<UnitCreep>();
    EXPECT_TRUE(g->isCreep);
    EXPECT_EQ(g->gameObject()->layer(), 31);
    EXPECT_EQ(f->gameObject()->layer(), 30);
    EXPECT_NE(g->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_EQ(b->GetComponent<engine::SphereCollider>(), nullptr);
    // The count covers colliders of every kind: the box is still there and nothing was added
    // beside it.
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

    // The script has to be in place before Send, because the offset is drawn there, first x and
    // then z. With a spread of 1 a draw of 0.75 gives -1 + 2 x 0.75 = 0.5.
    engine::Random::SetScript({0.0, 0.75});  // x at -1, z at +0.5
    UnitCreep* creep = Send(scaffold, path, 3);
    EXPECT_EQ(creep->pathDynamicOffset, Vector3(-1, 0, 0.5f));
    EXPECT_EQ(creep->transform()->position(), Vector3(-1, 0, 0.5f));
    EXPECT_EQ(creep->waveID, 3);
    EXPECT_EQ(creep->waypointID, 1);
    EXPECT_EQ(creep->subWaypointID, 0);
    // The stored point is the waypoint itself, without the creep's offset of (-1, 0, 0.5).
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
    // The slow multiplies the speed, 3 x 0.5 = 1.5, and its 100 seconds outlast the measurement.
    creep->ApplySlow(game::Slow(0.5f, 100));
    EXPECT_FLOAT_EQ(creep->GetMoveSpeed(), 1.5f);

    const float before = creep->GetDistFromDestination();
    // Speed is measured against the fixed steps that really ran. Two seconds are not a whole
    // number of 0.015 s steps (2 / 0.015 is about 133.3), so dividing by 2.0 would add an error of
    // its own.
    const std::uint64_t steps = engine::Time::fixedStepCount();
    engine::Engine::Advance(2.0);
    const auto taken = static_cast<float>(engine::Time::fixedStepCount() - steps);
    const float walked = creep->transform()->position().x;
    EXPECT_NEAR(walked / (taken * 0.015f), 1.5f, 1e-3);
    // 1.5 x 2 gives 3, and the tolerance of 0.05 leaves room for about two steps of 0.0225 more or
    // less.
    EXPECT_NEAR(walked, 3.0f, 0.05f);
    // On a straight path the remaining distance must shrink by exactly what was walked.
    EXPECT_NEAR(before - creep->GetDistFromDestination(), walked, 1e-3);
    EXPECT_FLOAT_EQ(AnimatorOf(creep)->GetFloat("Speed"), 1.5f);
}

TEST_F(UnitCreepTest, CreepTurnsTowardItsPointBySlerpAndOnlyAboutTheVerticalWhenAsked) {
    // The goal lies to the side and equally far up, so facing it takes both a turn of 90 degrees
    // and a climb of 45.
    PathTD* path = MakePath("Path", {{0, 0, 0}, {10, 10, 0}});
    UnitCreep* pitching = MakeCreepTemplate("Pitching");
    UnitCreep* level =
        MakeCreepTemplate("Level", [](UnitCreep& c) { c.rotateTowardsDestinationX = false; });
    MakeBattle();
    UnitCreep* a = Send(pitching, path);
    UnitCreep* b = Send(level, path);
    // The angles below are measured from identity, so the test makes sense only if both creeps
    // start there.
    ASSERT_EQ(a->transform()->rotation(), Quaternion::identity());

    // One step: 12 x 0.015 of the way from facing +z to facing the goal.
    const Vector3 goal(10, 10, 0);
    // Calling FixedUpdate directly gives exactly one step; a frame could run none or several.
    a->FixedUpdate();
    b->FixedUpdate();
    const Quaternion full = Quaternion::LookRotation(goal);
    // Turn and climb together make about 98.4 degrees, of which 0.18 is about 17.7.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), a->transform()->rotation()),
                Quaternion::Angle(Quaternion::identity(), full) * 0.18f, 0.05f);
    EXPECT_GT(std::abs(a->transform()->forward().y), 0.01f);
    // The level creep drops the climb, so its forward stays horizontal and just the 90 degree turn
    // counts: 90 x 0.18 = 16.2.
    EXPECT_NEAR(b->transform()->forward().y, 0.0f, 1e-5);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), b->transform()->rotation()),
                90.0f * 0.18f, 0.05f);
}

TEST_F(UnitCreepTest, StunnedCreepNeitherMovesNorTurns) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner");
    MakeBattle();
    UnitCreep* creep = Send(scaffold, path);
    // The stun of 1 second covers the whole first advance of 0.5 and ends halfway through the
    // second, which leaves about half a second of walking.
    creep->ApplyStun(1.0f);
    engine::Engine::Advance(0.5);
    EXPECT_EQ(creep->transform()->position(), Vector3(0, 0, 0));
    // The path runs along +x while the creep faces +z, so even one step of turning would show
    // here.
    EXPECT_EQ(creep->transform()->rotation(), Quaternion::identity());
    engine::Engine::Advance(1.0);
    EXPECT_GT(creep->transform()->position().x, 0.5f);
}

TEST_F(UnitCreepTest, FlyerCrossesAFivePointSectionStraightToItsLastPoint) {
    // The first two waypoints coincide, so the section that belongs to waypoint 1 begins right
    // where the creeps spawn.
    PathTD* path = MakePath("Path", {{0, 0, 0}, {0, 0, 0}, {20, 0, 0}});
    const std::vector<Vector3> zigzag{{0, 0, 0}, {5, 0, 5}, {10, 0, -5}, {15, 0, 5}, {20, 0, 0}};
    // A waypoint with this component is crossed along its list of points instead of being a single
    // point.
    path->wpList[1]->gameObject()->AddComponent<game::WPSubPath>()->posList = zigzag;
    UnitCreep* flyer = MakeCreepTemplate("Flyer", [](UnitCreep& c) { c.flying = true; });
    UnitCreep* walker = MakeCreepTemplate("Walker");
    MakeBattle();

    UnitCreep* f = Send(flyer, path);
    UnitCreep* w = Send(walker, path);
    // The flyer keeps the first and the last of the five points; the walker keeps them all.
    EXPECT_EQ(f->subPath, std::vector<Vector3>({{0, 0, 0}, {20, 0, 0}}));
    EXPECT_EQ(w->subPath, zigzag);
    float widest = 0;
    float walkerWidest = 0;
    // The predicate also records how far each creep strays from the x axis, and it ends the wait
    // only when both have arrived.
    ASSERT_TRUE(RunUntil([&] {
        widest = std::max(widest, std::abs(f->transform()->position().z));
        walkerWidest = std::max(walkerWidest, std::abs(w->transform()->position().z));
        return f->destroyed && w->destroyed;
    }));
    EXPECT_LT(widest, 1e-4f);
    // The corners lie 5 units out, but positions are sampled once a frame and may miss the exact
    // corner, hence 4.9.
    EXPECT_GT(walkerWidest, 4.9f);
}

TEST_F(UnitCreepTest, ArrivalCostsLifeLeavesTheWaveOnceAndReturnsAfterTheAnimation) {
    MakePath("Path", {{0, 0, 0}, {1.5f, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) {
        c.lifeCost = 2;
        // A kill would pay 5 of both resources. The template carries this reward so that the check
        // for {0, 0} below proves that an arrival pays nothing.
        c.valueRscMin = {5, 5};
        c.valueRscMax = {5, 5};
    });
    Animate(scaffold, 0.5f);
    engine::GameObject* splash = MakeTemplate("Splash");
    scaffold->destinationEffObj = splash;
    scaffold->destinationEffDuration = 0.3f;
    // Two waves are listed, so clearing the first does not use up the list.
    MakeSpawner([&](SpawnManager& s) {
        s.waveList = {OneSubWave(scaffold, 1), OneSubWave(scaffold, 1)};
    });
    MakeBattle(10);
    Frame();
    SpawnManager::Spawn();
    ASSERT_TRUE(RunUntil([] { return SpawnManager::GetActiveUnitCount() == 1; }));
    UnitCreep* creep = LiveCreeps().at(0);

    // The flag is set on arrival, while the object stays active until its destination clip has
    // ended.
    ASSERT_TRUE(RunUntil([&] { return creep->destroyed; }));
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 8);
    // The arrival, then the cleared wave's life reward, which is none here.
    EXPECT_EQ(lifeChanges, std::vector<int>({-2, 0}));
    // The creep stops counting for its wave at once, without waiting for the animation.
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(Resources(), std::vector<int>({0, 0}));
    EXPECT_TRUE(AnimatorOf(creep)->GetBool("Destination"));
    engine::GameObject* effect = engine::GameObject::Find("Splash");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform()->position(), creep->transform()->position());
    // The animation plays out where it arrived, then the pool takes it back.
    engine::Engine::Advance(0.4);
    EXPECT_FALSE(effect->activeSelf());  // its own 0.3 s
    EXPECT_TRUE(creep->gameObject()->activeSelf());
    // 0.4 + 0.2 = 0.6 seconds pass the clip's 0.5, so the creep is back in the pool by now.
    engine::Engine::Advance(0.2);
    EXPECT_FALSE(creep->gameObject()->activeSelf());
    EXPECT_EQ(creep->transform()->parent(), game::ObjectPoolManager::GetOPMTransform());
    // Going back to the pool must not count as a second arrival.
    EXPECT_EQ(arrivals, 1);
}

TEST_F(UnitCreepTest, KillRewardDrawsFromTheMinimumUpToButNotIncludingTheMaximum) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) {
        c.valueRscMin = {5, 5};
        // The first resource has equal bounds and pays a fixed sum. The second can pay 5, 6 or 7,
        // since 8 is excluded.
        c.valueRscMax = {5, 8};
        c.lifeValue = 2;
    });
    MakeBattle(10);

    std::set<int> paid;
    int fixedTotal = 0;
    // With three equally likely sums, the chance that 60 draws miss one of them is below one in a
    // billion, so the exact set can be compared.
    for (int i = 0; i < 60; ++i) {
        // Resources add up over the loop, so every reward is taken as a difference.
        const std::vector<int> before = Resources();
        UnitCreep* creep = Send(scaffold, path);
        creep->ApplyDamage(1000);
        ASSERT_TRUE(creep->destroyed);
        const std::vector<int> after = Resources();
        fixedTotal += after[0] - before[0];
        paid.insert(after[1] - before[1]);
    }
    // Equal bounds leave no number below the maximum, and the minimum itself is paid.
    EXPECT_EQ(fixedTotal, 60 * 5);  // [5, 5] pays exactly 5
    EXPECT_EQ(paid, std::set<int>({5, 6, 7}));
    EXPECT_EQ(kills, 60);
    // The 2 lives of each kill are added on top of the starting 10, giving 130.
    EXPECT_EQ(game::GameControl::GetPlayerLife(), 10 + 60 * 2);

    // Dying twice pays once.
    UnitCreep* creep = Send(scaffold, path);
    creep->ApplyDamage(1000);
    const std::vector<int> once = Resources();
    // The creep is already destroyed, so this call must change neither the resources nor the kill
    // count.
    creep->Destroyed();
    EXPECT_EQ(Resources(), once);
    EXPECT_EQ(kills, 61);
}

TEST_F(UnitCreepTest, ReleasedCreepsTakeThePlaceAndHitPointsAndKeepTheWaveOpen) {
    MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    // The children stand still, so they stay on the path while the test kills them one by one.
    UnitCreep* child = MakeCreepTemplate("Child", [](UnitCreep& c) { c.moveSpeed = 0; });
    UnitCreep* parent = MakeCreepTemplate("Parent", [&](UnitCreep& c) {
        c.defaultHP = 100;
        c.defaultShield = 10;
        c.spawnUponDestroyed = child;
        c.spawnUponDestroyedCount = 3;
        // The factor applies to hit points and shield alike: 100 becomes 50 and 10 becomes 5.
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
    // The parent walks for a second first, so that its place differs from the path's start and a
    // child released at the start would be noticed.
    engine::Engine::Advance(1.0);
    const Vector3 where = dying->transform()->position();

    // The children are released inside this call: they are read right after it, with no frame
    // between.
    dying->ApplyDamage(1000);
    std::vector<UnitCreep*> released = LiveCreeps();
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(SpawnManager::GetActiveUnitCount(), 3);
    // The children must be counted before the parent's death can close the wave; otherwise the
    // active count would touch zero and wave 0 would be cleared too early.
    EXPECT_TRUE(clearedWaves.empty());
    std::set<int> ids;
    for (UnitCreep* c : released) {
        EXPECT_FLOAT_EQ(c->HP, 50.0f);
        EXPECT_FLOAT_EQ(c->defaultHP, 50.0f);
        EXPECT_FLOAT_EQ(c->shield, 5.0f);
        EXPECT_LE(std::abs(c->transform()->position().x - where.x), 0.5f);
        EXPECT_LE(std::abs(c->transform()->position().z - where.z), 0.5f);
        // The children go on from the parent's section of the path and do not begin it again.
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
    // Started waves are reported counting from 1 and cleared waves from 0, so {1} here means that
    // only the first wave has begun.
    EXPECT_TRUE(newWaves == std::vector<int>({1}));
    released[2]->ApplyDamage(1000);
    EXPECT_EQ(clearedWaves, std::vector<int>({0}));
    EXPECT_EQ(newWaves, std::vector<int>({1, 2}));  // the next wave starts at once
}

TEST_F(UnitCreepTest, LoopingCreepPaysLifeEveryLapAndWalksOnFromTheLoopPoint) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    path->loop = true;
    // After the last waypoint the creep goes on from this index, and its waypointID is 0 again on
    // arrival.
    path->loopPoint = 0;
    UnitCreep* scaffold = MakeCreepTemplate("Runner");
    MakeBattle(10);
    UnitCreep* creep = Send(scaffold, path);
    ASSERT_TRUE(RunUntil([&] { return arrivals == 1; }));
    // On a looping path an arrival counts and costs life, but the creep stays alive and keeps
    // walking.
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

TEST_F(UnitCreepTest, OffenseCreepsHuntTowersAndSupportCreepsBuffTheirOwn) {
    PathTD* path = MakePath("Path", {{0, 0, 0}, {100, 0, 0}});
    UnitCreep* raider = MakeCreepTemplate("Raider", [](UnitCreep& c) {
        c.creepType = game::_CreepType::Offense;
        c.stopToAttack = true;
        c.targetPriority = game::_TargetPriority::Nearest;
        // The range decides where the raider halts, since stopToAttack holds it once it has a
        // target.
        c.stats[0].range = 4;
    });
    UnitCreep* healer = MakeCreepTemplate("Healer", [](UnitCreep& c) {
        c.creepType = game::_CreepType::Support;
        // Healer and plain creep stay together at the path's start, so the plain one remains
        // within the range of 3.
        c.moveSpeed = 0;
        c.stats[0].range = 3;
        c.stats[0].buff.damageBuff = 0.5f;
    });
    UnitCreep* plain = MakeCreepTemplate("Plain", [](UnitCreep& c) { c.moveSpeed = 0; });
    MakeBattle();
    game::Unit* tower = MakeUnit("Tower", {7, 0, 1}, TowerLayer());

    UnitCreep* a = Send(raider, path);
    // The mask follows the creep type: offense looks for towers, support for both creep layers,
    // and the default type for nothing.
    EXPECT_EQ(a->maskTarget, engine::LayerMask::Of({TowerLayer()}));
    UnitCreep* h = Send(healer, path);
    EXPECT_EQ(h->maskTarget, engine::LayerMask::Of({30, 31}));
    UnitCreep* p = Send(plain, path);
    EXPECT_EQ(p->maskTarget, engine::LayerMask::Nothing());

    engine::Engine::Advance(3.0);
    // It stopped where the tower came into range, about 4 units short of it.
    EXPECT_EQ(a->target.get(), tower);
    // The tower is 1 unit off the path, so it is 4 away where x = 7 - sqrt(16 - 1), about 3.13.
    EXPECT_GT(a->transform()->position().x, 2.5f);
    EXPECT_LT(a->transform()->position().x, 3.5f);
    EXPECT_FLOAT_EQ(p->damageBuffMul, 0.5f);
}

// A road across a walkable platform of 6 x 6 tiles of 1.5 (its top at
// y 0.5), between two fixed stretches; a camera above it for the placement
// check, and a wall tower that costs nothing.
class CreepRerouteTest : public UnitCreepTest {
  protected:
    void SetUp() override {
        UnitCreepTest::SetUp();
        Quiet();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        // The camera looks straight down, so every tile is in view and Build can turn a world
        // point into a screen point.
        cameraObject->transform()->SetPositionAndRotation({0, 30, 0}, Quaternion::Euler(90, 0, 0));
        cameraObject->AddComponent<engine::Camera>();

        engine::GameObject* ground = engine::GameObject::Create("Platform");
        ground->SetLayer(game::Rampart::GetLayerPlatform());
        ground->transform()->SetLocalScale({9, 1, 9});
        ground->AddComponent<engine::BoxCollider>();
        platform = ground->AddComponent<game::PlatformTD>();
        engine::GameObject::Create("BuildManager")->AddComponent<game::BuildManager>();

        path = MakePath("Path", {{-12, 0.5f, -0.75f}, {-6, 0.5f, -0.75f}});
        // The platform is itself a waypoint, index 2, between the points at x = -6 and x = 6. A
        // creep whose waypointID is 2 is therefore crossing it.
        path->wpList.emplace_back(ground->transform());
        for (const Vector3& p : {Vector3(6, 0.5f, -0.75f), Vector3(12, 0.5f, -0.75f)}) {
            engine::GameObject* wp = engine::GameObject::Create("WP");
            wp->transform()->SetPosition(p);
            path->wpList.emplace_back(wp->transform());
        }

        wall = MakeTemplate("Wall")->AddComponent<game::UnitTower>();
        wall->towerType = game::_TowerType::Block;
        wall->scaffoldID = 99;
        game::UnitStat stat;
        stat.cost = {0, 0};
        wall->stats = {stat};

        MakeBattle();
        // After the database's towers, if the content has any.
        wallIndex = static_cast<int>(game::BuildManager::instance->towerList.size());
        // The new tower's index is the list's size before this call, so the size has to be read
        // first.
        game::BuildManager::AddNewTower(wall);
        Frame();  // samples, and the platform's first route
        crossing = platform->GetSubPath(0);
    }

    // Builds the wall on the tile at the point as a tap there would.
    std::string Build(const Vector3& point) const {
        // The point goes through the camera and CheckBuildPoint, so the tile's status is found
        // before anything is built. An empty string means success, as it does for BuildTower.
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(point);
        const game::BuildInfo info = game::BuildManager::CheckBuildPoint(screen);
        if (info.status != game::_TileStatus::Available) {
            return "tile not available";
        }
        return game::BuildManager::BuildTower(wallIndex, &info);
    }

    // True when no point of the route lies on the tile centred at the point.
    static bool Avoids(const std::vector<Vector3>& route, const Vector3& tile) {
        for (const Vector3& p : route) {
            // Half a tile is 0.75. The slightly smaller 0.7 keeps points on the edge of the
            // neighbouring tile from counting.
            if (std::abs(p.x - tile.x) < 0.7f && std::abs(p.z - tile.z) < 0.7f) {
                return false;
            }
        }
        return true;
    }

    Vector3 NodeAt(const Vector3& point) { return platform->GetNearestNode(point)->pos; }

    // Where the creep would start a new route: the node nearest the point half
    // a tile ahead of it, toward the point it walks to.
    Vector3 NodeAhead(UnitCreep* creep) {
        const Vector3 at = creep->transform()->position();
        // subWaypointID must be a valid index, so this may be called only while the creep has a
        // route.
        const Vector3 toward = creep->subPath[static_cast<std::size_t>(creep->subWaypointID)];
        const Vector3 ahead = at + (toward - at).normalized() * 0.75f;
        return NodeAt(ahead);
    }

    game::PlatformTD* platform = nullptr;
    game::SubPath* crossing = nullptr;
    game::UnitTower* wall = nullptr;
    int wallIndex = 0;
    PathTD* path = nullptr;
};

TEST_F(CreepRerouteTest, CreepOnThePlatformTakesTheNewRouteFromHalfATileAheadAndPlansOnceMore) {
    ASSERT_NE(crossing, nullptr);
    ASSERT_GE(crossing->path.size(), 2u);
    UnitCreep* scaffold = MakeCreepTemplate("Runner", [](UnitCreep& c) { c.moveSpeed = 1.5f; });
    UnitCreep* flyer = MakeCreepTemplate("Flyer", [](UnitCreep& c) {
        c.flying = true;
        c.moveSpeed = 1.5f;
    });
    UnitCreep* crosser = Send(scaffold, path);
    UnitCreep* flying = Send(flyer, path);
    // The follower is sent after the first creep has reached the platform, so the two are on
    // different sections when the wall goes up.
    ASSERT_TRUE(RunUntil([&] { return crosser->waypointID == 2; }));
    UnitCreep* follower = Send(scaffold, path);  // still on the way to the platform
    engine::Engine::Advance(0.5);
    ASSERT_EQ(crosser->waypointID, 2);
    const std::vector<Vector3> flightLine = flying->subPath;

    // Across the route, well ahead of the creep.
    const Vector3 cut(0.75f, 0.5f, -0.75f);
    // The wall has to stand on the current route, or the check that the creep avoids it would pass
    // without any change.
    ASSERT_FALSE(Avoids(crosser->subPath, cut));
    ASSERT_EQ(Build(cut), "");
    // The route may take a few frames of searching.
    ASSERT_TRUE(RunUntil([&] { return Avoids(crosser->subPath, cut); }, 1.0));
    EXPECT_TRUE(Avoids(crossing->path, cut));
    // The creep remembers the platform's shared route; that memory is what allows one more plan of
    // its own after a later build.
    EXPECT_EQ(crosser->okpath, crossing);
    EXPECT_EQ(crosser->subWaypointID, 0);
    // Flyers and creeps not yet on the platform keep what they had.
    EXPECT_EQ(flying->subPath, flightLine);
    EXPECT_EQ(follower->waypointID, 1);
    EXPECT_EQ(follower->okpath, nullptr);

    // Held in place where the node ahead is not the one it stands on, so
    // that where it plans from is known and tells.
    ASSERT_TRUE(RunUntil(
        [&] { return NodeAhead(crosser) != NodeAt(crosser->transform()->position()); }, 2.0));
    // 5 seconds outlast all the waits that follow, so the creep is still where expectedStart was
    // worked out.
    crosser->ApplyStun(5);
    const std::vector<Vector3> before = crosser->subPath;
    const Vector3 expectedStart = NodeAhead(crosser);
    // Anywhere, off every route: the creep plans again 0.2 s later.
    ASSERT_EQ(Build({-3.75f, 0.5f, 3.75f}), "");
    // 0.15 seconds are short of the 0.2 delay, so nothing may have changed yet; the next 0.1
    // brings the total to 0.25.
    engine::Engine::Advance(0.15);
    EXPECT_EQ(crosser->okpath, crossing);
    EXPECT_EQ(crosser->subPath, before);
    engine::Engine::Advance(0.1);
    EXPECT_EQ(crosser->okpath, nullptr);
    // The route is read only once it has points, since front() needs a non-empty vector.
    ASSERT_TRUE(RunUntil([&] { return !crosser->subPath.empty(); }, 1.0));
    EXPECT_EQ(crosser->subPath.front(), expectedStart);
    EXPECT_TRUE(Avoids(crosser->subPath, cut));

    // Once only: a third build leaves it be.
    crosser->subPath.clear();
    ASSERT_EQ(Build({3.75f, 0.5f, 3.75f}), "");
    engine::Engine::Advance(0.5);
    EXPECT_TRUE(crosser->subPath.empty());
}

TEST_F(CreepRerouteTest, ChangesOfOtherPathsOrSectionsAreIgnored) {
    UnitCreep* scaffold = MakeCreepTemplate("Runner");
    UnitCreep* creep = Send(scaffold, path);
    const std::vector<Vector3> approach = creep->subPath;
    // Its path's platform changes while it is still on section 1.
    crossing->SetPath(crossing->path);
    EXPECT_EQ(creep->okpath, nullptr);
    EXPECT_EQ(creep->subPath, approach);
    // A build without a kept route plans nothing.
    game::BuildManager::OnbuildTower.Raise();
    // 0.3 seconds are longer than the 0.2 delay of a plan after a build, so one would have shown
    // by now.
    engine::Engine::Advance(0.3);
    EXPECT_EQ(creep->okpath, nullptr);

    // Another path over the same platform: its change is not this creep's.
    creep->waypointID = 2;
    game::SubPath other;
    other.parentPath = MakePath("Other", {{0, 0, 0}, {1, 0, 0}});
    // The platform and the section match the creep's; the parent path alone differs, so that is
    // what must make the creep ignore the change.
    other.parentPlatform = platform;
    other.wpIDPlatform = 2;
    creep->OnSubPathChanged(&other);
    EXPECT_EQ(creep->okpath, nullptr);
}

}  // namespace
