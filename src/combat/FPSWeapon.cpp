/*
 * Answers what a weapon's attack is worth right now: each getter takes the active stat block and
 * folds in the perk bonus for the weapon's ID. Nothing is cached, so a change of active block or
 * bonus shows at the next call.
 */
#include "combat/FPSWeapon.h"

#include <algorithm>

#include "combat/PerkManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FPSWeapon)

void FPSWeapon::Fields(engine::FieldVisitor& v) {
    Behaviour::Fields(v);
    v.Field("ID", ID);
    v.Field("damageType", damageType);
    v.Field("stats", stats);
    v.Field("currentActiveStat", currentActiveStat);
    v.Field("shootPoints", shootPoints);
}

const UnitStat& FPSWeapon::ActiveStat() const {
    // Static because a reference to it is returned; a plain local would be gone by then. An index
    // outside the list thus yields default stats.
    static const UnitStat fallback;
    if (currentActiveStat < 0 || currentActiveStat >= static_cast<int>(stats.size())) {
        return fallback;
    }
    return stats[static_cast<std::size_t>(currentActiveStat)];
}

float FPSWeapon::GetDamageMin() const {
    // The bonus is a fraction: 10 damage with 0.2 gives 12. The floor keeps a bonus below -1 from
    // turning damage negative.
    return std::max(0.0f, ActiveStat().damageMin * (1 + PerkManager::GetFPSWeaponDamage(ID)));
}
float FPSWeapon::GetDamageMax() const {
    return std::max(0.0f, ActiveStat().damageMax * (1 + PerkManager::GetFPSWeaponDamage(ID)));
}
float FPSWeapon::GetAOERange() const {
    return ActiveStat().aoeRadius * (1 + PerkManager::GetFPSWeaponAOERadius(ID));
}
float FPSWeapon::GetCritChance() const {
    // Added rather than multiplied: 0.1 with a bonus of 0.05 gives 0.15. A block with no chance of
    // its own can therefore still gain one.
    return ActiveStat().crit.chance + PerkManager::GetFPSWeaponCritChance(ID);
}
float FPSWeapon::GetCritMultiplier() const {
    return ActiveStat().crit.dmgMultiplier + PerkManager::GetFPSWeaponCritMultiplier(ID);
}
float FPSWeapon::GetShieldBreak() const {
    return ActiveStat().shieldBreak + PerkManager::GetFPSWeaponShieldBreak(ID);
}
float FPSWeapon::GetShieldPierce() const {
    return ActiveStat().shieldPierce + PerkManager::GetFPSWeaponShieldPierce(ID);
}
Stun FPSWeapon::GetStun() const {
    // Perks alter the record in place, so they must work on a copy; otherwise the bonus would pile
    // up in the stat block with each call.
    Stun stun = ActiveStat().stun.Clone();
    PerkManager::ModifyStunWithPerkBonus(stun, ID, PerkManager::kKindWeapon);
    return stun;
}
Slow FPSWeapon::GetSlow() const {
    Slow slow = ActiveStat().slow.Clone();
    PerkManager::ModifySlowWithPerkBonus(slow, ID, PerkManager::kKindWeapon);
    return slow;
}
Dot FPSWeapon::GetDot() const {
    Dot dot = ActiveStat().dot.Clone();
    PerkManager::ModifyDotWithPerkBonus(dot, ID, PerkManager::kKindWeapon);
    return dot;
}
InstantKill FPSWeapon::GetInstantKill() const {
    InstantKill kill = ActiveStat().instantKill.Clone();
    PerkManager::ModifyInstantKillWithPerkBonus(kill, ID, PerkManager::kKindWeapon);
    return kill;
}

}  // namespace game
