/*
 * Turns an upgrade level of the special ability into its numbers by indexing fixed tables, and
 * finds which stat a save-store key belongs to. FindAtomUpgrade yields an entry whose stat can be
 * passed to AtomUpgradeValueAt with a level. The save store is not touched here; levels arrive as
 * plain arguments.
 */
#include "shell/AtomUpgrades.h"

namespace game {

namespace {

// By level from 0. The damage rows go on to level 10.
constexpr std::array<float, 6> kRadius = {4, 4.4f, 4.92f, 5.4f, 6, 6.6f};
// Six rows serve a maxLevel of 5: raising that maxLevel without adding a row makes the new top
// level return none.
constexpr std::array<float, 6> kCooldown = {120, 108, 96, 78, 60, 42};
constexpr std::array<float, 6> kStunChance = {0, 0.1f, 0.25f, 0.4f, 0.55f, 0.7f};
constexpr std::array<std::array<float, 2>, 11> kDamage = {{{90, 110},
                                                           {300, 350},
                                                           {540, 590},
                                                           {950, 1000},
                                                           {1500, 1600},
                                                           {2200, 2300},
                                                           {2950, 3050},
                                                           {3800, 3900},
                                                           {4760, 4860},
                                                           {5800, 5900},
                                                           {7000, 7100}}};

// The bound follows the table's own length: cooldown level 5 gives 42, level 6 gives none.
// valueMax stays 0 for these single-number stats.
template <std::size_t N>
std::optional<AtomUpgradeValue> Row(const std::array<float, N>& rows, int level) {
    if (level < 0 || static_cast<std::size_t>(level) >= N) {
        return std::nullopt;
    }
    return AtomUpgradeValue{rows[static_cast<std::size_t>(level)], 0};
}

}  // namespace

std::optional<AtomUpgradeValue> AtomUpgradeValueAt(AtomStat stat, int level) {
    switch (stat) {
        case AtomStat::Range:
            return Row(kRadius, level);
        case AtomStat::Cooldown:
            return Row(kCooldown, level);
        case AtomStat::Stun:
            return Row(kStunChance, level);
        // Damage is a pair, so it bypasses Row: level 3 gives 950 to 1000.
        case AtomStat::Damage:
            if (level < 0 || static_cast<std::size_t>(level) >= kDamage.size()) {
                return std::nullopt;
            }
            return AtomUpgradeValue{kDamage[static_cast<std::size_t>(level)][0],
                                    kDamage[static_cast<std::size_t>(level)][1]};
    }
    return std::nullopt;
}

// The pointer leads into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const AtomUpgradeKey* FindAtomUpgrade(std::string_view key) {
    for (const AtomUpgradeKey& entry : kAtomUpgradeKeys) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace game
