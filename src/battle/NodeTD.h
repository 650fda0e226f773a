#pragma once

// One cell of a walkable platform's grid. The grid is a row-major array
// (index = row x columns + column) owned by the platform; neighbour pointers
// point into that same array, so they stay valid for as long as the array
// lives and is not resized. Search bookkeeping (list states, parents, scores)
// is deliberately not kept here: every search holds its own, so a search that
// waits between frames is not disturbed by another one on the same grid.

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"

namespace game {

enum class _ListStateTD { Unassigned = 0, Open = 1, Close = 2 };

class NodeTD {
  public:
    int ID = 0;
    engine::Vector3 pos;
    // Beside the position: a search reads both for every neighbour it meets.
    bool walkable = true;
    std::vector<NodeTD*> neighbourNode;
    // Link costs, in the order of neighbourNode.
    std::vector<float> neighbourCost;

    NodeTD() = default;
    NodeTD(int id, const engine::Vector3& position, bool isWalkable)
        : ID(id), pos(position), walkable(isWalkable) {}

    void SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs);
};

using NodeGraph = std::vector<NodeTD>;
// Shared so that a timed search keeps the nodes it walks alive across frames.
using NodeGraphPtr = std::shared_ptr<NodeGraph>;

}  // namespace game
