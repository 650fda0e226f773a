#pragma once

#include <any>
#include <functional>
#include <utility>
#include <vector>

#include "framework/ISRemoveAbleContainer.h"
#include "framework/SLockList.h"

namespace game {

// The values an event carries to argument-taking callbacks.
using EventArgs = std::vector<std::any>;

// Owner-keyed event dispatch with two families of callbacks: without arguments and
// with an argument list. An emission with arguments reaches only the second family,
// one without arguments only the first.
template <class E>
class SEventDispatch : public ISRemoveAbleContainer {
  public:
    using Callback = std::function<void()>;
    using ArgsCallback = std::function<void(const EventArgs&)>;

    virtual void Add(OwnerKey owner, E type, Callback callback) {
        items.Add(owner, type, std::move(callback));
    }
    virtual void Add(OwnerKey owner, E type, ArgsCallback callback) {
        itemsArgs.Add(owner, type, std::move(callback));
    }
    void Remove(OwnerKey owner) override {
        items.Remove(owner);
        itemsArgs.Remove(owner);
    }

    void EmitEvent(E type, EventArgs args = {}) {
        if (!args.empty()) {
            // The arguments travel by value: a nested emission of the same type is
            // queued and runs after this call has returned.
            itemsArgs.Call(
                type, [args = std::move(args)](const ArgsCallback& callback) { callback(args); });
            return;
        }
        items.Call(type, [](const Callback& callback) { callback(); });
    }

    SLockList<E, Callback> items;
    SLockList<E, ArgsCallback> itemsArgs;
};

}  // namespace game
