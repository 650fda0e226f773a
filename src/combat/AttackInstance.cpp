/*
 * Turns a source and a target into one rolled attack result. The source's numbers are gathered
 * into a plain stats record, for a unit when the attack is made and for a weapon when it is
 * processed. Process then picks the path: a unit's attack passes a hit roll first, a weapon's goes
 * straight on, and both end in Resolve, which fills in the damage split and the effects. The order
 * of the rolls matters, since a miss, an instant kill or a destroying hit ends the work early.
 */
#include "combat/AttackInstance.h"

#include <algorithm>

#include "combat/DamageTable.h"
#include "combat/FPSWeapon.h"
#include "combat/Unit.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Recycling.h"

namespace game {

namespace {

// The getters both kinds of source share.
template <class S>
AttackerStats Read(const S& source) {
    AttackerStats stats;
    stats.damageType = source.damageType;
    stats.instantKill = source.GetInstantKill();
    stats.damageMin = source.GetDamageMin();
    stats.damageMax = source.GetDamageMax();
    stats.shootPointCount = source.GetShootPointCount();
    stats.critChance = source.GetCritChance();
    stats.critMultiplier = source.GetCritMultiplier();
    stats.shieldPierce = source.GetShieldPierce();
    stats.damageShieldOnly = source.DamageShieldOnly();
    stats.shieldBreak = source.GetShieldBreak();
    stats.stun = source.GetStun();
    stats.slow = source.GetSlow();
    stats.dot = source.GetDot();
    return stats;
}

// The source's stats as one shared record; every volley makes one.
std::shared_ptr<const AttackerStats> ShareStatsOf(const Unit& source) {
    return std::allocate_shared<const AttackerStats>(engine::RecyclingAllocator<AttackerStats>(),
                                                     AttackerStats::Of(source));
}

}  // namespace

AttackerStats AttackerStats::Of(const Unit& source) {
    AttackerStats stats = Read(source);
    stats.unitName = source.unitName;
    stats.hit = source.GetHit();
    stats.aoeRadius = source.GetAOERadius();
    stats.maskTarget = source.maskTarget;
    return stats;
}

AttackerStats AttackerStats::Of(const FPSWeapon& source) {
    // Name, hit chance, splash and layers keep their defaults; the hit of 0 does no harm because a
    // weapon's attack skips the hit roll.
    return Read(source);
}

AttackInstance::AttackInstance(Unit* source, Unit* target) : srcUnit(source), tgtUnit(target) {
    if (source != nullptr) {
        srcStats = ShareStatsOf(*source);
    }
}

std::shared_ptr<AttackInstance> AttackInstance::Share(Unit* source, Unit* target) {
    return std::allocate_shared<AttackInstance>(engine::RecyclingAllocator<AttackInstance>(),
                                                source, target);
}
AttackInstance::AttackInstance(FPSWeapon* source, Unit* target)
    : srcWeapon(source), tgtUnit(target) {}

AttackInstance AttackInstance::ForAnotherTarget(Unit* target) const {
    // Starts from an empty record instead of a clone: a clone would carry over the processed flag
    // and the old results, and Process would then refuse to roll.
    AttackInstance other;
    other.srcWeapon = srcWeapon;
    other.srcUnit = srcUnit;
    other.srcStats = srcStats;
    other.tgtUnit = target;
    return other;
}

void AttackInstance::Process() {
    if (processed) {
        return;
    }
    Unit* target = tgtUnit.get();
    if (target == nullptr) {
        return;  // nothing to roll against yet (a weapon shot before it hits)
    }
    if (srcStats == nullptr) {
        if (Unit* source = srcUnit.get()) {
            srcStats = ShareStatsOf(*source);
        }
    }
    // Set only once a target is known, so a call made too early leaves the record open for a later
    // one. A record with neither stats nor a weapon is closed here too and keeps its zero damage.
    processed = true;
    if (srcStats != nullptr) {
        ProcessUnit(*srcStats, *target);
    } else if (FPSWeapon* weapon = srcWeapon.get()) {
        // A weapon never misses and ignores dodge.
        Resolve(AttackerStats::Of(*weapon), *target);
    }
}

// The rolls shared by both kinds of source, from the instant kill on.
void AttackInstance::Resolve(const AttackerStats& source, Unit& target) {
    InstantKill kill = source.instantKill;
    // The chance is drawn only when the target is low enough: with a threshold of 0.25, 20 of 100
    // hit points (0.2) qualifies. The damage is then exactly the remaining hit points, and shield,
    // critical and armour are passed over.
    if (target.HP / target.GetFullHP() <= kill.HPThreshold &&
        engine::Random::value() < kill.chance) {
        instantKill = destroy = true;
        damage = damageHP = target.HP;
        return;
    }

    // The damage is shared out among the shoot points: a roll of 30 with three points gives 10 per
    // record. The floor of 1 prevents a division by zero when there are none.
    int shootPoints = std::max(1, source.shootPointCount);
    damage =
        engine::Random::Range(source.damageMin, source.damageMax) / static_cast<float>(shootPoints);

    // A chance of -1 can't be met even by a roll of exactly 0, so immunity is certain.
    float critChance = target.immuneToCrit ? -1.0f : source.critChance;
    if (engine::Random::value() < critChance) {
        critical = true;
        damage *= source.critMultiplier;
    }

    damage *= DamageTable::GetModifier(target.armorType, source.damageType);

    // The shield absorbs first and the rest reaches the hit points: 30 damage on a shield of 20
    // gives 20 and 10. A pierce below moves the 20 across as well, making 0 and 30.
    if (damage < target.shield) {
        damageShield = damage;
        damageHP = 0;
    } else {
        damageShield = target.shield;
        damageHP = damage - target.shield;
    }

    if (engine::Random::value() < source.shieldPierce && damageShield > 0) {
        damageHP += damageShield;
        damageShield = 0;
        pierceShield = true;
    }

    // Comes after the pierce, so damage that was moved to the hit points is dropped too.
    if (source.damageShieldOnly) {
        damageHP = 0;
    }

    if (damageHP >= target.HP) {
        destroy = true;
        // A destroyed target needs no shield break, stun, slow or damage over time, so those flags
        // stay false.
        return;
    }

    if (engine::Random::value() < source.shieldBreak && target.defaultShield > 0) {
        breakShield = true;
    }

    // Stun and slow give way to the target's immunities; damage over time only needs a total above
    // 0.
    stunned = source.stun.IsApplicable() && !target.immuneToStun;
    slowed = source.slow.IsValid() && !target.immuneToSlow;
    dotted = source.dot.GetTotalDamage() > 0;

    if (stunned) {
        stun = source.stun.Clone();
    }
    if (slowed) {
        slow = source.slow.Clone();
    }
    if (dotted) {
        dot = source.dot.Clone();
    }
}

void AttackInstance::ProcessUnit(const AttackerStats& source, Unit& target) {
    if (source.hit <= 0) {
        engine::Debug::LogWarning("Attacking unit (" + source.unitName +
                                  ") has default hitChance of 0%, is this intended?");
    }
    // For example, a hit of 0.9 against a dodge of 0.25 leaves 0.65, so a roll of 0.7 misses.
    float hitChance = std::clamp(source.hit - target.GetDodge(), 0.0f, 1.0f);
    if (engine::Random::value() > hitChance) {
        missed = true;
        return;
    }
    Resolve(source, target);
}

}  // namespace game
