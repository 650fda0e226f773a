#pragma once

// A second, independent A* over a node graph, from Boost.Graph, to check the
// game's route lengths and to set its speed against a well-known library. The
// graph is copied once into Boost's compressed adjacency form, with the same
// links as the game's nodes, each costing its length in doubles.

#include <memory>
#include <optional>
#include <vector>

#include "battle/NodeTD.h"

namespace gridmap {

class BoostAStar {
  public:
    explicit BoostAStar(const game::NodeGraph& graph);
    ~BoostAStar();
    // The length of the shortest route between two node IDs, searched with
    // the straight-line distance to the goal as the estimate, as the game
    // does; none when the goal cannot be reached.
    std::optional<double> Search(int start, int goal);

  private:
    // Boost's types stay out of this header.
    struct Graph;
    std::unique_ptr<Graph> graph_;
};

}  // namespace gridmap
