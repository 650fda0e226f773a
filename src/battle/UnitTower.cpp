/*
 * Runs a tower from its creation to its removal. InitTower prepares the stats and starts the
 * routine for the tower's kind; Build, Sell and Upgrade all lead into ConstructionRoutine, which
 * plays a timed build or takedown and raises the matching events. An upgrade either moves to the
 * next stat block of the same object or replaces the tower with a clone of another template. Sale
 * and destruction meet in RemoveFromGame, which frees the platform node. The value field carries
 * what has been spent across both kinds of upgrade, so InitTower must run before anything is added
 * to it.
 */
#include "battle/UnitTower.h"

// Sections: content and creation; start of life; construction, sale and
// upgrades; removal. The kinds' cycles, prices, samples with drag-and-drop and
// the description text have files of their own (see UnitTower.h).

#include <algorithm>
#include <string>

#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Time.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitTower)

// ====================================================== content and creation

void UnitTower::Fields(engine::FieldVisitor& v) {
    Unit::Fields(v);
    v.Field("type", towerType);
    v.Field("targetMode", targetMode);
    v.Field("disableInBuildManager", disableInBuildManager);
    v.Field("canBeSold", canBeSold);
    v.Field("disableFPS", disableFPS);
    v.Field("FPSWeaponID", FPSWeaponID);
    v.Field("nextLevelTowerList", nextLevelTowerList);
    v.Field("prevLevelTower", prevLevelTower);
    v.Field("value", value);
    v.Field("hideWhenBuilding", hideWhenBuilding);
    v.Field("buildingEffect", buildingEffect);
    v.Field("destroyBuildingEffect", destroyBuildingEffect);
    v.Field("destroyBuildingDuration", destroyBuildingDuration);
    v.Field("builtEffect", builtEffect);
    v.Field("destroyBuiltEffect", destroyBuiltEffect);
    v.Field("destroyBuiltDuration", destroyBuiltDuration);
    v.Field("construction", construction);
    // The node is not among these fields, so loading them alone leaves occupiedNode unset.
    // SetPlatform sets the platform and node together.
    v.Field("occupiedPlatform", occupiedPlatform);
    v.Field("buildProgress", buildProgress);
    v.Field("isSampleTower", isSampleTower);
    v.Field("srcTower", srcTower);
    v.Field("level", level);
}

void UnitTower::Awake() {
    isTower = true;
    gameObject()->SetLayer(Rampart::GetLayerTower());
    Unit::Awake();
    // ReadyToBeUpgrade counts this list's entries, so an empty reference would be offered as an
    // upgrade: a list of one empty and one valid entry would count as two choices.
    std::erase_if(nextLevelTowerList, [](const engine::Ref<UnitTower>& next) { return !next; });
    // Guarantees at least one stat block, since InitTower, Build and UnBuild all read the active
    // one.
    if (stats.empty()) {
        stats.emplace_back();
    }
}

void UnitTower::IterateTargetPriority(int step) {
    Unit::IterateTargetPriority(step);
}

void UnitTower::ChangeScanAngle(int angle) {
    Unit::ChangeScanAngle(angle);
    GameControl::TowerScanAngleChanged(this);
}

void UnitTower::SetPlatform(PlatformTD* platform, NodeTD* node) {
    occupiedPlatform = platform;
    occupiedNode = node;
}

bool UnitTower::DealDamage() const {
    return towerType == _TowerType::Turret || towerType == _TowerType::AOE ||
           towerType == _TowerType::Mine;
}

bool UnitTower::HasNextStatBlock() const {
    // The cast keeps the comparison signed. With two blocks, index 0 has a next one (1 < 2) and
    // index 1 has none.
    return currentActiveStat + 1 < static_cast<int>(stats.size());
}

// ================================================================ start of life

