#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

// The collision world's hot paths: a crowd of moving spheres brought up to date
// every step, sphere overlaps among them, and rays through a field of boxes.

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Transform;
using engine::Vector3;

// 5,000 spheres of radius 0.5 on a 280 x 280 square: a radius-5 overlap meets
// about six of them.
constexpr int kSpheres = 5000;
constexpr float kField = 280;

struct Crowd {
    std::vector<Transform*> transforms;
    std::vector<Vector3> velocities;
};

Crowd MakeCrowd() {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0, kField);
    std::uniform_real_distribution<float> speed(-0.05f, 0.05f);
    Crowd crowd;
    for (int i = 0; i < kSpheres; ++i) {
        GameObject* object = GameObject::Create("Creep");
        object->transform()->SetPosition({place(random), 0, place(random)});
        object->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        crowd.transforms.push_back(object->transform());
        crowd.velocities.push_back({speed(random), 0, speed(random)});
    }
    Physics::CheckSphere({0, 0, 0}, 1);  // builds the world
    return crowd;
}

void MoveAll(Crowd& crowd, int step) {
    // Back and forth, so the crowd stays on the field however long it runs.
    float sign = (step / 200) % 2 == 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < crowd.transforms.size(); ++i) {
        Transform* t = crowd.transforms[i];
        t->SetPosition(t->position() + crowd.velocities[i] * sign);
    }
}

// Every sphere moves, then one query brings the world up to date.
void BM_MoveFiveThousandSpheresPerStep(benchmark::State& state) {
    Crowd crowd = MakeCrowd();
    int step = 0;
    for (auto _ : state) {
        MoveAll(crowd, step++);
        benchmark::DoNotOptimize(Physics::CheckSphere({-100, 0, -100}, 1));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_MoveFiveThousandSpheresPerStep)->Unit(benchmark::kMicrosecond);

// The same moves with no collision world, to tell the transforms' share.
void BM_MoveFiveThousandTransformsOnly(benchmark::State& state) {
    Crowd crowd = MakeCrowd();
    Physics::Reset();
    int step = 0;
    for (auto _ : state) {
        MoveAll(crowd, step++);
        benchmark::DoNotOptimize(crowd.transforms.front()->position());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_MoveFiveThousandTransformsOnly)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereAmongFiveThousand(benchmark::State& state) {
    Crowd crowd = MakeCrowd();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(10, kField - 10);
    std::vector<Vector3> centres;
    for (int i = 0; i < 1024; ++i) {
        centres.push_back({place(random), 0, place(random)});
    }
    std::size_t next = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        std::vector<engine::Collider*> found =
            Physics::OverlapSphere(centres[next++ % centres.size()], 5);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    engine::Engine::Reset();
}
BENCHMARK(BM_OverlapSphereAmongFiveThousand)->Unit(benchmark::kMicrosecond);

// 1,000 unit boxes on a 100 x 100 square; unlimited rays across it from its
// edge, the way a camera ray picks a tower.
void BM_RaycastThousandBoxes(benchmark::State& state) {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(0, 100);
    for (int i = 0; i < 1000; ++i) {
        GameObject* object = GameObject::Create("Tower");
        object->transform()->SetPosition({place(random), 0, place(random)});
        object->transform()->SetEulerAngles({0, place(random) * 3.6f, 0});
        object->AddComponent<engine::BoxCollider>();
    }
    std::vector<engine::Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        Vector3 origin(place(random), 20, -10);
        Vector3 target(place(random), 0, place(random));
        rays.emplace_back(origin, target - origin);
    }
    std::size_t next = 0;
    std::size_t hits = 0;
    engine::RaycastHit hit;
    for (auto _ : state) {
        hits += Physics::Raycast(rays[next++ % rays.size()], hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["hitRate"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    engine::Engine::Reset();
}
BENCHMARK(BM_RaycastThousandBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
