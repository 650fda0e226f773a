#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/AStarSearch.h"
#include "battle/PathFinder.h"
#include "battle/SearchGraph.h"
#include "platform/core/Random.h"
#include "support/EngineFixture.h"

using engine::Vector3;
using game::NodeGraph;
using game::NodeGraphPtr;
using game::NodeTD;
using game::PathFinder;
using Route = std::vector<Vector3>;

namespace {

// The search written out plainly, step by step as the game's rules give it:
// bookkeeping in a fresh record per node, walkability read from the nodes at
// every step, and the open array scanned for the least score, the lowest slot
// winning ties. The fast search must expand the same nodes in the same order.
class PlainSearch {
  public:
    PlainSearch(const NodeGraph& graph, int start, int end, int blocked = -1)
        : graph_(graph), book_(graph.size()), current_(start), end_(end), blocked_(blocked) {}

    bool Running() const { return !failed_ && current_ != end_; }
    bool Found() const { return !failed_; }
    int Current() const { return current_; }

    void Expand() {
        Book& from = book_[Index(current_)];
        from.state = game::_ListStateTD::Close;
        const NodeTD& node = graph_[Index(current_)];
        for (std::size_t i = 0; i < node.neighbourNode.size(); ++i) {
            const int n = node.neighbourNode[i]->ID;
            Book& to = book_[Index(n)];
            if (to.state == game::_ListStateTD::Open) {
                const float tempScoreG = from.scoreG + node.neighbourCost[i];
                if (tempScoreG < to.scoreG) {
                    to.parent = current_;
                    to.scoreG = tempScoreG;
                    to.scoreF = tempScoreG + to.scoreH;
                }
            } else if (to.state == game::_ListStateTD::Unassigned) {
                to.scoreG = from.scoreG + node.neighbourCost[i];
                to.scoreH = Vector3::Distance(graph_[Index(n)].pos, graph_[Index(end_)].pos);
                to.parent = current_;
                to.scoreF = to.scoreG + to.scoreH;
                if (graph_[Index(n)].walkable && n != blocked_) {
                    to.state = game::_ListStateTD::Open;
                    if (freeSlots_.empty()) {
                        open_.push_back(n);
                    } else {
                        open_[Index(freeSlots_.front())] = n;
                        freeSlots_.pop_front();
                    }
                }
            }
        }
        int best = -1;
        for (int slot = 0; slot < static_cast<int>(open_.size()); ++slot) {
            const int n = open_[Index(slot)];
            if (n >= 0 &&
                (best < 0 || book_[Index(n)].scoreF < book_[Index(open_[Index(best)])].scoreF)) {
                best = slot;
            }
        }
        if (best < 0) {
            failed_ = true;
            return;
        }
        current_ = open_[Index(best)];
        open_[Index(best)] = -1;
        freeSlots_.push_back(best);
    }

    Route GetRoute() const {
        Route route;
        for (int n = current_; n >= 0; n = book_[Index(n)].parent) {
            route.insert(route.begin(), graph_[Index(n)].pos);
        }
        return route;
    }

