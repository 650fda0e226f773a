/*
 * Lays a platform out in whole tiles and, when paths cross it, keeps their routes in step with the
 * towers built on it. AddSubPath marks the platform walkable, so it has to come before Init, which
 * makes the node grid only for walkable platforms. Placing a tower takes two steps that share
 * nextBuildNode and each sub-path's altPath: CheckForBlock searches the detours, and BuildTower
 * blocks the node and switches to them. Removing a tower frees its node and searches the routes
 * again.
 */
#include "battle/PlatformTD.h"

#include <algorithm>
#include <cmath>

#include "battle/NodeGenerator.h"
#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/Rampart.h"
#include "battle/UnitTower.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlatformTD)

namespace {

float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whole tiles along a world extent, halves to the even count, at least one.
int TileCount(float extent, float gridSize) {
    // With a grid size of 1.5, an extent of 7.4 gives 5 tiles, 3.75 gives 2 and 0.3 gives 1.
    return std::max(1, engine::Mathf::RoundToInt(extent / gridSize));
}

}  // namespace

void PlatformTD::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("unavailableTowerIDList", unavailableTowerIDList);
    v.Field("walkable", walkable);
}

void PlatformTD::Init(float g, bool autoAdjust, const std::vector<UnitTower*>& towerList) {
    gridSize = g;
    gameObject()->SetLayer(Rampart::GetLayerPlatform());

    engine::Transform* t = transform();
    // Only the heading is kept, so the platform lies level however it was tilted in the scene.
    t->SetRotation(engine::Quaternion::Euler(0, t->eulerAngles().y, 0));
    const engine::Vector3 worldScale = t->lossyScale();
    const int nx = TileCount(worldScale.x, g);
    const int nz = TileCount(worldScale.z, g);
    // The scale is snapped to whole tiles: 5 tiles of 1.5 make it 7.5.
    t->SetLocalScale({static_cast<float>(nx) * g, 1, static_cast<float>(nz) * g});
    size = engine::Vector2(static_cast<float>(nx), static_cast<float>(nz));
    if (autoAdjust) {
        if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
            // Read again because the scale has just been changed. Dividing it by the tile edge
            // repeats the texture once per tile.
            const engine::Vector3 scaled = t->lossyScale();
            renderer->material().SetTextureOffset("_MainTex", {0.5f, 0.5f});
            renderer->material().SetTextureScale("_MainTex", {scaled.x / g, scaled.z / g});
        }
    }

    // Rebuilt from scratch, so a repeated Init doesn't list a tower twice.
    availableTowerIDList.clear();
    for (const UnitTower* tower : towerList) {
        if (tower != nullptr &&
            std::find(unavailableTowerIDList.begin(), unavailableTowerIDList.end(),
                      tower->scaffoldID) == unavailableTowerIDList.end()) {
            availableTowerIDList.push_back(tower->scaffoldID);
        }
    }

    if (walkable) {
        // Comes after the rotation and scale are final, since the grid is generated from this
        // transform, and before the sub-paths are initialised with this platform.
        nodeGraph = NodeGenerator::GenerateNode(*t, g, 0);
        for (const auto& subPath : subPathList) {
            subPath->Init(this);
        }
    }
}

int PlatformTD::AddSubPath(PathTD* path, int wpID, engine::Transform* startP,
                           engine::Transform* endP) {
    walkable = true;
    auto subPath = std::make_unique<SubPath>();
    subPath->parentPath = path;
    subPath->parentPlatform = this;
    subPath->wpIDPlatform = wpID;
    subPath->connectStart = startP;
    subPath->connectEnd = endP;
    subPathList.push_back(std::move(subPath));
    // The index stays valid because entries are only appended; PathTD keeps it in its section.
    return static_cast<int>(subPathList.size()) - 1;
}

SubPath* PlatformTD::GetSubPath(int ID) {
    if (ID < 0 || ID >= static_cast<int>(subPathList.size())) {
        return nullptr;
    }
    return subPathList[static_cast<std::size_t>(ID)].get();
}

std::vector<engine::Vector3> PlatformTD::GetSubPathPath(int ID) {
    SubPath* subPath = GetSubPath(ID);
    return subPath != nullptr ? subPath->path : std::vector<engine::Vector3>();
}

bool PlatformTD::StandsOnARouteEnd(const engine::Vector3& pos) const {
    // Tile centres lie in the platform's plane and nodes on its surface, so
    // nearness to the entry and exit is measured across the ground.
    const float entryReach = gridSize / 2;
    for (const auto& subPath : subPathList) {
        if ((subPath->startN != nullptr &&
             HorizontalDistance(pos, subPath->startN->pos) < entryReach) ||
            (subPath->endN != nullptr &&
             HorizontalDistance(pos, subPath->endN->pos) < entryReach)) {
            return true;
        }
    }
    return false;
}

bool PlatformTD::CheckForBlock(const engine::Vector3& pos) {
    if (StandsOnARouteEnd(pos)) {
        return true;
    }
    NodeTD* n = GetNearestNode(pos);
    for (const auto& subPath : subPathList) {
        // Only routes through this node can be cut by a tower on it, so the others need no search.
        if (subPath->IsNodeInPath(n)) {
            // The search treats n as blocked and leaves it walkable afterwards; only BuildTower
            // blocks it for good.
            subPath->altPath =
                PathFinder::ForceSearch(subPath->startN, subPath->endN, n, *nodeGraph);
            if (subPath->altPath.empty()) {
                return true;
            }
        }
    }
    // Reached only when each affected sub-path has a detour, which is what BuildTower takes a
    // match with this node to mean.
    nextBuildNode = n;
    return false;
}

void PlatformTD::BuildTower(const engine::Vector3& pos, UnitTower* tower) {
    // A mine returns before the grid is touched, so its node stays walkable and no route changes.
    if (!walkable || tower == nullptr || tower->towerType == _TowerType::Mine) {
        return;
    }
    NodeTD* n = GetNearestNode(pos);
    if (n == nullptr) {
        return;
    }
    // Blocked before the sub-paths are handled, so that a search started below has to go round it.
    n->walkable = false;
    tower->SetPlatform(this, n);
    const bool prepared = n == nextBuildNode;
    for (const auto& subPath : subPathList) {
        if (!subPath->IsNodeInPath(n)) {
            continue;
        }
        if (prepared) {
            // The detour is already in altPath, which saves a search; a tower placed on another
            // node has to ask for one.
            subPath->SwitchToSubPath();
        } else {
            subPath->SearchNewPath(nodeGraph);
        }
    }
}

void PlatformTD::UnbuildTower(NodeTD* node) {
    if (node != nullptr) {
        node->walkable = true;
    }
    // All sub-paths search again, not just those through the node: while it was blocked routes
    // went round it, so any of them may now be shorter.
    for (const auto& subPath : subPathList) {
        subPath->SearchNewPath(nodeGraph);
    }
}

NodeTD* PlatformTD::GetNearestNode(const engine::Vector3& point) {
    // Mode 1 passes over blocked nodes, so a point on an occupied tile yields the closest free
    // node instead, or null if none is left.
    return nodeGraph != nullptr ? PathFinder::GetNearestNode(point, *nodeGraph, 1) : nullptr;
}

}  // namespace game
