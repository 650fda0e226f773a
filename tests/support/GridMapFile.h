#pragma once

// Reads the public grid benchmark format: a ".map" file (a header of "type
// octile", "height H", "width W" and "map", then H rows of W cells) and its
// ".scen" problems ("version 1", then one problem a line: bucket, map name,
// map width, map height, start x, start y, goal x, goal y, optimal length).
// Cells '.', 'G' and 'S' are passable, every other one is blocked. An optimal
// length of 0 between two different cells says that no route exists.
//
// The path-finding tests, the benchmarks and the gridmap check program all
// read maps through this one header. Errors name the file and line, as
// "arena2.map:3: ...", so that a person can go straight to the fault.

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "battle/NodeTD.h"
#include "platform/core/Result.h"
#include "platform/math/Vector3.h"

namespace gridmap {

struct Map {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;  // height rows of width cells, top row first

    // False outside the map as well, so that callers need no bounds checks.
    bool Passable(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return c == '.' || c == 'G' || c == 'S';
    }
    // Cell (x, y) is node y x width + x of the graph BuildGraph makes.
    int NodeID(int x, int y) const { return y * width + x; }
    // Whether a move by (dx, dy), each -1, 0 or 1, leads from an open cell to
    // an open cell: a diagonal may not cut a blocked corner.
    bool CanMove(int x, int y, int dx, int dy) const {
        const bool diagonal = dx != 0 && dy != 0;
        return (dx != 0 || dy != 0) && Passable(x + dx, y + dy) &&
               (!diagonal || (Passable(x + dx, y) && Passable(x, y + dy)));
    }
};

struct Problem {
    int start = 0;  // node IDs, for the map the line was made for
    int goal = 0;
    double optimal = 0;  // the shortest route's length
    // Half a unit of the last digit the file prints the length with: the
    // length is known only that closely ("1176.61" to 0.005).
    double precision = 0;
    int startX = 0, startY = 0, goalX = 0, goalY = 0;
    int mapWidth = 0, mapHeight = 0;  // the size of the map the line was made for
    int line = 0;                     // in its ".scen" file, for messages
};

namespace detail {

inline engine::Error LineError(const std::filesystem::path& file, int line, std::string message) {
    return {std::move(message), file.string() + ":" + std::to_string(line)};
}

// The whole text must be the number: "12x" and "" are not numbers.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(std::move(word));
    }
    return words;
}

// Half a unit of the last digit of a number's text: 0.005 for "1176.61", 0.5
// for "3", 50 for "2.5e3".
inline double PrintedPrecision(std::string_view text) {
    int exponent = 0;
    if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        ParseNumber(digits, exponent);
        text = text.substr(0, e);
    }
    const std::size_t dot = text.find('.');
    const int decimals =
        dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// Files written on Windows end their lines with "\r\n".
inline bool GetLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

}  // namespace detail

inline engine::Result<Map> ReadMap(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return engine::Error{"cannot open the map file", file.string()};
    }
    Map map;
    bool octile = false;
    int lineNumber = 0;
    std::string line;
    // The header: its keywords in any order, up to the line "map".
    while (true) {
        if (!detail::GetLine(in, line)) {
            return detail::LineError(file, lineNumber + 1, "the header has no line \"map\"");
        }
        ++lineNumber;
        const std::vector<std::string> words = detail::Words(line);
        if (words.size() == 1 && words[0] == "map") {
            break;
        }
        if (words.size() != 2) {
            return detail::LineError(file, lineNumber,
                                     "expected a header line \"type octile\", \"height H\", "
                                     "\"width W\" or \"map\", found \"" +
                                         line + "\"");
        }
        if (words[0] == "type") {
            if (words[1] != "octile") {
                return detail::LineError(file, lineNumber,
                                         "map type \"" + words[1] + "\" is not supported (octile)");
            }
            octile = true;
        } else if (words[0] == "height" || words[0] == "width") {
            int& size = words[0] == "height" ? map.height : map.width;
            if (!detail::ParseNumber(words[1], size) || size <= 0) {
                return detail::LineError(
                    file, lineNumber,
                    words[0] + " \"" + words[1] + "\" is not a positive whole number");
            }
        } else {
            return detail::LineError(file, lineNumber,
                                     "unknown header keyword \"" + words[0] + "\"");
        }
    }
    if (!octile || map.height == 0 || map.width == 0) {
        return detail::LineError(
            file, lineNumber,
            std::string("the header before \"map\" lacks its ") + (!octile ? "\"type octile\""
                                                                   : map.height == 0 ? "height"
                                                                                     : "width"));
    }
    while (static_cast<int>(map.rows.size()) < map.height) {
        if (!detail::GetLine(in, line)) {
            return detail::LineError(file, lineNumber + 1,
                                     "the map ends after " + std::to_string(map.rows.size()) +
                                         " rows, the header says " + std::to_string(map.height));
        }
        ++lineNumber;
        if (static_cast<int>(line.size()) != map.width) {
            return detail::LineError(file, lineNumber,
                                     "the row has " + std::to_string(line.size()) +
                                         " cells, the header says " + std::to_string(map.width));
        }
        map.rows.push_back(line);
    }
    while (detail::GetLine(in, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t") != std::string::npos) {
            return detail::LineError(
                file, lineNumber,
                "more rows than the header's height " + std::to_string(map.height));
        }
    }
    return map;
}

