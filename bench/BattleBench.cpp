#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/ObjectPoolManager.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "combat/AttackInstance.h"
#include "combat/ShootObject.h"
#include "combat/Unit.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

// The combat core's hot paths: rolling one attack, and one physics step of a
// crowded battle (1,000 creeps walking, 200 turrets scanning and firing
// lobbed projectiles).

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

}  // namespace
