// The description of a tower's active stat block as text for the player: the
// damage and its effects for the kinds that deal damage, the buffs of a
// support tower, the gain of a resource tower.

#include <string>

#include "battle/UnitTower.h"
#include "platform/core/Format.h"
#include "platform/math/Mathf.h"

namespace game {

namespace {

// A fraction as a whole percentage.
std::string Percent(float fraction) {
    return engine::Format::F0(fraction * 100);
}

}  // namespace

// GCC 12 at -O3, once the number formatting is inlined into this file, reports
// an overlapping copy inside `"\n" + std::string` that cannot happen (a known
// false positive of that compiler); the text is built as it reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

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

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace game
