/*
 * Turns store item names into profile keys with levels, records purchases in the save store, and
 * words a key's effect for the upgrade screen. A name passes through ParseUpgradeItem once; the
 * other functions take the key and, where needed, the level. Each key is looked up among the tower
 * upgrades first and then among the special ability's, and the row found decides how its number is
 * written. Nothing is cached here, so a stored level is read afresh on each call, and unknown keys
 * give an empty text, -1 or no item.
 */
#include "shell/UpgradeItems.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/store/SaveStore.h"
#include "shell/AtomUpgrades.h"
#include "shell/TowerUpgrades.h"

namespace game {

namespace {

// The store spells the Beam's stun line with an "s" the profile key has not.
constexpr std::string_view kBeamStunItems = "BeamStuns";

// Indexed by tab number. UpgradeTabOf uses a tower kind's numeric value as its tab, so these names
// must keep the order of the kinds, with "Atom" at kAtomTab.
constexpr std::array<std::string_view, kUpgradeTabCount> kTabNames = {
    "GunJet", "Slow", "Cannon", "Laser", "Bomb", "Sunray", "Beam", "Atom"};

// The result points into the shared table, so callers must not free it; nullptr means the key
// belongs to no tower.
const TowerUpgradeKey* FindTowerUpgrade(std::string_view key) {
    const int index = TowerUpgradeIndex(key);
    return index < 0 ? nullptr : &kTowerUpgradeKeys[static_cast<std::size_t>(index)];
}

std::string Percent(double fraction) {
    return engine::Format::F0(fraction * 100) + "%";
}

std::string Seconds(double seconds) {
    return engine::Format::Double(seconds) + " s";
}

// A change by a factor as a signed percentage: 1.07 is "+7%", 0.93 "-7%";
// `lowerIsMore` turns a factor below 1 into a gain (a stronger slow).
std::string Change(double factor, bool lowerIsMore) {
    // The sign is chosen apart from the digits, which come from the absolute value. With
    // lowerIsMore a factor of 0.9 gives a gain of 0.1 and reads "+10%"; without it the same factor
    // reads "-10%".
    const double gain = lowerIsMore ? 1 - factor : factor - 1;
    std::string text(gain < 0 ? "-" : "+");
    text += engine::Format::F0(std::abs(gain) * 100);
    text += '%';
    return text;
}

// Describes the step itself, which is the same for the whole kind, so no tier is needed; TierText
// writes the resulting number of one tier.
std::string TowerShort(const TowerUpgradeKey& upgrade, int level) {
    const std::optional<TowerUpgradeStep> step =
        TowerUpgradeStepAt(upgrade.kind, upgrade.stat, level);
    if (!step) {
        return {};
    }
    switch (upgrade.stat) {
        case UpgradeStat::Range:
        case UpgradeStat::Damage:
            return Change(step->amount, false);
        case UpgradeStat::Cooldown:
            // A cooldown step either scales the tower's own value or replaces it, and the same
            // amount reads differently: 0.93 is "-7%" when it multiplies and "0.93 s" when it is
            // set outright.
            return step->multiplies ? Change(step->amount, false) : Seconds(step->amount);
        case UpgradeStat::SlowDamage:
            return Change(step->amount, true);
        case UpgradeStat::SlowTime:
            return Seconds(step->amount);
        case UpgradeStat::Crift:
        case UpgradeStat::Stun:
            return Percent(step->amount);
    }
    return {};
}

// The ability has no tiers and its table holds finished values, not changes, so the texts carry no
// sign. Only damage uses valueMax, as the upper end of its range.
std::string AtomShort(const AtomUpgradeKey& upgrade, int level) {
    const std::optional<AtomUpgradeValue> value = AtomUpgradeValueAt(upgrade.stat, level);
    if (!value) {
        return {};
    }
    switch (upgrade.stat) {
        case AtomStat::Range:
            return engine::Format::Float(value->value);
        case AtomStat::Damage:
            return engine::Format::Float(value->value) + "-" +
                   engine::Format::Float(value->valueMax);
        case AtomStat::Cooldown:
            return Seconds(value->value);
        case AtomStat::Stun:
            return Percent(value->value);
    }
    return {};
}

// One tier's number as the battle holds it.
std::string TierText(UpgradeStat stat, const TowerUpgradeValue& value) {
    switch (stat) {
        case UpgradeStat::Damage:
            return engine::Format::Float(value.value) + "-" + engine::Format::Float(value.valueMax);
        case UpgradeStat::Cooldown:
        case UpgradeStat::SlowTime:
            return engine::Format::Float(value.value) + " s";
        case UpgradeStat::Crift:
        case UpgradeStat::Stun:
            // Chances are held as fractions: 0.03 is shown as "3%".
            return engine::Format::F0(value.value * 100.0) + "%";
        case UpgradeStat::Range:
        case UpgradeStat::SlowDamage:
            return engine::Format::Float(value.value);
    }
    return {};
}

}  // namespace

std::optional<UpgradeItem> ParseUpgradeItem(std::string_view itemName) {
    // Walks back over the trailing digits to split the name: "AtomDamage10" becomes the prefix
    // "AtomDamage" and the number "10".
    std::size_t digits = itemName.size();
    while (digits > 0 && itemName[digits - 1] >= '0' && itemName[digits - 1] <= '9') {
        --digits;
    }
    const std::string_view prefix = itemName.substr(0, digits);
    const std::string_view number = itemName.substr(digits);
    // One way to write each level: no leading zero, at most two digits.
    if (number.empty() || number.size() > 2 || number.front() == '0') {
        return std::nullopt;
    }
    int level = 0;
    // The result needs no check: one or two digits without a leading zero always parse, to a level
    // from 1 to 99. The upper limit depends on the line and is tested below.
    std::from_chars(number.data(), number.data() + number.size(), level);

    // The item's spelling is swapped for the profile key here, so "BeamStuns3" saves under the
    // same key that the rest of the game reads.
    if (prefix == kBeamStunItems) {
        return level <= kMaxTowerUpgradeLevel ? std::optional<UpgradeItem>(UpgradeItem{
                                                    std::string(KeySave::KeyBeamStun), level})
                                              : std::nullopt;
    }
    // Stands before the table lookup so that "BeamStun3" is refused even though its prefix is a
    // profile key.
    if (prefix == KeySave::KeyBeamStun) {
        return std::nullopt;  // the store has no item of that spelling
    }
    if (FindTowerUpgrade(prefix) != nullptr) {
        return level <= kMaxTowerUpgradeLevel
                   ? std::optional<UpgradeItem>(UpgradeItem{std::string(prefix), level})
                   : std::nullopt;
    }
    if (const AtomUpgradeKey* atom = FindAtomUpgrade(prefix)) {
        // The ability's lines differ in length, so the limit comes from the key's own row and not
        // from the towers' common maximum.
        return level <= atom->maxLevel
                   ? std::optional<UpgradeItem>(UpgradeItem{std::string(prefix), level})
                   : std::nullopt;
    }
    return std::nullopt;
}

// The order of levels is not checked here: with level 4 stored, recording level 2 leaves 2.
// Callers decide with UpgradeStateOf whether an item may be bought. False stands for both an
// unknown name and a failed write.
bool RecordUpgradePurchase(std::string_view itemName) {
    const std::optional<UpgradeItem> item = ParseUpgradeItem(itemName);
    if (!item) {
        return false;
    }
    return engine::SaveStore::Save(item->key, item->level).ok();
}

int StoredUpgradeLevel(std::string_view key) {
    return engine::SaveStore::LoadInt(key, 0);
}

// With level 2 stored, levels 1 and 2 are owned, 3 is buyable, and 4 and 5 are locked. With
// nothing stored the level is 0, which makes level 1 the buyable one.
UpgradeItemState UpgradeStateOf(int itemLevel, int storedLevel) {
    if (itemLevel <= storedLevel) {
        return UpgradeItemState::Owned;
    }
    return itemLevel == storedLevel + 1 ? UpgradeItemState::Buyable : UpgradeItemState::Locked;
}

std::string_view UpgradeTabName(int tab) {
    return tab >= 0 && tab < kUpgradeTabCount ? kTabNames[static_cast<std::size_t>(tab)]
                                              : std::string_view();
}

// The cast ties the tabs to the tower kinds: a kind inserted or moved in the enum shifts its tab,
// so kTabNames and kAtomTab must follow.
int UpgradeTabOf(std::string_view key) {
    if (const TowerUpgradeKey* tower = FindTowerUpgrade(key)) {
        return static_cast<int>(tower->kind);
    }
    return FindAtomUpgrade(key) != nullptr ? kAtomTab : -1;
}

std::string UpgradeStatName(std::string_view key) {
    if (const TowerUpgradeKey* tower = FindTowerUpgrade(key)) {
        switch (tower->stat) {
            case UpgradeStat::Range:
                return "Range";
            case UpgradeStat::Damage:
                return "Damage";
            case UpgradeStat::Cooldown:
                return "Cooldown";
            case UpgradeStat::Crift:
                return "Critical";
            case UpgradeStat::Stun:
                return "Stun";
            case UpgradeStat::SlowDamage:
                // The slowing tower's stat is worded as a strength because Change shows a smaller
                // speed factor as a gain.
                return "Strength";
            case UpgradeStat::SlowTime:
                return "Duration";
        }
    }
    if (const AtomUpgradeKey* atom = FindAtomUpgrade(key)) {
        switch (atom->stat) {
            case AtomStat::Range:
                return "Radius";
            case AtomStat::Damage:
                return "Damage";
            case AtomStat::Cooldown:
                return "Cooldown";
            case AtomStat::Stun:
                return "Stun";
        }
    }
    return {};
}

std::string UpgradeEffectShort(std::string_view key, int level) {
    if (const TowerUpgradeKey* tower = FindTowerUpgrade(key)) {
        return TowerShort(*tower, level);
    }
    if (const AtomUpgradeKey* atom = FindAtomUpgrade(key)) {
        return AtomShort(*atom, level);
    }
    return {};
}

std::string UpgradeEffectText(std::string_view key, int level) {
    const std::string effect = UpgradeEffectShort(key, level);
    // An empty effect is passed on as it is, so a missing level never shows as a stat name without
    // a number.
    return effect.empty() ? effect : UpgradeStatName(key) + " " + effect;
}

// For the ability this equals the short text, as its table already holds final values. For a tower
// the step is fetched first, both to reject a missing level and to learn whether the tiers differ.
std::string UpgradeEffectValues(std::string_view key, int level) {
    const TowerUpgradeKey* tower = FindTowerUpgrade(key);
    if (tower == nullptr) {
        const AtomUpgradeKey* atom = FindAtomUpgrade(key);
        return atom != nullptr ? AtomShort(*atom, level) : std::string();
    }
    const std::optional<TowerUpgradeStep> step =
        TowerUpgradeStepAt(tower->kind, tower->stat, level);
    if (!step) {
        return {};
    }
    std::string text;
    // A value set outright is the same on every tier: said once.
    const int tiers = step->multiplies ? kTowerTiers : 1;
    for (int tier = 1; tier <= tiers; ++tier) {
        // Tiers count from 1. Each one is asked for separately because a factor applied to
        // different base values gives different results.
        const std::optional<TowerUpgradeValue> value =
            TowerUpgradeValueAt(tower->kind, tower->stat, tier, level);
        if (value) {
            text += (tier > 1 ? " / " : "") + TierText(tower->stat, *value);
        }
    }
    return text;
}

std::string UpgradeEffectDescription(std::string_view key, int level) {
    const std::string effect = UpgradeEffectText(key, level);
    if (effect.empty()) {
        return effect;
    }
    const TowerUpgradeKey* tower = FindTowerUpgrade(key);
    if (tower == nullptr) {
        return effect + " for the special ability";
    }
    const std::optional<TowerUpgradeStep> step =
        TowerUpgradeStepAt(tower->kind, tower->stat, level);
    // The step can be read without a test: a non-empty effect for a tower key means that
    // TowerShort found this same step. Only a multiplying step needs the list of tiers.
    if (!step->multiplies) {
        return effect + " on every tier";
    }
    return effect + ", tiers 1 to " + std::to_string(kTowerTiers) + ": " +
           UpgradeEffectValues(key, level);
}

}  // namespace game
