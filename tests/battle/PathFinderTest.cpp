#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/PathFinder.h"
#include "support/EngineFixture.h"
#include "support/GridMapFile.h"

using engine::Vector3;
using game::NodeGraph;
using game::NodeGraphPtr;
using game::NodeTD;
using game::PathFinder;
using Route = std::vector<Vector3>;

namespace {

// A hand-made grid from rows of '.' (walkable) and '#' (blocked): node
// (column, row) sits at (column, 0, row), linked to its walkable side
// neighbours in the generator's order (+1, -1, +columns, -columns) at cost 1.
NodeGraphPtr Grid(const std::vector<std::string>& rows) {
    const int columns = static_cast<int>(rows.front().size());
    auto graph = std::make_shared<NodeGraph>();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < columns; ++c) {
            graph->emplace_back(
                r * columns + c, Vector3(static_cast<float>(c), 0, static_cast<float>(r)),
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '.');
        }
    }
    const int count = static_cast<int>(graph->size());
    for (NodeTD& node : *graph) {
        std::vector<NodeTD*> nodes;
        std::vector<float> costs;
        const int column = node.ID % columns;
        for (int offset : {1, -1, columns, -columns}) {
            const int id = node.ID + offset;
            const bool wraps =
                (offset == 1 && column == columns - 1) || (offset == -1 && column == 0);
            if (id >= 0 && id < count && !wraps &&
                (*graph)[static_cast<std::size_t>(id)].walkable) {
                nodes.push_back(&(*graph)[static_cast<std::size_t>(id)]);
                costs.push_back(1);
            }
        }
        node.SetNeighbour(nodes, costs);
    }
    return graph;
}

float RouteLength(const Route& route) {
    float length = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        length += Vector3::Distance(route[i - 1], route[i]);
    }
    return length;
}

Route Points(std::initializer_list<std::pair<int, int>> cells) {
    Route route;
    for (auto [c, r] : cells) {
        route.emplace_back(static_cast<float>(c), 0, static_cast<float>(r));
    }
    return route;
}

class PathFinderTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        finder = PathFinder::GetOrCreate();
        finder->pathSmoothing = game::_PathSmoothing::Off;
    }

    static NodeTD* At(NodeGraph& graph, int id) { return &graph[static_cast<std::size_t>(id)]; }

    // A request whose route lands in the list of results, tagged.
    void Request(const std::string& tag, NodeGraphPtr graph, int start, int end) {
        PathFinder::GetPath(At(*graph, start), At(*graph, end), graph, [this, tag](Route route) {
            results.emplace_back(tag, std::move(route));
        });
    }

    PathFinder* finder = nullptr;
    std::vector<std::pair<std::string, Route>> results;
};

TEST_F(PathFinderTest, TiesGoToTheLowestOpenSlot) {
    // Every route of four steps across an open square is as short as the
    // others; the open-slot order picks the one that turns first.
    NodeGraphPtr graph = Grid({"...", "...", "..."});
    EXPECT_EQ(PathFinder::ForceSearch(At(*graph, 0), At(*graph, 8), nullptr, *graph),
              Points({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}));
}

TEST_F(PathFinderTest, RoutesGoAroundBlockedCellsOrFail) {
    NodeGraphPtr graph = Grid({".....", ".###.", "....."});
    EXPECT_EQ(PathFinder::ForceSearch(At(*graph, 5), At(*graph, 9), nullptr, *graph),
              Points({{0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 1}}));

    NodeGraphPtr walled = Grid({"..#..", "..#..", "..#.."});
    EXPECT_TRUE(PathFinder::ForceSearch(At(*walled, 0), At(*walled, 4), nullptr, *walled).empty());
    Request("walled", walled, 0, 4);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].second.empty());

    // Start equal to end needs no expansion at all.
    EXPECT_EQ(PathFinder::ForceSearch(At(*walled, 7), At(*walled, 7), nullptr, *walled),
              Points({{2, 1}}));
    // A missing node (no walkable node near a point) finds nothing.
    EXPECT_TRUE(PathFinder::ForceSearch(nullptr, At(*walled, 7), nullptr, *walled).empty());
}

