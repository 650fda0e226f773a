/*
 * Answers the battle's questions about perk bonuses with values that change nothing when applied.
 * The queries are static and don't consult the held manager, so they can be called at any time,
 * before or after one wakes. Callers combine the answers with their own numbers, which is why
 * zero, an empty list and an untouched record are the neutral forms.
 */
#include "combat/PerkManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PerkManager)

void PerkManager::Awake() {
    // A manager that wakes while another is held leaves that one in place.
    if (!instance) {
        instance = this;
    }
}

int PerkManager::GetLifeCapModifier() {
    return 0;
}
float PerkManager::GetLifeRegenModifier() {
    return 0;
}
int PerkManager::GetLifeWaveClearedModifier() {
    return 0;
}
std::vector<UnitTower*> PerkManager::GetUnlockedTowerList() {
    return {};
}
// An empty list has no entry for any resource, so callers must check its size before indexing.
std::vector<float> PerkManager::GetRscCreepKilled() {
    return {};
}
std::vector<float> PerkManager::GetRscWaveCleared() {
    return {};
}
std::vector<float> PerkManager::GetRscTowerGain() {
    return {};
}
float PerkManager::GetEnergyCreepKilledModifier() {
    return 0;
}
float PerkManager::GetEnergyWaveClearedModifier() {
    return 0;
}
// The ID is left unnamed because the answer is the same for every tower.
float PerkManager::GetTowerBuildCost(int) {
    return 0;
}
float PerkManager::GetTowerUpgradeCost(int) {
    return 0;
}
float PerkManager::GetTowerHP(int) {
    return 0;
}
float PerkManager::GetTowerHPRegen(int) {
    return 0;
}
float PerkManager::GetTowerHPStagger(int) {
    return 0;
}
float PerkManager::GetTowerShield(int) {
    return 0;
}
float PerkManager::GetTowerShieldRegen(int) {
    return 0;
}
float PerkManager::GetTowerShieldStagger(int) {
    return 0;
}
float PerkManager::GetTowerDamage(int) {
    return 0;
}
float PerkManager::GetTowerCD(int) {
    return 0;
}
float PerkManager::GetTowerRange(int) {
    return 0;
}
float PerkManager::GetTowerAOERadius(int) {
    return 0;
}
float PerkManager::GetTowerHit(int) {
    return 0;
}
float PerkManager::GetTowerDodge(int) {
    return 0;
}
float PerkManager::GetTowerCritChance(int) {
    return 0;
}
float PerkManager::GetTowerCritMultiplier(int) {
    return 0;
}
float PerkManager::GetTowerShieldBreakMultiplier(int) {
    return 0;
}
float PerkManager::GetTowerShieldPierceMultiplier(int) {
    return 0;
}
// FPSWeapon multiplies by 1 plus this value, so 0 keeps the damage as it is; returning 1 would
// double it.
float PerkManager::GetFPSWeaponDamage(int) {
    return 0;
}
float PerkManager::GetFPSWeaponAOERadius(int) {
    return 0;
}
float PerkManager::GetFPSWeaponShieldBreak(int) {
    return 0;
}
float PerkManager::GetFPSWeaponShieldPierce(int) {
    return 0;
}
// Added directly to the weapon's own chance, unlike the damage bonus.
float PerkManager::GetFPSWeaponCritChance(int) {
    return 0;
}
float PerkManager::GetFPSWeaponCritMultiplier(int) {
    return 0;
}

// With empty bodies, the weapon getters return their copied records exactly as the stat block
// holds them.
void PerkManager::ModifyStunWithPerkBonus(Stun&, int, int) {}
void PerkManager::ModifySlowWithPerkBonus(Slow&, int, int) {}
void PerkManager::ModifyDotWithPerkBonus(Dot&, int, int) {}
void PerkManager::ModifyInstantKillWithPerkBonus(InstantKill&, int, int) {}

}  // namespace game
