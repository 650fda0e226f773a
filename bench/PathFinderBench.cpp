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

struct Problem {
    int start = 0;
    int goal = 0;
};

struct ReferenceMap {
    NodeGraphPtr graph;
    std::vector<Problem> problems;
};

// Eight-way links without corner cutting, as the map format defines its moves.
ReferenceMap LoadReferenceMap() {
    ReferenceMap map;
    std::ifstream in(kMaps / "arena2.map");
    std::string word;
    int width = 0, height = 0;
    while (in >> word && word != "map") {
        if (word == "width") {
            in >> width;
        } else if (word == "height") {
            in >> height;
        }
    }
    std::vector<std::string> rows(static_cast<std::size_t>(height));
    for (std::string& row : rows) {
        in >> row;
    }
    if (!in || width <= 0) {
        return map;
    }
    auto passable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return c == '.' || c == 'G' || c == 'S';
    };
    map.graph = std::make_shared<NodeGraph>();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            map.graph->emplace_back(y * width + x,
                                    Vector3(static_cast<float>(x), 0, static_cast<float>(y)),
                                    passable(x, y));
        }
    }
    for (NodeTD& node : *map.graph) {
        const int x = node.ID % width, y = node.ID / width;
        std::vector<NodeTD*> nodes;
        std::vector<float> costs;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !passable(x + dx, y + dy) ||
                    (dx != 0 && dy != 0 && !(passable(x + dx, y) && passable(x, y + dy)))) {
                    continue;
                }
                nodes.push_back(&(*map.graph)[static_cast<std::size_t>((y + dy) * width + x + dx)]);
                costs.push_back(dx != 0 && dy != 0 ? std::sqrt(2.0f) : 1.0f);
            }
        }
        node.SetNeighbour(nodes, costs);
    }
    std::ifstream scenarios(kMaps / "arena2.map.scen");
    std::string line;
    std::getline(scenarios, line);
    while (std::getline(scenarios, line)) {
        std::istringstream fields(line);
        int bucket, mapWidth, mapHeight, sx, sy, gx, gy;
        std::string name;
        fields >> bucket >> name >> mapWidth >> mapHeight >> sx >> sy >> gx >> gy;
        map.problems.push_back({sy * width + sx, gy * width + gx});
    }
    return map;
}

// Every reference problem once per iteration, searched at once.
void BM_ForceSearchReferenceMap(benchmark::State& state) {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    ReferenceMap map = LoadReferenceMap();
    if (map.graph == nullptr) {
        state.SkipWithError(("reference grid maps not found in " + kMaps.string()).c_str());
        return;
    }
    PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    NodeGraph& graph = *map.graph;
    for (auto _ : state) {
        for (const Problem& p : map.problems) {
            benchmark::DoNotOptimize(
                PathFinder::ForceSearch(&graph[static_cast<std::size_t>(p.start)],
                                        &graph[static_cast<std::size_t>(p.goal)], nullptr, graph));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(map.problems.size()));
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
