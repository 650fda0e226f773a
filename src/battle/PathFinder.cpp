#include "battle/PathFinder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace game {

ENGINE_REGISTER_COMPONENT(PathFinder)

namespace {

// A min-heap of keys with four children per entry: half the depth of a binary
// heap, and the children of an entry share a cache line.
class KeyHeap {
  public:
    bool empty() const { return keys_.empty(); }
    std::uint64_t top() const { return keys_.front(); }

    void push(std::uint64_t key) {
        std::size_t i = keys_.size();
        keys_.push_back(key);
        while (i > 0) {
            const std::size_t parent = (i - 1) / 4;
            if (keys_[parent] <= key) {
                break;
            }
            keys_[i] = keys_[parent];
            i = parent;
        }
        keys_[i] = key;
    }

    void pop() {
        const std::uint64_t last = keys_.back();
        keys_.pop_back();
        const std::size_t count = keys_.size();
        if (count == 0) {
            return;
        }
        std::size_t i = 0;
        while (true) {
            const std::size_t first = i * 4 + 1;
            if (first >= count) {
                break;
            }
            std::size_t best = first;
            std::uint64_t bestKey = keys_[first];
            const std::size_t end = std::min(first + 4, count);
            // Selects without branching: which child is least is unpredictable.
            for (std::size_t c = first + 1; c < end; ++c) {
                const std::uint64_t key = keys_[c];
                const bool less = key < bestKey;
                best = less ? c : best;
                bestKey = less ? key : bestKey;
            }
            if (last <= bestKey) {
                break;
            }
            keys_[i] = bestKey;
            i = best;
        }
        keys_[i] = last;
    }

  private:
    std::vector<std::uint64_t> keys_;
};

// What a search keeps about one node.
struct SearchRecord {
    float scoreG = 0;
    float scoreH = 0;
    float scoreF = 0;
    int parent = -1;
    int slot = -1;
    _ListStateTD state = _ListStateTD::Unassigned;
};

// One A* search with its own bookkeeping, one record per node ID, so that any
// number of searches may be under way on the same grid at once. The open list
// is an array of slots: a node taken out leaves its slot free for reuse
// (oldest free slot first), and among the open nodes of least scoreF the one
// in the lowest slot is expanded next. A heap of (scoreF, slot) keys finds
// that node; a key left behind by a lowered score or an emptied slot is
// skipped when it surfaces.
class AStarSearch {
  public:
    // The records live in the caller's storage, which may be reused from one
    // search to the next (a grid's worth is too large to allocate each time).
    AStarSearch(NodeGraph& graph, NodeTD* start, NodeTD* end, std::vector<SearchRecord>& records)
        : graph_(graph), end_(end), rec_(records) {
        rec_.assign(graph.size(), SearchRecord{});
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
        // Local copies: stores into the records could otherwise make the
        // compiler read these again for every neighbour.
        SearchRecord* const rec = rec_.data();
        const NodeTD* const base = graph_.data();
        NodeTD* const* const neighbours = current.neighbourNode.data();
        const float* const costs = current.neighbourCost.data();
        const std::size_t count = current.neighbourNode.size();
        const engine::Vector3 endPos = end_->pos;
        const int currentID = current.ID;
        SearchRecord& from = rec[Index(current_)];
        from.state = _ListStateTD::Close;
        const float fromG = from.scoreG;
        for (std::size_t i = 0; i < count; ++i) {
            const NodeTD* neighbour = neighbours[i];
            // Neighbours point into this same array; their index spares
            // reading a node that is already open or closed.
            const std::ptrdiff_t id = neighbour - base;
            assert(neighbour->ID == id && "a node's ID must be its index in its grid");
            SearchRecord& r = rec[static_cast<std::size_t>(id)];
            if (r.state == _ListStateTD::Open) {
                const float tempScoreG = fromG + costs[i];
                if (tempScoreG < r.scoreG) {
                    r.parent = currentID;
                    r.scoreG = tempScoreG;
                    r.scoreF = tempScoreG + r.scoreH;
                    open_.push(Key(r.scoreF, r.slot));
                }
            } else if (r.state == _ListStateTD::Unassigned && neighbour->walkable) {
                r.scoreG = fromG + costs[i];
                r.scoreH = engine::Vector3::Distance(neighbour->pos, endPos);
                r.parent = currentID;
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
    static std::size_t Index(int id) { return static_cast<std::size_t>(id); }

    // Scores are never negative, so their bit patterns order like the numbers;
    // the slot breaks ties in the low half.
    static std::uint64_t Key(float scoreF, int slot) {
        return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(scoreF)) << 32) |
               static_cast<std::uint32_t>(slot);
    }

    void Open(int id, SearchRecord& r) {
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
    std::vector<SearchRecord>& rec_;
    // The open array: the node in each slot, -1 when the slot is free.
    std::vector<int> slotNode_;
    // Freed slots in the order they were freed; those before freeHead_ are reused.
    std::vector<int> freeSlots_;
    std::size_t freeHead_ = 0;
    KeyHeap open_;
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
    std::vector<SearchRecord> records;
    AStarSearch astar(*search.graph, search.startNode, search.endNode, records);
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
    // A search made at once never overlaps another on this thread, so they
    // share one set of records.
    thread_local std::vector<SearchRecord> records;
    AStarSearch astar(graph, startN, endN, records);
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
