#pragma once

// The battle's static hub: every battle announcement is an event here, raised
// through its On... function, so screens, sound and game flow never hold the
// managers. It also fixes the battle's physics layers, loads the content
// databases once per process and answers the range and touch queries.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace game {

class Unit;
class UnitTower;
class UnitCreep;
class Ability;
class Perk;

using GameMessageHandler = std::function<void(const std::string& msg)>;
using LifeHandler = std::function<void(int valueChanged)>;
using FastForwardHandler = std::function<void(bool ff)>;
using GameOverHandler = std::function<void(bool playerWon)>;
using NewWaveHandler = std::function<void(int waveID)>;
using WaveClearedHandler = std::function<void(int waveID)>;
using EnableSpawnHandler = std::function<void()>;
using SpawnTimerHandler = std::function<void(float time)>;
using ResourceHandler = std::function<void(const std::vector<int>& valueChangedList)>;
using DragNDropHandler = std::function<void(bool flag)>;
using NewBuildableTowerHandler = std::function<void(UnitTower* newTower)>;
using UnitDamagedHandler = std::function<void(Unit* unit)>;
using CreepDestroyedHandler = std::function<void(UnitCreep* creep)>;
using CreepDestinationHandler = std::function<void(UnitCreep* creep)>;
using TowerConstructingHandler = std::function<void(UnitTower* tower)>;
using TowerConstructedHandler = std::function<void(UnitTower* tower)>;
using TowerUpgradingHandler = std::function<void(UnitTower* tower)>;
using TowerUpgradedHandler = std::function<void(UnitTower* tower)>;
using TowerSoldHandler = std::function<void(UnitTower* tower)>;
using TowerDestroyedHandler = std::function<void(UnitTower* tower)>;
using NewAbilityHandler = std::function<void(Ability* ability)>;
using AbilityActivatedHandler = std::function<void(Ability* ability)>;
using AbilityTargetSelectModeHandler = std::function<void(bool flag)>;
using AbilityReadyHandler = std::function<void(Ability* ability)>;
using EnergyFullHandler = std::function<void()>;
using FPSModeHandler = std::function<void(bool flag)>;
using FPSShootHandler = std::function<void()>;
using FPSReloadHandler = std::function<void(bool flag)>;
using FPSSwitchWeaponHandler = std::function<void()>;
using OnFPSSwitchCamHandler = std::function<void()>;
using PerkPurchasedHandler = std::function<void(Perk* perk)>;
using PerkPointHandler = std::function<void()>;

// Every event of the hub once, in the hub's order: X(handler type, event).
// The hub declares its events from this list and ForEachEvent walks it, and
// each event is named after its field (the name the scenario report writes),
// so there is no second list of events or names to keep in step.
#define RAMPART_HUB_EVENTS(X)                                    \
    X(GameMessageHandler, onGameMessageE)                        \
    X(LifeHandler, onLifeE)                                      \
    X(FastForwardHandler, onFastForwardE)                        \
    X(GameOverHandler, onGameOverE)                              \
    X(NewWaveHandler, onNewWaveE)                                \
    X(WaveClearedHandler, onWaveClearedE)                        \
    X(EnableSpawnHandler, onEnableSpawnE)                        \
    X(SpawnTimerHandler, onSpawnTimerE)                          \
    X(ResourceHandler, onResourceE)                              \
    X(DragNDropHandler, onDragNDropE)                            \
    X(NewBuildableTowerHandler, onNewBuildableTowerE)            \
    X(UnitDamagedHandler, onUnitDamagedE)                        \
    X(CreepDestroyedHandler, onCreepDestroyedE)                  \
    X(CreepDestinationHandler, onCreepDestinationE)              \
    X(TowerConstructingHandler, onTowerConstructingE)            \
    X(TowerConstructedHandler, onTowerConstructedE)              \
    X(TowerUpgradingHandler, onTowerUpgradingE)                  \
    X(TowerUpgradedHandler, onTowerUpgradedE)                    \
    X(TowerSoldHandler, onTowerSoldE)                            \
    X(TowerDestroyedHandler, onTowerDestroyedE)                  \
    X(NewAbilityHandler, onNewAbilityE)                          \
    X(AbilityActivatedHandler, onAbilityActivatedE)              \
    X(AbilityTargetSelectModeHandler, onAbilitySelectingTargetE) \
    X(AbilityReadyHandler, onAbilityReadyE)                      \
    X(EnergyFullHandler, onEnergyFullE)                          \
    X(FPSModeHandler, onFPSModeE)                                \
    X(FPSShootHandler, onFPSShootE)                              \
    X(FPSReloadHandler, onFPSReloadE)                            \
    X(FPSSwitchWeaponHandler, onFPSSwitchWeaponE)                \
    X(OnFPSSwitchCamHandler, onFPSSwitchCameraE)                 \
    X(PerkPurchasedHandler, onPerkPurchasedE)                    \
    X(PerkPointHandler, onPerkPointE)

// What the hub makes of each entry: a member event, and a call of the visitor.
#define RAMPART_DECLARE_EVENT(Handler, field) static inline ENGINE_NAMED_EVENT(Handler, field);
#define RAMPART_VISIT_EVENT(Handler, field) f(field);

class Rampart {
  public:
    Rampart() = delete;

