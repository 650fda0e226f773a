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
template <class Event>
engine::Subscription Listen(EventRecorder& recorder, const char* name, Event& hubEvent) {
    return hubEvent.Subscribe(
        [&recorder, name](auto payload) { recorder.Add(name, PayloadJson(payload).dump()); });
}

// And to one without.
template <class Event>
engine::Subscription ListenBare(EventRecorder& recorder, const char* name, Event& hubEvent) {
    return hubEvent.Subscribe([&recorder, name]() { recorder.Add(name, std::string()); });
}

}  // namespace

EventRecorder::EventRecorder(double startTime) : startTime_(startTime) {
    using R = Rampart;
    auto& s = subscriptions_;
    // In the hub's own order, so a reader can hold the two side by side.
    s.push_back(Listen(*this, "onGameMessageE", R::onGameMessageE));
    s.push_back(Listen(*this, "onLifeE", R::onLifeE));
    s.push_back(Listen(*this, "onFastForwardE", R::onFastForwardE));
    s.push_back(Listen(*this, "onGameOverE", R::onGameOverE));
    s.push_back(Listen(*this, "onNewWaveE", R::onNewWaveE));
    s.push_back(Listen(*this, "onWaveClearedE", R::onWaveClearedE));
    s.push_back(ListenBare(*this, "onEnableSpawnE", R::onEnableSpawnE));
    s.push_back(Listen(*this, "onSpawnTimerE", R::onSpawnTimerE));
    s.push_back(Listen(*this, "onResourceE", R::onResourceE));
    s.push_back(Listen(*this, "onDragNDropE", R::onDragNDropE));
    s.push_back(Listen(*this, "onNewBuildableTowerE", R::onNewBuildableTowerE));
    s.push_back(Listen(*this, "onUnitDamagedE", R::onUnitDamagedE));
    s.push_back(R::onCreepDestroyedE.Subscribe([this](UnitCreep* creep) {
        CountKill();
        Add("onCreepDestroyedE", PayloadJson(creep).dump());
    }));
    s.push_back(R::onCreepDestinationE.Subscribe([this](UnitCreep* creep) {
        CountArrival();
        Add("onCreepDestinationE", PayloadJson(creep).dump());
    }));
    s.push_back(Listen(*this, "onTowerConstructingE", R::onTowerConstructingE));
    s.push_back(Listen(*this, "onTowerConstructedE", R::onTowerConstructedE));
    s.push_back(Listen(*this, "onTowerUpgradingE", R::onTowerUpgradingE));
    s.push_back(Listen(*this, "onTowerUpgradedE", R::onTowerUpgradedE));
    s.push_back(Listen(*this, "onTowerSoldE", R::onTowerSoldE));
    s.push_back(Listen(*this, "onTowerDestroyedE", R::onTowerDestroyedE));
    s.push_back(Listen(*this, "onNewAbilityE", R::onNewAbilityE));
    s.push_back(Listen(*this, "onAbilityActivatedE", R::onAbilityActivatedE));
    s.push_back(Listen(*this, "onAbilitySelectingTargetE", R::onAbilitySelectingTargetE));
    s.push_back(Listen(*this, "onAbilityReadyE", R::onAbilityReadyE));
    s.push_back(ListenBare(*this, "onEnergyFullE", R::onEnergyFullE));
    s.push_back(Listen(*this, "onFPSModeE", R::onFPSModeE));
    s.push_back(ListenBare(*this, "onFPSShootE", R::onFPSShootE));
    s.push_back(Listen(*this, "onFPSReloadE", R::onFPSReloadE));
    s.push_back(ListenBare(*this, "onFPSSwitchWeaponE", R::onFPSSwitchWeaponE));
    s.push_back(ListenBare(*this, "onFPSSwitchCameraE", R::onFPSSwitchCameraE));
    s.push_back(Listen(*this, "onPerkPurchasedE", R::onPerkPurchasedE));
    s.push_back(ListenBare(*this, "onPerkPointE", R::onPerkPointE));
}

void EventRecorder::Add(const std::string& event, std::string valueJson) {
    events_.push_back(
        RecordedEvent{engine::Time::timeAsDouble() - startTime_, event, std::move(valueJson)});
}

}  // namespace game