void UnitTower::InitTower(int ID) {
    Init();
    instanceID = ID;
    for (UnitStat& stat : stats) {
        // The tower's effects carry its instance ID. A clone made by Upgrade is initialised with
        // the old tower's ID, so its effects keep the same one.
        stat.slow.effectID = instanceID;
        stat.dot.effectID = instanceID;
        stat.buff.effectID = instanceID;
        FitToResourceCount(stat.rscGain);
        FitToResourceCount(stat.cost);
    }
    // Starts the value afresh from the active block's cost, after that cost has been fitted to the
    // resource count. Whatever was spent earlier has to be added after this call.
    value = ActiveStat().cost;

    const int creep = Rampart::GetLayerCreep();
    const int flying = Rampart::GetLayerCreepF();
    // The mode narrows the mask only for Turret and AOE towers; any mode other than Air or Ground
    // leaves both creep layers in it.
    engine::LayerMask byMode = engine::LayerMask::Of({creep, flying});
    if (targetMode == _TargetMode::Air) {
        byMode = engine::LayerMask::Of({flying});
    } else if (targetMode == _TargetMode::Ground) {
        byMode = engine::LayerMask::Of({creep});
    }

    switch (towerType) {
        case _TowerType::Turret:
            maskTarget = byMode;
            StartRoutine(ScanForTargetRoutine());
            StartRoutine(TurretRoutine());
            break;
        case _TowerType::AOE:
            maskTarget = byMode;
            StartRoutine(AOERoutine());
            break;
        case _TowerType::Support:
            // Buffs every tower in range, itself included.
            maskTarget = engine::LayerMask::Of({Rampart::GetLayerTower()});
            StartRoutine(SupportRoutine());
            break;
        case _TowerType::Resource:
            StartRoutine(ResourceRoutine());
            break;
        case _TowerType::Mine:
            StartRoutine(MineRoutine());
            break;
        case _TowerType::Block:
            break;
    }
}

// ===================================== construction, sale and upgrades

void UnitTower::SetRenderersEnabled(bool enabled) {
    // Only mesh, line and trail renderers are switched; a renderer of another kind keeps its
    // state.
    for (auto* renderer : GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->SetEnabled(enabled);
    }
    for (auto* renderer : GetComponentsInChildren<engine::LineRenderer>(true)) {
        renderer->SetEnabled(enabled);
    }
    for (auto* renderer : GetComponentsInChildren<engine::TrailRenderer>(true)) {
        renderer->SetEnabled(enabled);
    }
}

engine::Routine UnitTower::ConstructionRoutine(float duration, bool isUpgrade, bool reverse) {
    construction = reverse ? _Construction::Deconstructing : _Construction::Constructing;
    float timer = 0;
    buildProgress = 0;
    if (hideWhenBuilding) {
        SetRenderersEnabled(false);
    }
    // A sale starts with the construction event too.
    if (isUpgrade) {
        Rampart::OnTowerUpgrading(this);
    } else {
        Rampart::OnTowerConstructing(this);
    }
    ObjectPoolManager::SpawnEffect(buildingEffect.get(), transform()->position(),
                                   transform()->rotation(), destroyBuildingEffect,
                                   destroyBuildingDuration);
    co_await engine::NextFrame();

    if (reverse) {
        PlayAnimDeconstruct();
    } else {
        PlayAnimConstruct();
    }
    co_await engine::NextFrame();

    while (true) {
        timer += engine::Time::deltaTime();
        // A duration of 0 leaves the progress where it is until the end below
        // (a paused clock would otherwise show 0 / 0).
        if (duration > 0) {
            // After 0.5 s of a 2 s job, a build shows 0.25 and a sale 0.75, so a sale's bar runs
            // backwards.
            buildProgress = reverse ? (duration - timer) / duration : timer / duration;
        }
        // The comparison is strict, so a duration of 0 ends on the first pass in which the clock
        // has moved, while a paused clock keeps the routine waiting.
        if (timer > duration) {
            break;
        }
        co_await engine::NextFrame();
    }

    construction = _Construction::None;
    // The last pass overshoots the duration slightly, so the progress is set to exactly 1 here.
    buildProgress = 1;
    if (!reverse) {
        // Runs whether or not hideWhenBuilding was set, so a renderer that was off before the
        // build is on after it. A sale skips this and a hidden tower stays hidden.
        SetRenderersEnabled(true);
        if (isUpgrade) {
            Rampart::OnTowerUpgraded(this);
        } else {
            Rampart::OnTowerConstructed(this);
        }
        ObjectPoolManager::SpawnEffect(builtEffect.get(), transform()->position(),
                                       transform()->rotation(), destroyBuiltEffect,
                                       destroyBuiltDuration);
        co_return;
    }
    // The refund is taken now, at the end, and the perk gain bonus scales it.
    std::vector<int> refund = GetValue();
    ResourceManager::GainResource(refund, {}, true);
    // Raised before the removal, so listeners still find the tower on its platform node.
    Rampart::OnTowerSold(this);
    RemoveFromGame();
}

