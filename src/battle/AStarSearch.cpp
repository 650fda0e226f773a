#include "battle/AStarSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <utility>

namespace game {

namespace {

using Record = SearchWorkspace::Record;

std::vector<std::unique_ptr<SearchWorkspace>>& Spares() {
    thread_local std::vector<std::unique_ptr<SearchWorkspace>> spares;
    return spares;
}

std::size_t Index(std::int32_t node) {
    return static_cast<std::size_t>(node);
}

// Scores are never negative, so their bit patterns order like the numbers;
// the slot breaks ties in the low half.
std::uint64_t Key(float scoreF, std::int32_t slot) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(scoreF)) << 32) |
           static_cast<std::uint32_t>(slot);
}

}  // namespace

std::unique_ptr<SearchWorkspace> SearchWorkspace::Take() {
    std::vector<std::unique_ptr<SearchWorkspace>>& spares = Spares();
    if (spares.empty()) {
        return std::make_unique<SearchWorkspace>();
    }
    std::unique_ptr<SearchWorkspace> workspace = std::move(spares.back());
    spares.pop_back();
    return workspace;
}

void SearchWorkspace::Return(std::unique_ptr<SearchWorkspace> workspace) {
    if (workspace != nullptr) {
        Spares().push_back(std::move(workspace));
    }
}

void SearchWorkspace::KeyHeap::push(std::uint64_t key) {
    std::size_t i = keys_.size();
    keys_.push_back(key);
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (keys_[parent] <= key) {
            break;
        }
        keys_[i] = keys_[parent];
        i = parent;
    }
    keys_[i] = key;
}

void SearchWorkspace::KeyHeap::pop() {
    const std::uint64_t last = keys_.back();
    keys_.pop_back();
    const std::size_t count = keys_.size();
    if (count == 0) {
        return;
    }
    std::size_t i = 0;
    while (true) {
        const std::size_t first = i * 4 + 1;
        if (first >= count) {
            break;
        }
        std::size_t best = first;
        std::uint64_t bestKey = keys_[first];
        const std::size_t end = std::min(first + 4, count);
        // Selects without branching: which child is least is unpredictable.
        for (std::size_t c = first + 1; c < end; ++c) {
            const std::uint64_t key = keys_[c];
            const bool less = key < bestKey;
            best = less ? c : best;
            bestKey = less ? key : bestKey;
        }
        if (last <= bestKey) {
            break;
        }
        keys_[i] = bestKey;
        i = best;
    }
    keys_[i] = last;
}

void SearchWorkspace::Begin(std::size_t count) {
    // Two stamps a generation; before they run out, every record is made
    // never reached again and the count starts over.
    if (generation_ >= std::numeric_limits<std::uint32_t>::max() - 3) {
        for (Record& r : records_) {
            r.stamp = 0;
        }
        generation_ = 0;
    }
    generation_ += 2;
    if (records_.size() < count) {
        records_.resize(count);
    }
    slotNode_.clear();
    freeSlots_.clear();
    freeHead_ = 0;
    open_.clear();
}

AStarSearch::AStarSearch(const SearchGraph& graph, int start, int end, SearchWorkspace& workspace,
                         int blocked)
    : graph_(&graph),
      count_(graph.Count()),
      ws_(workspace),
      current_(start),
      end_(end),
      blocked_(blocked) {
    failed_ = start < 0 || end < 0;
    ws_.Begin(graph.Count());
    if (failed_) {
        return;
    }
    endPos_ = graph.Positions()[Index(end)];
    // The start is expanded first, from a way of length 0; it never gets a parent.
    Record& first = ws_.records_[Index(start)];
    first = Record{};
    first.parent = -1;
}

long long AStarSearch::Expand(long long budget) {
    long long done = 0;
    while (done < budget && Running()) {
        ExpandCurrent();
        ++done;
    }
    return done;
}

void AStarSearch::Resume(const SearchGraph& graph) {
    graph_ = &graph;
    if (graph.Count() != count_) {
        failed_ = true;
    }
}

void AStarSearch::ExpandCurrent() {
    // Local copies: stores into the records could otherwise make the compiler
    // read these again for every neighbour.
    Record* const rec = ws_.records_.data();
    const SearchGraph::Link* const links = graph_->Links();
    const std::uint32_t* const firstLink = graph_->FirstLink();
    const std::uint8_t* const walkable = graph_->Walkable();
    const engine::Vector3* const positions = graph_->Positions();
    const std::uint32_t open = ws_.generation_;
    const std::uint32_t closed = open + 1;
    const std::int32_t from = current_;
    const std::int32_t blocked = blocked_;
    const engine::Vector3 endPos = endPos_;

    Record& fromRecord = rec[Index(from)];
    fromRecord.stamp = closed;
    const float fromG = fromRecord.scoreG;
    const std::uint32_t last = firstLink[Index(from) + 1];
    for (std::uint32_t l = firstLink[Index(from)]; l < last; ++l) {
        const SearchGraph::Link link = links[l];
        Record& r = rec[Index(link.to)];
        if (r.stamp == open) {
            const float tempScoreG = fromG + link.cost;
            if (tempScoreG < r.scoreG) {
                r.parent = from;
                r.scoreG = tempScoreG;
                ws_.open_.push(Key(tempScoreG + r.scoreH, r.slot));
            }
        } else if (r.stamp != closed && walkable[Index(link.to)] != 0 && link.to != blocked) {
            r.scoreG = fromG + link.cost;
            r.scoreH = engine::Vector3::Distance(positions[Index(link.to)], endPos);
            r.parent = from;
            Open(link.to, r);
        }
    }
    TakeBestOpen();
}

void AStarSearch::Open(std::int32_t node, Record& r) {
    std::int32_t slot;
    if (ws_.freeHead_ == ws_.freeSlots_.size()) {
        slot = static_cast<std::int32_t>(ws_.slotNode_.size());
        ws_.slotNode_.push_back(node);
    } else {
        slot = ws_.freeSlots_[ws_.freeHead_++];
        ws_.slotNode_[Index(slot)] = node;
    }
    r.stamp = ws_.generation_;
    r.slot = slot;
    ws_.open_.push(Key(r.scoreG + r.scoreH, slot));
}

void AStarSearch::TakeBestOpen() {
    const Record* const rec = ws_.records_.data();
    while (!ws_.open_.empty()) {
        const std::uint64_t best = ws_.open_.top();
        ws_.open_.pop();
        const auto slot = static_cast<std::int32_t>(best & 0xffffffffu);
        const std::int32_t node = ws_.slotNode_[Index(slot)];
        if (node >= 0 && Key(rec[Index(node)].scoreG + rec[Index(node)].scoreH, slot) == best) {
            ws_.slotNode_[Index(slot)] = -1;
            ws_.freeSlots_.push_back(slot);
            current_ = node;
            return;
        }
    }
    failed_ = true;
}

std::vector<engine::Vector3> AStarSearch::Route() const {
    const Record* const rec = ws_.records_.data();
    std::size_t length = 0;
    for (std::int32_t node = current_; node >= 0; node = rec[Index(node)].parent) {
        ++length;
    }
    std::vector<engine::Vector3> route(length);
    const engine::Vector3* const positions = graph_->Positions();
    for (std::int32_t node = current_; node >= 0; node = rec[Index(node)].parent) {
        route[--length] = positions[Index(node)];
    }
    return route;
}

}  // namespace game
