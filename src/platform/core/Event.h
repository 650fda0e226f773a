#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Names one handler of one event. Ids are unique across all events of the
// process, so an id given to the wrong event removes nothing. 0 is never an id.
using HandlerId = std::uint64_t;

namespace detail {

// What a Subscription needs from an event without knowing its handler type.
class EventStateBase {
  public:
    virtual ~EventStateBase() = default;
    virtual void RemoveHandler(HandlerId id) = 0;
    virtual bool HasHandler(HandlerId id) const = 0;
};

HandlerId NextHandlerId();
void LogHandlerException(std::string_view eventName, std::string_view what);

}  // namespace detail

// Owns one handler of an event and removes it when reset, reassigned or
// destroyed. It holds the event weakly, so it stays safe when the event goes first.
//
// Copying gives an EMPTY subscription: a copy never calls the handler, and the
// original keeps it, so a record holding one can be copied safely. (A cloned
// component is built afresh and never lists its subscriptions, so a clone
// subscribes for itself in OnEnable.) Copy-assigning into a subscription
// removes the handler it held and leaves it empty. Moving transfers the handler.
//
// Main thread only, like Event.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> event, HandlerId id);
    ~Subscription();

    Subscription(const Subscription&) noexcept {}
    Subscription& operator=(const Subscription& other) noexcept;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;

    // Removes the handler (if the event still lives) and leaves this empty.
    void Reset();
    // True while the handler is still registered with a live event.
    bool Active() const;
    HandlerId Id() const { return id_; }

  private:
    std::weak_ptr<detail::EventStateBase> event_;
    HandlerId id_ = 0;
};

// A list of handlers called in subscription order by Raise.
//
// Handler is a std::function type, for example
//   using LifeHandler = std::function<void(int)>;
//   static Event<LifeHandler> onLifeE;
//
// During a raise: a handler removed (by itself or another) before its turn is
// not called; a handler added is first called by the next raise (a nested
// raise started after the addition counts as a next raise). Raises may nest.
// An exception escaping a handler is logged as an error, naming the event when
// it has a name, and the remaining handlers still run.
//
// Copying an event gives an empty event with the same name (as with
// Subscription, a cloned component must not inherit handlers). Moving
// transfers the handlers and their subscriptions.
//
// Not thread-safe: add, remove and raise on the main thread only.
template <class Handler>
class Event {
  public:
    Event() : state_(std::make_shared<State>()) {}
    explicit Event(std::string name) : state_(std::make_shared<State>()) {
        state_->name = std::move(name);
    }

