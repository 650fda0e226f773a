#pragma once

#include <functional>
#include <vector>

#include "battle/NodeTD.h"
#include "platform/core/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/GameObject.h"

namespace game {

class PathTD;
class PlatformTD;
class SubPath;

using PathChangedHandler = std::function<void(SubPath* subPath)>;

// The stretch of a path across a walkable platform. Its route is searched on
// the platform's grid and searched again whenever a tower changes the grid;
// creeps crossing the platform listen for the change.
class SubPath {
  public:
    engine::Ref<PathTD> parentPath;
    engine::Ref<PlatformTD> parentPlatform;
    int wpIDPlatform = 0;
    engine::Ref<engine::Transform> connectStart;
    engine::Ref<engine::Transform> connectEnd;
    NodeTD* startN = nullptr;
    NodeTD* endN = nullptr;
    // The route in force; creeps walk this list itself, not a copy.
    std::vector<engine::Vector3> path;
    // Found in advance by the placement check for the node it was asked about.
    std::vector<engine::Vector3> altPath;

    // Raised whenever path is replaced.
    static inline ENGINE_NAMED_EVENT(PathChangedHandler, onPathChangedE);

    // Called by the platform once its grid exists.
    void Init(PlatformTD* platform);
    bool IsNodeInPath(const NodeTD* node) const;
    void SearchNewPath(NodeGraphPtr nodeGraph);
    void SwitchToSubPath();
    void SetPath(std::vector<engine::Vector3> newPath);

  private:
    void WarnNoRoute() const;
};

}  // namespace game
