#pragma once

// Made-up maps, for timing the searches on sizes no published map has: a
// W x H map of eight-way moves with a share of its cells blocked at random
// (none for an open map) and its four corners always open, and problems on
// it: the two diagonals from corner to corner, each both ways, then random
// pairs of open cells. The optima come from a plain Dijkstra over the map's
// moves, independent of both searches the tool sets against each other.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "support/GridMapFile.h"

namespace gridmap {

struct MapRecipe {
    int width = 0;
    int height = 0;
    int blockedPercent = 0;  // 0 to 90
    std::uint64_t seed = 1;
    int randomProblems = 0;  // besides the four corner-to-corner ones
};

struct MadeMap {
    Map map;
    // Cells and optima only; the line numbers come with reading the file.
    std::vector<Problem> problems;
};

MadeMap MakeMap(const MapRecipe& recipe);

// The shortest route between two open cells over the map's moves (a straight
// step costs 1, a diagonal the square root of 2 and may not cut a blocked
// corner); 0 when there is none.
double ShortestLength(const Map& map, int startX, int startY, int goalX, int goalY);

// Writes "<prefix>.map" and "<prefix>.map.scen".
engine::Result<void> WriteMap(const MadeMap& made, const std::filesystem::path& prefix);

}  // namespace gridmap