  private:
    struct Book {
        game::_ListStateTD state = game::_ListStateTD::Unassigned;
        int parent = -1;
        float scoreG = 0, scoreH = 0, scoreF = 0;
    };
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    const NodeGraph& graph_;
    std::vector<Book> book_;
    std::vector<int> open_;
    std::deque<int> freeSlots_;
    int current_, end_, blocked_;
    bool failed_ = false;
};

struct GridKind {
    const char* name;
    bool diagonal;
    // Hills make the straight-line estimate overrate some links, so scores
    // fall after nodes are opened; flat unit cells make many scores tie.
    bool hills;
    // Links in a random order per node rather than the generator's.
    bool shuffled;
    // Every link listed a second time at another cost: more links than a
    // grid's eight, and a node met twice from the same one.
    bool doubled = false;
};

const GridKind kKinds[] = {
    {"flat four-way", false, false, false},
    {"flat eight-way", true, false, false},
    {"hilly eight-way, shuffled links", true, true, true},
    {"hilly four-way, shuffled links", false, true, true},
    {"hilly eight-way, every link twice, shuffled", true, true, true, true},
};

int Draw(int below) {
    return engine::Random::Range(0, below);
}

// Links from every walkable node to its walkable neighbours, costing their
// distance across the ground.
void Link(NodeGraph& graph, int columns, const GridKind& kind) {
    const int rows = static_cast<int>(graph.size()) / columns;
    for (NodeTD& node : graph) {
        if (!node.walkable) {
            continue;
        }
        const int column = node.ID % columns, row = node.ID / columns;
        std::vector<NodeTD*> nodes;
        std::vector<float> costs;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int c = column + dc, r = row + dr;
                if ((dc == 0 && dr == 0) || (!kind.diagonal && dc != 0 && dr != 0) || c < 0 ||
                    r < 0 || c >= columns || r >= rows) {
                    continue;
                }
                NodeTD& other = graph[static_cast<std::size_t>(r * columns + c)];
                if (other.walkable) {
                    nodes.push_back(&other);
                    costs.push_back(std::hypot(other.pos.x - node.pos.x, other.pos.z - node.pos.z));
                }
            }
        }
        if (kind.doubled) {
            for (std::size_t i = 0, count = nodes.size(); i < count; ++i) {
                nodes.push_back(nodes[i]);
                costs.push_back(costs[i] * (Draw(2) == 0 ? 0.75f : 1.5f));
            }
        }
        if (kind.shuffled) {
            for (std::size_t i = nodes.size(); i > 1; --i) {
                const auto j = static_cast<std::size_t>(Draw(static_cast<int>(i)));
                std::swap(nodes[i - 1], nodes[j]);
                std::swap(costs[i - 1], costs[j]);
            }
        }
        node.SetNeighbour(std::move(nodes), std::move(costs));
    }
}

// Nodes for a grid of columns x rows cells of 1 with a share of them blocked.
void Fill(NodeGraph& graph, int columns, int rows, int blockedPercent, const GridKind& kind) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float height = kind.hills ? static_cast<float>(Draw(5)) * 0.3f : 0.0f;
            graph.emplace_back(r * columns + c,
                               Vector3(static_cast<float>(c), height, static_cast<float>(r)),
                               Draw(100) >= blockedPercent);
        }
    }
}

NodeGraphPtr RandomGrid(int columns, int rows, int blockedPercent, const GridKind& kind) {
    auto graph = std::make_shared<NodeGraph>();
    graph->reserve(static_cast<std::size_t>(columns * rows));
    Fill(*graph, columns, rows, blockedPercent, kind);
    Link(*graph, columns, kind);
    return graph;
}

int RandomNode(const NodeGraph& graph) {
    return Draw(static_cast<int>(graph.size()));
}

class AStarSearchTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PathFinder::GetOrCreate()->pathSmoothing = game::_PathSmoothing::Off;
    }

    static NodeTD* At(NodeGraph& graph, int id) { return &graph[static_cast<std::size_t>(id)]; }

    // The plain search's route from start to end, empty when there is none.
    static Route PlainRoute(const NodeGraph& graph, int start, int end, int blocked = -1) {
        PlainSearch plain(graph, start, end, blocked);
        while (plain.Running()) {
            plain.Expand();
        }
        return plain.Found() ? plain.GetRoute() : Route{};
    }
};

