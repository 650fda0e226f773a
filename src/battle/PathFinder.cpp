#include "battle/PathFinder.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <memory>
#include <utility>

#include "battle/AStarSearch.h"
#include "battle/SearchGraph.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PathFinder)

void PathFinder::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("pathSmoothing", pathSmoothing);
    v.Field("ScanNodeLimitPerFrame", ScanNodeLimitPerFrame);
}

void PathFinder::Awake() {
    if (!instance) {
        instance = this;
    }
}

void PathFinder::Init() {
    if (!instance) {
        instance = engine::FindObjectOfType<PathFinder>();
    }
}

PathFinder* PathFinder::GetOrCreate() {
    Init();
    if (!instance) {
        instance = engine::GameObject::Create("PathFinder")->AddComponent<PathFinder>();
    }
    return instance.get();
}

void PathFinder::Update() {
    if (!searching && !searchQueueList.empty()) {
        SearchQueue next = std::move(searchQueueList.front());
        searchQueueList.pop_front();
        StartRoutine(SearchRoutine(std::move(next)));
    }
}

NodeTD* PathFinder::GetNearestNode(const engine::Vector3& point, NodeGraph& graph, int mode) {
    NodeTD* nearest = nullptr;
    float nearestDistance = 0;
    for (NodeTD& node : graph) {
        if ((mode == 1 && !node.walkable) || (mode == 2 && node.walkable)) {
            continue;
        }
        const float distance = engine::Vector3::Distance(point, node.pos);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &node;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void PathFinder::GetPath(NodeTD* startN, NodeTD* endN, NodeGraphPtr graph,
                         SetPathCallbackTD callBackFunc) {
    assert(graph != nullptr && "GetPath needs the grid the nodes belong to");
    PathFinder* finder = GetOrCreate();
    SearchQueue search{startN, endN, std::move(graph), std::move(callBackFunc)};
    if (!finder->searching) {
        finder->StartRoutine(finder->SearchRoutine(std::move(search)));
    } else {
        finder->searchQueueList.push_back(std::move(search));
    }
}

engine::Routine PathFinder::SearchRoutine(SearchQueue search) {
    engine::Ref<PathFinder> self(this);
    searching = true;
    // Owned by this routine, so that it goes with it should the routine end
    // early with its behaviour.
    std::unique_ptr<SearchWorkspace> workspace = SearchWorkspace::Take();
    // The grid's copy may be rebuilt or dropped while the search waits: it is
    // asked for again after every wait, never kept across one.
    AStarSearch astar(SearchGraph::For(*search.graph), search.startNode, search.endNode,
                      *workspace);
    while (astar.Running()) {
        // The budget is counted after each expansion, and used up when the
        // count exceeds the limit, even by the expansion that ends the search.
        const long long budget = std::max<long long>(1, ScanNodeLimitPerFrame + 1LL);
        if (astar.Expand(budget) == budget) {
            co_await engine::NextFrame();
            astar.Resume(SearchGraph::For(*search.graph));
        }
    }
    std::vector<engine::Vector3> route;
    if (astar.Found()) {
        route = astar.Route();
        SmoothPath(route);
    }
    SearchWorkspace::Return(std::move(workspace));
    if (search.callBackFunc) {
        search.callBackFunc(std::move(route));
    }
    // The callback may have ended the battle scene and this finder with it.
    if (PathFinder* finder = self.get()) {
        finder->searching = false;
    }
}

std::vector<engine::Vector3> PathFinder::ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN,
                                                     NodeGraph& graph, int /*footprint*/) {
    GetOrCreate();
    const SearchGraph& searchGraph = SearchGraph::For(graph);
    std::unique_ptr<SearchWorkspace> workspace = SearchWorkspace::Take();
    // blockN counts as not walkable for this search alone (the grid's copy
    // is shared with any timed search that waits on it), and is walkable
    // afterwards.
    const int start = searchGraph.IndexOf(startN), end = searchGraph.IndexOf(endN);
    const int blocked = searchGraph.IndexOf(blockN);
    AStarSearch astar(searchGraph, start, end, *workspace, blocked);
    bool cut = false;
    if (blocked < 0) {
        astar.Expand(std::numeric_limits<long long>::max());
    } else {
        // The placement check asks whether a tower would cut the way, and
        // the answer is often yes; the search alone would tell only after
        // taking every node on the start's side of the cut. A walk back from
        // the end, a step for every expansion, tells once it has taken the
        // end's side, should that be the smaller. When there is a route, the
        // search finds it as it would have alone.
        BackwardReach back(searchGraph, start, end, blocked, *workspace);
        while (!back.Cut() && astar.Running()) {
            astar.Expand(1);
            if (!back.Settled()) {
                back.Step();
            }
        }
        cut = back.Cut();
        assert(!(cut && !astar.Running() && astar.Found()) &&
               "a walk back from the end must not miss a route the search found");
    }
    std::vector<engine::Vector3> route;
    if (!cut && astar.Found()) {
        route = astar.Route();
        SmoothPath(route);
    }
    SearchWorkspace::Return(std::move(workspace));
    if (blockN != nullptr) {
        blockN->walkable = true;
    }
    return route;
}

std::vector<engine::Vector3>& PathFinder::SmoothPath(std::vector<engine::Vector3>& p) {
    if (IsPathSmoothingOn() && p.size() > 2) {
        for (std::size_t i = 1; i + 1 < p.size(); ++i) {
            p[i] = (p[i - 1] + p[i] + p[i + 1]) / 3.0f;
        }
    }
    return p;
}

bool PathFinder::IsPathSmoothingOn() {
    PathFinder* finder = instance.get();
    return finder != nullptr && finder->pathSmoothing == _PathSmoothing::On;
}

}  // namespace game
