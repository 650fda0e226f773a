/*
 * Flattens a node grid into index-based arrays and hands out the copy that matches the grid's
 * current state. For looks through this thread's copies, refreshes only walkability when just that
 * has changed, and otherwise drops the outdated copies and calls Build. Links are gathered into
 * one run per node, then moved into fixed rows if every node's links fit. The reverse links are
 * derived from the forward ones through LinksOf, so they work with either layout.
 */
#include "battle/SearchGraph.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>

namespace game {

namespace {

std::vector<std::unique_ptr<SearchGraph>>& Table() {
    thread_local std::vector<std::unique_ptr<SearchGraph>> copies;
    return copies;
}

}  // namespace

SearchGraph& SearchGraph::For(const NodeGraph& graph) {
    std::vector<std::unique_ptr<SearchGraph>>& copies = Table();
    for (const std::unique_ptr<SearchGraph>& copy : copies) {
        // Array address and size alone could also match a new grid allocated where an old one
        // stood, so the link count has to agree before a copy is reused.
        if (copy->Copies(graph) && copy->LinksCurrent()) {
            if (copy->walkRevision_ != node_revision::walkability.load(std::memory_order_relaxed)) {
                copy->ReadWalkability(graph);
            }
            return *copy;
        }
    }
    // Nodes were made or relinked since the stale copies were made: their
    // grids may be gone, and any that is not would need rebuilding anyway.
    std::erase_if(copies,
                  [](const std::unique_ptr<SearchGraph>& copy) { return !copy->LinksCurrent(); });
    SearchGraph& copy = *copies.emplace_back(std::make_unique<SearchGraph>());
    copy.Build(graph);
    return copy;
}

int SearchGraph::IndexOf(const NodeTD* node) const {
    // std::less orders pointers into different arrays too.
    const std::less<const NodeTD*> before;
    if (node == nullptr || before(node, nodes_) || !before(node, nodes_ + count_)) {
        return -1;
    }
    return static_cast<int>(node - nodes_);
}

bool SearchGraph::LinksCurrent() const {
    return linkRevision_ == node_revision::links.load(std::memory_order_relaxed);
}

void SearchGraph::Build(const NodeGraph& graph) {
    linkRevision_ = node_revision::links.load(std::memory_order_relaxed);
    nodes_ = graph.data();
    count_ = graph.size();
    firstLink_.resize(count_ + 1);
    positions_.resize(count_);
    links_.clear();
    std::size_t mostLinks = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const NodeTD& node = graph[i];
        assert(node.ID == static_cast<int>(i) && "a node's ID must be its index in its grid");
        positions_[i] = node.pos;
        // Each entry is where the node's run starts, and the extra one after the loop ends the
        // last run. Nodes with 2, 0 and 3 links give 0, 2, 2, 5, so node 1's run is empty.
        firstLink_[i] = static_cast<std::uint32_t>(links_.size());
        for (std::size_t n = 0; n < node.neighbourNode.size(); ++n) {
            const int to = IndexOf(node.neighbourNode[n]);
            assert(to >= 0 && "a node's neighbours must belong to its own grid");
            // With asserts compiled out the link is dropped, since a target of -1 would index
            // outside the arrays in BuildIncoming.
            if (to < 0) {
                continue;
            }
            links_.push_back({to, node.neighbourCost[n]});
        }
        mostLinks = std::max<std::size_t>(mostLinks, links_.size() - firstLink_[i]);
    }
    firstLink_[count_] = static_cast<std::uint32_t>(links_.size());
    // One layout serves the whole graph: a single node with nine links keeps all nodes in the run
    // arrays.
    rows_ = mostLinks <= kRowLinks;
    linkRows_.clear();
    degree_.clear();
    if (rows_) {
        linkRows_.resize(count_);
        degree_.resize(count_);
        for (std::size_t i = 0; i < count_; ++i) {
            degree_[i] = static_cast<std::uint8_t>(firstLink_[i + 1] - firstLink_[i]);
            std::copy(links_.begin() + firstLink_[i], links_.begin() + firstLink_[i + 1],
                      linkRows_[i].links);
        }
        // The rows hold them all now.
        links_ = {};
        firstLink_ = {};
    }
    incomingBuilt_ = false;
    ReadWalkability(graph);
}

const std::uint32_t* SearchGraph::FirstIncoming() const {
    BuildIncoming();
    return firstIncoming_.data();
}

const std::int32_t* SearchGraph::Incoming() const {
    BuildIncoming();
    return incoming_.data();
}

void SearchGraph::BuildIncoming() const {
    if (incomingBuilt_) {
        return;
    }
    incomingBuilt_ = true;
    firstIncoming_.assign(count_ + 1, 0);
    for (std::size_t from = 0; from < count_; ++from) {
        const LinkRun run = LinksOf(from);
        for (std::uint32_t l = 0; l < run.count; ++l) {
            // Counted one slot above the target, so that the running sum below turns counts into
            // starts: 2, 0 and 1 incoming links are stored as 0, 2, 0, 1 and sum to 0, 2, 2, 3.
            ++firstIncoming_[static_cast<std::size_t>(run.begin[l].to) + 1];
        }
    }
    for (std::size_t i = 0; i < count_; ++i) {
        firstIncoming_[i + 1] += firstIncoming_[i];
    }
    incoming_.resize(firstIncoming_[count_]);
    // A write position per target, copied from the starts so that firstIncoming_ itself stays
    // intact while the slots fill.
    std::vector<std::uint32_t> filled(firstIncoming_.begin(), firstIncoming_.end() - 1);
    for (std::size_t from = 0; from < count_; ++from) {
        const LinkRun run = LinksOf(from);
        for (std::uint32_t l = 0; l < run.count; ++l) {
            incoming_[filled[static_cast<std::size_t>(run.begin[l].to)]++] =
                static_cast<std::int32_t>(from);
        }
    }
}

void SearchGraph::ReadWalkability(const NodeGraph& graph) {
    walkRevision_ = node_revision::walkability.load(std::memory_order_relaxed);
    walkable_.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        walkable_[i] = graph[i].walkable ? 1 : 0;
    }
}

}  // namespace game
