/*
 * Supplies the parts of events that do not depend on the handler type: ids, the error line for a
 * throwing handler, and Subscription's ownership. A subscription pairs a weak event pointer with
 * an id, and Reset, which the destructor and both assignments go through, does the removal.
 */
#include "platform/core/Event.h"

#include "platform/core/Debug.h"

namespace engine {

namespace detail {

HandlerId NextHandlerId() {
    // Main thread only, as every event is.
    static HandlerId next = 0;
    // Ids start at 1 and only grow, which keeps each event's entries sorted for its binary search.
    return ++next;
}

void LogHandlerException(std::string_view eventName, std::string_view what) {
    std::string message = "Event";
    if (!eventName.empty()) {
        message += " '";
        message += eventName;
        message += "'";
    }
    message += ": a handler threw ";
    message += what;
    message += "; the remaining handlers still run";
    Debug::LogError(message);
}

}  // namespace detail

Subscription::Subscription(std::weak_ptr<detail::EventStateBase> event, HandlerId id)
    : event_(std::move(event)), id_(id) {}

Subscription::~Subscription() {
    Reset();
}

Subscription& Subscription::operator=(const Subscription& other) noexcept {
    // Self-assignment keeps the handler.
    if (this != &other) {
        Reset();
    }
    return *this;
}

// Zeroing the source's id leaves its destructor nothing to remove.
Subscription::Subscription(Subscription&& other) noexcept
    : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {
    other.event_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        event_ = std::move(other.event_);
        id_ = std::exchange(other.id_, 0);
        other.event_.reset();
    }
    return *this;
}

void Subscription::Reset() {
    if (id_ != 0) {
        if (std::shared_ptr<detail::EventStateBase> event = event_.lock()) {
            event->RemoveHandler(id_);
        }
    }
    event_.reset();
    id_ = 0;
}

bool Subscription::Active() const {
    if (id_ == 0) {
        return false;
    }
    std::shared_ptr<detail::EventStateBase> event = event_.lock();
    // Asks the event, since Remove or Clear can drop the handler while this id stays set.
    return event && event->HasHandler(id_);
}

}  // namespace engine
