#pragma once

// The items of the upgrade store as the player meets them: which save-store
// key and level an item name stands for, what a purchase records, the rule by
// which a line of levels is bought, and the words and numbers the upgrade
// screen shows, taken from the same tables the battle applies.

#include <optional>
#include <string>
#include <string_view>

namespace game {

// An item of the store: the save-store key it raises and the level it grants.
struct UpgradeItem {
    std::string key;  // "BeamStun" for the item "BeamStuns3"
    int level = 0;
};

// The upgrade an item name stands for: a profile key followed by the level
// it grants ("GunJetRange3", "AtomDamage10"), the Beam's stun items spelled
// "BeamStuns". Tower levels go from 1 to 5, the ability's damage to 10 and its
// other keys to 5. None for any other name.
std::optional<UpgradeItem> ParseUpgradeItem(std::string_view itemName);

// The store's purchase-success handler: saves the item's level under its key,
// set and not added, so "LaserRange3" makes "LaserRange" 3 whatever it held.
// Names that are no upgrade item are left alone. True when a level was saved.
bool RecordUpgradePurchase(std::string_view itemName);

// The level the save store holds for a key; 0 when it holds none.
int StoredUpgradeLevel(std::string_view key);

// A line of levels is bought one level after the other: the levels up to the
// stored one are owned, the next one may be bought, those after it wait.
enum class UpgradeItemState { Owned, Buyable, Locked };
UpgradeItemState UpgradeStateOf(int itemLevel, int storedLevel);

// The tabs of the upgrade screen: the seven tower kinds in the tower
// database's order, then the special ability.
inline constexpr int kUpgradeTabCount = 8;
inline constexpr int kAtomTab = 7;
// "GunJet" ... "Beam", "Atom".
std::string_view UpgradeTabName(int tab);
// The tab of a profile key, or -1.
int UpgradeTabOf(std::string_view key);

// What a key upgrades, in a word or two ("Range", "Critical", the slowing tower's "Duration").
std::string UpgradeStatName(std::string_view key);
// The effect of a level in short, as a cell shows it: "+7%" (range, damage),
// "-7%" (cooldown), "0.93 s" (the GunJet's cooldown), "3%" (chances),
// "300-350" (the ability's damage). Empty for a level the table does not have.
std::string UpgradeEffectShort(std::string_view key, int level);
// The same with the stat's name: "Range +7%".
std::string UpgradeEffectText(std::string_view key, int level);
// The numbers a level gives, as the battle will hold them: for a tower kind
// one per tier ("3.745 / 4.066 / 4.387 / 4.815"), for the ability its one
// value. Empty for a level the table does not have.
std::string UpgradeEffectValues(std::string_view key, int level);
// The effect as a sentence for the screen's details: "Range +7%, tiers 1 to
// 4: 3.745 / 4.066 / 4.387 / 4.815", "Cooldown 0.93 s on every tier",
// "Damage 300-350 for the special ability".
std::string UpgradeEffectDescription(std::string_view key, int level);

}  // namespace game
