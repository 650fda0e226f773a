#pragma once

// The perk system's battle manager as the rest of the battle sees it: static
// bonus queries keyed by tower or weapon id. Without a live manager every
// query answers the neutral value (a bonus of 0, a record left unchanged), so
// callers never test for the manager themselves. The manager's own perk list,
// purchases and modifier sums are not built yet: until they are, a live
// manager answers the same neutral values.

#include <vector>

#include "combat/UnitStat.h"
#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"

namespace game {

class UnitTower;

class PerkManager : public engine::Behaviour {
    ENGINE_COMPONENT(PerkManager)
  public:
    static inline engine::Ref<PerkManager> instance;

    // Which owner a record modifier works for.
    static constexpr int kKindTower = 0;
    static constexpr int kKindWeapon = 1;
    static constexpr int kKindAbility = 2;

    void Awake() override;

    // Life bonuses read by the battle control and the spawner.
    static int GetLifeCapModifier();
    static float GetLifeRegenModifier();
    static int GetLifeWaveClearedModifier();

    // Towers unlocked for the battle by bought perks (build manager start-up).
    static std::vector<UnitTower*> GetUnlockedTowerList();

    // Per-resource gain bonuses (empty lists without bonuses).
    static std::vector<float> GetRscCreepKilled();
    static std::vector<float> GetRscWaveCleared();
    static std::vector<float> GetRscTowerGain();

    // Energy bonuses.
    static float GetEnergyCreepKilledModifier();
    static float GetEnergyWaveClearedModifier();

    // Per-tower bonuses (fractions, summed over bought perks).
    static float GetTowerHP(int towerID);
    static float GetTowerHPRegen(int towerID);
    static float GetTowerHPStagger(int towerID);
    static float GetTowerShield(int towerID);
    static float GetTowerShieldRegen(int towerID);
    static float GetTowerShieldStagger(int towerID);
    static float GetTowerBuildCost(int towerID);
    static float GetTowerUpgradeCost(int towerID);
    static float GetTowerDamage(int towerID);
    static float GetTowerCD(int towerID);
    static float GetTowerRange(int towerID);
    static float GetTowerAOERadius(int towerID);
    static float GetTowerHit(int towerID);
    static float GetTowerDodge(int towerID);  // always 0: no perk gives dodge
    static float GetTowerCritChance(int towerID);
    static float GetTowerCritMultiplier(int towerID);
    static float GetTowerShieldBreakMultiplier(int towerID);
    static float GetTowerShieldPierceMultiplier(int towerID);

    // Per-weapon bonuses of the first-person weapons.
    static float GetFPSWeaponDamage(int weaponID);
    static float GetFPSWeaponAOERadius(int weaponID);
    static float GetFPSWeaponShieldBreak(int weaponID);
    static float GetFPSWeaponShieldPierce(int weaponID);
    static float GetFPSWeaponCritChance(int weaponID);
    static float GetFPSWeaponCritMultiplier(int weaponID);

    // Change a record (already a copy) in place by the bonuses of the owner.
    static void ModifyStunWithPerkBonus(Stun& stun, int ID, int kind);
    static void ModifySlowWithPerkBonus(Slow& slow, int ID, int kind);
    static void ModifyDotWithPerkBonus(Dot& dot, int ID, int kind);
    static void ModifyInstantKillWithPerkBonus(InstantKill& instantKill, int ID, int kind);
};

}  // namespace game
