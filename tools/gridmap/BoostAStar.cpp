#include "BoostAStar.h"

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace gridmap {

namespace {

struct Link {
    double cost = 0;
};

using CsrGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Link>;
using Vertex = boost::graph_traits<CsrGraph>::vertex_descriptor;

struct Point {
    double x, y, z;
};

double Distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

class StraightLineToGoal : public boost::astar_heuristic<CsrGraph, double> {
  public:
    StraightLineToGoal(const std::vector<Point>& points, Vertex goal)
        : points_(&points), goal_((*points_)[goal]) {}
    double operator()(Vertex v) const { return Distance((*points_)[v], goal_); }

  private:
    const std::vector<Point>* points_;
    Point goal_;
};

// Boost's A* has no stop condition of its own: its documented way to end the
// search at the goal is for the visitor to throw when the goal is taken from
// the queue. The exception never leaves Search.
struct GoalReached {};

class StopAtGoal : public boost::default_astar_visitor {
  public:
    explicit StopAtGoal(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex v, const CsrGraph&) const {
        if (v == goal_) {
            throw GoalReached{};
        }
    }

  private:
    Vertex goal_;
};

}  // namespace

struct BoostAStar::Graph {
    CsrGraph graph;
    std::vector<Point> points;
    // Per-search bookkeeping, kept between searches so that only its
    // initialisation (which Boost does itself) is paid each time.
    std::vector<Vertex> predecessor;
    std::vector<double> distance, score;
    std::vector<boost::default_color_type> color;
};

BoostAStar::BoostAStar(const game::NodeGraph& nodes) : graph_(std::make_unique<Graph>()) {
    for (const game::NodeTD& node : nodes) {
        graph_->points.push_back({node.pos.x, node.pos.y, node.pos.z});
    }
    std::vector<std::pair<Vertex, Vertex>> edges;
    std::vector<Link> links;
    for (const game::NodeTD& node : nodes) {
        assert(node.ID == static_cast<int>(&node - nodes.data()) &&
               "BoostAStar needs a graph whose node IDs are their indices, as grids have");
        for (std::size_t i = 0; i < node.neighbourNode.size(); ++i) {
            // The game never steps onto an unwalkable node, so neither may Boost.
            if (node.neighbourNode[i]->walkable) {
                const int to = node.neighbourNode[i]->ID;
                edges.emplace_back(node.ID, to);
                // The link's true length in doubles rather than the game's float
                // cost (whose square root of 2 is off by 2e-8), so that Boost's
                // lengths hold to the precision the problem files print.
                links.push_back({Distance(graph_->points[static_cast<std::size_t>(node.ID)],
                                          graph_->points[static_cast<std::size_t>(to)])});
            }
        }
    }
    const std::size_t count = nodes.size();
    graph_->graph = CsrGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(),
                             links.begin(), count);
    graph_->predecessor.resize(count);
    graph_->distance.resize(count);
    graph_->score.resize(count);
    graph_->color.resize(count);
}

BoostAStar::~BoostAStar() = default;

std::optional<double> BoostAStar::Search(int start, int goal) {
    Graph& g = *graph_;
    const auto goalVertex = static_cast<Vertex>(goal);
    try {
        boost::astar_search(
            g.graph, static_cast<Vertex>(start), StraightLineToGoal(g.points, goalVertex),
            StopAtGoal(goalVertex), g.predecessor.data(), g.score.data(), g.distance.data(),
            boost::get(&Link::cost, g.graph), boost::get(boost::vertex_index, g.graph),
            g.color.data(), std::less<double>(), std::plus<double>(),
            std::numeric_limits<double>::infinity(), 0.0);
    } catch (const GoalReached&) {
        return g.distance[goalVertex];
    }
    return std::nullopt;
}

}  // namespace gridmap
