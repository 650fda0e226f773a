#pragma once

// One A* search over a grid's compact copy (SearchGraph), with its own
// bookkeeping, so that any number of searches may be under way on the same
// grid at once.
//
// Expansion: the current node is closed; each of its neighbours, in link
// order, that is open gets a shorter way through the current node if it has
// one, and each that was never reached and is walkable is scored (way so far
// plus the straight-line distance to the end) and opened. The open list is an
// array of slots: an opened node takes the oldest slot freed so far, else a
// new one at the end, and among the open nodes of least score the one in the
// lowest slot is expanded next. A heap of (score, slot) keys, one for each
// open slot, finds that node.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/SearchGraph.h"
#include "platform/math/Vector3.h"

namespace game {

// What a search keeps about the nodes, reused from one search to the next.
// Clearing a grid's worth of records for every search would cost more than
// most searches do, so each node has a stamp with the generation of the
// search that last reached it, and a node stamped by an older generation
// reads as never reached. The stamps have an array of their own: most links
// lead to nodes already closed, and a glance at the stamp settles those.
class SearchWorkspace {
  public:
    // A workspace from this thread's spares, or a new one.
    static std::unique_ptr<SearchWorkspace> Take();
    // Keeps the workspace for the next search on this thread.
    static void Return(std::unique_ptr<SearchWorkspace> workspace);

    // Valid while the node's stamp is the search's.
    struct Record {
        float scoreG = 0;
        float scoreH = 0;
        std::int32_t parent = -1;
        std::int32_t slot = -1;
    };

    // A min-heap of keys with four children per entry: half the depth of a
    // binary heap, and the children of an entry share a cache line. A key's
    // low half is its open slot, and the heap knows where each slot's key
    // is, so that a lowered score moves the key it has rather than adding
    // another.
    class KeyHeap {
      public:
        bool empty() const { return keys_.empty(); }
        // The least key, taken off the heap. Not to be called when empty.
        std::uint64_t PopMin();
        // A key for a slot that has none in the heap.
        void push(std::uint64_t key);
        // A lower key for a slot that has one in the heap.
        void lower(std::uint64_t key);
        void clear() { keys_.clear(); }

      private:
        void Place(std::size_t i, std::uint64_t key);
        void SiftUp(std::size_t i, std::uint64_t key);

        std::vector<std::uint64_t> keys_;
        // By slot: the index of its key in keys_.
        std::vector<std::uint32_t> at_;
    };

  private:
    friend class AStarSearch;
    friend class BackwardReach;

    // Starts a new generation over a grid of `count` nodes.
    void Begin(std::size_t count);

    // generation_ for an open node, generation_ + 1 for a closed one.
    std::vector<std::uint32_t> stamps_;
    std::vector<Record> records_;
    std::uint32_t generation_ = 0;
    // The open array: the node in each slot.
    std::vector<std::int32_t> slotNode_;
    // Freed slots in the order they were freed; those before freeHead_ are reused.
    std::vector<std::int32_t> freeSlots_;
    std::size_t freeHead_ = 0;
    KeyHeap open_;
    // BackwardReach's: generation_ for a node it has reached, and room for
    // the nodes it has yet to step back from.
    std::vector<std::uint32_t> walked_;
    std::vector<std::int32_t> walkQueue_;
};

class AStarSearch {
  public:
    // From node index start to end (-1 for a missing node: the search fails at
    // once). `blocked` is a node index taken as not walkable, or -1. The
    // workspace must outlive the search and serve no other search meanwhile.
    AStarSearch(const SearchGraph& graph, int start, int end, SearchWorkspace& workspace,
                int blocked = -1);
    // The same by the grid's nodes (null, or one of another grid, for a
    // missing node).
    AStarSearch(const SearchGraph& graph, const NodeTD* start, const NodeTD* end,
                SearchWorkspace& workspace)
        : AStarSearch(graph, graph.IndexOf(start), graph.IndexOf(end), workspace) {}

    bool Running() const { return !failed_ && current_ != end_; }
    // Once the search is no longer running: whether it reached the end.
    bool Found() const { return !failed_; }
    // The node the next expansion takes (the end once found).
    int Current() const { return current_; }

    // Up to `budget` expansions, fewer when the search ends first; returns
    // how many it made.
    long long Expand(long long budget);
    // After a wait between frames, and before expanding again, the grid's
    // copy as it is now: towers may have changed its walkability meanwhile.
    // A grid that has lost or gained nodes is another grid, and the search
    // fails.
    void Resume(const SearchGraph& graph);

    // The node positions from the start to the end, once found.
    std::vector<engine::Vector3> Route() const;

  private:
    void ExpandCurrent();
    std::int32_t TakeSlot(std::int32_t node);
    void TakeBestOpen();

    const SearchGraph* graph_;
    std::size_t count_;
    SearchWorkspace& ws_;
    int current_;
    int end_;
    int blocked_;
    engine::Vector3 endPos_;
    bool failed_ = false;
};

// Whether a search can reach its end at all, found by walking back from the
// end over the links into each node, one node a step, through the nodes the
// search could pass (walkable and not the blocked one). It settles the
// question once it meets the start, or once it runs out of nodes: then there
// is no route, however long the search would still take to find that out.
// Run beside a search that will often fail, it tells in about as many steps
// as the end's side of the cut has nodes.
class BackwardReach {
  public:
    // Shares the workspace with the search it runs beside, begun already.
    BackwardReach(const SearchGraph& graph, int start, int end, int blocked,
                  SearchWorkspace& workspace);

    bool Settled() const { return state_ != State::Walking; }
    // No route leads from the start to the end.
    bool Cut() const { return state_ == State::Cut; }
    void Step();

  private:
    enum class State { Walking, Joined, Cut };
    void Reach(std::int32_t node);

    // Local copies of what every step reads.
    const std::uint32_t* firstIncoming_;
    const std::int32_t* incoming_;
    const std::uint8_t* walkable_;
    std::uint32_t* walked_;
    std::int32_t* queue_;
    std::uint32_t generation_;
    std::size_t head_ = 0, tail_ = 0;
    std::int32_t start_;
    State state_ = State::Walking;
};

}  // namespace game