// The problems in file order. Each line is checked against the map size it
// names itself; FitsMap checks that size against the map actually read.
inline engine::Result<std::vector<Problem>> ReadProblems(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return engine::Error{"cannot open the problem file", file.string()};
    }
    std::string line;
    if (!detail::GetLine(in, line) || detail::Words(line).size() != 2 ||
        detail::Words(line)[0] != "version") {
        return detail::LineError(file, 1, "expected \"version 1\" as the first line");
    }
    std::vector<Problem> problems;
    for (int lineNumber = 2; detail::GetLine(in, line); ++lineNumber) {
        const std::vector<std::string> words = detail::Words(line);
        if (words.empty()) {
            continue;
        }
        Problem p;
        p.line = lineNumber;
        int bucket = 0;
        if (words.size() != 9 || !detail::ParseNumber(words[0], bucket) ||
            !detail::ParseNumber(words[2], p.mapWidth) ||
            !detail::ParseNumber(words[3], p.mapHeight) ||
            !detail::ParseNumber(words[4], p.startX) || !detail::ParseNumber(words[5], p.startY) ||
            !detail::ParseNumber(words[6], p.goalX) || !detail::ParseNumber(words[7], p.goalY) ||
            !detail::ParseNumber(words[8], p.optimal) || !(p.optimal >= 0)) {
            return detail::LineError(file, lineNumber,
                                     "expected \"bucket map width height start-x start-y goal-x "
                                     "goal-y length\" in whole numbers and a length of at least "
                                     "0, found \"" +
                                         line + "\"");
        }
        auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < p.mapWidth && y < p.mapHeight;
        };
        if (!inside(p.startX, p.startY) || !inside(p.goalX, p.goalY)) {
            return detail::LineError(file, lineNumber,
                                     "the start (" + std::to_string(p.startX) + ", " +
                                         std::to_string(p.startY) + ") or the goal (" +
                                         std::to_string(p.goalX) + ", " + std::to_string(p.goalY) +
                                         ") lies outside the " + std::to_string(p.mapWidth) +
                                         " x " + std::to_string(p.mapHeight) + " map");
        }
        p.precision = detail::PrintedPrecision(words[8]);
        p.start = p.startY * p.mapWidth + p.startX;
        p.goal = p.goalY * p.mapWidth + p.goalX;
        problems.push_back(p);
    }
    return problems;
}

// Fails on the first problem made for a map of another size than this one,
// or whose start or goal is a blocked cell of it.
inline engine::Result<void> FitsMap(const std::filesystem::path& file,
                                    const std::vector<Problem>& problems, const Map& map) {
    for (const Problem& p : problems) {
        if (p.mapWidth != map.width || p.mapHeight != map.height) {
            return detail::LineError(file, p.line,
                                     "the problem is for a " + std::to_string(p.mapWidth) + " x " +
                                         std::to_string(p.mapHeight) + " map, the map is " +
                                         std::to_string(map.width) + " x " +
                                         std::to_string(map.height));
        }
        for (const auto& [what, x, y] :
             {std::tuple{"start", p.startX, p.startY}, std::tuple{"goal", p.goalX, p.goalY}}) {
            if (!map.Passable(x, y)) {
                return detail::LineError(file, p.line,
                                         std::string("the ") + what + " (" + std::to_string(x) +
                                             ", " + std::to_string(y) + ") is a blocked cell");
            }
        }
    }
    return engine::Result<void>::Success();
}

// The map as a grid of nodes: cell (x, y) at (x, 0, y), eight-way links where
// a diagonal does not cut a blocked corner, costing 1 and the square root of 2,
// as the format defines its moves.
inline game::NodeGraphPtr BuildGraph(const Map& map) {
    auto graph = std::make_shared<game::NodeGraph>();
    graph->reserve(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            graph->emplace_back(map.NodeID(x, y),
                                engine::Vector3(static_cast<float>(x), 0, static_cast<float>(y)),
                                map.Passable(x, y));
        }
    }
    for (game::NodeTD& node : *graph) {
        const int x = node.ID % map.width, y = node.ID / map.width;
        std::vector<game::NodeTD*> nodes;
        std::vector<float> costs;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!map.CanMove(x, y, dx, dy)) {
                    continue;
                }
                nodes.push_back(&(*graph)[static_cast<std::size_t>(map.NodeID(x + dx, y + dy))]);
                costs.push_back(dx != 0 && dy != 0 ? std::sqrt(2.0f) : 1.0f);
            }
        }
        node.SetNeighbour(std::move(nodes), std::move(costs));
    }
    return graph;
}

// For tests and benchmarks that skip when the reference data is absent: the
// graph of a readable map, else null.
inline game::NodeGraphPtr Load(const std::filesystem::path& file) {
    engine::Result<Map> map = ReadMap(file);
    return map.ok() ? BuildGraph(map.value()) : nullptr;
}

// The problems of a readable ".scen" file, else none.
inline std::vector<Problem> LoadProblems(const std::filesystem::path& file) {
    engine::Result<std::vector<Problem>> problems = ReadProblems(file);
    return problems.ok() ? std::move(problems.value()) : std::vector<Problem>{};
}

}  // namespace gridmap
