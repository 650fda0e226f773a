#include "battle/UnitTower.h"

// Sections: content and creation; start of life and the kinds' cycles;
// construction, sale and upgrades; prices and value; removal; samples and
// drag-and-drop; the description text.

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BuildManager.h"
#include "battle/GameControl.h"
#include "battle/IndicatorControl.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PlatformTD.h"
#include "battle/Rampart.h"
#include "battle/ResourceManager.h"
#include "combat/AttackInstance.h"
#include "combat/PerkManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Format.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Time.h"
#include "platform/ui/UiSystem.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnitTower)

namespace {

// Money lists follow the resource database: one entry per resource, missing
// ones worth 0, extra ones dropped.
void FitToResourceCount(std::vector<int>& list) {
    list.resize(static_cast<std::size_t>(ResourceManager::GetResourceCount()), 0);
}

// A fraction as a whole percentage.
std::string Percent(float fraction) {
    return engine::Format::F0(fraction * 100);
}

}  // namespace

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
    std::erase_if(nextLevelTowerList, [](const engine::Ref<UnitTower>& next) { return !next; });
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
    return currentActiveStat + 1 < static_cast<int>(stats.size());
}

// ========================================= start of life and the kinds' cycles

void UnitTower::InitTower(int ID) {
    Init();
    instanceID = ID;
    for (UnitStat& stat : stats) {
        stat.slow.effectID = instanceID;
        stat.dot.effectID = instanceID;
        stat.buff.effectID = instanceID;
        FitToResourceCount(stat.rscGain);
        FitToResourceCount(stat.cost);
    }
    value = ActiveStat().cost;

    const int creep = Rampart::GetLayerCreep();
    const int flying = Rampart::GetLayerCreepF();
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

void UnitTower::HitUnitsInRange(float range, engine::LayerMask mask) {
    // Held by reference: a unit that dies from its hit leaves for the pool,
    // and the next target is looked at afresh.
    std::vector<engine::Ref<Unit>> targets;
    for (Unit* unit : Rampart::GetUnitInRange(transform()->position(), range, mask)) {
        targets.emplace_back(unit);
    }
    for (const engine::Ref<Unit>& ref : targets) {
        if (Unit* unit = ref.get()) {
            // Each target gets its own rolls.
            AttackInstance attack(this, unit);
            attack.Process();
            unit->ApplyEffect(attack);
        }
    }
}

engine::Routine UnitTower::AOERoutine() {
    co_await engine::WaitSeconds(GetCooldown());
    while (true) {
        if (stunned || IsInConstruction()) {
            co_await engine::NextFrame();
            continue;
        }
        HitUnitsInRange(GetRange(), maskTarget);
        // The pulse shows whether or not it hit anything.
        SpawnEffectObject();
        co_await engine::WaitSeconds(GetCooldown());
    }
}

engine::Routine UnitTower::ResourceRoutine() {
    co_await engine::WaitSeconds(GetCooldown());
    while (true) {
        if (stunned || IsInConstruction()) {
            co_await engine::NextFrame();
            continue;
        }
        SpawnEffectObject();
        // The gain is scaled on a copy: the stat block's own list never grows.
        std::vector<int> gain = ActiveStat().rscGain;
        ResourceManager::GainResource(gain, PerkManager::GetRscTowerGain(), true);
        co_await engine::WaitSeconds(GetCooldown());
    }
}

engine::Routine UnitTower::MineRoutine() {
    // Ground creeps only, whatever the target mode: flying creeps pass over.
    const engine::LayerMask mask = engine::LayerMask::Of({Rampart::GetLayerCreep()});
    while (true) {
        if (!destroyed && !IsInConstruction() &&
            engine::Physics::CheckSphere(transform()->position(), GetRange(), mask)) {
            // The trigger radius is the range; the blast radius is separate,
            // and a blast of radius 0 hurts nothing.
            const float blast = GetAOERadius();
            if (blast > 0) {
                HitUnitsInRange(blast, mask);
            }
            SpawnEffectObject();
            Destroyed(0);
            co_return;
        }
        co_await engine::WaitSeconds(0.1);
    }
}

// ===================================== construction, sale and upgrades

void UnitTower::SetRenderersEnabled(bool enabled) {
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
            buildProgress = reverse ? (duration - timer) / duration : timer / duration;
        }
        if (timer > duration) {
            break;
        }
        co_await engine::NextFrame();
    }

    construction = _Construction::None;
    buildProgress = 1;
    if (!reverse) {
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
    Rampart::OnTowerSold(this);
    RemoveFromGame();
}

void UnitTower::Build(bool isUpgrade) {
    StartRoutine(ConstructionRoutine(ActiveStat().buildDuration, isUpgrade, false));
}

void UnitTower::Sell() {
    if (canBeSold) {
        UnBuild();
    }
}