TEST_F(AStarSearchTest, ExpandsTheSameNodesInTheSameOrderAsThePlainSearch) {
    std::unique_ptr<game::SearchWorkspace> workspace = game::SearchWorkspace::Take();
    int expansions = 0, misses = 0;
    for (const GridKind& kind : kKinds) {
        for (std::uint64_t seed : {11u, 12u, 13u}) {
            engine::Random::InitState(seed);
            NodeGraphPtr graph = RandomGrid(31, 23, 22, kind);
            const game::SearchGraph& searchGraph = game::SearchGraph::For(*graph);
            for (int problem = 0; problem < 12; ++problem) {
                const int start = RandomNode(*graph), end = RandomNode(*graph);
                const int blocked = problem % 3 == 0 ? RandomNode(*graph) : -1;
                SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed) + ": " +
                             std::to_string(start) + " to " + std::to_string(end) + ", blocked " +
                             std::to_string(blocked));
                PlainSearch plain(*graph, start, end, blocked);
                game::AStarSearch fast(searchGraph, start, end, *workspace, blocked);
                while (plain.Running()) {
                    ASSERT_TRUE(fast.Running());
                    ASSERT_EQ(fast.Current(), plain.Current()) << "expansion " << expansions;
                    plain.Expand();
                    ASSERT_EQ(fast.Expand(1), 1);
                    ++expansions;
                }
                ASSERT_FALSE(fast.Running());
                ASSERT_EQ(fast.Found(), plain.Found());
                misses += plain.Found() ? 0 : 1;
                if (plain.Found()) {
                    EXPECT_EQ(fast.Route(), plain.GetRoute());
                }
            }
        }
    }
    // Long searches and failed ones both came up.
    EXPECT_GT(expansions, 15000);
    EXPECT_GT(misses, 10);
    game::SearchWorkspace::Return(std::move(workspace));
}

TEST_F(AStarSearchTest, RoutesFollowTheGridAsItChangesBetweenSearches) {
    engine::Random::InitState(5);
    const GridKind& kind = kKinds[1];
    NodeGraphPtr graph = RandomGrid(24, 18, 15, kind);
    NodeGraph& g = *graph;
    int changedRoutes = 0;
    Route last;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Towers come and go; now and then a node loses one of its links.
        for (int i = 0; i < 6; ++i) {
            NodeTD& node = g[static_cast<std::size_t>(RandomNode(g))];
            node.walkable = !node.walkable;
        }
        if (round % 5 == 4) {
            NodeTD& node = g[static_cast<std::size_t>(RandomNode(g))];
            std::vector<NodeTD*> nodes(node.neighbourNode.begin(), node.neighbourNode.end());
            std::vector<float> costs(node.neighbourCost.begin(), node.neighbourCost.end());
            if (!nodes.empty()) {
                nodes.pop_back();
                costs.pop_back();
            }
            node.SetNeighbour(std::move(nodes), std::move(costs));
        }
        const int start = RandomNode(g), end = RandomNode(g), blocked = RandomNode(g);
        const Route expected = PlainRoute(g, start, end, blocked);
        // Walkable or not before, the blocked node is walkable afterwards.
        EXPECT_EQ(PathFinder::ForceSearch(At(g, start), At(g, end), At(g, blocked), g), expected);
        EXPECT_TRUE(At(g, blocked)->walkable);
        const Route open = PathFinder::ForceSearch(At(g, start), At(g, end), nullptr, g);
        EXPECT_EQ(open, PlainRoute(g, start, end));
        changedRoutes += open != last ? 1 : 0;
        last = open;
    }
    EXPECT_GT(changedRoutes, 40);

    // A new grid made in the same array, at the same address and of the same
    // size, is not mistaken for the old one.
    const NodeTD* address = g.data();
    const int start = 0, end = static_cast<int>(g.size()) - 1;
    PathFinder::ForceSearch(At(g, start), At(g, end), nullptr, g);
    g.clear();
    Fill(g, 24, 18, 0, kKinds[0]);
    Link(g, 24, kKinds[0]);
    ASSERT_EQ(g.data(), address);
    const Route fourWay = PlainRoute(g, start, end);
    EXPECT_EQ(fourWay.size(), 24u + 18u - 1u);
    EXPECT_EQ(PathFinder::ForceSearch(At(g, start), At(g, end), nullptr, g), fourWay);
}

