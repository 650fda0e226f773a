#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "InstantiateLoop.h"
#include "platform/loop/Engine.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

// The engine core's hot paths: a frame over a crowded scene, resuming many
// waiting routines, cloning a tower-sized template and resolving references.

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::World;

constexpr double kFrame = 1.0 / 60.0;

class EmptyUpdate : public engine::Behaviour {
    ENGINE_COMPONENT(EmptyUpdate)
  public:
    void Update() override {}
};

struct BenchStat {
    int damage = 1;
    std::vector<int> cost{10, 20};
    Ref<GameObject> effect;
    void Fields(engine::FieldVisitor& v) {
        v.Field("damage", damage);
        v.Field("cost", cost);
        v.Field("effect", effect);
    }
};

// A unit-like behaviour whose references point into its own hierarchy.
class BenchUnit : public engine::Behaviour {
    ENGINE_COMPONENT(BenchUnit)
  public:
    float range = 5;
    int level = 1;
    Ref<GameObject> turretObject;
    Ref<Transform> target;
    std::vector<Ref<Transform>> shootPoints;
    std::vector<BenchStat> stats{BenchStat{}, BenchStat{}};

    void Fields(engine::FieldVisitor& v) override {
        Behaviour::Fields(v);
        v.Field("range", range);
        v.Field("level", level);
        v.Field("turretObject", turretObject);
        v.Field("target", target);
        v.Field("shootPoints", shootPoints);
        v.Field("stats", stats);
    }
};

class BenchPart : public engine::Component {
    ENGINE_COMPONENT(BenchPart)
  public:
    float weight = 1;
    Ref<GameObject> owner;
    void Fields(engine::FieldVisitor& v) override {
        v.Field("weight", weight);
        v.Field("owner", owner);
    }
};

void FreshEngine() {
    engine::Engine::Reset();
    engine::Time::SetFixedDeltaTime(0.015f);
    engine::SceneManager::CreateScene("Bench");
}

template <class T>
T* AddRaw(GameObject& object) {
    return static_cast<T*>(World::AttachComponentRaw(object, std::make_unique<T>()));
}

// A dormant template of 20 objects (a root, 4 children, 15 grandchildren)
// and 30 components besides the transforms: 5 units whose references all
// point inside the hierarchy, 20 parts pointing at the root, 5 behaviours.
GameObject* MakeTowerTemplate() {
    GameObject* root = World::NewObject("Tower");
    World::PlaceAsRoot(*root, nullptr);
    std::vector<GameObject*> children;
    std::vector<GameObject*> grandchildren;
    for (int c = 0; c < 4; ++c) {
        GameObject* child = World::NewObject("Child" + std::to_string(c));
        World::Attach(*child, root->transform(), nullptr);
        children.push_back(child);
        for (int g = 0; g < (c < 3 ? 4 : 3); ++g) {
            GameObject* grandchild = World::NewObject("Part" + std::to_string(g));
            World::Attach(*grandchild, child->transform(), nullptr);
            grandchildren.push_back(grandchild);
        }
    }
    std::vector<GameObject*> units{root};
    units.insert(units.end(), children.begin(), children.end());
    for (std::size_t i = 0; i < units.size(); ++i) {
        auto* unit = AddRaw<BenchUnit>(*units[i]);
        unit->turretObject = children[i % children.size()];
        unit->target = grandchildren[i]->transform();
        for (std::size_t k = 0; k < 3; ++k) {
            unit->shootPoints.emplace_back(
                grandchildren[(i + k * 5) % grandchildren.size()]->transform());
        }
        unit->stats[0].effect = grandchildren[(i + 7) % grandchildren.size()];
        unit->stats[1].effect = root;
        AddRaw<BenchPart>(*units[i])->owner = root;
    }
    for (std::size_t i = 0; i < grandchildren.size(); ++i) {
        AddRaw<BenchPart>(*grandchildren[i])->owner = root;
        if (i < 5) {
            AddRaw<EmptyUpdate>(*grandchildren[i]);
        }
    }
    return root;
}

// One whole frame of a scene of 10,000 behaviours with an empty Update.
void BM_FrameOver10kBehaviours(benchmark::State& state) {
    FreshEngine();
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("Unit")->AddComponent<EmptyUpdate>();
    }
    engine::Engine::Step(kFrame);  // every Start
    for (auto _ : state) {
        engine::Engine::Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameOver10kBehaviours)->Unit(benchmark::kMillisecond);

engine::Routine Tick() {
    for (;;) {
        co_await engine::WaitSeconds(0.01);
    }
}

// 100,000 routines on 100 behaviours, each waiting 0.01 s of game clock, so
// every frame of 1/60 s resumes all of them. The counter is the time per
// resumption (the frame's other work is a few microseconds of it).
void BM_ResumeWaitingRoutines(benchmark::State& state) {
    FreshEngine();
    constexpr int kOwners = 100;
    constexpr int kPerOwner = 1000;
    for (int i = 0; i < kOwners; ++i) {
        auto* owner = GameObject::Create("Owner")->AddComponent<EmptyUpdate>();
        for (int k = 0; k < kPerOwner; ++k) {
            owner->StartRoutine(Tick());
        }
    }
    for (auto _ : state) {
        engine::Engine::Step(kFrame);
    }
    constexpr double kRoutines = kOwners * kPerOwner;
    state.counters["per_resumption"] = benchmark::Counter(
        kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Engine::Reset();
}
BENCHMARK(BM_ResumeWaitingRoutines)->Unit(benchmark::kMillisecond);

// Instantiate of the 20-object template, waking its 10 behaviours.
void BM_InstantiateTowerTemplate(benchmark::State& state) {
    FreshEngine();
    benchutil::TimeInstantiate(state, *MakeTowerTemplate());
    engine::Engine::Reset();
}
BENCHMARK(BM_InstantiateTowerTemplate)->Unit(benchmark::kMicrosecond);

// Resolving one reference again and again (its slot stays in cache).
void BM_ResolveRef(benchmark::State& state) {
    FreshEngine();
    Ref<EmptyUpdate> ref(GameObject::Create("Target")->AddComponent<EmptyUpdate>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ref.get());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_ResolveRef);

// Resolving references to 10,000 different objects in turn, a quarter of
// them destroyed, as a targeting pass over a wave does.
void BM_ResolveRefsAcrossAScene(benchmark::State& state) {
    FreshEngine();
    std::vector<Ref<EmptyUpdate>> refs;
    for (int i = 0; i < 10000; ++i) {
        refs.emplace_back(GameObject::Create("Unit")->AddComponent<EmptyUpdate>());
    }
    for (std::size_t i = 0; i < refs.size(); i += 4) {
        engine::DestroyImmediate(refs[i]->gameObject());
    }
    std::size_t live = 0;
    for (auto _ : state) {
        for (const Ref<EmptyUpdate>& ref : refs) {
            EmptyUpdate* target = ref.get();
            benchmark::DoNotOptimize(target);
            live += target != nullptr ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(live);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(refs.size()));
    state.counters["per_resolve"] = benchmark::Counter(
        static_cast<double>(refs.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Engine::Reset();
}
BENCHMARK(BM_ResolveRefsAcrossAScene);

}  // namespace
