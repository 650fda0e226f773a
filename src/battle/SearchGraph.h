#pragma once

// A node grid as the A* search reads it: every node's links (target index
// and cost side by side) in one array, and positions and walkability in
// arrays by node index. The nodes themselves are large and keep their links
// in vectors of their own, so reading them costs a cache miss or two per
// neighbour; these arrays are read in order and are a fraction of the size.
//
// The copy is made from the nodes on first use and brought up to date before
// each use: the nodes count every change of their links and walkability
// (NodeTD.h), and a copy made at older counts is rebuilt (links) or reads the
// walkability afresh. Copies live in a small per-thread table keyed by the
// grid's array.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/NodeTD.h"
#include "platform/math/Vector3.h"

namespace game {

class SearchGraph {
  public:
    struct Link {
        std::int32_t to;
        float cost;
    };

    // The up-to-date copy of the grid. The reference holds until the next
    // call of For on this thread; a search that waits between frames asks
    // again after each wait.
    static SearchGraph& For(const NodeGraph& graph);

    std::size_t Count() const { return count_; }
    // The node's index in the grid, or -1 when it is not one of its nodes.
    int IndexOf(const NodeTD* node) const;

    // A node's links, in its own order.
    struct LinkRun {
        const Link* begin;
        std::uint32_t count;
    };
    LinkRun LinksOf(std::size_t node) const {
        if (rows_) {
            return {linkRows_[node].links, degree_[node]};
        }
        return {links_.data() + firstLink_[node], firstLink_[node + 1] - firstLink_[node]};
    }
    const engine::Vector3* Positions() const { return positions_.data(); }
    // 1 for a walkable node, 0 for one that is not.
    const std::uint8_t* Walkable() const { return walkable_.data(); }

    // The nodes with a link to node i are Incoming()[FirstIncoming()[i]] up
    // to Incoming()[FirstIncoming()[i + 1]]. Made on first use: only the
    // placement check walks the links backwards.
    const std::uint32_t* FirstIncoming() const;
    const std::int32_t* Incoming() const;

    // Asks for the node's links to be fetched into the cache ahead of use.
    void PrefetchLinks(std::size_t node) const {
        if (rows_) {
            __builtin_prefetch(&linkRows_[node]);
        } else if (firstLink_[node] < firstLink_[node + 1]) {
            __builtin_prefetch(&links_[firstLink_[node]]);
            __builtin_prefetch(&links_[firstLink_[node + 1] - 1]);
        }
    }

  private:
    bool Copies(const NodeGraph& graph) const {
        return nodes_ == graph.data() && count_ == graph.size();
    }
    bool LinksCurrent() const;
    void Build(const NodeGraph& graph);
    void ReadWalkability(const NodeGraph& graph);

    const NodeTD* nodes_ = nullptr;
    std::size_t count_ = 0;
    // The node revision counts the copy was made at.
    std::uint64_t linkRevision_ = 0;
    std::uint64_t walkRevision_ = 0;
    // Grids link a node to eight neighbours at most: then every node's links
    // fill a row of eight, one cache line, found without a lookup. Other
    // graphs keep them one after another, node i's from firstLink_[i] on
    // (the rows are made from those, which are then let go).
    static constexpr std::size_t kRowLinks = 8;
    struct alignas(64) LinkRow {
        Link links[kRowLinks];
    };
    bool rows_ = false;
    std::vector<LinkRow> linkRows_;
    std::vector<std::uint8_t> degree_;
    std::vector<std::uint32_t> firstLink_;
    std::vector<Link> links_;
    std::vector<engine::Vector3> positions_;
    std::vector<std::uint8_t> walkable_;
    void BuildIncoming() const;
    mutable bool incomingBuilt_ = false;
    mutable std::vector<std::uint32_t> firstIncoming_;
    mutable std::vector<std::int32_t> incoming_;
};

}  // namespace game
