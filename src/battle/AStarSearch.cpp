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

// The open slot a key is for.
std::size_t SlotOf(std::uint64_t key) {
    return static_cast<std::size_t>(key & 0xffffffffu);
}

// b when `second` holds, else a, chosen by masks: compilers turn a plain
// choice between two loads into a branch, and here it would go either way.
template <class T>
T Pick(bool second, T a, T b) {
    return a ^ ((a ^ b) & (T{0} - static_cast<T>(second)));
}

// The index of the least of the children from `first` on (at most four, and
// at least one, before `count`).
std::size_t LeastChild(const std::uint64_t* keys, std::size_t first, std::size_t count) {
    if (first + 4 <= count) {
        // The least of four in two rounds: shorter chains than a scan.
        const std::uint64_t a = keys[first], b = keys[first + 1];
        const std::uint64_t c = keys[first + 2], d = keys[first + 3];
        const std::uint64_t ab = Pick(b < a, a, b), cd = Pick(d < c, c, d);
        const std::size_t abAt = first + static_cast<std::size_t>(b < a);
        const std::size_t cdAt = first + 2 + static_cast<std::size_t>(d < c);
        return Pick(cd < ab, abAt, cdAt);
    }
    std::size_t best = first;
    for (std::size_t child = first + 1; child < count; ++child) {
        best = Pick(keys[child] < keys[best], best, child);
    }
    return best;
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

inline void SearchWorkspace::KeyHeap::Place(std::size_t i, std::uint64_t key) {
    keys_[i] = key;
    at_[SlotOf(key)] = static_cast<std::uint32_t>(i);
}

inline void SearchWorkspace::KeyHeap::SiftUp(std::size_t i, std::uint64_t key) {
    const std::uint64_t* const keys = keys_.data();
    // New and lowered keys mostly stay near where they are: scores grow as
    // the search goes.
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (keys[parent] <= key) {
            break;
        }
        Place(i, keys[parent]);
        i = parent;
    }
    Place(i, key);
}

// Inlined into the expansion, which pushes a key or two for every node.
inline void SearchWorkspace::KeyHeap::push(std::uint64_t key) {
    if (at_.size() <= SlotOf(key)) {
        at_.resize(SlotOf(key) + 1);
    }
    keys_.push_back(key);
    SiftUp(keys_.size() - 1, key);
}

inline void SearchWorkspace::KeyHeap::lower(std::uint64_t key) {
    SiftUp(at_[SlotOf(key)], key);
}

std::uint64_t SearchWorkspace::KeyHeap::PopMin() {
    const std::uint64_t top = keys_.front();
    const std::size_t count = keys_.size() - 1;
    const std::uint64_t last = keys_[count];
    keys_.pop_back();
    if (count == 0) {
        return top;
    }
    // The hole left at the top goes down along the least children to the
    // bottom, and the last key climbs back from there. The last key came from
    // the bottom and mostly belongs there again, so this spares a comparison
    // with it, and a branch that goes either way, on every level.
    const std::uint64_t* const keys = keys_.data();
    std::size_t hole = 0;
    for (std::size_t first = 1; first < count; first = hole * 4 + 1) {
        const std::size_t least = LeastChild(keys, first, count);
        Place(hole, keys[least]);
        hole = least;
    }
    SiftUp(hole, last);
    return top;
}

void SearchWorkspace::Begin(std::size_t count) {
    // Two stamps a generation; before they run out, every node is made
    // never reached again and the count starts over.
    if (generation_ >= std::numeric_limits<std::uint32_t>::max() - 3) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        std::fill(walked_.begin(), walked_.end(), 0u);
        generation_ = 0;
    }
    generation_ += 2;
    if (stamps_.size() < count) {
        stamps_.resize(count, 0u);
        records_.resize(count);
    }
    if (walked_.size() < count) {
        walked_.resize(count, 0u);
        walkQueue_.resize(count);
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
    // The start is expanded first, from a way of length 0; it never gets a
    // parent. Its stamp is an old one, so it reads as not reached yet.
    ws_.records_[Index(start)] = Record{};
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
    } else if (!failed_) {
        endPos_ = graph.Positions()[Index(end_)];
    }
}

inline std::int32_t AStarSearch::TakeSlot(std::int32_t node) {
    if (ws_.freeHead_ == ws_.freeSlots_.size()) {
        ws_.slotNode_.push_back(node);
        return static_cast<std::int32_t>(ws_.slotNode_.size() - 1);
    }
    const std::int32_t slot = ws_.freeSlots_[ws_.freeHead_++];
    ws_.slotNode_[Index(slot)] = node;
    return slot;
}

