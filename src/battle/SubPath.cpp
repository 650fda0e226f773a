#include "battle/SubPath.h"

#include "battle/PathFinder.h"
#include "battle/PathTD.h"
#include "battle/PlatformTD.h"
#include "platform/core/Debug.h"

namespace game {

namespace {

// The delivery of a timed search: the sub-path is owned by its platform, which
// may be gone by the time the route arrives.
SetPathCallbackTD Deliver(SubPath* subPath) {
    engine::Ref<PlatformTD> owner = subPath->parentPlatform;
    return [owner, subPath](std::vector<engine::Vector3> route) {
        PlatformTD* platform = owner.get();
        if (platform == nullptr) {
            return;
        }
        for (const auto& entry : platform->subPathList) {
            if (entry.get() == subPath) {
                subPath->SetPath(std::move(route));
                return;
            }
        }
    };
}

}  // namespace

void SubPath::Init(PlatformTD* platform) {
    parentPlatform = platform;
    const engine::Vector3 from = connectStart ? connectStart->position() : engine::Vector3::zero();
    const engine::Vector3 to = connectEnd ? connectEnd->position() : engine::Vector3::zero();
    startN = platform->GetNearestNode(from);
    endN = platform->GetNearestNode(to);
    path = {(from + to) / 2.0f};
    SearchNewPath(platform->GetNodeGraph());
}

bool SubPath::IsNodeInPath(const NodeTD* node) const {
    if (node == nullptr) {
        return false;
    }
    PlatformTD* platform = parentPlatform.get();
    const float reach = 0.85f * (platform != nullptr ? platform->gridSize : 0.0f);
    for (const engine::Vector3& point : path) {
        if (engine::Vector3::Distance(point, node->pos) < reach) {
            return true;
        }
    }
    return false;
}

void SubPath::SearchNewPath(NodeGraphPtr nodeGraph) {
    if (nodeGraph == nullptr) {
        return;
    }
    PathFinder::GetPath(startN, endN, std::move(nodeGraph), Deliver(this));
}

void SubPath::SwitchToSubPath() {
    std::vector<engine::Vector3> route = std::move(altPath);
    altPath = {};
    PathFinder::SmoothPath(route);
    SetPath(std::move(route));
}

void SubPath::SetPath(std::vector<engine::Vector3> newPath) {
    path = std::move(newPath);
    if (path.empty()) {
        WarnNoRoute();
    }
    onPathChangedE.Raise(this);
}

void SubPath::WarnNoRoute() const {
    // Placement never cuts the last route, so an empty one is a fault of the
    // scene (a grid without ground under it, a path ending off the grid).
    // Once per platform: every later search would repeat it.
    PlatformTD* platform = parentPlatform.get();
    if (platform == nullptr || platform->noRouteWarned) {
        return;
    }
    platform->noRouteWarned = true;
    const PathTD* owner = parentPath.get();
    engine::Debug::LogWarning(
        "Walkable platform '" + platform->gameObject()->Path() +
        "' has no route across it for path '" +
        (owner != nullptr ? owner->gameObject()->Path() : std::string("?")) + "' (" +
        (startN == nullptr || endN == nullptr ? std::string("no walkable node at its ends")
                                              : std::string("its ends are not connected")) +
        "): creeps walk straight across it");
}

}  // namespace game
