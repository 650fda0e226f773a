#include "battle/NodeTD.h"

#include <cassert>
#include <utility>

namespace game {

void NodeTD::SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs) {
    assert(nodes.size() == costs.size() && "SetNeighbour needs one cost per neighbour node");
    neighbourNode = std::move(nodes);
    neighbourCost = std::move(costs);
}

}  // namespace game