void UnitTower::Build(bool isUpgrade) {
    // Reads the duration of the active stat block. Upgrade therefore moves currentActiveStat on
    // before calling this, and the new level's build time applies.
    StartRoutine(ConstructionRoutine(ActiveStat().buildDuration, isUpgrade, false));
}

void UnitTower::Sell() {
    if (canBeSold) {
        UnBuild();
    }
}

void UnitTower::UnBuild() {
    // Does not look at canBeSold; that check belongs to Sell alone, so a direct call takes down
    // any tower.
    StartRoutine(ConstructionRoutine(ActiveStat().unBuildDuration, false, true));
}

float UnitTower::GetBuildProgress() const {
    return construction != _Construction::None ? buildProgress : 0.0f;
}

int UnitTower::ReadyToBeUpgrade() const {
    // Stat levels always come first.
    if (HasNextStatBlock()) {
        return 1;
    }
    // The result is the number of choices, at most 2: a list of three templates still gives 2, and
    // Upgrade then refuses option 2.
    if (nextLevelTowerList.size() >= 2) {
        return 2;
    }
    return nextLevelTowerList.empty() ? 0 : 1;
}

std::string UnitTower::Upgrade(int option) {
    option = std::max(option, 0);
    // Only the options the tower offers can be taken; anything beyond them is
    // as good as nothing left to upgrade into.
    if (option >= ReadyToBeUpgrade()) {
        return "Tower is at maximum level!";
    }
    UnitTower* next = nullptr;
    if (!HasNextStatBlock()) {
        // The reference is checked although Awake removed the empty ones, because a template can
        // disappear after that.
        next = nextLevelTowerList[static_cast<std::size_t>(option)].get();
        if (next == nullptr) {
            return "Tower is at maximum level!";
        }
    }

    // The price is taken before currentActiveStat changes, while the tower still stands at its old
    // level.
    std::vector<int> cost = GetCost(option);
    // A negative result means that every resource suffices; 0 or more refuses the upgrade before
    // anything is spent.
    if (ResourceManager::HasSufficientResource(cost) >= 0) {
        return "Insufficient Resource";
    }
    ResourceManager::SpendResource(cost);

    if (next == nullptr) {
        currentActiveStat += 1;
        level += 1;
        // The index has already moved, so this adds the new block's cost: a tower worth 100 with a
        // next block costing 60 is now worth 160.
        AddValue(ActiveStat().cost);
        Build(true);
        return "";
    }

    UnitTower* clone = engine::Instantiate(*next, transform()->position(), transform()->rotation());
    if (clone == nullptr) {
        return "Tower is at maximum level!";
    }
    clone->InitTower(instanceID);
    clone->occupiedPlatform = occupiedPlatform;
    clone->occupiedNode = occupiedNode;
    // InitTower has set the clone's value to its own cost, and the old tower's is added on top.
    // With 150 for the clone and 160 carried over, a later refund is based on 310.
    clone->AddValue(value);
    clone->level = level + 1;
    clone->Build(true);
    GameControl::SelectTower(clone);
    // Gone at once, quietly: the clone keeps the platform node.
    engine::Destroy(gameObject());
    return "";
}

// ==================================================================== removal

void UnitTower::Destroyed(float) {
    // A tower that is already destroyed or sold raises no second event and does not free its node
    // again.
    if (destroyed) {
        return;
    }
    destroyed = true;
    Rampart::OnUnitTowerDestroyed(this);
    RemoveFromGame();
}

void UnitTower::RemoveFromGame() {
    IndicatorControl::TowerRemoved(this);
    // A sale gets here without passing through Destroyed, so the flag is set here as well; a hit
    // during the final animation then finds the tower already gone.
    destroyed = true;
    if (PlatformTD* platform = occupiedPlatform.get()) {
        // Gives the node back to the platform at once, without waiting for the animation. A tower
        // without a platform skips this.
        platform->UnbuildTower(occupiedNode);
    }
    // Towers are not pooled: the pool's return destroys the object once the
    // destroyed animation has played.
    Unit::Destroyed(PlayAnimDestroyed());
}

}  // namespace game