    Event(const Event& other) : Event(other.state_->name) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            state_ = std::make_shared<State>();
            state_->name = other.state_->name;
        }
        return *this;
    }
    Event(Event&& other) noexcept : state_(std::exchange(other.state_, std::make_shared<State>())) {
        other.state_->name = state_->name;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Clear();
            state_ = std::exchange(other.state_, std::make_shared<State>());
            other.state_->name = state_->name;
        }
        return *this;
    }
    // Handlers still registered when the event dies are dropped; their
    // subscriptions turn inactive.
    ~Event() = default;

    // Registers a handler and returns its id (never 0).
    HandlerId Add(Handler handler) {
        assert(handler && "Event::Add needs a callable handler, not an empty one");
        if (!handler) {
            return 0;
        }
        const HandlerId id = detail::NextHandlerId();
        std::unique_ptr<Entry> entry;
        if (state_->spare.empty()) {
            entry = std::make_unique<Entry>(Entry{id, std::move(handler), false});
        } else {
            // Components subscribe each time they are enabled (pooled ones
            // every time they come back): their entries are reused.
            entry = std::move(state_->spare.back());
            state_->spare.pop_back();
            *entry = Entry{id, std::move(handler), false};
        }
        state_->entries.push_back(std::move(entry));
        return id;
    }

    // Removes the handler with this id; unknown ids (and 0) are ignored.
    void Remove(HandlerId id) { state_->RemoveHandler(id); }

    // Adds a handler owned by the returned subscription.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const HandlerId id = Add(std::move(handler));
        if (id == 0) {
            return Subscription();
        }
        return Subscription(std::weak_ptr<detail::EventStateBase>(state_), id);
    }

    // Calls every handler registered when the raise starts, in order. Arguments
    // are passed to each handler as lvalues, so none is moved from.
    template <class... A>
    void Raise(A&&... args) {
        // A handler may destroy the event itself; the state lives until the raise ends.
        std::shared_ptr<State> state = state_;
        const std::size_t end = state->entries.size();
        ++state->raiseDepth;
        for (std::size_t i = 0; i < end; ++i) {
            // Entries stay in place during a raise (removal only marks them),
            // and each lives in its own allocation, so adding cannot move the
            // handler that is running.
            Entry* entry = state->entries[i].get();
            if (entry->removed) {
                continue;
            }
            try {
                entry->handler(args...);
            } catch (const std::exception& error) {
                detail::LogHandlerException(state->name, error.what());
            } catch (...) {
                detail::LogHandlerException(state->name, "an exception of unknown type");
            }
        }
        --state->raiseDepth;
        if (state->raiseDepth == 0 && state->removedCount > 0) {
            state->Compact();
        }
    }

    // The number of handlers that would be called by a raise starting now.
    std::size_t Count() const { return state_->entries.size() - state_->removedCount; }

    // Removes every handler.
    void Clear() { state_->RemoveAll(); }

    const std::string& Name() const { return state_->name; }

  private:
    struct Entry {
        HandlerId id;
        Handler handler;
        bool removed;
    };

    struct State final : detail::EventStateBase {
        std::string name;
        // In subscription order, which is also increasing id order.
        std::vector<std::unique_ptr<Entry>> entries;
        // Entries dropped by Compact, ready for the next Add.
        std::vector<std::unique_ptr<Entry>> spare;
        std::size_t removedCount = 0;
        int raiseDepth = 0;

        // The position of the live handler with this id, or entries.size().
        std::size_t IndexOf(HandlerId id) const {
            auto it = std::lower_bound(
                entries.begin(), entries.end(), id,
                [](const std::unique_ptr<Entry>& entry, HandlerId key) { return entry->id < key; });
            if (it == entries.end() || (*it)->id != id || (*it)->removed) {
                return entries.size();
            }
            return static_cast<std::size_t>(it - entries.begin());
        }

        void RemoveHandler(HandlerId id) override {
            const std::size_t index = IndexOf(id);
            if (index == entries.size()) {
                return;
            }
            // Removal leaves a marked entry in place: a running raise keeps its
            // positions, and ids stay sorted for the search.
            Entry& entry = *entries[index];
            entry.removed = true;
            ++removedCount;
            if (raiseDepth > 0) {
                return;  // the handler may be the one running: it dies after the raise
            }
            // Destroyed on leaving, after the list is in order again, in case
            // its destruction touches this event.
            Handler removed = std::exchange(entry.handler, nullptr);
            // Compacting once half the entries are marked keeps removal in
            // subscription order (the end of a scene) linear overall.
            if (removedCount * 2 > entries.size()) {
                Compact();
            }
        }

        bool HasHandler(HandlerId id) const override { return IndexOf(id) != entries.size(); }

        void RemoveAll() {
            if (raiseDepth > 0) {
                for (auto& entry : entries) {
                    if (!entry->removed) {
                        entry->removed = true;
                        ++removedCount;
                    }
                }
                return;
            }
            std::vector<std::unique_ptr<Entry>> removed = std::move(entries);
            entries.clear();
            removedCount = 0;
        }

        // Drops the marked entries; their handlers are destroyed after the list is in order.
        void Compact() {
            const std::size_t firstDropped = spare.size();
            std::size_t kept = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i]->removed) {
                    spare.push_back(std::move(entries[i]));
                } else if (kept++ != i) {
                    entries[kept - 1] = std::move(entries[i]);
                }
            }
            entries.resize(kept);
            removedCount = 0;
            // A handler's destruction may add, remove or compact again: the
            // list is read afresh at every step, and each handler is taken
            // out of its entry before it dies.
            for (std::size_t i = firstDropped; i < spare.size(); ++i) {
                Handler dropped = std::exchange(spare[i]->handler, nullptr);
            }
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace engine

// Declares an event named after its own field, so that the name in logs and
// reports cannot drift from the field: `static inline ENGINE_NAMED_EVENT(H, onLifeE);`.
// clang-format off
#define ENGINE_NAMED_EVENT(Handler, field) ::engine::Event<Handler> field{#field}
// clang-format on