void UnitTower::UnBuild() {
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
        next = nextLevelTowerList[static_cast<std::size_t>(option)].get();
        if (next == nullptr) {
            return "Tower is at maximum level!";
        }
    }

    std::vector<int> cost = GetCost(option);
    if (ResourceManager::HasSufficientResource(cost) >= 0) {
        return "Insufficient Resource";
    }
    ResourceManager::SpendResource(cost);

    if (next == nullptr) {
        currentActiveStat += 1;
        level += 1;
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
    clone->AddValue(value);
    clone->level = level + 1;
    clone->Build(true);
    GameControl::SelectTower(clone);
    // Gone at once, quietly: the clone keeps the platform node.
    engine::Destroy(gameObject());
    return "";
}

// =========================================================== prices and value

std::vector<int> UnitTower::ApplyCostMultiplier(const std::vector<int>& list, float multiplier) {
    std::vector<int> scaled;
    scaled.reserve(list.size());
    for (int entry : list) {
        const double price = static_cast<double>(static_cast<float>(entry) * multiplier);
        double whole = std::floor(price);
        const double fraction = price - whole;
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) {
            whole += 1;
        }
        scaled.push_back(Rsc::Clamp(whole));
    }
    return scaled;
}

std::vector<int> UnitTower::GetCost(int option) const {
    if (isSampleTower) {
        return ApplyCostMultiplier(ActiveStat().cost, GetBuildCostMultiplier());
    }
    std::vector<int> cost;
    if (HasNextStatBlock()) {
        cost = stats[static_cast<std::size_t>(currentActiveStat + 1)].cost;
    } else if (option >= 0 && option < static_cast<int>(nextLevelTowerList.size()) &&
               nextLevelTowerList[static_cast<std::size_t>(option)]) {
        // A template is never initialised, so its list is fitted here: a
        // list of another length would pass the resource check and spend nothing.
        cost = nextLevelTowerList[static_cast<std::size_t>(option)]->GetBaseStats().cost;
        FitToResourceCount(cost);
    } else {
        engine::Debug::Log("no next level tower?");
        return {};
    }
    return ApplyCostMultiplier(cost, GetUpgradeCostMultiplier());
}

float UnitTower::GetBuildCostMultiplier() const {
    return 1 - PerkManager::GetTowerBuildCost(scaffoldID);
}

float UnitTower::GetUpgradeCostMultiplier() const {
    return 1 - PerkManager::GetTowerUpgradeCost(scaffoldID);
}

std::vector<int> UnitTower::GetValue() const {
    const float ratio = GameControl::GetSellTowerRefundRatio();
    std::vector<int> refund;
    refund.reserve(value.size());
    for (int entry : value) {
        refund.push_back(Rsc::Clamp(static_cast<float>(entry) * ratio));
    }
    return refund;
}

void UnitTower::AddValue(const std::vector<int>& list) {
    for (std::size_t i = 0; i < value.size() && i < list.size(); ++i) {
        value[i] = Rsc::Add(value[i], list[i]);
    }
}

// ==================================================================== removal

void UnitTower::Destroyed(float) {
    if (destroyed) {
        return;
    }
    destroyed = true;
    Rampart::OnUnitTowerDestroyed(this);
    RemoveFromGame();
}

void UnitTower::RemoveFromGame() {
    IndicatorControl::TowerRemoved(this);
    destroyed = true;
    if (PlatformTD* platform = occupiedPlatform.get()) {
        platform->UnbuildTower(occupiedNode);
    }
    // Towers are not pooled: the pool's return destroys the object once the
    // destroyed animation has played.
    Unit::Destroyed(PlayAnimDestroyed());
}

// ============================================== samples and drag-and-drop

void UnitTower::SetAsSampleTower(UnitTower* tower) {
    isSampleTower = true;
    srcTower = tower;
    transform()->SetPosition(engine::Vector3(0, 99999, 0));
    for (UnitStat& stat : stats) {
        FitToResourceCount(stat.cost);
    }
}

engine::Routine UnitTower::DragNDropRoutine(int pointerID) {
    IndicatorControl::SetDragNDropPhase(true);
    GameControl::SelectTower(this);
    co_await engine::NextFrame();

    Rampart::OnDragNDrop(true);
    inDragNDropRoutine = true;

    while (true) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
            break;
        }
        const engine::Vector3 pointer =
            pointerID < 0 ? engine::Input::mousePosition() : Rampart::GetTouchPosition(pointerID);
        BuildInfo bInfo = BuildManager::CheckBuildPoint(pointer, scaffoldID);

        if (bInfo.status == _TileStatus::NoPlatform) {
            if (engine::Camera* camera = engine::Camera::main()) {
                const engine::Ray ray = camera->ScreenPointToRay(pointer);
                engine::RaycastHit hit;
                transform()->SetPosition(engine::Physics::Raycast(ray, hit) ? hit.point
                                                                            : ray.GetPoint(30));
            }
        } else {
            transform()->SetPosition(bInfo.position);
            if (PlatformTD* platform = bInfo.platform.get()) {
                transform()->SetRotation(platform->transform()->rotation());
            }
        }
        IndicatorControl::SetBuildTileIndicator(bInfo);
        const bool overInterface = engine::ui::UiSystem::IsPointerOverGameObject(pointerID);

        bool release = false;
        if (pointerID < 0) {
            if (engine::Input::GetMouseButtonDown(0)) {
                release = true;
            } else if (engine::Input::GetMouseButtonDown(1)) {
                break;
            }
        } else if (Rampart::IsTouchEnding(pointerID)) {
            release = true;
        }
        if (release) {
            if (!overInterface) {
                const std::string message = BuildManager::_BuildTower(srcTower.get(), &bInfo);
                if (!message.empty()) {
                    Rampart::OnGameMessage(message);
                }
            }
            break;
        }

        co_await engine::NextFrame();
        if (!inDragNDropRoutine) {
            break;
        }
    }

    inDragNDropRoutine = false;
    Rampart::OnDragNDrop(false);
    IndicatorControl::SetDragNDropPhase(false);
    gameObject()->SetActive(false);
}

