#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/NodeGenerator.h"
#include "battle/PathFinder.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/GridMapFile.h"

// Searches over a public reference map (281 x 209 cells, 910 problems), and
// laying a grid out over a platform with a few obstacles.

namespace {

using engine::Vector3;
using game::NodeGraph;
using game::NodeGraphPtr;
using game::NodeTD;
using game::PathFinder;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../../shared/data/gridmaps";

// Every reference problem once per iteration, searched at once.
void BM_ForceSearchReferenceMap(benchmark::State& state) {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    game::NodeGraphPtr graphPtr = gridmap::Load(kMaps / "arena2.map");
    const std::vector<gridmap::Problem> problems = gridmap::LoadProblems(kMaps / "arena2.map.scen");
    if (graphPtr == nullptr) {
        state.SkipWithError(("reference grid maps not found in " + kMaps.string()).c_str());
        return;
    }
    PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    NodeGraph& graph = *graphPtr;
    for (auto _ : state) {
        for (const gridmap::Problem& p : problems) {
            benchmark::DoNotOptimize(
                PathFinder::ForceSearch(&graph[static_cast<std::size_t>(p.start)],
                                        &graph[static_cast<std::size_t>(p.goal)], nullptr, graph));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(problems.size()));
    engine::Engine::Reset();
}
BENCHMARK(BM_ForceSearchReferenceMap)->Unit(benchmark::kMillisecond);

// A 40 x 40 platform with a row of obstacles: rays, sphere tests and line casts
// for every cell.
void BM_GenerateNode40x40(benchmark::State& state) {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    engine::GameObject* platform = engine::GameObject::Create("Platform");
    platform->SetLayer(27);
    platform->AddComponent<engine::BoxCollider>();
    platform->transform()->SetLocalScale({40, 1, 40});
    for (int i = 0; i < 20; ++i) {
        engine::GameObject* rock = engine::GameObject::Create("Rock");
        rock->transform()->SetPosition({static_cast<float>(i * 2 - 19), 0.7f, 3.5f});
        rock->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::NodeGenerator::GenerateNode(*platform->transform(), 1, 0));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_GenerateNode40x40)->Unit(benchmark::kMillisecond);

}  // namespace