void AStarSearch::ExpandCurrent() {
    // Local copies: stores into the records could otherwise make the compiler
    // read these again for every neighbour.
    std::uint32_t* const stamps = ws_.stamps_.data();
    Record* const rec = ws_.records_.data();
    const SearchGraph& graph = *graph_;
    const std::uint8_t* const walkable = graph.Walkable();
    const engine::Vector3* const positions = graph.Positions();
    const std::uint32_t open = ws_.generation_;
    const std::uint32_t closed = open + 1;
    const std::int32_t from = current_;
    const std::int32_t blocked = blocked_;
    const engine::Vector3 endPos = endPos_;
    const std::size_t count = count_;

    stamps[Index(from)] = closed;
    const float fromG = rec[Index(from)].scoreG;
    const SearchGraph::LinkRun run = graph.LinksOf(Index(from));
    for (std::uint32_t l = 0; l < run.count; ++l) {
        const SearchGraph::Link link = run.begin[l];
        const std::size_t to = Index(link.to);
        const std::uint32_t stamp = stamps[to];
        if (stamp == open) {
            Record& r = rec[to];
            const float tempScoreG = fromG + link.cost;
            if (tempScoreG < r.scoreG) {
                r.parent = from;
                r.scoreG = tempScoreG;
                ws_.open_.lower(Key(tempScoreG + r.scoreH, r.slot));
            }
        } else if (stamp != closed && walkable[to] != 0 && link.to != blocked) {
            // The node's links will be read when it is expanded, which is
            // often soon; on a large grid they would come from memory then.
            graph.PrefetchLinks(to);
            // A search mostly keeps going the way it went: what the node one
            // more step that way holds comes next, and on a large grid from
            // memory.
            const std::size_t onward = to + (to - Index(from));
            if (onward < count) {
                __builtin_prefetch(&stamps[onward]);
                __builtin_prefetch(&walkable[onward]);
                __builtin_prefetch(&positions[onward]);
                __builtin_prefetch(&rec[onward]);
            }
            stamps[to] = open;
            Record& r = rec[to];
            r.scoreG = fromG + link.cost;
            r.scoreH = engine::Vector3::Distance(positions[to], endPos);
            r.parent = from;
            r.slot = TakeSlot(link.to);
            ws_.open_.push(Key(r.scoreG + r.scoreH, r.slot));
        }
    }
    TakeBestOpen();
}

void AStarSearch::TakeBestOpen() {
    if (ws_.open_.empty()) {
        failed_ = true;
        return;
    }
    const std::size_t slot = SlotOf(ws_.open_.PopMin());
    ws_.freeSlots_.push_back(static_cast<std::int32_t>(slot));
    current_ = ws_.slotNode_[slot];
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

BackwardReach::BackwardReach(const SearchGraph& graph, int start, int end, int blocked,
                             SearchWorkspace& workspace)
    : firstIncoming_(graph.FirstIncoming()),
      incoming_(graph.Incoming()),
      walkable_(graph.Walkable()),
      walked_(workspace.walked_.data()),
      queue_(workspace.walkQueue_.data()),
      generation_(workspace.generation_),
      start_(start) {
    if (start < 0 || end < 0 || start == end) {
        // The search settles these at once on its own.
        state_ = State::Joined;
    } else if (walkable_[Index(end)] == 0 || end == blocked) {
        // The search never opens the end.
        state_ = State::Cut;
    } else {
        // Taken as reached already, the blocked node is never walked through
        // (unless it is the start, which the search expands all the same).
        if (blocked >= 0 && blocked != start) {
            walked_[Index(blocked)] = generation_;
        }
        Reach(end);
    }
}

inline void BackwardReach::Reach(std::int32_t node) {
    walked_[Index(node)] = generation_;
    queue_[tail_++] = node;
}

void BackwardReach::Step() {
    if (head_ == tail_) {
        state_ = State::Cut;
        return;
    }
    const std::size_t node = Index(queue_[head_++]);
    const std::uint32_t last = firstIncoming_[node + 1];
    for (std::uint32_t i = firstIncoming_[node]; i < last; ++i) {
        const std::int32_t from = incoming_[i];
        if (walked_[Index(from)] == generation_) {
            continue;
        }
        // The start need not be walkable: the search expands it anyway.
        if (from == start_) {
            state_ = State::Joined;
            return;
        }
        if (walkable_[Index(from)] != 0) {
            Reach(from);
        }
    }
}

}  // namespace game
