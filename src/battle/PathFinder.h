#pragma once

// A* routes across a platform's node grid. Searches asked for during play run
// as timed routines, one at a time and spread over frames by a budget of
// expanded nodes, the others waiting in a queue; the blocking check made
// before a tower is placed searches at once.

#include <deque>
#include <functional>
#include <vector>

#include "battle/NodeTD.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"

namespace game {

enum class _PathSmoothing { Off = 0, On = 1 };

// Receives the route, start first; empty when there is none.
using SetPathCallbackTD = std::function<void(std::vector<engine::Vector3>)>;

struct SearchQueue {
    NodeTD* startNode = nullptr;
    NodeTD* endNode = nullptr;
    NodeGraphPtr graph;
    SetPathCallbackTD callBackFunc;
};

class PathFinder : public engine::Behaviour {
    ENGINE_COMPONENT(PathFinder)
  public:
    static inline engine::Ref<PathFinder> instance;

    _PathSmoothing pathSmoothing = _PathSmoothing::On;
    int ScanNodeLimitPerFrame = 1000;
    std::deque<SearchQueue> searchQueueList;
    bool searching = false;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    // Starts the oldest waiting search once the running one has ended.
    void Update() override;

    // Registers the scene's path finder when there is one (the first wins).
    static void Init();
    // The registered path finder, made on an empty object when there is none.
    static PathFinder* GetOrCreate();

    // The nearest node to the point by straight-line distance (an earlier
    // node wins a tie); null when none matches. Mode 0 takes any node, 1
    // walkable nodes only, 2 unwalkable nodes only.
    static NodeTD* GetNearestNode(const engine::Vector3& point, NodeGraph& graph, int mode = 1);

    // Asks for a route; the callback receives it later (or at once, when no
    // search was running and this one ends within its first frame budget).
    static void GetPath(NodeTD* startN, NodeTD* endN, NodeGraphPtr graph,
                        SetPathCallbackTD callBackFunc);

    // The route at once, searched as if blockN were not walkable (blockN may
    // be null). Leaves a timed search waiting on the same grid undisturbed.
    // The footprint is accepted for the placement check's call and not used.
    static std::vector<engine::Vector3> ForceSearch(NodeTD* startN, NodeTD* endN, NodeTD* blockN,
                                                    NodeGraph& graph, int footprint = 0);

    // Averages each inner point with its neighbours, in order, when smoothing
    // is on; the ends stay where they are.
    static std::vector<engine::Vector3>& SmoothPath(std::vector<engine::Vector3>& p);
    static bool IsPathSmoothingOn();

  private:
    engine::Routine SearchRoutine(SearchQueue search);
};

}  // namespace game

ENGINE_ENUM(game::_PathSmoothing, {"Off", 0}, {"On", 1})
