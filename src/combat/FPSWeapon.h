#pragma once

// A first-person weapon as attack resolution and shoot objects see it: its
// stat blocks, damage type, muzzles and the perk-aware getters. Firing,
// ammunition, reload and recoil build on this.

#include <vector>

#include "combat/UnitStat.h"
#include "platform/scene/GameObject.h"

namespace game {

class FPSWeapon : public engine::Behaviour {
    ENGINE_COMPONENT(FPSWeapon)
  public:
    int ID = -1;  // key of the weapon perk bonuses
    int damageType = 0;
    std::vector<UnitStat> stats;
    int currentActiveStat = 0;
    std::vector<engine::Ref<engine::Transform>> shootPoints;

    void Fields(engine::FieldVisitor& v) override;

    const UnitStat& ActiveStat() const;
    float GetDamageMin() const;
    float GetDamageMax() const;
    float GetAOERange() const;
    float GetCritChance() const;
    float GetCritMultiplier() const;
    float GetShieldBreak() const;
    float GetShieldPierce() const;
    bool DamageShieldOnly() const { return ActiveStat().damageShieldOnly; }
    Stun GetStun() const;
    Slow GetSlow() const;
    Dot GetDot() const;
    InstantKill GetInstantKill() const;
    int GetShootPointCount() const { return static_cast<int>(shootPoints.size()); }
};

}  // namespace game
