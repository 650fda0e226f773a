#pragma once

// The permanent tower upgrades bought on the upgrade screen: the 34 save-store
// keys, their levels (0 to 5) and the fixed table that turns a level into the
// statistics of a kind's four tower templates.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/KeySave.h"

namespace game {

class UnitTower;

// In the tower database's order, four templates (tiers 1 to 4) each.
enum class TowerKind { GunJet, Slow, Cannon, Laser, Bomb, Sunray, Beam };
inline constexpr std::size_t kTowerKindCount = 7;
enum class UpgradeStat { Range, Damage, Cooldown, Crift, Stun, SlowDamage, SlowTime };

struct TowerUpgradeKey {
    std::string_view key;  // the save-store key, also the build buttons' field name
    TowerKind kind;
    UpgradeStat stat;
};

inline constexpr std::size_t kTowerUpgradeCount = 34;
inline constexpr int kMaxTowerUpgradeLevel = 5;
// Templates per kind in the tower database (tiers 1 to 4, in kind order).
inline constexpr int kTowerTiers = 4;

// In the order of the save store's key list; "Crift" is the critical-hit chance.
inline constexpr std::array<TowerUpgradeKey, kTowerUpgradeCount> kTowerUpgradeKeys = {{
    {KeySave::KeyGunJetRange, TowerKind::GunJet, UpgradeStat::Range},
    {KeySave::KeyGunJetDamage, TowerKind::GunJet, UpgradeStat::Damage},
    {KeySave::KeyGunJetCooldown, TowerKind::GunJet, UpgradeStat::Cooldown},
    {KeySave::KeyGunJetCrift, TowerKind::GunJet, UpgradeStat::Crift},
    {KeySave::KeyGunJetStun, TowerKind::GunJet, UpgradeStat::Stun},
    {KeySave::KeySlowRange, TowerKind::Slow, UpgradeStat::Range},
    {KeySave::KeySlowCooldown, TowerKind::Slow, UpgradeStat::Cooldown},
    {KeySave::KeySlowDamage, TowerKind::Slow, UpgradeStat::SlowDamage},
    {KeySave::KeySlowTime, TowerKind::Slow, UpgradeStat::SlowTime},
    {KeySave::KeyCannonRange, TowerKind::Cannon, UpgradeStat::Range},
    {KeySave::KeyCannonDamage, TowerKind::Cannon, UpgradeStat::Damage},
    {KeySave::KeyCannonCooldown, TowerKind::Cannon, UpgradeStat::Cooldown},
    {KeySave::KeyCannonCrift, TowerKind::Cannon, UpgradeStat::Crift},
    {KeySave::KeyCannonStun, TowerKind::Cannon, UpgradeStat::Stun},
    {KeySave::KeyLaserRange, TowerKind::Laser, UpgradeStat::Range},
    {KeySave::KeyLaserDamage, TowerKind::Laser, UpgradeStat::Damage},
    {KeySave::KeyALaserCooldown, TowerKind::Laser, UpgradeStat::Cooldown},
    {KeySave::KeyLaserCrift, TowerKind::Laser, UpgradeStat::Crift},
    {KeySave::KeyLaserStun, TowerKind::Laser, UpgradeStat::Stun},
    {KeySave::KeyBombRange, TowerKind::Bomb, UpgradeStat::Range},
    {KeySave::KeyBombDamage, TowerKind::Bomb, UpgradeStat::Damage},
    {KeySave::KeyBombCooldown, TowerKind::Bomb, UpgradeStat::Cooldown},
    {KeySave::KeyBombCrift, TowerKind::Bomb, UpgradeStat::Crift},
    {KeySave::KeyBombStun, TowerKind::Bomb, UpgradeStat::Stun},
    {KeySave::KeySunrayRange, TowerKind::Sunray, UpgradeStat::Range},
    {KeySave::KeySunrayDamage, TowerKind::Sunray, UpgradeStat::Damage},
    {KeySave::KeySunrayCooldown, TowerKind::Sunray, UpgradeStat::Cooldown},
    {KeySave::KeySunrayCrift, TowerKind::Sunray, UpgradeStat::Crift},
    {KeySave::KeySunrayStun, TowerKind::Sunray, UpgradeStat::Stun},
    {KeySave::KeyBeamRange, TowerKind::Beam, UpgradeStat::Range},
    {KeySave::KeyBeamDamage, TowerKind::Beam, UpgradeStat::Damage},
    {KeySave::KeyBeamCooldown, TowerKind::Beam, UpgradeStat::Cooldown},
    {KeySave::KeyBeamCrift, TowerKind::Beam, UpgradeStat::Crift},
    {KeySave::KeyBeamStun, TowerKind::Beam, UpgradeStat::Stun},
}};

// One level per key of kTowerUpgradeKeys, same order.
using TowerUpgradeLevels = std::array<int, kTowerUpgradeCount>;

// The position of a key in kTowerUpgradeKeys, or -1.
int TowerUpgradeIndex(std::string_view key);

// What one level of an upgrade does, as the table gives it: a factor on each
// tier's base value, or a value set outright whatever the tier.
struct TowerUpgradeStep {
    bool multiplies = false;
    double amount = 0;
};
// The step of a level from 0 to 5; none outside.
std::optional<TowerUpgradeStep> TowerUpgradeStepAt(TowerKind kind, UpgradeStat stat, int level);

// What a level writes into stat entry 0 of a tier (1 to 4): `value`, and for
// damage `value` is the minimum and `valueMax` the maximum. None for a level
// outside 0 to 5 or a tier outside 1 to 4. This is what the battle's towers
// carry, so the upgrade screen shows these same numbers.
struct TowerUpgradeValue {
    float value = 0;
    float valueMax = 0;
};
std::optional<TowerUpgradeValue> TowerUpgradeValueAt(TowerKind kind, UpgradeStat stat, int tier,
                                                     int level);

// The stored levels. The first start writes every key, so a save store
// without "BeamRange" holds none of them: then every level counts as 0.
TowerUpgradeLevels LoadTowerUpgradeLevels();

// Rewrites stat entry 0 of each kind's four templates (database order, four
// per kind) from the levels. A level outside 0 to 5 leaves its fields alone;
// missing templates or stat lists are skipped with a warning.
void ApplyTowerUpgrades(const std::vector<UnitTower*>& towerDB, const TowerUpgradeLevels& levels);

}  // namespace game
