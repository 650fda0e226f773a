#pragma once

// One cell of a walkable platform's grid. The grid is a row-major array
// (index = row x columns + column) owned by the platform; neighbour pointers
// point into that same array, so they stay valid for as long as the array
// lives and is not resized. Search bookkeeping (list states, parents, scores)
// is deliberately not kept here: every search holds its own, so a search that
// waits between frames is not disturbed by another one on the same grid.
//
// The path finder searches a compact copy of a grid (SearchGraph) rather than
// the nodes themselves. So that the copy can never go stale unnoticed, what it
// copies changes only in ways that are counted: the position is fixed at
// construction, the links change only through SetNeighbour, and walkability
// through an assignment that counts every change. The counts are global, so
// a copy compares two numbers to know whether any node anywhere has changed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Vector3.h"

namespace game {

enum class _ListStateTD { Unassigned = 0, Open = 1, Close = 2 };

namespace node_revision {
// Node constructions (copies and moves included) and SetNeighbour calls.
inline std::atomic<std::uint64_t> links{0};
// Changes of any node's walkability.
inline std::atomic<std::uint64_t> walkability{0};
}  // namespace node_revision

// A node's walkability: reads as a bool, and assigning it a new value is
// counted. Towers change it while routes are searched.
class NodeWalkable {
  public:
    NodeWalkable(bool value = true) : value_(value) {}
    NodeWalkable(const NodeWalkable&) = default;
    NodeWalkable& operator=(bool value) {
        if (value != value_) {
            value_ = value;
            node_revision::walkability.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    NodeWalkable& operator=(const NodeWalkable& other) { return *this = other.value_; }
    operator bool() const { return value_; }

  private:
    bool value_;
};

// A list that everyone may read and only the node may change (through
// SetNeighbour, which counts the change).
template <class T>
class NodeList {
  public:
    using const_iterator = typename std::vector<T>::const_iterator;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T* data() const { return items_.data(); }

  private:
    friend class NodeTD;
    std::vector<T> items_;
};

class NodeTD {
  public:
    int ID = 0;
    const engine::Vector3 pos{};
    NodeWalkable walkable = true;
    NodeList<NodeTD*> neighbourNode;
    // Link costs, in the order of neighbourNode.
    NodeList<float> neighbourCost;

    NodeTD() = default;
    NodeTD(int id, const engine::Vector3& position, bool isWalkable)
        : ID(id), pos(position), walkable(isWalkable) {}

    void SetNeighbour(std::vector<NodeTD*> nodes, std::vector<float> costs);

  private:
    // Made with every node: a new node may stand where a grid the search
    // has copied used to be, at the same address.
    struct Construction {
        Construction() noexcept { node_revision::links.fetch_add(1, std::memory_order_relaxed); }
        Construction(const Construction&) noexcept : Construction() {}
        Construction& operator=(const Construction&) = delete;
    };
    [[no_unique_address]] Construction construction_;
};

using NodeGraph = std::vector<NodeTD>;
// Shared so that a timed search keeps the nodes it walks alive across frames.
using NodeGraphPtr = std::shared_ptr<NodeGraph>;

}  // namespace game
