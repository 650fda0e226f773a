#pragma once

// Listens to every event of the battle hub for the length of a scripted run
// and keeps them in order with the game time and the payload written as JSON,
// and counts the creeps that died and the ones that reached the goal.

#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace game {

struct RecordedEvent {
    double t = 0;       // game-clock seconds since the run's scene started
    std::string event;  // the hub's event name, e.g. "onNewWaveE"
    // The payload as JSON text; empty for events that carry none.
    std::string valueJson;
};

class EventRecorder {
  public:
    // Starts listening; `startTime` is the game clock at the scene's start.
    explicit EventRecorder(double startTime);
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<RecordedEvent>& events() const { return events_; }
    int creepsKilled() const { return creepsKilled_; }
    int creepsReachedGoal() const { return creepsReachedGoal_; }

    // Stops listening (also on destruction).
    void Stop() { subscriptions_.clear(); }

    // Keeps one event; called by the handlers.
    void Add(const std::string& event, std::string valueJson);
    void CountKill() { ++creepsKilled_; }
    void CountArrival() { ++creepsReachedGoal_; }

  private:
    double startTime_;
    std::vector<RecordedEvent> events_;
    int creepsKilled_ = 0;
    int creepsReachedGoal_ = 0;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace game
