#pragma once

// A build platform: a flat object on the platform layer divided into square
// tiles. When a path crosses it, it is walkable: it keeps a node grid and the
// path's stretches across it, and towers built on it block grid nodes.

#include <memory>
#include <vector>

#include "battle/NodeTD.h"
#include "battle/SubPath.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class PathTD;
class UnitTower;

class PlatformTD : public engine::Behaviour {
    ENGINE_COMPONENT(PlatformTD)
  public:
    std::vector<int> unavailableTowerIDList;
    bool walkable = false;
    // Owned here; creeps and paths refer to the entries by pointer, so the
    // list holds them by pointer and never moves them. Not in Fields: the
    // sub-paths belong to the paths that crossed this platform, so a clone
    // starts without any.
    std::vector<std::unique_ptr<SubPath>> subPathList;

    // Run time (not in Fields; a clone is laid out by its own Init).
    engine::Vector2 size;
    std::vector<int> availableTowerIDList;
    NodeGraphPtr nodeGraph;
    NodeTD* nextBuildNode = nullptr;
    // The tile edge the platform was laid out with.
    float gridSize = 1.5f;
    // A sub-path across it found no route, and the log has said so.
    bool noRouteWarned = false;

    PlatformTD() = default;

    void Fields(engine::FieldVisitor& v) override;

    void Init(float gridSize, bool autoAdjustTextureToGrid,
              const std::vector<UnitTower*>& towerList);
    int AddSubPath(PathTD* path, int wpID, engine::Transform* startP, engine::Transform* endP);
    SubPath* GetSubPath(int ID);
    // The sub-path's current route (empty for an unknown index).
    std::vector<engine::Vector3> GetSubPathPath(int ID);
    // True when a tower at pos would cut a route; prepares the detours the
    // build then switches to.
    bool CheckForBlock(const engine::Vector3& pos);
    // True when pos is the tile of a sub-path's entry or exit node.
    bool StandsOnARouteEnd(const engine::Vector3& pos) const;
    void BuildTower(const engine::Vector3& pos, UnitTower* tower);
    void UnbuildTower(NodeTD* node);
    void SetWalkable(bool flag) { walkable = flag; }
    bool IsWalkable() const { return walkable; }
    NodeGraphPtr GetNodeGraph() const { return nodeGraph; }
    // The nearest walkable node, or null without a grid.
    NodeTD* GetNearestNode(const engine::Vector3& point);
};

}  // namespace game
