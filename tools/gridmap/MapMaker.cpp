/*
 * Turns a recipe into a random grid map with solved problems, and writes both as text files.
 * MakeMap settles every cell first and only then makes problems, because each problem's optimum is
 * searched on the map as it stands at that moment. Cells are handled as single numbers, counted
 * row by row, and split back into x and y with the map's width. The random draws come from one
 * shared generator, so their order is part of what a seed stands for.
 */
#include "MapMaker.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "platform/core/Random.h"

namespace gridmap {

namespace {

// Never more, so that random open cells are found in a few draws.
constexpr int kMostBlockedPercent = 90;

// Draws until it hits an open cell, so it needs a map with at least one; the corners MakeMap opens
// guarantee that. In a map 10 wide, cell 23 is x 3, y 2.
int RandomOpenCell(const Map& map) {
    while (true) {
        const int cell = engine::Random::Range(0, map.width * map.height);
        if (map.Passable(cell % map.width, cell / map.width)) {
            return cell;
        }
    }
}

Problem MakeProblem(const Map& map, int startX, int startY, int goalX, int goalY) {
    Problem p;
    p.startX = startX;
    p.startY = startY;
    p.goalX = goalX;
    p.goalY = goalY;
    p.mapWidth = map.width;
    p.mapHeight = map.height;
    p.start = map.NodeID(startX, startY);
    p.goal = map.NodeID(goalX, goalY);
    // One full search per problem, so large maps with many problems take long to make.
    p.optimal = ShortestLength(map, startX, startY, goalX, goalY);
    return p;
}

}  // namespace

MadeMap MakeMap(const MapRecipe& recipe) {
    MadeMap made;
    Map& map = made.map;
    map.width = recipe.width;
    map.height = recipe.height;
    map.rows.assign(static_cast<std::size_t>(map.height),
                    std::string(static_cast<std::size_t>(map.width), '.'));
    // Must come before the first draw. Blocked cells and random problems use the same sequence, so
    // changing the size also changes which problems a seed gives.
    engine::Random::InitState(recipe.seed);
    const int percent = std::min(std::max(recipe.blockedPercent, 0), kMostBlockedPercent);
    for (std::string& row : map.rows) {
        for (char& cell : row) {
            if (engine::Random::Range(0, 100) < percent) {
                cell = '@';
            }
        }
    }
    const int right = map.width - 1, bottom = map.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
        map.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
    }
    made.problems = {MakeProblem(map, 0, 0, right, bottom), MakeProblem(map, right, bottom, 0, 0),
                     MakeProblem(map, right, 0, 0, bottom), MakeProblem(map, 0, bottom, right, 0)};
    for (int i = 0; i < recipe.randomProblems; ++i) {
        // Both may be the same cell; the optimum is then 0.
        const int start = RandomOpenCell(map), goal = RandomOpenCell(map);
        made.problems.push_back(MakeProblem(map, start % map.width, start / map.width,
                                            goal % map.width, goal / map.width));
    }
    return made;
}

double ShortestLength(const Map& map, int startX, int startY, int goalX, int goalY) {
    const int goal = map.NodeID(goalX, goalY);
    std::vector<double> best(static_cast<std::size_t>(map.width) * map.height,
                             std::numeric_limits<double>::infinity());
    using Entry = std::pair<double, int>;
    // std::greater puts the shortest length on top, where the default order would put the longest.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    best[static_cast<std::size_t>(map.NodeID(startX, startY))] = 0;
    open.emplace(0.0, map.NodeID(startX, startY));
    const double diagonal = std::sqrt(2.0);
    while (!open.empty()) {
        const auto [length, cell] = open.top();
        open.pop();
        // Steps only add length, so the first time the goal is taken out its length is final.
        if (cell == goal) {
            return length;
        }
        // Queue entries can't be lowered in place: a better length is pushed beside the old entry,
        // which is dropped here when it surfaces.
        if (length > best[static_cast<std::size_t>(cell)]) {
            continue;
        }
        const int x = cell % map.width, y = cell / map.width;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // The pair 0, 0 needs no test of its own: staying put would add 1 and never beat
                // the known length.
                if (!map.CanMove(x, y, dx, dy)) {
                    continue;
                }
                const double next = length + (dx != 0 && dy != 0 ? diagonal : 1.0);
                double& known = best[static_cast<std::size_t>(map.NodeID(x + dx, y + dy))];
                if (next < known) {
                    known = next;
                    open.emplace(next, map.NodeID(x + dx, y + dy));
                }
            }
        }
    }
    return 0;
}

engine::Result<void> WriteMap(const MadeMap& made, const std::filesystem::path& prefix) {
    // Appended as text so that a dot in the prefix survives: "a.b" gives "a.b.map".
    const std::filesystem::path mapFile = prefix.string() + ".map";
    const std::filesystem::path scenFile = prefix.string() + ".map.scen";
    std::ofstream map(mapFile);
    map << "type octile\nheight " << made.map.height << "\nwidth " << made.map.width << "\nmap\n";
    for (const std::string& row : made.map.rows) {
        map << row << '\n';
    }
    // A failed open or write leaves the stream in a failed state, so this one test after flushing
    // covers them all.
    if (!map.flush()) {
        return engine::Error{"cannot write the map file", mapFile.string()};
    }
    std::ofstream scen(scenFile);
    scen << "version 1\n";
    const std::string name = mapFile.filename().string();
    for (const Problem& p : made.problems) {
        char length[32];
        std::snprintf(length, sizeof length, "%.8f", p.optimal);
        scen << "0\t" << name << '\t' << p.mapWidth << '\t' << p.mapHeight << '\t' << p.startX
             << '\t' << p.startY << '\t' << p.goalX << '\t' << p.goalY << '\t' << length << '\n';
    }
    if (!scen.flush()) {
        return engine::Error{"cannot write the problem file", scenFile.string()};
    }
    return engine::Result<void>::Success();
}

}  // namespace gridmap
