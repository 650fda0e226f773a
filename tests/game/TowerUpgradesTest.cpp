/*
 * Feeds ApplyTowerUpgrades with one level per upgrade key and checks which tower stats come out.
 * Before each test the towers are filled with a marker value, so a field that still holds the
 * marker was not written. Most checks switch on a single upgrade through With and then read one
 * tower at index kind * 4 + tier - 1. The rest cover levels outside the table, all levels at zero,
 * and a tower list shorter than the table.
 */
#include "shell/TowerUpgrades.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/UnitTower.h"
#include "support/EngineFixture.h"

using game::ApplyTowerUpgrades;
using game::TowerUpgradeIndex;
using game::TowerUpgradeLevels;
using game::UnitTower;

namespace {

// 28 templates in database order whose stat entry 0 holds marker values, so a
// field the table wrote is told apart from one it left alone.
class TowerUpgradesTest : public enginetest::EngineFixture {
  protected:
    // The test framework builds a new fixture for each test, so db starts empty here and index i
    // is the tower pushed in round i.
    void SetUp() override {
        EngineFixture::SetUp();
        for (int i = 0; i < 28; ++i) {
            auto* tower =
                engine::GameObject::Create("Tower" + std::to_string(i))->AddComponent<UnitTower>();
            // Two entries, so that a write beyond entry 0 can be seen in entry 1.
            tower->stats.resize(2);
            for (game::UnitStat& stat : tower->stats) {
                stat.range = stat.damageMin = stat.damageMax = stat.cooldown = kMarker;
                // crit.dmgMultiplier is not marked. It keeps its default, which the all-zero test
                // reads back as 0.
                stat.crit.chance = stat.stun.chance = kMarker;
                stat.slow.slowMultiplier = stat.slow.duration = kMarker;
            }
            db.push_back(tower);
        }
    }

    // Builds a level set in which the given key alone has a chosen level. The index is used
    // without a check, so the key has to be one that kTowerUpgradeKeys contains.
    static TowerUpgradeLevels With(std::string_view key, int level) {
        TowerUpgradeLevels levels{};
        levels.fill(99);  // out of range: nothing else is written
        levels[static_cast<std::size_t>(TowerUpgradeIndex(key))] = level;
        return levels;
    }

