#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "InstantiateLoop.h"
#include "app/Scenario.h"
#include "app/ScenarioRun.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PathTD.h"
#include "battle/Rampart.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/AttackInstance.h"
#include "combat/ShootObject.h"
#include "combat/Unit.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "support/SteadyBattle.h"
#include "support/alloc/AllocationCounter.h"

// The combat core's hot paths: rolling one attack, and one physics step of a
// crowded battle (1,000 creeps walking, 200 turrets scanning and firing
// lobbed projectiles). Then whole battles: the sample battle played to its
// end by the headless runner, and a stress field of 10,000 real creeps
// walking a long looping path past 1,000 turrets.

namespace {

// A creep stand-in: walks a straight line along +Z and wraps back to the start.
class Walker : public engine::Behaviour {
    ENGINE_COMPONENT(Walker)
  public:
    float speed = 2;
    void FixedUpdate() override {
        engine::Transform* t = transform();
        engine::Vector3 p = t->position();
        p.z += speed * engine::Time::fixedDeltaTime();
        if (p.z > 60) {
            p.z = -60;
        }
        t->SetPosition(p);
    }
};

void FreshWorld() {
    engine::Engine::Reset();
    engine::Physics::Reset();
    game::Rampart::Reset();
    game::ObjectPoolManager::instance = nullptr;
    engine::Time::SetFixedDeltaTime(0.015f);
    engine::Random::InitState(11);
    engine::SceneManager::CreateScene("Bench");
    game::ObjectPoolManager::Init();
}

template <class T>
T* MakeUnit(const std::string& name, const engine::Vector3& position, int layer) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    object->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    T* unit = object->template AddComponent<T>();
    unit->stats.push_back(game::UnitStat{});
    return unit;
}

