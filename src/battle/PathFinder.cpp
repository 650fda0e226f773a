#include "battle/PathFinder.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

namespace game {

ENGINE_REGISTER_COMPONENT(PathFinder)

namespace {

// One A* search with its own bookkeeping, one record per node ID, so that any
// number of searches may be under way on the same grid at once. The open list
// is an array of slots: a node taken out leaves its slot free for reuse
// (oldest free slot first), and among the open nodes of least scoreF the one
// in the lowest slot is expanded next. A heap of (scoreF, slot) keys finds
// that node; a key left behind by a lowered score or an emptied slot is
// skipped when it surfaces.
class AStarSearch {
  public:
    AStarSearch(NodeGraph& graph, NodeTD* start, NodeTD* end) : graph_(graph), end_(end) {
        rec_.assign(graph.size(), Record{});
        current_ = start != nullptr && end != nullptr ? start->ID : -1;
        failed_ = current_ < 0;
    }

    bool Running() const { return !failed_ && current_ != end_->ID; }
    bool Found() const { return !failed_; }

    // One pass of the search: closes the current node, scores its neighbours
    // and opens the new walkable ones (in neighbour order, which decides their
    // slots), then takes the best open node as the next current one.
    void Expand() {
        const NodeTD& current = graph_[Index(current_)];
        Record& from = rec_[Index(current_)];
        from.state = _ListStateTD::Close;
        const std::size_t count = current.neighbourNode.size();
        for (std::size_t i = 0; i < count; ++i) {
            const NodeTD* neighbour = current.neighbourNode[i];
            // Neighbours point into this same array; their index spares
            // reading a node that is already open or closed.
            const std::ptrdiff_t id = neighbour - graph_.data();
            assert(neighbour->ID == id && "a node's ID must be its index in its grid");
            Record& r = rec_[static_cast<std::size_t>(id)];
            if (r.state == _ListStateTD::Open) {
                const float tempScoreG = from.scoreG + current.neighbourCost[i];
                if (tempScoreG < r.scoreG) {
                    r.parent = current.ID;
                    r.scoreG = tempScoreG;
                    r.scoreF = tempScoreG + r.scoreH;
                    open_.push(Key(r.scoreF, r.slot));
                }
            } else if (r.state == _ListStateTD::Unassigned && neighbour->walkable) {
                r.scoreG = from.scoreG + current.neighbourCost[i];
                r.scoreH = engine::Vector3::Distance(neighbour->pos, end_->pos);
                r.parent = current.ID;
                r.scoreF = r.scoreG + r.scoreH;
                Open(static_cast<int>(id), r);
            }
        }
        TakeBestOpen();
    }

    // The node positions from the start to the end.
    std::vector<engine::Vector3> Route() const {
        std::vector<engine::Vector3> route;
        for (int id = current_; id >= 0; id = rec_[Index(id)].parent) {
            route.push_back(graph_[Index(id)].pos);
        }
        return {route.rbegin(), route.rend()};
    }

  private:
    struct Record {
        float scoreG = 0;
        float scoreH = 0;
        float scoreF = 0;
        int parent = -1;
        int slot = -1;
        _ListStateTD state = _ListStateTD::Unassigned;
    };

    static std::size_t Index(int id) { return static_cast<std::size_t>(id); }

    // Scores are never negative, so their bit patterns order like the numbers;
    // the slot breaks ties in the low half.
    static std::uint64_t Key(float scoreF, int slot) {
        return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(scoreF)) << 32) |
               static_cast<std::uint32_t>(slot);
    }

    void Open(int id, Record& r) {
        int slot;
        if (freeHead_ == freeSlots_.size()) {
            slot = static_cast<int>(slotNode_.size());
            slotNode_.push_back(id);
        } else {
            slot = freeSlots_[freeHead_++];
            slotNode_[Index(slot)] = id;
        }
        r.state = _ListStateTD::Open;
        r.slot = slot;
        open_.push(Key(r.scoreF, slot));
    }

    void TakeBestOpen() {
        while (!open_.empty()) {
            const std::uint64_t best = open_.top();
            open_.pop();
            const int slot = static_cast<int>(best & 0xffffffffu);
            const int node = slotNode_[Index(slot)];
            if (node >= 0 && Key(rec_[Index(node)].scoreF, slot) == best) {
                slotNode_[Index(slot)] = -1;
                freeSlots_.push_back(slot);
                current_ = node;
                return;
            }
        }
        failed_ = true;
    }

    NodeGraph& graph_;
    const NodeTD* end_;
    int current_ = -1;
    bool failed_ = false;
    std::vector<Record> rec_;
    // The open array: the node in each slot, -1 when the slot is free.
    std::vector<int> slotNode_;
    // Freed slots in the order they were freed; those before freeHead_ are reused.
    std::vector<int> freeSlots_;
    std::size_t freeHead_ = 0;
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> open_;
};

}  // namespace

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
    AStarSearch astar(*search.graph, search.startNode, search.endNode);
    int scanned = 0;
    while (astar.Running()) {
        astar.Expand();
        if (++scanned > ScanNodeLimitPerFrame) {
            scanned = 0;
            co_await engine::NextFrame();
        }
    }
    std::vector<engine::Vector3> route;
    if (astar.Found()) {
        route = astar.Route();
        SmoothPath(route);
    }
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
    if (blockN != nullptr) {
        blockN->walkable = false;
    }
    AStarSearch astar(graph, startN, endN);
    while (astar.Running()) {
        astar.Expand();
    }
    if (blockN != nullptr) {
        blockN->walkable = true;
    }
    std::vector<engine::Vector3> route;
    if (astar.Found()) {
        route = astar.Route();
        SmoothPath(route);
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
