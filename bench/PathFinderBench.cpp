#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "battle/NodeGenerator.h"
#include "battle/PathFinder.h"
#include "platform/core/Random.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/GridMapFile.h"

// Searches over a public reference map (281 x 209 cells, 910 problems), over
// a 100 x 100 platform strewn with blocked cells, the placement check's worst
// case on a 64 x 64 platform and a corner-to-corner search on an open 500 x
// 500 map, and laying a grid out over a platform with a few obstacles.

namespace {

using engine::Vector3;
using game::NodeGraph;
using game::NodeGraphPtr;
using game::NodeTD;
using game::PathFinder;

const std::filesystem::path kMaps =
    std::filesystem::path(__FILE__).parent_path() / "../tests/data/gridmaps";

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

// The nodes reachable from the start over walkable links, breadth first.
std::vector<bool> Reachable(const NodeGraph& graph, const NodeTD& start) {
    std::vector<bool> reached(graph.size(), false);
    std::deque<const NodeTD*> frontier{&start};
    reached[static_cast<std::size_t>(start.ID)] = true;
    while (!frontier.empty()) {
        const NodeTD* node = frontier.front();
        frontier.pop_front();
        for (const NodeTD* next : node->neighbourNode) {
            if (next->walkable && !reached[static_cast<std::size_t>(next->ID)]) {
                reached[static_cast<std::size_t>(next->ID)] = true;
                frontier.push_back(next);
            }
        }
    }
    return reached;
}

// The walkable node nearest to the point among those the filter accepts.
NodeTD* NearestWhere(NodeGraph& graph, const Vector3& point, const std::vector<bool>& accepted) {
    NodeTD* nearest = nullptr;
    for (NodeTD& node : graph) {
        if (node.walkable && accepted[static_cast<std::size_t>(node.ID)] &&
            (nearest == nullptr ||
             Vector3::Distance(node.pos, point) < Vector3::Distance(nearest->pos, point))) {
            nearest = &node;
        }
    }
    return nearest;
}

// The grid of a square platform of `tiles` x `tiles` cells of 1, laid out by
// the game's generator in a fresh scene, with diagonal links when asked (the
// game's default has none).
NodeGraphPtr PlatformGrid(int tiles, bool diagonal) {
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    engine::GameObject* platform = engine::GameObject::Create("Platform");
    platform->SetLayer(27);
    platform->AddComponent<engine::BoxCollider>();
    const auto scale = static_cast<float>(tiles);
    platform->transform()->SetLocalScale({scale, 1, scale});
    game::NodeGenerator::GetOrCreate()->connectDiagonalNeighbour = diagonal;
    return game::NodeGenerator::GenerateNode(*platform->transform(), 1, 0);
}

// The benchmark's loop: the same search at once, without smoothing; the
// route's length in nodes becomes a counter.
void SearchOverAndOver(benchmark::State& state, NodeTD* start, NodeTD* goal, NodeGraph& graph) {
    PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    std::size_t routeNodes = 0;
    for (auto _ : state) {
        const std::vector<Vector3> route = PathFinder::ForceSearch(start, goal, nullptr, graph);
        routeNodes = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["routeNodes"] = static_cast<double>(routeNodes);
}

// One full search across a 100 x 100 platform grid (cells of 1) on which a
// seeded 30 % of the cells are blocked, from the open cell nearest one corner
// to the cell nearest the opposite corner that it can reach. The argument
// says whether the generator links diagonals too.
void BM_ForceSearchPlatform100x100(benchmark::State& state) {
    NodeGraphPtr graphPtr = PlatformGrid(100, state.range(0) != 0);
    NodeGraph& graph = *graphPtr;

    // Exactly 30 % of the cells, drawn by a partial shuffle.
    engine::Random::InitState(20240601);
    std::vector<std::size_t> cells(graph.size());
    std::iota(cells.begin(), cells.end(), std::size_t{0});
    const std::size_t blocked = graph.size() * 3 / 10;
    for (std::size_t i = 0; i < blocked; ++i) {
        const auto pick = static_cast<std::size_t>(
            engine::Random::Range(static_cast<int>(i), static_cast<int>(cells.size())));
        std::swap(cells[i], cells[pick]);
        graph[cells[i]].walkable = false;
    }

    const Vector3 first = graph.front().pos, last = graph.back().pos;
    // The start is taken where most of the open cells can be reached, so that
    // the route crosses the platform rather than a pocket in its corner.
    std::vector<bool> reached;
    NodeTD* start = nullptr;
    std::vector<bool> untried(graph.size(), true);
    while ((start = NearestWhere(graph, first, untried)) != nullptr) {
        reached = Reachable(graph, *start);
        if (std::count(reached.begin(), reached.end(), true) * 2 >
            static_cast<std::ptrdiff_t>(graph.size() - blocked)) {
            break;
        }
        untried[static_cast<std::size_t>(start->ID)] = false;
    }
    NodeTD* goal = start != nullptr ? NearestWhere(graph, last, reached) : nullptr;
    if (goal == nullptr) {
        state.SkipWithError("no crossing route on the platform");
        engine::Engine::Reset();
        return;
    }
    SearchOverAndOver(state, start, goal, graph);
    state.counters["straightLine"] = Vector3::Distance(start->pos, goal->pos);
    state.counters["reachableCells"] =
        static_cast<double>(std::count(reached.begin(), reached.end(), true));
    engine::Engine::Reset();
}
BENCHMARK(BM_ForceSearchPlatform100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 99th percentile and the median of the timed calls, in microseconds.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

// A 64 x 64 platform grid with towers in a wall across a row, all but the
// tile in the middle column, and the middle column's ends.
struct WalledPlatform {
    static constexpr int kTiles = 64, kGapColumn = kTiles / 2;
    NodeGraphPtr graph;
    NodeTD* entry = nullptr;
    NodeTD* exit = nullptr;

    WalledPlatform(bool diagonal, int wallRow) : graph(PlatformGrid(kTiles, diagonal)) {
        for (int column = 0; column < kTiles; ++column) {
            if (column != kGapColumn) {
                At(column, wallRow).walkable = false;
            }
        }
        entry = &At(kGapColumn, 0);
        exit = &At(kGapColumn, kTiles - 1);
    }
    NodeTD& At(int column, int row) {
        return (*graph)[static_cast<std::size_t>(row * kTiles + column)];
    }
};

// Each placement check timed on its own, so that the counters give the slow
// tail that a player waiting on the check would feel.
void TimePlacementChecks(benchmark::State& state, WalledPlatform& platform, NodeTD* tower) {
    PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const std::vector<Vector3> route =
            PathFinder::ForceSearch(platform.entry, platform.exit, tower, *platform.graph);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(route.data());
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    ReportPercentiles(state, micros);
}

// The placement check when it finds no route, on a 64 x 64 platform: towers
// stand in a wall across a row, all but the tile by the exit's column, and
// the tower about to be placed would close that last gap. Searched from the
// entry alone, the check takes every node on the entry's side before it can
// tell: the wall by the exit (row 62) makes that 64 x 62 nodes. The check
// also walks back from the exit, so it can tell sooner when the exit's side
// is the smaller; the wall across the middle (row 32) leaves both sides
// about as large, and is its worst case. The arguments: whether the grid
// links diagonals too, and the wall's row.
void BM_PlacementCheckWorstCase64x64(benchmark::State& state) {
    WalledPlatform platform(state.range(0) != 0, static_cast<int>(state.range(1)));
    NodeTD* gap = &platform.At(WalledPlatform::kGapColumn, static_cast<int>(state.range(1)));
    gap->walkable = false;
    const std::vector<bool> reached = Reachable(*platform.graph, *platform.entry);
    gap->walkable = true;
    if (!PathFinder::ForceSearch(platform.entry, platform.exit, gap, *platform.graph).empty()) {
        state.SkipWithError("the wall leaves a way past the gap");
        engine::Engine::Reset();
        return;
    }
    TimePlacementChecks(state, platform, gap);
    state.counters["entrySideNodes"] =
        static_cast<double>(std::count(reached.begin(), reached.end(), true));
    engine::Engine::Reset();
}
BENCHMARK(BM_PlacementCheckWorstCase64x64)
    ->ArgsProduct({{0, 1}, {62, 32}})
    ->Unit(benchmark::kMicrosecond);

// The check as it mostly goes: the wall by the exit keeps its gap, and the
// tower would stand on the straight way to it, halfway, so that the check
// finds the detour. The argument says whether the grid links diagonals too.
void BM_PlacementCheckDetour64x64(benchmark::State& state) {
    WalledPlatform platform(state.range(0) != 0, WalledPlatform::kTiles - 2);
    NodeTD* tower = &platform.At(WalledPlatform::kGapColumn, WalledPlatform::kTiles / 2);
    const std::vector<Vector3> route =
        PathFinder::ForceSearch(platform.entry, platform.exit, tower, *platform.graph);
    if (route.empty()) {
        state.SkipWithError("no detour past the tower");
        engine::Engine::Reset();
        return;
    }
    TimePlacementChecks(state, platform, tower);
    state.counters["routeNodes"] = static_cast<double>(route.size());
    engine::Engine::Reset();
}
BENCHMARK(BM_PlacementCheckDetour64x64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From one corner of an open 500 x 500 map of eight-way moves to the opposite
// one: the straight line is the route, so the search takes few nodes off a
// quarter of a million, and whatever it pays per node of the grid (rather
// than per node it takes) shows.
void BM_ForceSearchOpen500x500CornerToCorner(benchmark::State& state) {
    constexpr int kSide = 500;
    engine::Engine::Reset();
    engine::SceneManager::CreateScene("Bench");
    gridmap::Map map;
    map.width = map.height = kSide;
    map.rows.assign(kSide, std::string(kSide, '.'));
    NodeGraphPtr graphPtr = gridmap::BuildGraph(map);
    NodeGraph& graph = *graphPtr;
    SearchOverAndOver(state, &graph.front(), &graph.back(), graph);
    engine::Engine::Reset();
}
BENCHMARK(BM_ForceSearchOpen500x500CornerToCorner)->Unit(benchmark::kMicrosecond);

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
