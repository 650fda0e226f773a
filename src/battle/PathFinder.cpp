#include "battle/PathFinder.h"

#include <cassert>
#include <queue>
#include <utility>

namespace game {

ENGINE_REGISTER_COMPONENT(PathFinder)

namespace {

// One A* search with its own bookkeeping, in arrays indexed by node ID, so
// that any number of searches may be under way on the same grid at once. The
// open list is an array of slots: a node taken out leaves its slot free for
// reuse (oldest free slot first), and among the open nodes of least scoreF the
// one in the lowest slot is expanded next. A heap ordered by (scoreF, slot)
// finds that node; entries left behind by a lowered score or an emptied slot
// are skipped when they surface.
class AStarSearch {
  public:
    AStarSearch(NodeGraph& graph, NodeTD* start, NodeTD* end) : graph_(graph), end_(end) {
        const std::size_t count = graph.size();
        listState_.assign(count, _ListStateTD::Unassigned);
        parent_.assign(count, -1);
        scoreG_.assign(count, 0.0f);
        scoreH_.assign(count, 0.0f);
        scoreF_.assign(count, 0.0f);
        slotOf_.assign(count, -1);
        current_ = start != nullptr && end != nullptr ? start->ID : -1;
        failed_ = current_ < 0;
    }

    bool Running() const { return !failed_ && current_ != end_->ID; }
    bool Found() const { return !failed_; }

    // One pass of the search: closes the current node, scores and opens its
    // neighbours, and takes the best open node as the next current one.
    void Expand() {
        NodeTD& current = graph_[static_cast<std::size_t>(current_)];
        listState_[Index(current_)] = _ListStateTD::Close;
        ProcessNeighbour(current);
        for (NodeTD* neighbour : current.neighbourNode) {
            if (listState_[Index(neighbour->ID)] == _ListStateTD::Unassigned &&
                neighbour->walkable) {
                Open(neighbour->ID);
            }
        }
        TakeBestOpen();
    }

    // The node positions from the start to the end.
    std::vector<engine::Vector3> Route() const {
        std::vector<engine::Vector3> route;
        for (int id = current_; id >= 0; id = parent_[Index(id)]) {
            route.push_back(graph_[Index(id)].pos);
        }
        return {route.rbegin(), route.rend()};
    }

  private:
    struct OpenEntry {
        float scoreF;
        int slot;
        int node;
        // The heap's top is the smallest scoreF, then the lowest slot.
        bool operator<(const OpenEntry& other) const {
            return scoreF != other.scoreF ? scoreF > other.scoreF : slot > other.slot;
        }
    };

    static std::size_t Index(int id) { return static_cast<std::size_t>(id); }

    void ProcessNeighbour(const NodeTD& current) {
        const std::size_t from = Index(current.ID);
        for (std::size_t i = 0; i < current.neighbourNode.size(); ++i) {
            const int id = current.neighbourNode[i]->ID;
            const std::size_t n = Index(id);
            const float cost = current.neighbourCost[i];
            if (listState_[n] == _ListStateTD::Open) {
                const float tempScoreG = scoreG_[from] + cost;
                if (tempScoreG < scoreG_[n]) {
                    parent_[n] = current.ID;
                    scoreG_[n] = tempScoreG;
                    scoreF_[n] = tempScoreG + scoreH_[n];
                    open_.push({scoreF_[n], slotOf_[n], id});
                }
            } else if (listState_[n] == _ListStateTD::Unassigned) {
                scoreG_[n] = scoreG_[from] + cost;
                scoreH_[n] = engine::Vector3::Distance(current.neighbourNode[i]->pos, end_->pos);
                parent_[n] = current.ID;
                scoreF_[n] = scoreG_[n] + scoreH_[n];
            }
        }
    }

    void Open(int id) {
        int slot;
        if (freeSlots_.empty()) {
            slot = static_cast<int>(slotNode_.size());
            slotNode_.push_back(id);
        } else {
            slot = freeSlots_.front();
            freeSlots_.pop();
            slotNode_[Index(slot)] = id;
        }
        listState_[Index(id)] = _ListStateTD::Open;
        slotOf_[Index(id)] = slot;
        open_.push({scoreF_[Index(id)], slot, id});
    }

    void TakeBestOpen() {
        while (!open_.empty()) {
            const OpenEntry best = open_.top();
            open_.pop();
            if (slotNode_[Index(best.slot)] == best.node &&
                best.scoreF == scoreF_[Index(best.node)]) {
                slotNode_[Index(best.slot)] = -1;
                freeSlots_.push(best.slot);
                current_ = best.node;
                return;
            }
        }
        failed_ = true;
    }

    NodeGraph& graph_;
    const NodeTD* end_;
    int current_ = -1;
    bool failed_ = false;
    std::vector<_ListStateTD> listState_;
    std::vector<int> parent_;
    std::vector<float> scoreG_, scoreH_, scoreF_;
    std::vector<int> slotOf_;
    // The open array: the node in each slot, -1 when the slot is free.
    std::vector<int> slotNode_;
    std::queue<int> freeSlots_;
    std::priority_queue<OpenEntry> open_;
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
