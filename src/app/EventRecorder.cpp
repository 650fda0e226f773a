#include "app/EventRecorder.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>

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

// Subscribes the recorder to one event with a payload.
// Events are recorded under their own names.
template <class Event>
engine::Subscription Listen(EventRecorder& recorder, Event& hubEvent) {
    return hubEvent.Subscribe([&recorder, &hubEvent](auto payload) {
        recorder.Add(hubEvent.Name(), PayloadJson(payload).dump());
    });
}

// And to one without.
template <class Event>
engine::Subscription ListenBare(EventRecorder& recorder, Event& hubEvent) {
    return hubEvent.Subscribe(
        [&recorder, &hubEvent]() { recorder.Add(hubEvent.Name(), std::string()); });
}

}  // namespace

EventRecorder::EventRecorder(double startTime) : startTime_(startTime) {
    using R = Rampart;
    auto& s = subscriptions_;
    // In the hub's own order, so a reader can hold the two side by side.
    s.push_back(Listen(*this, R::onGameMessageE));
    s.push_back(Listen(*this, R::onLifeE));
    s.push_back(Listen(*this, R::onFastForwardE));
    s.push_back(Listen(*this, R::onGameOverE));
    s.push_back(Listen(*this, R::onNewWaveE));
    s.push_back(Listen(*this, R::onWaveClearedE));
    s.push_back(ListenBare(*this, R::onEnableSpawnE));
    s.push_back(Listen(*this, R::onSpawnTimerE));
    s.push_back(Listen(*this, R::onResourceE));
    s.push_back(Listen(*this, R::onDragNDropE));
    s.push_back(Listen(*this, R::onNewBuildableTowerE));
    s.push_back(Listen(*this, R::onUnitDamagedE));
    s.push_back(R::onCreepDestroyedE.Subscribe([this](UnitCreep* creep) {
        CountKill();
        Add(R::onCreepDestroyedE.Name(), PayloadJson(creep).dump());
    }));
    s.push_back(R::onCreepDestinationE.Subscribe([this](UnitCreep* creep) {
        CountArrival();
        Add(R::onCreepDestinationE.Name(), PayloadJson(creep).dump());
    }));
    s.push_back(Listen(*this, R::onTowerConstructingE));
    s.push_back(Listen(*this, R::onTowerConstructedE));
    s.push_back(Listen(*this, R::onTowerUpgradingE));
    s.push_back(Listen(*this, R::onTowerUpgradedE));
    s.push_back(Listen(*this, R::onTowerSoldE));
    s.push_back(Listen(*this, R::onTowerDestroyedE));
    s.push_back(Listen(*this, R::onNewAbilityE));
    s.push_back(Listen(*this, R::onAbilityActivatedE));
    s.push_back(Listen(*this, R::onAbilitySelectingTargetE));
    s.push_back(Listen(*this, R::onAbilityReadyE));
    s.push_back(ListenBare(*this, R::onEnergyFullE));
    s.push_back(Listen(*this, R::onFPSModeE));
    s.push_back(ListenBare(*this, R::onFPSShootE));
    s.push_back(Listen(*this, R::onFPSReloadE));
    s.push_back(ListenBare(*this, R::onFPSSwitchWeaponE));
    s.push_back(ListenBare(*this, R::onFPSSwitchCameraE));
    s.push_back(Listen(*this, R::onPerkPurchasedE));
    s.push_back(ListenBare(*this, R::onPerkPointE));
}

void EventRecorder::Add(const std::string& event, std::string valueJson) {
    events_.push_back(
        RecordedEvent{engine::Time::timeAsDouble() - startTime_, event, std::move(valueJson)});
}

}  // namespace game