// ======================================================== the description text

std::string UnitTower::GetDespStats() const {
    const UnitStat& stat = ActiveStat();
    if (stat.useCustomDesp) {
        return stat.desp;
    }
    std::string text;
    using engine::Format;

    if (towerType == _TowerType::Turret || towerType == _TowerType::AOE ||
        towerType == _TowerType::Mine) {
        const float damageMin = GetDamageMin();
        const float damageMax = GetDamageMax();
        const float cooldown = GetCooldown();
        if (damageMax > 0) {
            const int dps = engine::Mathf::TruncateToInt((damageMin + damageMax) * 0.5f / cooldown);
            text += "Damage:  " + Format::F0(damageMin);
            if (damageMin != damageMax) {
                text += "-" + Format::F0(damageMax);
            }
            text += "\nDamage Per Second:  " + std::to_string(dps) + " dps";
        }
        if (GetAOERadius() > 0) {
            text += " (AOE)";
        }
        if (towerType != _TowerType::Mine && cooldown > 0) {
            text += "\nCooldown:\t " + Format::F1(cooldown) + "s";
        }
        if (!text.empty()) {
            text += "\n";
        }
        if (const float crit = GetCritChance(); crit > 0) {
            text += "\n" + Percent(crit) + "% Chance to X2 Damage";
        }
        if (const Stun stun = GetStun(); stun.IsValid()) {
            text += "\n" + Percent(stun.chance) + "% Chance to stuns target";
        }
        if (const game::Slow slow = GetSlow(); slow.IsValid()) {
            const float reduction = 100 - slow.slowMultiplier * 100;
            text += "\nSlows target  " + Format::Float(reduction) + "%  for " +
                    Format::F1(slow.duration) + " seconds";
        }
        if (const Dot dot = GetDot(); dot.GetTotalDamage() > 0) {
            text += "\nDamage target by " + Format::F0(dot.GetTotalDamage()) + " over " +
                    Format::F0(dot.duration) + "s";
        }
        if (DamageShieldOnly()) {
            text += "\nDamage target's shield only";
        }
        if (const float shieldBreak = GetShieldBreak(); shieldBreak > 0) {
            text += "\n" + Percent(shieldBreak) + "% Chance to break shield";
        }
        if (const float pierce = GetShieldPierce(); pierce > 0) {
            text += "\n" + Percent(pierce) + "% Chance to pierce shield";
        }
        if (const InstantKill kill = GetInstantKill(); kill.IsValid()) {
            text += "\n" + Percent(kill.chance) + "% Chance to kill target instantly";
        }
        return text;
    }

    if (towerType == _TowerType::Support) {
        const game::Buff& buff = GetBuff();
        if (buff.damageBuff > 0) {
            text += "Damage Buff: " + Percent(buff.damageBuff) + "%";
        }
        if (buff.cooldownBuff > 0) {
            text += "\nCooldown Buff: " + Percent(buff.cooldownBuff) + "%";
        }
        if (buff.rangeBuff > 0) {
            text += "\nRange Buff: " + Percent(buff.rangeBuff) + "%";
        }
        if (buff.criticalBuff > 0) {
            text += "\nCritical Buff: " + Percent(buff.criticalBuff) + "%";
        }
        if (buff.hitBuff > 0) {
            text += "\nHit Buff: " + Percent(buff.hitBuff) + "%";
        }
        if (buff.dodgeBuff > 0) {
            text += "\nDodge Buff: " + Percent(buff.dodgeBuff) + "%";
        }
        if (!text.empty()) {
            text += "\n";
        }
        if (const float regen = buff.regenHP; regen > 0) {
            // Slow regeneration reads as one hit point every so many seconds.
            const float amount = regen >= 1 ? regen : 1.0f;
            const float every = regen >= 1 ? 1.0f : 1 / regen;
            text += "\nRegen " + Format::F0(amount) + "HP every " + Format::F0(every) + "s";
        }
        return text;
    }

    if (towerType == _TowerType::Resource) {
        return "Regenerate resource overtime";
    }
    return text;
}

}  // namespace game
