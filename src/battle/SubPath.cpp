#include "battle/SubPath.h"

// Scaffold: bodies land with the component.
namespace game {

void SubPath::Init(PlatformTD*) {}
bool SubPath::IsNodeInPath(const NodeTD*) const {
    return false;
}
void SubPath::SearchNewPath(NodeGraphPtr) {}
void SubPath::SwitchToSubPath() {}
void SubPath::SetPath(std::vector<engine::Vector3> newPath) {
    path = std::move(newPath);
    onPathChangedE.Raise(this);
}

}  // namespace game
