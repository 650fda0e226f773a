#pragma once

// The permanent upgrades of the special ability: four save-store keys and the
// fixed table of what each level gives the battle's first ability. The
// upgrade screen reads its effects from here, and so does the battle.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "shell/KeySave.h"

namespace game {

enum class AtomStat { Range, Damage, Cooldown, Stun };

struct AtomUpgradeKey {
    std::string_view key;
    AtomStat stat;
    int maxLevel;  // damage has ten levels, the others five
};

inline constexpr std::array<AtomUpgradeKey, 4> kAtomUpgradeKeys = {{
    {KeySave::KeyAtomRange, AtomStat::Range, 5},
    {KeySave::KeyAtomDamage, AtomStat::Damage, 10},
    {KeySave::KeyAtomCooldown, AtomStat::Cooldown, 5},
    {KeySave::KeyAtomStun, AtomStat::Stun, 5},
}};

// What a level gives the ability: the area radius, the damage (`value` the
// minimum, `valueMax` the maximum), the cooldown in seconds or the stun
// chance. None for a level outside the stat's rows (0 to its maxLevel).
struct AtomUpgradeValue {
    float value = 0;
    float valueMax = 0;
};
std::optional<AtomUpgradeValue> AtomUpgradeValueAt(AtomStat stat, int level);

// The entry of kAtomUpgradeKeys for the key, or none.
const AtomUpgradeKey* FindAtomUpgrade(std::string_view key);

}  // namespace game