TEST_F(PathFinderTest, ForceSearchTreatsTheBlockedCellAsTakenThenFreesIt) {
    NodeGraphPtr graph = Grid({".....", "....."});
    EXPECT_EQ(PathFinder::ForceSearch(At(*graph, 0), At(*graph, 4), At(*graph, 2), *graph, 1),
              Points({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {4, 0}}));
    EXPECT_TRUE(At(*graph, 2)->walkable);
    EXPECT_EQ(PathFinder::ForceSearch(At(*graph, 0), At(*graph, 4), nullptr, *graph).size(), 5u);
}

TEST_F(PathFinderTest, TimedSearchSpreadsOverFramesByTheBudget) {
    // Nine expansions from one end of the corridor to the other, three a
    // frame; the third batch uses up the budget too, so the route is handed
    // over after one more wait.
    NodeGraphPtr corridor = Grid({".........."});
    finder->ScanNodeLimitPerFrame = 2;
    Request("corridor", corridor, 0, 9);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(finder->searching);
    Frame();
    EXPECT_TRUE(results.empty());
    Frame();
    EXPECT_TRUE(results.empty());
    Frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second.size(), 10u);
    EXPECT_FALSE(finder->searching);
}

TEST_F(PathFinderTest, RequestsDuringASearchWaitAndStartOnePerFrameInOrder) {
    NodeGraphPtr corridor = Grid({"......"});
    finder->ScanNodeLimitPerFrame = 0;
    Request("first", corridor, 0, 5);
    Request("second", corridor, 1, 0);
    Request("third", corridor, 2, 2);
    EXPECT_EQ(finder->searchQueueList.size(), 2u);
    std::vector<std::vector<std::string>> perFrame;
    for (int i = 0; i < 8; ++i) {
        Frame();
        std::vector<std::string> tags;
        for (const auto& [tag, route] : results) {
            tags.push_back(tag);
        }
        perFrame.push_back(tags);
    }
    // Five expansions, each followed by a wait: the first search ends in the
    // fifth frame. Each waiting search starts in the frame after the one
    // before it ended: the second needs one wait, the third none.
    using Tags = std::vector<std::string>;
    EXPECT_EQ(perFrame[3], Tags{});
    EXPECT_EQ(perFrame[4], Tags{"first"});
    EXPECT_EQ(perFrame[5], Tags{"first"});
    EXPECT_EQ(perFrame[6], (Tags{"first", "second"}));
    EXPECT_EQ(perFrame[7], (Tags{"first", "second", "third"}));
    EXPECT_EQ(results[1].second, Points({{1, 0}, {0, 0}}));
    EXPECT_EQ(results[2].second, Points({{2, 0}}));
    EXPECT_TRUE(finder->searchQueueList.empty());
}

TEST_F(PathFinderTest, ForceSearchLeavesAWaitingTimedSearchUndisturbed) {
    NodeGraphPtr graph = Grid({".......", "......."});
    finder->ScanNodeLimitPerFrame = 0;
    Request("timed", graph, 0, 6);
    ASSERT_TRUE(finder->searching);
    Frame();
    // The placement check searches the same grid, blocking a cell on the
    // waiting search's way, between its frames.
    const Route blocked =
        PathFinder::ForceSearch(At(*graph, 0), At(*graph, 6), At(*graph, 3), *graph);
    // A detour of two extra steps through the other row.
    ASSERT_EQ(blocked.size(), 9u);
    EXPECT_EQ(std::count(blocked.begin(), blocked.end(), Vector3(3, 0, 0)), 0);
    EXPECT_EQ(std::count(blocked.begin(), blocked.end(), Vector3(3, 0, 1)), 1);
    Frames(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
}

TEST_F(PathFinderTest, TheTimedSearchReadsWalkabilityAfresh) {
    NodeGraphPtr graph = Grid({".....", "....."});
    finder->ScanNodeLimitPerFrame = 0;
    Request("timed", graph, 0, 4);
    // A tower built on the straight way before the search gets there.
    At(*graph, 3)->walkable = false;
    Frames(10);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second, Points({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {4, 0}}));
}

