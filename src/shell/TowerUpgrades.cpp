/*
 * Turns stored upgrade levels into the numbers that the battle's tower templates carry.
 * LoadTowerUpgradeLevels fills one level per entry of kTowerUpgradeKeys, and ApplyTowerUpgrades
 * walks that array by the same index. For each key and tier, TowerUpgradeValueAt takes the level's
 * step from TowerUpgradeStepAt and either uses its amount as it stands or multiplies the tier's
 * entry in kBase by it; Write then stores the result. The base comes from the constants and not
 * from the template, so applying the same levels twice gives the same statistics.
 */
#include "shell/TowerUpgrades.h"

#include <string>

#include "battle/UnitTower.h"
#include "platform/core/Debug.h"
#include "platform/store/SaveStore.h"

namespace game {

namespace {

using LevelTable = std::array<double, kMaxTowerUpgradeLevel + 1>;

// Multipliers and absolute values by level 0 to 5.
constexpr LevelTable kRangeFactor = {1, 1.07, 1.13, 1.2, 1.32, 1.45};
constexpr LevelTable kDamageFactor = {1, 1.1, 1.25, 1.5, 1.85, 2.2};
// These factors fall below 1, so a higher level shortens the cooldown; level 0 is 1 and gives back
// the base.
constexpr LevelTable kCooldownFactor = {1, 0.93, 0.86, 0.75, 0.66, 0.55};
// The GunJet's cooldown is set outright, and its second step is 0.87 (not 0.86).
constexpr LevelTable kGunJetCooldown = {0.2, 0.93, 0.87, 0.75, 0.66, 0.55};
// Level 0 is written like the others, so an upgrade not yet bought sets the template's chance to
// 0, whatever it held.
constexpr LevelTable kCritChance = {0, 0.03, 0.06, 0.11, 0.2, 0.3};
// Differs from kCritChance at level 3 alone: 0.13 instead of 0.11.
constexpr LevelTable kGunJetCritChance = {0, 0.03, 0.06, 0.13, 0.2, 0.3};
constexpr LevelTable kStunChance = {0, 0.03, 0.06, 0.11, 0.2, 0.3};
// Grows by 0.02 a level and ends at 0.1, where the other kinds reach 0.3.
constexpr LevelTable kGunJetStunChance = {0, 0.02, 0.04, 0.06, 0.08, 0.1};
constexpr LevelTable kSlowFactor = {1, 0.95, 0.89, 0.83, 0.76, 0.7};
// Starts at 1 like the factor tables, but is set outright as the duration.
constexpr LevelTable kSlowDuration = {1, 1.1, 1.2, 1.32, 1.43, 1.55};

// Level-0 values of one tier. Fields a kind never upgrades stay 0.
struct TierBase {
    // The rows of kBase fill these by position: {3.8, 0, 0, 1, 0.65} is range 3.8, no damage,
    // cooldown 1 and slow multiplier 0.65. A new or moved field means changing every row.
    double range, damageMin, damageMax, cooldown, slowMultiplier;
};
using KindBase = std::array<TierBase, kTowerTiers>;

// Indexed by the TowerKind value and then by tier - 1, so the rows must keep the enum's order.
// Laser is 3, so its tier 2 is kBase[3][1], with range 4.4.
constexpr std::array<KindBase, kTowerKindCount> kBase = {{
    // GunJet (cooldown is absolute, above)
    {{{3.5, 0.5, 1, 0, 0}, {3.8, 1, 2, 0, 0}, {4.1, 2, 3, 0, 0}, {4.5, 4, 6, 0, 0}}},
    // Slow (damage is not upgraded)
    {{{3.5, 0, 0, 1, 0.7}, {3.8, 0, 0, 1, 0.65}, {4.1, 0, 0, 1, 0.6}, {4.5, 0, 0, 1, 0.55}}},
    // Cannon
    {{{4, 3, 4, 1, 0}, {4.4, 6, 8, 1, 0}, {4.8, 11, 15, 1, 0}, {5.2, 20, 26, 1, 0}}},
    // Laser
    {{{4, 7, 8, 1, 0}, {4.4, 14, 16, 1, 0}, {4.8, 25, 32, 1, 0}, {5.2, 56, 60, 1, 0}}},
    // Bomb
    {{{4.4, 7, 9, 1, 0}, {4.8, 15, 18, 1, 0}, {5.2, 30, 35, 1, 0}, {5.5, 58, 64, 1, 0}}},
    // Sunray
    {{{2.5, 16, 18, 2, 0}, {2.8, 32, 42, 2, 0}, {3.1, 62, 74, 2, 0}, {3.5, 130, 140, 2, 0}}},
    // Beam
    {{{4.8, 19, 21, 1, 0}, {5.2, 38, 44, 1, 0}, {5.6, 82, 88, 1, 0}, {6, 165, 171, 1, 0}}},
}};

// The product in double, then the nearest float: 3.8 × 1.07 is kept as 4.066f.
float Scaled(double base, double factor) {
    return static_cast<float>(base * factor);
}

// The level tables are indexed without a check of their own, so every level has to pass here
// first; a stored level can be any int.
bool InTable(int level) {
    return level >= 0 && level <= kMaxTowerUpgradeLevel;
}

// The critical multiplier and the stun duration are the templates' own.
void Write(UnitStat& stat, UpgradeStat upgrade, const TowerUpgradeValue& value) {
    switch (upgrade) {
        case UpgradeStat::Range:
            stat.range = value.value;
            break;
        case UpgradeStat::Damage:
            // Damage is the one statistic that needs both numbers; the other cases leave valueMax
            // unread.
            stat.damageMin = value.value;
            stat.damageMax = value.valueMax;
            break;
        case UpgradeStat::Cooldown:
            stat.cooldown = value.value;
            break;
        case UpgradeStat::Crift:
            stat.crit.chance = value.value;
            break;
        case UpgradeStat::Stun:
            stat.stun.chance = value.value;
            break;
        case UpgradeStat::SlowDamage:
            stat.slow.slowMultiplier = value.value;
            break;
        case UpgradeStat::SlowTime:
            stat.slow.duration = value.value;
            break;
    }
}

}  // namespace

// The index found is also the place of that key's level in TowerUpgradeLevels.
int TowerUpgradeIndex(std::string_view key) {
    for (std::size_t i = 0; i < kTowerUpgradeKeys.size(); ++i) {
        if (kTowerUpgradeKeys[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TowerUpgradeLevels LoadTowerUpgradeLevels() {
    // The braces zero the array, so the early return below hands back level 0 for every key.
    TowerUpgradeLevels levels{};
    if (!engine::SaveStore::Exists("BeamRange")) {
        return levels;
    }
    for (std::size_t i = 0; i < kTowerUpgradeKeys.size(); ++i) {
        // Kept as read, without clamping: ApplyTowerUpgrades is what leaves out a level outside
        // the table.
        levels[i] = engine::SaveStore::LoadInt(kTowerUpgradeKeys[i].key, 0);
    }
    return levels;
}

std::optional<TowerUpgradeStep> TowerUpgradeStepAt(TowerKind kind, UpgradeStat stat, int level) {
    // Must come before the cast below, which would turn -1 into a huge index.
    if (!InTable(level)) {
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(level);
    const bool gunJet = kind == TowerKind::GunJet;
    switch (stat) {
        case UpgradeStat::Range:
            return TowerUpgradeStep{true, kRangeFactor[at]};
        case UpgradeStat::Damage:
            return TowerUpgradeStep{true, kDamageFactor[at]};
        case UpgradeStat::Cooldown:
            // A factor would not work for the GunJet, since its cooldown in kBase is 0 and every
            // product would be 0.
            return gunJet ? TowerUpgradeStep{false, kGunJetCooldown[at]}
                          : TowerUpgradeStep{true, kCooldownFactor[at]};
        case UpgradeStat::Crift:
            return TowerUpgradeStep{false, gunJet ? kGunJetCritChance[at] : kCritChance[at]};
        case UpgradeStat::Stun:
            return TowerUpgradeStep{false, gunJet ? kGunJetStunChance[at] : kStunChance[at]};
        case UpgradeStat::SlowDamage:
            return TowerUpgradeStep{true, kSlowFactor[at]};
        case UpgradeStat::SlowTime:
            return TowerUpgradeStep{false, kSlowDuration[at]};
    }
    // Reached only by a value that is none of the enumerators, as each of them returns above.
    return std::nullopt;
}

std::optional<TowerUpgradeValue> TowerUpgradeValueAt(TowerKind kind, UpgradeStat stat, int tier,
                                                     int level) {
    const std::optional<TowerUpgradeStep> step = TowerUpgradeStepAt(kind, stat, level);
    // The tier is checked before it is used as an index into kBase; tier 0 would otherwise wrap
    // around.
    if (!step || tier < 1 || tier > kTowerTiers) {
        return std::nullopt;
    }
    // An outright amount ignores the tier: Cannon Crift at level 4 is 0.2 on all four templates.
    if (!step->multiplies) {
        return TowerUpgradeValue{static_cast<float>(step->amount), 0};
    }
    const TierBase& base =
        kBase[static_cast<std::size_t>(kind)][static_cast<std::size_t>(tier - 1)];
    switch (stat) {
        case UpgradeStat::Range:
            return TowerUpgradeValue{Scaled(base.range, step->amount), 0};
        case UpgradeStat::Damage:
            // Both ends scale by the same factor: Cannon tier 2 at level 3 goes from 6 to 8 up to
            // 9 to 12.
            return TowerUpgradeValue{Scaled(base.damageMin, step->amount),
                                     Scaled(base.damageMax, step->amount)};
        case UpgradeStat::Cooldown:
            return TowerUpgradeValue{Scaled(base.cooldown, step->amount), 0};
        case UpgradeStat::SlowDamage:
            return TowerUpgradeValue{Scaled(base.slowMultiplier, step->amount), 0};
        // Crift, Stun and SlowTime have already returned above as outright values. A new
        // multiplying statistic needs its own case here and a field in TierBase, or it yields
        // nothing.
        default:
            return std::nullopt;
    }
}

void ApplyTowerUpgrades(const std::vector<UnitTower*>& towerDB, const TowerUpgradeLevels& levels) {
    // Lives outside both loops, so one call logs at most one warning however many templates are
    // missing.
    bool warned = false;
    for (std::size_t i = 0; i < kTowerUpgradeKeys.size(); ++i) {
        const int level = levels[i];
        if (!InTable(level)) {
            continue;
        }
        const TowerUpgradeKey& upgrade = kTowerUpgradeKeys[i];
        const int kind = static_cast<int>(upgrade.kind);
        for (int tier = 1; tier <= kTowerTiers; ++tier) {
            // Cannon is kind 2, so its tier 3 is entry 2 × 4 + 3 - 1 = 10.
            const std::size_t index = static_cast<std::size_t>(kind * kTowerTiers + tier - 1);
            // A database that is too short is treated like one with an empty entry.
            UnitTower* tower = index < towerDB.size() ? towerDB[index] : nullptr;
            if (tower == nullptr || tower->stats.empty()) {
                if (!warned) {
                    engine::Debug::LogWarning("DB_Rampart/TowerDB: no template or stats at entry " +
                                              std::to_string(index) + "; tower upgrades skip it");
                    warned = true;
                }
                continue;
            }
            const std::optional<TowerUpgradeValue> value =
                TowerUpgradeValueAt(upgrade.kind, upgrade.stat, tier, level);
            if (value) {
                Write(tower->stats[0], upgrade.stat, *value);
            }
        }
    }
}

}  // namespace game
