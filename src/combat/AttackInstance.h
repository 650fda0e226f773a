#pragma once

// One attack, rolled once when it is made: miss, instant kill, damage,
// critical hit, armour factor, the shield and hit-point split, pierce, break,
// and whether stun, slow and damage over time take hold. The target applies
// the result with Unit::ApplyEffect.

#include <memory>
#include <string>

#include "combat/UnitStat.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace game {

class Unit;
class FPSWeapon;

// What a source brings to an attack, read once from its effective-stat getters
// (buffs, ability buffs and perk bonuses folded in). A unit's record takes it
// when the attack is made, at the volley, so a shot still in flight after its
// tower was sold, replaced or upgraded lands with the splash and the rolls the
// tower fired with.
struct AttackerStats {
    std::string unitName;  // for the warning about a hit chance of 0
    float hit = 0;
    int damageType = 0;
    InstantKill instantKill;
    float damageMin = 0;
    float damageMax = 0;
    int shootPointCount = 0;
    float critChance = 0;
    float critMultiplier = 0;
    float shieldPierce = 0;
    bool damageShieldOnly = false;
    float shieldBreak = 0;
    Stun stun;
    Slow slow;
    Dot dot;
    // The splash of the unit's hits and the layers it searches: units only (a
    // weapon's splash is its own and is read at the hit).
    float aoeRadius = 0;
    engine::LayerMask maskTarget = engine::LayerMask::Nothing();

    static AttackerStats Of(const Unit& source);
    static AttackerStats Of(const FPSWeapon& source);
};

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
    // The source unit as it was when this record was made; shared by the
    // records made from it for other targets. Null for a weapon's record.
    std::shared_ptr<const AttackerStats> srcStats;

    AttackInstance() = default;
    // Takes the source unit's stats at once.
    AttackInstance(Unit* source, Unit* target);
    AttackInstance(FPSWeapon* source, Unit* target);
    // A record to share, as a volley hands one to each of its shots. Volleys
    // go on all through a battle: the records' blocks are recycled.
    static std::shared_ptr<AttackInstance> Share(Unit* source, Unit* target);

    AttackInstance Clone() const { return *this; }
    // A fresh record from the same source, as it was when this one was made,
    // against another unit: a splash victim gets its own rolls.
    AttackInstance ForAnotherTarget(Unit* target) const;
    // Rolls everything, once; later calls do nothing. A unit's record rolls
    // with the stats it took when it was made (or, if it was filled in by hand,
    // takes them now); a weapon's reads the weapon now.
    void Process();

  private:
    void ProcessUnit(const AttackerStats& source, Unit& target);
    void Resolve(const AttackerStats& source, Unit& target);
};

}  // namespace game