TEST_F(AStarSearchTest, ThePlacementCheckAgreesWithThePlainSearchAcrossWallsAndOneWayLinks) {
    // Walls across the grid with a gap or two, and links that lead one way
    // only: the check may tell a cut early, from the end's side, but must
    // answer as the plain search does, the route included.
    int cuts = 0, routes = 0;
    for (std::uint64_t seed : {31u, 32u, 33u, 34u}) {
        engine::Random::InitState(seed);
        const GridKind& kind = kKinds[seed % 2 == 0 ? 1 : 4];
        constexpr int kColumns = 20, kRows = 16;
        NodeGraphPtr graph = RandomGrid(kColumns, kRows, 8, kind);
        NodeGraph& g = *graph;
        // One gap in the wall, or two.
        const int wallRow = 3 + Draw(kRows - 6);
        const int gaps[] = {Draw(kColumns), seed % 2 == 0 ? Draw(kColumns) : -1};
        for (int c = 0; c < kColumns; ++c) {
            At(g, wallRow * kColumns + c)->walkable = c == gaps[0] || c == gaps[1];
        }
        for (int i = 0; i < 40; ++i) {
            NodeTD& node = g[static_cast<std::size_t>(RandomNode(g))];
            std::vector<NodeTD*> nodes(node.neighbourNode.begin(), node.neighbourNode.end());
            std::vector<float> costs(node.neighbourCost.begin(), node.neighbourCost.end());
            if (!nodes.empty()) {
                const auto drop = static_cast<std::size_t>(Draw(static_cast<int>(nodes.size())));
                nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(drop));
                costs.erase(costs.begin() + static_cast<std::ptrdiff_t>(drop));
            }
            node.SetNeighbour(std::move(nodes), std::move(costs));
        }
        for (int problem = 0; problem < 40; ++problem) {
            // Mostly from one side of the wall to the other.
            const int start = Draw(wallRow * kColumns);
            const int end = problem % 5 == 0
                                ? RandomNode(g)
                                : (wallRow + 1) * kColumns + Draw((kRows - wallRow - 1) * kColumns);
            // Mostly a gap, so that the last one gets closed.
            const int blocked = problem % 4 == 0 ? RandomNode(g) : wallRow * kColumns + gaps[0];
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(start) + " to " +
                         std::to_string(end) + ", blocked " + std::to_string(blocked));
            const Route expected = PlainRoute(g, start, end, blocked);
            EXPECT_EQ(PathFinder::ForceSearch(At(g, start), At(g, end), At(g, blocked), g),
                      expected);
            (expected.empty() ? cuts : routes) += 1;
        }
    }
    EXPECT_GT(cuts, 40);
    EXPECT_GT(routes, 30);
}

TEST_F(AStarSearchTest, ATimedSearchFollowsChangesMadeBetweenItsFrames) {
    PathFinder* finder = PathFinder::GetOrCreate();
    finder->ScanNodeLimitPerFrame = 4;
    for (std::uint64_t seed : {21u, 22u, 23u, 24u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::InitState(seed);
        NodeGraphPtr graph = RandomGrid(26, 20, 18, kKinds[static_cast<std::size_t>(seed % 5)]);
        NodeGraph& g = *graph;
        const int start = RandomNode(g), end = RandomNode(g);
        PlainSearch plain(g, start, end);
        Route route;
        bool delivered = false;
        PathFinder::GetPath(At(g, start), At(g, end), graph, [&](Route found) {
            route = std::move(found);
            delivered = true;
        });
        // Five expansions a frame for both (the timed search's first five ran
        // at once); between frames towers are built and sold.
        const auto plainFrame = [&plain] {
            for (int i = 0; i < 5 && plain.Running(); ++i) {
                plain.Expand();
            }
        };
        plainFrame();
        while (!delivered) {
            // One change right at the frontier, where it decides the route.
            const NodeTD& current = g[static_cast<std::size_t>(plain.Current())];
            if (!current.neighbourNode.empty()) {
                NodeTD* ahead = current.neighbourNode[static_cast<std::size_t>(
                    Draw(static_cast<int>(current.neighbourNode.size())))];
                ahead->walkable = !ahead->walkable;
            }
            for (int i = 0; i < 2; ++i) {
                NodeTD& node = g[static_cast<std::size_t>(RandomNode(g))];
                node.walkable = !node.walkable;
            }
            Frame();
            plainFrame();
        }
        EXPECT_FALSE(plain.Running());
        EXPECT_EQ(route, plain.Found() ? plain.GetRoute() : Route{});
    }
}

}  // namespace