    // A whole number that float holds exactly, and one that no upgrade in these tables produces.
    static constexpr float kMarker = 777;
    std::vector<UnitTower*> db;
};

// One row: set one upgrade to one level, then read one field of one tier of the tower kind the key
// belongs to.
struct Case {
    const char* key;
    int level;
    int tier;  // 1 to 4
    // A pointer to member lets a row name the stat to read, so a single loop can check range,
    // damage and cooldown.
    float game::UnitStat::*field;
    double expected;  // as written in the table; stored as the nearest float
};

TEST_F(TowerUpgradesTest, LevelsBecomeTheTableValuesOfEachTier) {
    using S = game::UnitStat;
    // Rows that expect 777 check that the upgrade leaves the field alone. Products such as 3.8 *
    // 1.07 are worked out in double and rounded to float once, at the comparison. The same product
    // in float arithmetic could differ in its last bit and fail the exact compare.
    const std::vector<Case> cases = {
        // The GunJet cooldown is absolute: 0.93 on every tier at 1, 0.2 at 0.
        {"GunJetCooldown", 1, 1, &S::cooldown, 0.93},
        {"GunJetCooldown", 1, 2, &S::cooldown, 0.93},
        {"GunJetCooldown", 1, 3, &S::cooldown, 0.93},
        {"GunJetCooldown", 1, 4, &S::cooldown, 0.93},
        {"GunJetCooldown", 0, 3, &S::cooldown, 0.2},
        {"GunJetCooldown", 2, 1, &S::cooldown, 0.87},
        {"GunJetRange", 1, 2, &S::range, 3.8 * 1.07},
        {"GunJetRange", 0, 4, &S::range, 4.5},
        {"GunJetCrift", 3, 1, &S::range, 777},  // crit does not touch range
        {"CannonDamage", 4, 3, &S::damageMin, 20.35},
        {"CannonDamage", 4, 3, &S::damageMax, 27.75},
        {"CannonCooldown", 3, 2, &S::cooldown, 0.75},
        {"SunrayCooldown", 5, 4, &S::cooldown, 1.1},
        {"BeamRange", 5, 4, &S::range, 6 * 1.45},
        {"LaserDamage", 0, 4, &S::damageMax, 60},
        {"BombRange", 2, 1, &S::range, 4.4 * 1.13},
        {"SlowRange", 4, 3, &S::range, 4.1 * 1.32},
        {"SlowDamage", 5, 4, &S::cooldown, 777},  // slow strength only
        {"SlowCooldown", 1, 1, &S::cooldown, 0.93},
        {"SlowCooldown", 0, 2, &S::damageMin, 777},  // the Slow has no damage upgrade
        // Across kinds and tiers, by hand: base × factor.
        {"LaserRange", 3, 2, &S::range, 5.28},         // 4.4 × 1.2
        {"LaserCooldown", 2, 3, &S::cooldown, 0.86},   // 1 × 0.86
        {"BombDamage", 5, 4, &S::damageMin, 127.6},    // 58 × 2.2
        {"BombDamage", 5, 4, &S::damageMax, 140.8},    // 64 × 2.2
        {"SunrayCooldown", 4, 1, &S::cooldown, 1.32},  // 2 × 0.66
        {"SunrayRange", 5, 2, &S::range, 4.06},        // 2.8 × 1.45
        {"SunrayDamage", 1, 2, &S::damageMax, 46.2},   // 42 × 1.1
        {"BeamRange", 2, 3, &S::range, 6.328},         // 5.6 × 1.13
        {"BeamDamage", 3, 1, &S::damageMin, 28.5},     // 19 × 1.5
        {"GunJetDamage", 3, 4, &S::damageMin, 6},      // 4 × 1.5
        {"GunJetDamage", 3, 4, &S::damageMax, 9},      // 6 × 1.5
        {"GunJetCooldown", 5, 2, &S::cooldown, 0.55},  // absolute on every tier
        {"CannonRange", 4, 1, &S::range, 5.28},        // 4 × 1.32
    };
    for (const Case& c : cases) {
        // The rows share the same towers, so entry 0 goes back to the marker first. Otherwise a
        // value left by an earlier row could pass for the result of this one, and the 777 rows
        // would fail.
        for (UnitTower* tower : db) {
            tower->stats[0].range = tower->stats[0].damageMin = tower->stats[0].damageMax =
                tower->stats[0].cooldown = kMarker;
        }
        ApplyTowerUpgrades(db, With(c.key, c.level));
        // The kind comes from the key table, so a row needs to give the key and the tier but not
        // the tower's position.
        const int kind = static_cast<int>(
            game::kTowerUpgradeKeys[static_cast<std::size_t>(TowerUpgradeIndex(c.key))].kind);
        // Four tiers per kind, with tiers counted from 1: the Slow is kind 1, so its tier 2 is at
        // 1 * 4 + 2 - 1 = 5.
        const UnitTower* tower = db[static_cast<std::size_t>(kind * 4 + c.tier - 1)];
        EXPECT_EQ(tower->stats[0].*c.field, static_cast<float>(c.expected))
            << c.key << " level " << c.level << " tier " << c.tier;
        // Entry 1 is not reset between rows, so a stray write stays there for later rows that read
        // the same tower and field.
        EXPECT_EQ(tower->stats[1].*c.field, kMarker) << "only stat entry 0 is written";
    }
}

TEST_F(TowerUpgradesTest, EffectUpgradesWriteTheirEffectFields) {
    struct EffectCase {
        const char* key;
        int level;
        int tier;
        // The effect values sit inside nested structs, which a pointer to a UnitStat member cannot
        // reach. A lambda without captures converts to this plain function pointer.
        float (*read)(const game::UnitStat&);
        float expected;
    };
    const std::vector<EffectCase> cases = {
        {"SlowTime", 3, 1, [](const game::UnitStat& s) { return s.slow.duration; }, 1.32f},
        {"SlowTime", 3, 2, [](const game::UnitStat& s) { return s.slow.duration; }, 1.32f},
        {"SlowTime", 3, 3, [](const game::UnitStat& s) { return s.slow.duration; }, 1.32f},
        {"SlowTime", 3, 4, [](const game::UnitStat& s) { return s.slow.duration; }, 1.32f},
        {"SlowDamage", 3, 2, [](const game::UnitStat& s) { return s.slow.slowMultiplier; },
         static_cast<float>(0.65 * 0.83)},
        {"SlowDamage", 5, 4, [](const game::UnitStat& s) { return s.slow.slowMultiplier; },
         static_cast<float>(0.55 * 0.7)},
        {"SlowDamage", 0, 1, [](const game::UnitStat& s) { return s.slow.slowMultiplier; }, 0.7f},
        {"GunJetCrift", 3, 2, [](const game::UnitStat& s) { return s.crit.chance; }, 0.13f},
        {"CannonCrift", 3, 2, [](const game::UnitStat& s) { return s.crit.chance; }, 0.11f},
        {"GunJetStun", 5, 1, [](const game::UnitStat& s) { return s.stun.chance; }, 0.1f},
        {"BeamStun", 5, 1, [](const game::UnitStat& s) { return s.stun.chance; }, 0.3f},
        {"LaserStun", 0, 3, [](const game::UnitStat& s) { return s.stun.chance; }, 0.0f},
    };
    // Nothing is reset between these rows. When SlowDamage level 5 is applied, tier 4 already
    // holds 0.55 × 0.83 from the level 3 row, yet 0.55 × 0.7 is expected. The factor therefore has
    // to be applied to the base value and not to what the tower holds.
    for (const EffectCase& c : cases) {
        ApplyTowerUpgrades(db, With(c.key, c.level));
        const int kind = static_cast<int>(
            game::kTowerUpgradeKeys[static_cast<std::size_t>(TowerUpgradeIndex(c.key))].kind);
        const UnitTower* tower = db[static_cast<std::size_t>(kind * 4 + c.tier - 1)];
        EXPECT_EQ(c.read(tower->stats[0]), c.expected)
            << c.key << " level " << c.level << " tier " << c.tier;
    }
    // 0.55 × 0.7 is 0.385, as a player reads it.
    ApplyTowerUpgrades(db, With("SlowDamage", 5));
    // Index 7 is the Slow at tier 4. The tolerance covers a last-bit difference between the
    // literal 0.385f and the rounded product.
    EXPECT_NEAR(db[7]->stats[0].slow.slowMultiplier, 0.385f, 1e-6f);
}

TEST_F(TowerUpgradesTest, LevelsOutsideTheTableLeaveTheFieldsAlone) {
    // The values just above and just below the valid range of 0 to 5, and the 99 that With relies
    // on to keep the other upgrades quiet.
    for (int level : {6, -1, 99}) {
        TowerUpgradeLevels levels{};
        levels.fill(level);
        ApplyTowerUpgrades(db, levels);
        for (const UnitTower* tower : db) {
            EXPECT_EQ(tower->stats[0].range, kMarker) << level;
            EXPECT_EQ(tower->stats[0].cooldown, kMarker) << level;
            EXPECT_EQ(tower->stats[0].stun.chance, kMarker) << level;
        }
    }
}

TEST_F(TowerUpgradesTest, AllZeroGivesTheBaseValues) {
    // Value-initialised levels are all 0. Level 0 is a valid table level that writes the base
    // value, unlike an out-of-range level, which writes nothing.
    ApplyTowerUpgrades(db, TowerUpgradeLevels{});
    EXPECT_EQ(db[0]->stats[0].cooldown, 0.2f);
    EXPECT_EQ(db[0]->stats[0].damageMin, 0.5f);
    // Index 11 is 2 * 4 + 4 - 1, the Cannon at tier 4.
    EXPECT_EQ(db[11]->stats[0].damageMax, 26.0f);
    EXPECT_EQ(db[20]->stats[0].cooldown, 2.0f);
    EXPECT_EQ(db[27]->stats[0].range, 6.0f);
    EXPECT_EQ(db[5]->stats[0].slow.slowMultiplier, 0.65f);
    EXPECT_EQ(db[5]->stats[0].slow.duration, 1.0f);
    EXPECT_EQ(db[5]->stats[0].damageMin, kMarker);  // never written for the Slow
    // The chance is written as 0 over the marker, so a tower without the upgrade does not keep an
    // old chance.
    EXPECT_EQ(db[12]->stats[0].crit.chance, 0.0f);
    EXPECT_EQ(db[12]->stats[0].crit.dmgMultiplier, 0.0f);  // untouched default
}

TEST_F(TowerUpgradesTest, AShortDatabaseIsWrittenAsFarAsItGoes) {
    Quiet();
    // Index 5 is now the last valid one, while the table goes on to index 27. The call has to stop
    // at the end of the list and still write the towers before it.
    db.resize(6);  // GunJet and half the Slow
    ApplyTowerUpgrades(db, TowerUpgradeLevels{});
    EXPECT_EQ(db[5]->stats[0].range, 3.8f);
}

}  // namespace
