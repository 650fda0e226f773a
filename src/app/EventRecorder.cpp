#include "app/EventRecorder.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "battle/Rampart.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/Unit.h"
#include "platform/runtime/Time.h"

namespace game {

namespace {

using json = nlohmann::ordered_json;

// Seconds are written with two decimals, as every time in the report.
double TwoDecimals(double seconds) {
    return std::round(seconds * 100.0) / 100.0;
}

json UnitJson(const Unit* unit) {
    if (unit == nullptr) {
        return nullptr;
    }
    return json{{"unitName", unit->unitName}, {"instanceID", unit->instanceID}};
}

// The payload of each handler type as JSON. Abilities and perks have no
// battle records yet, so their events carry null until they do.
json PayloadJson(const std::string& value) {
    return value;
}
json PayloadJson(int value) {
    return value;
}
json PayloadJson(bool value) {
    return value;
}
json PayloadJson(float value) {
    return TwoDecimals(value);
}
json PayloadJson(const std::vector<int>& value) {
    return value;
}
json PayloadJson(Unit* unit) {
    return UnitJson(unit);
}
json PayloadJson(UnitTower* tower) {
    return UnitJson(tower);
}
json PayloadJson(UnitCreep* creep) {
    return UnitJson(creep);
}
json PayloadJson(Ability*) {
    return nullptr;
}
json PayloadJson(Perk*) {
    return nullptr;
}

// Subscribes the recorder to one hub event: every raise is kept under the
// event's own name, with its payload when the event carries one.
template <class... Args>
engine::Subscription Listen(EventRecorder& recorder,
                            engine::Event<std::function<void(Args...)>>& hubEvent) {
    return hubEvent.Subscribe([&recorder, &hubEvent](Args... payload) {
        if constexpr (sizeof...(Args) == 0) {
            recorder.Add(hubEvent.Name(), std::string());
        } else {
            recorder.Add(hubEvent.Name(), PayloadJson(payload...).dump());
        }
    });
}

}  // namespace

EventRecorder::EventRecorder(double startTime) : startTime_(startTime) {
    // Every event of the hub, in the hub's order, from the hub's own list.
    Rampart::ForEachEvent(
        [this](auto& hubEvent) { subscriptions_.push_back(Listen(*this, hubEvent)); });
    // The counts hear two of them again, right after they are recorded.
    subscriptions_.push_back(
        Rampart::onCreepDestroyedE.Subscribe([this](UnitCreep*) { CountKill(); }));
    subscriptions_.push_back(
        Rampart::onCreepDestinationE.Subscribe([this](UnitCreep*) { CountArrival(); }));
}

void EventRecorder::Add(const std::string& event, std::string valueJson) {
    events_.push_back(
        RecordedEvent{engine::Time::timeAsDouble() - startTime_, event, std::move(valueJson)});
}

}  // namespace game