void BM_AttackProcess(benchmark::State& state) {
    FreshWorld();
    auto* tower = MakeUnit<game::UnitTower>("Tower", {0, 0, 0}, 29);
    tower->stats[0].hit = 0.9f;
    tower->stats[0].crit = {0.2f, 2};
    tower->stats[0].stun = {0.3f, 1};
    tower->stats[0].slow = game::Slow(0.5f, 2);
    tower->Init();
    auto* creep = MakeUnit<game::Unit>("Creep", {3, 0, 0}, 31);
    creep->defaultHP = 1e9f;
    creep->defaultShield = 5;
    creep->Init();
    for (auto _ : state) {
        game::AttackInstance attack(tower, creep);
        attack.Process();
        benchmark::DoNotOptimize(attack.damage);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_AttackProcess);

void BM_BattleFixedStep(benchmark::State& state) {
    FreshWorld();
    const int creeps = static_cast<int>(state.range(0));
    const int towers = static_cast<int>(state.range(1));

    engine::GameObject* shell = engine::World::NewObject("Shell");
    engine::World::PlaceAsRoot(*shell, nullptr);
    auto* so = shell->AddComponent<game::ShootObject>();
    so->soType = game::_ShootObjectType::Projectile;
    so->speed = 20;
    so->maxShootRange = 10;
    so->maxShootAngle = 20;

    for (int i = 0; i < creeps; ++i) {
        float x = static_cast<float>(i % 50) * 2.0f - 50.0f;
        float z = static_cast<float>(i / 50) * 6.0f - 60.0f;
        auto* creep = MakeUnit<game::Unit>("Creep", {x, 0, z}, 31);
        creep->isCreep = true;
        creep->defaultHP = 1e9f;
        creep->Init();
        creep->gameObject()->AddComponent<Walker>();
    }
    for (int i = 0; i < towers; ++i) {
        float x = static_cast<float>(i % 20) * 5.0f - 50.0f;
        float z = static_cast<float>(i / 20) * 12.0f - 60.0f;
        auto* tower = MakeUnit<game::UnitTower>("Tower", {x + 1, 0, z}, 29);
        tower->maskTarget = engine::LayerMask::Of({31, 30});
        tower->targetPriority = game::_TargetPriority::Nearest;
        tower->stats[0].hit = 1;
        tower->stats[0].range = 8;
        tower->stats[0].cooldown = 0.5f;
        tower->stats[0].shootObject = so;
        tower->localShootObject = so;
        tower->Init();
        tower->StartRoutine(tower->ScanForTargetRoutine());
        tower->StartRoutine(tower->TurretRoutine());
    }
    // Two seconds of battle first, so that shots are in flight when measuring.
    engine::Engine::Advance(2.0, 0.015);
    long hits = 0;
    engine::Subscription counting =
        game::Rampart::onUnitDamagedE.Subscribe([&](game::Unit*) { ++hits; });
    for (auto _ : state) {
        engine::Engine::Step(0.015);  // one frame holding exactly one fixed step
    }
    state.counters["objects"] = static_cast<double>(engine::World::objectCount());
    state.counters["hitsPerStep"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    engine::Engine::Reset();
}
BENCHMARK(BM_BattleFixedStep)->Args({1000, 200})->Unit(benchmark::kMillisecond);

// The sample battle played by the headless runner, as `rampart --headless
// --run docs/scenarios/sandbox-win.json` does (scene load included).
void BM_SandboxRunToTheEnd(benchmark::State& state) {
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    engine::Debug::SetEcho(false);
    auto scenario =
        game::ReadScenarioFile(RAMPART_SOURCE_ASSET_DIR "/../docs/scenarios/sandbox-win.json");
    if (!scenario.ok()) {
        state.SkipWithError(scenario.error().ToString().c_str());
        return;
    }
    double gameSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        game::ScenarioOutcome outcome = game::PlayScenario(scenario.value());
        if (outcome.exitCode != 0 || outcome.report.result != "won") {
            state.SkipWithError("the sample battle was not won");
            break;
        }
        gameSeconds += outcome.report.time;
        frames += outcome.report.frames;
    }
    state.counters["gameSecondsPerWallSecond"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["framesPerWallSecond"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    game::ResetBattleProcess();
    engine::Debug::SetEcho(true);
}
BENCHMARK(BM_SandboxRunToTheEnd)->Unit(benchmark::kMillisecond);

// Heap allocations per frame of the sample battle once it has warmed up
// (support/SteadyBattle.h): creeps spawning from the pool, walking, shot by
// every kind of tower, dying and returned; the frame loop as the headless
// runner drives it, the interface included, without a renderer. The 3,000
// frames measured lie within the steady state's 3,029.
void BM_AllocationsPerBattleFrame(benchmark::State& state) {
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    engine::Debug::SetEcho(false);
    if (std::string problem = steadybattle::StartSteady(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        game::ResetBattleProcess();
        engine::Debug::SetEcho(true);
        return;
    }
    long long allocations = 0;
    long long framesWithAllocations = 0;
    for (auto _ : state) {
        alloccount::AllocationCounter counter;
        steadybattle::Frame();
        allocations += counter.allocations();
        framesWithAllocations += counter.allocations() > 0 ? 1 : 0;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocationsPerFrame"] = static_cast<double>(allocations) / frames;
    state.counters["framesWithAllocations"] = static_cast<double>(framesWithAllocations);
    game::ResetBattleProcess();
    engine::Debug::SetEcho(true);
}
BENCHMARK(BM_AllocationsPerBattleFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Instantiate of a shipped tower template (a turret with its stats, a
// collider and its meshes), as building one does.
void BM_InstantiateShippedTower(benchmark::State& state) {
    FreshWorld();
    engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    engine::GameObject* tower = engine::Assets::Load("Towers/Cannon1");
    if (tower == nullptr) {
        state.SkipWithError("Towers/Cannon1 did not load");
        return;
    }
    benchutil::TimeInstantiate(state, *tower);
    engine::Engine::Reset();
}
BENCHMARK(BM_InstantiateShippedTower)->Unit(benchmark::kMicrosecond);

// A serpentine path over a 200 x 200 field: 21 rows 10 apart, each with a
// waypoint every 10 units, looping so that no creep ever leaves.
game::PathTD* MakeSerpentine(std::vector<engine::Vector3>& points) {
    engine::GameObject* pathObject = engine::GameObject::Create("Path");
    auto* path = pathObject->AddComponent<game::PathTD>();
    path->createPathLine = false;
    path->dynamicOffset = 1;
    path->loop = true;
    path->loopPoint = 0;
    for (int row = 0; row <= 20; ++row) {
        const float z = -100.0f + 10.0f * static_cast<float>(row);
        for (int step = 0; step <= 20; ++step) {
            const int column = row % 2 == 0 ? step : 20 - step;
            points.emplace_back(-100.0f + 10.0f * static_cast<float>(column), 0.0f, z);
            engine::GameObject* wp = engine::GameObject::Create("WP");
            wp->transform()->SetPosition(points.back());
            path->wpList.push_back(wp->transform());
        }
    }
    path->Init();
    return path;
}

// One physics step of a stress field: 10,000 live creeps spread along the
// path, walking (and re-aimed at) by 1,000 turrets standing between the rows.
void BM_StressFixedStep(benchmark::State& state) {
    game::ResetBattleProcess();
    engine::Debug::SetEcho(false);
    engine::Time::SetFixedDeltaTime(0.015f);
    engine::Random::InitState(5);
    engine::SceneManager::CreateScene("Stress");
    game::ObjectPoolManager::Init();
    const int creeps = static_cast<int>(state.range(0));
    const int towers = static_cast<int>(state.range(1));

    std::vector<engine::Vector3> points;
    game::PathTD* path = MakeSerpentine(points);

    engine::GameObject* creepTemplate = engine::World::NewObject("Walker");
    engine::World::PlaceAsRoot(*creepTemplate, nullptr);
    creepTemplate->AddComponent<engine::SphereCollider>()->radius = 0.4f;
    auto* walker = creepTemplate->AddComponent<game::UnitCreep>();
    walker->defaultHP = 1e9f;
    walker->moveSpeed = 2;
    walker->stats.push_back(game::UnitStat{});

    // Creep i stands a fraction of the way along segment i mod (n - 1), so
    // the crowd covers the whole path.
    const int segments = static_cast<int>(points.size()) - 1;
    std::vector<engine::Ref<game::UnitCreep>> crowd;
    for (int i = 0; i < creeps; ++i) {
        const int segment = i % segments;
        const float along = static_cast<float>(i / segments) * 0.37f;
        const float fraction = along - static_cast<float>(static_cast<int>(along));
        const engine::Vector3 a = points[segment], b = points[segment + 1];
        auto* creep =
            engine::Instantiate(*walker, a + (b - a) * fraction, engine::Quaternion::identity());
        creep->Init(path, i, 0);
        creep->waypointID = segment + 1;
        creep->subWaypointID = 0;
        creep->SetSubPath(path->GetWPSectionPath(segment + 1));
        crowd.push_back(creep);
    }

    engine::GameObject* shell = engine::World::NewObject("Shell");
    engine::World::PlaceAsRoot(*shell, nullptr);
    auto* so = shell->AddComponent<game::ShootObject>();
    so->soType = game::_ShootObjectType::Projectile;
    so->speed = 20;
    so->maxShootRange = 8;
    so->maxShootAngle = 15;
    for (int i = 0; i < towers; ++i) {
        // 20 rows of 50, each row half-way between two rows of the path.
        const float x = -98.0f + 4.0f * static_cast<float>(i % 50);
        const float z = -95.0f + 10.0f * static_cast<float>((i / 50) % 20);
        auto* tower = MakeUnit<game::UnitTower>("Turret", {x, 0, z}, 29);
        tower->towerType = game::_TowerType::Turret;
        tower->targetPriority = game::_TargetPriority::First;
        tower->stats[0].hit = 1;
        tower->stats[0].damageMin = tower->stats[0].damageMax = 1;
        tower->stats[0].range = 6;
        tower->stats[0].cooldown = 0.5f;
        tower->stats[0].shootObject = so;
        tower->InitTower(i + 1);
    }
    // Two seconds first, so that every turret has a target and shells fly.
    engine::Engine::Advance(2.0, 0.015);
    long hits = 0;
    engine::Subscription counting =
        game::Rampart::onUnitDamagedE.Subscribe([&](game::Unit*) { ++hits; });
    // Where the first hundred creeps stand, to show that the crowd walks.
    std::vector<engine::Vector3> before;
    for (std::size_t i = 0; i < 100 && i < crowd.size(); ++i) {
        before.push_back(crowd[i]->transform()->position());
    }
    for (auto _ : state) {
        engine::Engine::Step(0.015);  // one frame holding exactly one fixed step
    }
    double walked = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        walked += engine::Vector3::Distance(before[i], crowd[i]->transform()->position());
    }
    // Close to the creeps' speed (2) when they walk (less where a route bends).
    state.counters["creepUnitsPerGameSecond"] = walked / static_cast<double>(before.size()) /
                                                (0.015 * static_cast<double>(state.iterations()));
    state.counters["fixedStepsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = static_cast<double>(engine::World::objectCount());
    state.counters["hitsPerStep"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    counting.Reset();
    game::ResetBattleProcess();
    engine::Debug::SetEcho(true);
}
BENCHMARK(BM_StressFixedStep)->Args({10000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
