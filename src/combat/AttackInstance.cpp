#include "combat/AttackInstance.h"

#include <algorithm>

#include "combat/DamageTable.h"
#include "combat/FPSWeapon.h"
#include "combat/Unit.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

namespace game {

AttackInstance::AttackInstance(Unit* source, Unit* target) : srcUnit(source), tgtUnit(target) {}
AttackInstance::AttackInstance(FPSWeapon* source, Unit* target)
    : srcWeapon(source), tgtUnit(target) {}

void AttackInstance::Process() {
    if (processed) {
        return;
    }
    Unit* target = tgtUnit.get();
    if (target == nullptr) {
        return;  // nothing to roll against yet (a weapon shot before it hits)
    }
    processed = true;
    if (Unit* source = srcUnit.get()) {
        ProcessUnit(*source, *target);
    } else if (FPSWeapon* weapon = srcWeapon.get()) {
        ProcessWeapon(*weapon, *target);
    }
}

namespace {

// The rolls shared by both kinds of source, from the instant kill on. S is a
// Unit or an FPSWeapon; both offer the same getters.
template <class S>
void Resolve(AttackInstance& a, const S& source, int damageType, Unit& target) {
    InstantKill kill = source.GetInstantKill();
    if (target.HP / target.GetFullHP() <= kill.HPThreshold &&
        engine::Random::value() < kill.chance) {
        a.instantKill = a.destroy = true;
        a.damage = a.damageHP = target.HP;
        return;
    }

    int shootPoints = std::max(1, source.GetShootPointCount());
    a.damage = engine::Random::Range(source.GetDamageMin(), source.GetDamageMax()) /
               static_cast<float>(shootPoints);

    float critChance = target.immuneToCrit ? -1.0f : source.GetCritChance();
    if (engine::Random::value() < critChance) {
        a.critical = true;
        a.damage *= source.GetCritMultiplier();
    }

    a.damage *= DamageTable::GetModifier(target.armorType, damageType);

    if (a.damage < target.shield) {
        a.damageShield = a.damage;
        a.damageHP = 0;
    } else {
        a.damageShield = target.shield;
        a.damageHP = a.damage - target.shield;
    }

    if (engine::Random::value() < source.GetShieldPierce() && a.damageShield > 0) {
        a.damageHP += a.damageShield;
        a.damageShield = 0;
        a.pierceShield = true;
    }

    if (source.DamageShieldOnly()) {
        a.damageHP = 0;
    }

    if (a.damageHP >= target.HP) {
        a.destroy = true;
        return;
    }

    if (engine::Random::value() < source.GetShieldBreak() && target.defaultShield > 0) {
        a.breakShield = true;
    }

    Stun stun = source.GetStun();
    a.stunned = stun.IsApplicable() && !target.immuneToStun;
    Slow slow = source.GetSlow();
    a.slowed = slow.IsValid() && !target.immuneToSlow;
    Dot dot = source.GetDot();
    a.dotted = dot.GetTotalDamage() > 0;

    if (a.stunned) {
        a.stun = stun.Clone();
    }
    if (a.slowed) {
        a.slow = slow.Clone();
    }
    if (a.dotted) {
        a.dot = dot.Clone();
    }
}

}  // namespace

void AttackInstance::ProcessUnit(Unit& source, Unit& target) {
    if (source.GetHit() <= 0) {
        engine::Debug::LogWarning("Attacking unit (" + source.unitName +
                                  ") has default hitChance of 0%, is this intended?");
    }
    float hitChance = std::clamp(source.GetHit() - target.GetDodge(), 0.0f, 1.0f);
    if (engine::Random::value() > hitChance) {
        missed = true;
        return;
    }
    Resolve(*this, source, source.damageType, target);
}

void AttackInstance::ProcessWeapon(FPSWeapon& source, Unit& target) {
    // A weapon never misses and ignores dodge.
    Resolve(*this, source, source.damageType, target);
}

}  // namespace game
