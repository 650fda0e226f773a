#pragma once

// One attack, rolled once when it is made: miss, instant kill, damage,
// critical hit, armour factor, the shield and hit-point split, pierce, break,
// and whether stun, slow and damage over time take hold. The target applies
// the result with Unit::ApplyEffect.

#include "combat/UnitStat.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace game {

class Unit;
class FPSWeapon;

class AttackInstance {
  public:
    bool processed = false;
    engine::Ref<FPSWeapon> srcWeapon;
    engine::Ref<Unit> srcUnit;
    engine::Ref<Unit> tgtUnit;
    engine::Vector3 impactPoint;
    bool missed = false;
    bool critical = false;
    bool destroy = false;
    bool stunned = false;
    bool slowed = false;
    bool dotted = false;
    bool instantKill = false;
    bool breakShield = false;
    bool pierceShield = false;
    float damage = 0;
    float damageHP = 0;
    float damageShield = 0;
    Stun stun;
    Slow slow;
    Dot dot;

    AttackInstance() = default;
    AttackInstance(Unit* source, Unit* target);
    AttackInstance(FPSWeapon* source, Unit* target);

    AttackInstance Clone() const { return *this; }
    // Rolls everything, once; later calls do nothing.
    void Process();

  private:
    void ProcessUnit(Unit& source, Unit& target);
    void ProcessWeapon(FPSWeapon& source, Unit& target);
};

}  // namespace game
