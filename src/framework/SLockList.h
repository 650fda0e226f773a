#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/ISRemoveAbleContainer.h"
#include "platform/core/Debug.h"

namespace game {

// Owner-keyed callbacks, one chain per event type, that stay consistent while a
// delivery is walking a chain:
// - a callback added during a delivery of its type is reached by that delivery;
// - a callback removed during a delivery is skipped by it (and is not destroyed
//   until the walk is over, so a callback may remove its own owner);
// - a Call for a type whose delivery is running is queued and runs once that
//   delivery has ended, in the order the calls were made.
// E is an enumeration or an integer type; negative values never have a chain
// (Add refuses them).
// C is the callable type stored. Single-threaded: a chain's lock only marks a
// running delivery, it is not a thread lock.
template <class E, class C>
class SLockList {
    struct EventNode {
        C callback;
        OwnerKey objKey = nullptr;
        E eventType{};
        bool removed = false;
    };

    // Nodes are kept in registration order. Removed nodes stay in place, marked,
    // while the chain is being walked and are dropped when the last walk ends, so
    // positions never shift under a running walk.
    struct EventLinkList {
        std::vector<std::unique_ptr<EventNode>> nodes;
        int count = 0;         // live callbacks
        int lockDepth = 0;     // walks in progress (walks may nest)
        int removedCount = 0;  // marked nodes waiting to be dropped

        bool isLock() const { return lockDepth > 0; }

        void Unlock() {
            --lockDepth;
            if (lockDepth == 0 && removedCount > 0) {
                Compact();
            }
        }

        void Compact() {
            auto firstRemoved = std::stable_partition(
                nodes.begin(), nodes.end(), [](const auto& node) { return !node->removed; });
            // Destroyed after the vector is consistent again, in case a callback's
            // captured state does something on destruction.
            std::vector<std::unique_ptr<EventNode>> dropped(std::make_move_iterator(firstRemoved),
                                                            std::make_move_iterator(nodes.end()));
            nodes.erase(firstRemoved, nodes.end());
            removedCount = 0;
        }
    };

    struct DelayEventNode {
        E eventType;
        std::function<void(const C&)> action;
    };

  public:
    using Action = std::function<void(const C&)>;

    // The live callbacks of one event type, in registration order, for one walk.
    // The chain counts as being delivered while this range exists.
    class Callbacks {
      public:
        struct End {};

        class Iterator {
          public:
            const C& operator*() const { return chain_->nodes[index_]->callback; }
            Iterator& operator++() {
                ++index_;
                SkipRemoved();
                return *this;
            }
            bool operator!=(End) const {
                return chain_ != nullptr && index_ < chain_->nodes.size();
            }
            bool operator==(End end) const { return !(*this != end); }

          private:
            friend class Callbacks;
            explicit Iterator(EventLinkList* chain) : chain_(chain) { SkipRemoved(); }
            void SkipRemoved() {
                while (chain_ != nullptr && index_ < chain_->nodes.size() &&
                       chain_->nodes[index_]->removed) {
                    ++index_;
                }
            }

            EventLinkList* chain_;
            std::size_t index_ = 0;
        };

        Callbacks(const Callbacks&) = delete;
        Callbacks& operator=(const Callbacks&) = delete;
        ~Callbacks() {
            if (chain_ != nullptr) {
                chain_->Unlock();
            }
        }

        Iterator begin() const { return Iterator(chain_); }
        End end() const { return {}; }

      private:
        friend class SLockList;
        explicit Callbacks(EventLinkList* chain) : chain_(chain) {
            if (chain_ != nullptr) {
                ++chain_->lockDepth;
            }
        }

        EventLinkList* chain_;
    };

    SLockList() = default;
    SLockList(const SLockList&) = delete;
    SLockList& operator=(const SLockList&) = delete;

    // A negative type has no chain: it is refused with an error line, and the
    // callback is dropped.
    void Add(OwnerKey owner, E type, C callback) {
        const int index = static_cast<int>(type);
        if (index < 0) {
            engine::Debug::LogError("SLockList::Add refused event type " + std::to_string(index) +
                                    ": event types are 0 or more");
            return;
        }
        while (static_cast<int>(_callbackLinkList.size()) <= index) {
            _callbackLinkList.push_back(std::make_unique<EventLinkList>());
        }
        auto node = std::make_unique<EventNode>();
        node->callback = std::move(callback);
        node->objKey = owner;
        node->eventType = type;
        _items[owner].push_back(node.get());
        EventLinkList& chain = *_callbackLinkList[index];
        chain.nodes.push_back(std::move(node));
        ++chain.count;
    }

    // Drops every callback of the owner. Nothing happens for an unknown owner.
    void Remove(OwnerKey owner) {
        auto found = _items.find(owner);
        if (found == _items.end()) {
            return;
        }
        std::vector<EventNode*> nodes = std::move(found->second);
        _items.erase(found);
        std::vector<EventLinkList*> touched;
        for (EventNode* node : nodes) {
            EventLinkList* chain = _callbackLinkList[static_cast<int>(node->eventType)].get();
            node->removed = true;
            node->objKey = nullptr;
            --chain->count;
            ++chain->removedCount;
            touched.push_back(chain);
        }
        for (EventLinkList* chain : touched) {
            if (!chain->isLock() && chain->removedCount > 0) {
                chain->Compact();
            }
        }
    }

    // An empty range for a type that was never registered or is negative.
    Callbacks operator[](E type) { return Callbacks(Chain(type)); }

    // Applies the action to every live callback of the type, in registration order.
    void Call(E type, const Action& action) {
        EventLinkList* chain = Chain(type);
        if (chain == nullptr) {
            return;
        }
        if (chain->isLock()) {
            _delayEventList.push_back({type, action});
            return;
        }
        {
            Callbacks walk(chain);
            for (const C& callback : walk) {
                action(callback);
            }
        }
        CheckDelayEvent();
    }

    // Runs queued calls, oldest first. A queued call whose type is still being
    // delivered stays queued: it runs when that delivery ends, not in a loop now.
    void CheckDelayEvent() {
        for (;;) {
            auto next = std::find_if(
                _delayEventList.begin(), _delayEventList.end(),
                [this](const DelayEventNode& node) { return !IsDelivering(node.eventType); });
            if (next == _delayEventList.end()) {
                return;
            }
            DelayEventNode node = std::move(*next);
            _delayEventList.erase(next);
            Call(node.eventType, node.action);
        }
    }

    bool IsDelivering(E type) const {
        const EventLinkList* chain = Chain(type);
        return chain != nullptr && chain->isLock();
    }

    // Live callbacks registered for the type.
    int Count(E type) const {
        const EventLinkList* chain = Chain(type);
        return chain == nullptr ? 0 : chain->count;
    }

  private:
    EventLinkList* Chain(E type) const {
        const int index = static_cast<int>(type);
        if (index < 0 || index >= static_cast<int>(_callbackLinkList.size())) {
            return nullptr;
        }
        return _callbackLinkList[index].get();
    }

    // Chains by event type; never shrinks. Chains are heap nodes so that a walk
    // keeps its chain while a callback registers a higher type.
    std::vector<std::unique_ptr<EventLinkList>> _callbackLinkList;
    std::unordered_map<OwnerKey, std::vector<EventNode*>> _items;
    std::deque<DelayEventNode> _delayEventList;
};

}  // namespace game
