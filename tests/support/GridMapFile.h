#pragma once

// Reads the public grid benchmark format (a ".map" file and its ".scen"
// problems) for the path-finding tests and benchmarks.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/NodeTD.h"
#include "platform/math/Vector3.h"

namespace gridmap {

struct Problem {
    int start = 0;  // node IDs
    int goal = 0;
    double optimal = 0;  // the shortest route's length
};

// The map as a grid of nodes: cell (x, y) at (x, 0, y), eight-way links where
// a diagonal does not cut a blocked corner, costing 1 and the square root of 2,
// as the format defines its moves. Null when the file is unreadable.
inline game::NodeGraphPtr Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string word;
    int width = 0, height = 0;
    while (in >> word && word != "map") {
        if (word == "width") {
            in >> width;
        } else if (word == "height") {
            in >> height;
        }
    }
    std::vector<std::string> rows(static_cast<std::size_t>(height));
    for (std::string& row : rows) {
        in >> row;
    }
    if (!in || width <= 0) {
        return nullptr;
    }
    auto passable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return c == '.' || c == 'G' || c == 'S';
    };
    auto graph = std::make_shared<game::NodeGraph>();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            graph->emplace_back(y * width + x,
                                engine::Vector3(static_cast<float>(x), 0, static_cast<float>(y)),
                                passable(x, y));
        }
    }
    for (game::NodeTD& node : *graph) {
        const int x = node.ID % width, y = node.ID / width;
        std::vector<game::NodeTD*> nodes;
        std::vector<float> costs;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !passable(x + dx, y + dy) ||
                    (dx != 0 && dy != 0 && !(passable(x + dx, y) && passable(x, y + dy)))) {
                    continue;
                }
                nodes.push_back(&(*graph)[static_cast<std::size_t>((y + dy) * width + x + dx)]);
                costs.push_back(dx != 0 && dy != 0 ? std::sqrt(2.0f) : 1.0f);
            }
        }
        node.SetNeighbour(nodes, costs);
    }
    return graph;
}

// The problems of a ".scen" file, in file order, as node IDs of its map.
inline std::vector<Problem> LoadProblems(const std::filesystem::path& file) {
    std::vector<Problem> problems;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);  // the version line
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int bucket, mapWidth, mapHeight, sx, sy, gx, gy;
        std::string name;
        double optimal = 0;
        if (fields >> bucket >> name >> mapWidth >> mapHeight >> sx >> sy >> gx >> gy >> optimal) {
            problems.push_back({sy * mapWidth + sx, gy * mapWidth + gx, optimal});
        }
    }
    return problems;
}

}  // namespace gridmap
