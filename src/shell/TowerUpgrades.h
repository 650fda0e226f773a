#pragma once

// The permanent tower upgrades bought on the upgrade screen: the 34 save-store
// keys, their levels (0 to 5) and the fixed table that turns a level into the
// statistics of a kind's four tower templates.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace game {

class UnitTower;

enum class TowerKind { GunJet, Slow, Cannon, Laser, Bomb, Sunray, Beam };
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
    {"GunJetRange", TowerKind::GunJet, UpgradeStat::Range},
    {"GunJetDamage", TowerKind::GunJet, UpgradeStat::Damage},
    {"GunJetCooldown", TowerKind::GunJet, UpgradeStat::Cooldown},
    {"GunJetCrift", TowerKind::GunJet, UpgradeStat::Crift},
    {"GunJetStun", TowerKind::GunJet, UpgradeStat::Stun},
    {"SlowRange", TowerKind::Slow, UpgradeStat::Range},
    {"SlowCooldown", TowerKind::Slow, UpgradeStat::Cooldown},
    {"SlowDamage", TowerKind::Slow, UpgradeStat::SlowDamage},
    {"SlowTime", TowerKind::Slow, UpgradeStat::SlowTime},
    {"CannonRange", TowerKind::Cannon, UpgradeStat::Range},
    {"CannonDamage", TowerKind::Cannon, UpgradeStat::Damage},
    {"CannonCooldown", TowerKind::Cannon, UpgradeStat::Cooldown},
    {"CannonCrift", TowerKind::Cannon, UpgradeStat::Crift},
    {"CannonStun", TowerKind::Cannon, UpgradeStat::Stun},
    {"LaserRange", TowerKind::Laser, UpgradeStat::Range},
    {"LaserDamage", TowerKind::Laser, UpgradeStat::Damage},
    {"LaserCooldown", TowerKind::Laser, UpgradeStat::Cooldown},
    {"LaserCrift", TowerKind::Laser, UpgradeStat::Crift},
    {"LaserStun", TowerKind::Laser, UpgradeStat::Stun},
    {"BombRange", TowerKind::Bomb, UpgradeStat::Range},
    {"BombDamage", TowerKind::Bomb, UpgradeStat::Damage},
    {"BombCooldown", TowerKind::Bomb, UpgradeStat::Cooldown},
    {"BombCrift", TowerKind::Bomb, UpgradeStat::Crift},
    {"BombStun", TowerKind::Bomb, UpgradeStat::Stun},
    {"SunrayRange", TowerKind::Sunray, UpgradeStat::Range},
    {"SunrayDamage", TowerKind::Sunray, UpgradeStat::Damage},
    {"SunrayCooldown", TowerKind::Sunray, UpgradeStat::Cooldown},
    {"SunrayCrift", TowerKind::Sunray, UpgradeStat::Crift},
    {"SunrayStun", TowerKind::Sunray, UpgradeStat::Stun},
    {"BeamRange", TowerKind::Beam, UpgradeStat::Range},
    {"BeamDamage", TowerKind::Beam, UpgradeStat::Damage},
    {"BeamCooldown", TowerKind::Beam, UpgradeStat::Cooldown},
    {"BeamCrift", TowerKind::Beam, UpgradeStat::Crift},
    {"BeamStun", TowerKind::Beam, UpgradeStat::Stun},
}};

// One level per key of kTowerUpgradeKeys, same order.
using TowerUpgradeLevels = std::array<int, kTowerUpgradeCount>;

// The position of a key in kTowerUpgradeKeys, or -1.
int TowerUpgradeIndex(std::string_view key);

// The stored levels. The upgrade screen writes all keys together, and "BeamRange"
// is the last of them, so without it every level counts as 0.
TowerUpgradeLevels LoadTowerUpgradeLevels();

// Rewrites stat entry 0 of each kind's four templates (database order, four
// per kind) from the levels. A level outside 0 to 5 leaves its fields alone;
// missing templates or stat lists are skipped with a warning.
void ApplyTowerUpgrades(const std::vector<UnitTower*>& towerDB, const TowerUpgradeLevels& levels);

}  // namespace game