TEST_F(PathFinderTest, SmoothingAveragesInnerPointsInOrder) {
    const Vector3 a(0, 0, 0), b(3, 0, 0), c(3, 0, 3), d(6, 3, 3);
    Route three{a, b, c};
    finder->pathSmoothing = game::_PathSmoothing::On;
    EXPECT_TRUE(PathFinder::IsPathSmoothingOn());
    EXPECT_EQ(PathFinder::SmoothPath(three), (Route{a, (a + b + c) / 3.0f, c}));
    Route four{a, b, c, d};
    const Vector3 second = (a + b + c) / 3.0f;
    EXPECT_EQ(PathFinder::SmoothPath(four), (Route{a, second, (second + c + d) / 3.0f, d}));
    Route two{a, d};
    EXPECT_EQ(PathFinder::SmoothPath(two), (Route{a, d}));

    // Searches hand back the smoothed route.
    NodeGraphPtr graph = Grid({"..", ".."});
    const Route route = PathFinder::ForceSearch(At(*graph, 0), At(*graph, 3), nullptr, *graph);
    EXPECT_EQ(route, (Route{{0, 0, 0}, Vector3(2, 0, 1) / 3.0f, {1, 0, 1}}));

    finder->pathSmoothing = game::_PathSmoothing::Off;
    Route kept{a, b, c};
    EXPECT_EQ(PathFinder::SmoothPath(kept), (Route{a, b, c}));
}

TEST_F(PathFinderTest, NearestNodeByModeWithTheEarlierWinningTies) {
    NodeGraphPtr graph = Grid({"#.#"});
    // (1, 0, 0.5) is as far from node 0 as from node 2 and nearest to node 1.
    EXPECT_EQ(PathFinder::GetNearestNode({1, 0, 0.5f}, *graph)->ID, 1);
    EXPECT_EQ(PathFinder::GetNearestNode({1, 0, 0.5f}, *graph, 0)->ID, 1);
    EXPECT_EQ(PathFinder::GetNearestNode({1, 0, 0.5f}, *graph, 2)->ID, 0);
    EXPECT_EQ(PathFinder::GetNearestNode({1.9f, 0, 0}, *graph, 2)->ID, 2);
    NodeGraphPtr blocked = Grid({"##"});
    EXPECT_EQ(PathFinder::GetNearestNode({0, 0, 0}, *blocked), nullptr);
}

TEST_F(PathFinderTest, ASearchWithoutAPathFinderMakesOne) {
    engine::Destroy(finder->gameObject());
    Frame();
    EXPECT_FALSE(PathFinder::instance);
    NodeGraphPtr graph = Grid({"..."});
    Request("made", graph, 0, 2);
    ASSERT_TRUE(PathFinder::instance);
    EXPECT_EQ(PathFinder::instance->gameObject()->name(), "PathFinder");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].second.size(), 3u);
}

TEST_F(PathFinderTest, RoutesOnAReferenceMapAreShortest) {
    const std::filesystem::path folder = RAMPART_TEST_DATA_DIR "/gridmaps";
    NodeGraphPtr graph = gridmap::Load(folder / "arena2.map");
    ASSERT_NE(graph, nullptr);
    const std::vector<gridmap::Problem> problems =
        gridmap::LoadProblems(folder / "arena2.map.scen");
    int checked = 0;
    // Every seventh problem keeps the run short while covering every length.
    for (std::size_t index = 0; index < problems.size(); index += 7) {
        const gridmap::Problem& p = problems[index];
        const Route route =
            PathFinder::ForceSearch(At(*graph, p.start), At(*graph, p.goal), nullptr, *graph);
        ASSERT_FALSE(route.empty()) << "problem " << index;
        EXPECT_NEAR(RouteLength(route), p.optimal, 1e-3 * (1 + p.optimal)) << "problem " << index;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
