#pragma once

// A tower: the defences the player places on build platforms. It adds to the
// unit its kind and what each kind does, the construction, upgrade and sale
// procedure with its prices and refunds, the two upgrade paths, its end, the
// preview samples and placement by drag-and-drop.
//
// UnitTower.cpp: content and creation, start of life, construction, sale and
// upgrades, removal. UnitTowerCycles.cpp: the area, resource and mine cycles.
// UnitTowerPrices.cpp: prices and value. UnitTowerDragNDrop.cpp: samples and
// drag-and-drop. UnitTowerDescription.cpp: the description text.

#include <string>
#include <vector>

#include "combat/Unit.h"
#include "platform/physics/LayerMask.h"
#include "platform/runtime/Routine.h"

namespace game {

class NodeTD;
class PlatformTD;

enum class _TowerType { Turret = 0, AOE = 1, Support = 2, Resource = 3, Mine = 4, Block = 5 };
enum class _TargetMode { Hybrid = 0, Air = 1, Ground = 2 };

class UnitTower : public Unit {
    ENGINE_COMPONENT(UnitTower)
  public:
    enum class _Construction { None = 0, Constructing = 1, Deconstructing = 2 };

    // A sample is being dragged.
    static inline bool inDragNDropRoutine = false;

    // "type" in content; `type()` is the engine's component-type function.
    _TowerType towerType = _TowerType::Turret;
    _TargetMode targetMode = _TargetMode::Hybrid;
    bool disableInBuildManager = false;
    bool canBeSold = true;
    bool disableFPS = false;
    int FPSWeaponID = -1;
    std::vector<engine::Ref<UnitTower>> nextLevelTowerList;
    engine::Ref<UnitTower> prevLevelTower;
    std::vector<int> value;
    bool hideWhenBuilding = false;
    engine::Ref<engine::GameObject> buildingEffect;
    bool destroyBuildingEffect = true;
    float destroyBuildingDuration = 1.5f;
    engine::Ref<engine::GameObject> builtEffect;
    bool destroyBuiltEffect = true;
    float destroyBuiltDuration = 1.5f;

    // Run time.
    _Construction construction = _Construction::None;
    engine::Ref<PlatformTD> occupiedPlatform;
    NodeTD* occupiedNode = nullptr;
    float buildProgress = 0;
    bool isSampleTower = false;
    engine::Ref<UnitTower> srcTower;
    int level = 1;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void IterateTargetPriority(int step = 1) override;
    void ChangeScanAngle(int angle) override;
    void Destroyed(float delay = 0) override;
    bool IsInConstruction() override { return construction != _Construction::None; }

    void InitTower(int ID);
    void Build(bool isUpgrade = false);
    void Sell();
    void UnBuild();
    // Empty on success, else the refusal.
    std::string Upgrade(int option = 0);
    int ReadyToBeUpgrade() const;
    std::vector<int> GetCost(int option = 0) const;
    std::vector<int> GetValue() const;
    void AddValue(const std::vector<int>& list);
    float GetBuildCostMultiplier() const;
    float GetUpgradeCostMultiplier() const;
    float GetBuildProgress() const;
    void SetPlatform(PlatformTD* platform, NodeTD* node);
    int GetLevel() const { return level; }
    void SetLevel(int lvl) { level = lvl; }
    bool DealDamage() const;
    void SetAsSampleTower(UnitTower* tower);
    bool IsSampleTower() const { return isSampleTower; }
    engine::Routine DragNDropRoutine(int pointerID);
    static bool InDragNDrop() { return inDragNDropRoutine; }
    static void ExitDragNDrop() { inDragNDropRoutine = false; }
    std::string GetDespStats() const;

    // Every entry times the multiplier, rounded to the nearest integer with
    // halves to the even neighbour (12.5 -> 12, 17.5 -> 18): how prices scale.
    static std::vector<int> ApplyCostMultiplier(const std::vector<int>& list, float multiplier);

  private:
    // Money lists follow the resource database: one entry per resource,
    // missing ones worth 0, extra ones dropped.
    static void FitToResourceCount(std::vector<int>& list);
    // The procedure shared by build, upgrade and sale (reverse).
    engine::Routine ConstructionRoutine(float duration, bool isUpgrade, bool reverse);
    engine::Routine AOERoutine();
    engine::Routine ResourceRoutine();
    engine::Routine MineRoutine();
    // One processed attack per live unit around the tower: the area pulse and
    // the mine's blast.
    void HitUnitsInRange(float range, engine::LayerMask mask);
    void SetRenderersEnabled(bool enabled);
    // Off the platform, out of the indicators, then the unit's death steps.
    void RemoveFromGame();
    bool HasNextStatBlock() const;

    // The pulse's working lists, kept between pulses so that a running tower
    // allocates nothing; they hold no state between pulses.
    std::vector<Unit*> pulseInRange_;
    std::vector<engine::Ref<Unit>> pulseTargets_;
};

}  // namespace game

ENGINE_ENUM(game::_TowerType, {"Turret", 0}, {"AOE", 1}, {"Support", 2}, {"Resource", 3},
            {"Mine", 4}, {"Block", 5})
ENGINE_ENUM(game::_TargetMode, {"Hybrid", 0}, {"Air", 1}, {"Ground", 2})
ENGINE_ENUM(game::UnitTower::_Construction, {"None", 0}, {"Constructing", 1}, {"Deconstructing", 2})