    // ---- physics layers of the battle ----
    static int GetLayerCreep() { return 31; }
    static int GetLayerCreepF() { return 30; }
    static int GetLayerTower() { return 29; }
    static int GetLayerShootObject() { return 28; }
    static int GetLayerPlatform() { return 27; }
    static int GetLayerTerrain() { return 26; }
    static int GetLayerUI() { return 5; }

    // ---- events (handlers run in subscription order) ----
    RAMPART_HUB_EVENTS(RAMPART_DECLARE_EVENT)

    // Calls f with every event, in the hub's order.
    template <class F>
    static void ForEachEvent(F&& f) {
        RAMPART_HUB_EVENTS(RAMPART_VISIT_EVENT)
    }

    static void OnGameMessage(const std::string& msg) { onGameMessageE.Raise(msg); }
    static void OnLife(int valueChanged) { onLifeE.Raise(valueChanged); }
    static void OnFastForward(bool ff) { onFastForwardE.Raise(ff); }
    static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
    static void OnNewWave(int waveID) { onNewWaveE.Raise(waveID); }
    static void OnWaveCleared(int waveID) { onWaveClearedE.Raise(waveID); }
    static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
    static void OnSpawnTimer(float time) { onSpawnTimerE.Raise(time); }
    static void OnResource(const std::vector<int>& valueChangedList) {
        onResourceE.Raise(valueChangedList);
    }
    static void OnDragNDrop(bool flag) { onDragNDropE.Raise(flag); }
    static void OnNewBuildableTower(UnitTower* newTower) { onNewBuildableTowerE.Raise(newTower); }
    static void OnUnitDamaged(Unit* unit) { onUnitDamagedE.Raise(unit); }
    static void OnUnitCreepDestroyed(UnitCreep* creep) { onCreepDestroyedE.Raise(creep); }
    static void OnCreepDestination(UnitCreep* creep) { onCreepDestinationE.Raise(creep); }
    static void OnTowerConstructing(UnitTower* tower) { onTowerConstructingE.Raise(tower); }
    static void OnTowerConstructed(UnitTower* tower) { onTowerConstructedE.Raise(tower); }
    static void OnTowerUpgrading(UnitTower* tower) { onTowerUpgradingE.Raise(tower); }
    static void OnTowerUpgraded(UnitTower* tower) { onTowerUpgradedE.Raise(tower); }
    static void OnTowerSold(UnitTower* tower) { onTowerSoldE.Raise(tower); }
    static void OnUnitTowerDestroyed(UnitTower* tower) { onTowerDestroyedE.Raise(tower); }
    static void OnNewAbility(Ability* ability) { onNewAbilityE.Raise(ability); }
    static void OnAbilityActivated(Ability* ability) { onAbilityActivatedE.Raise(ability); }
    static void OnAbilityTargetSelectModeE(bool flag) { onAbilitySelectingTargetE.Raise(flag); }
    static void OnAbilityReady(Ability* ability) { onAbilityReadyE.Raise(ability); }
    static void OnEnergyFull() { onEnergyFullE.Raise(); }
    static void OnFPSMode(bool flag) { onFPSModeE.Raise(flag); }
    static void OnFPSShoot() { onFPSShootE.Raise(); }
    static void OnFPSReload(bool flag) { onFPSReloadE.Raise(flag); }
    static void OnFPSSwitchWeapon() { onFPSSwitchWeaponE.Raise(); }
    static void OnFPSSwitchCamera() { onFPSSwitchCameraE.Raise(); }
    static void OnPerkPurchased(Perk* perk) { onPerkPurchasedE.Raise(perk); }
    static void OnPerkPoint() { onPerkPointE.Raise(); }

    // ---- content databases ----
    // Tower templates, in database order; empty until the tower database loads.
    static inline std::vector<engine::Ref<UnitTower>> towerDBList;
    // Set once the databases have been loaded in this process.
    static inline bool init = false;
    // Loads the databases once per process, in the order towers, abilities,
    // perks, first-person weapons.
    static void InitDB();

    // A new list holding the database's entries (the entries themselves are shared).
    static std::vector<UnitTower*> GetTowerDBList();
    // The first tower template with the id, or nullptr.
    static UnitTower* GetDBTower(int scaffoldID);

    // ---- queries ----
    // Live units whose collider touches the sphere and whose own position lies
    // within range (one entry per collider, as the overlap reports them).
    static std::vector<Unit*> GetUnitInRange(const engine::Vector3& pos, float range,
                                             engine::LayerMask mask);
    // As above, less the units not farther than minRange (when it is above 0).
    static std::vector<Unit*> GetUnitInRange(const engine::Vector3& pos, float range,
                                             float minRange, engine::LayerMask mask);
    // The same into `units`, emptied first, for callers that scan every step
    // and keep their list.
    static void GetUnitInRange(const engine::Vector3& pos, float range, float minRange,
                               engine::LayerMask mask, std::vector<Unit*>& units);

    static engine::Vector3 GetTouchPosition(int pointerID);
    static bool IsTouchStarting(int pointerID);
    static bool IsTouchEnding(int pointerID);

    // Back to a fresh process: no handlers, databases empty and not loaded (test fixtures).
    static void Reset();

    // Removes every handler of every event.
    static void ClearAllEvents();
    // The handlers still registered over all events (a scene that ended should
    // leave none behind).
    static std::size_t HandlerCount();
};

#undef RAMPART_VISIT_EVENT
#undef RAMPART_DECLARE_EVENT

}  // namespace game
