/*
 * Replaces a node's links and costs together and counts the change, so that a copied grid can be
 * recognised as stale.
 */
#include "battle/NodeTD.h"

#include <cassert>
#include <utility>

namespace game {

void NodeTD::SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs) {
    assert(nodes.size() == costs.size() && "SetNeighbour needs one cost per neighbour node");
    neighbourNode.items_ = std::move(nodes);
    neighbourCost.items_ = std::move(costs);
    node_revision::links.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace game
