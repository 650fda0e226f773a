/*
 * Loads the tower, creep, damage and resource databases from the source asset folder and compares
 * them with tables written out here. The fixture resets the engine and battle state and sets the
 * asset root, so a database must be loaded only after that. The tower tests walk the list by
 * position, kind first and tier second, and read their expected values from tables indexed the
 * same way. One test loads a whole scene instead, to see which towers the build menu offers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BattleProcessState.h"
#include "battle/BuildManager.h"
#include "battle/CreepDB.h"
#include "battle/ResourceDB.h"
#include "battle/TowerDB.h"
#include "battle/UnitCreep.h"
#include "battle/UnitTower.h"
#include "combat/DamageTable.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

// The game's own databases, loaded from the shipped files as the game loads
// them. The upgrade shop rewrites stat 0 of the towers by database position
// and tier, so the order, the chain of tiers and the base values are facts
// other code relies on, not just content.

namespace {

using game::UnitTower;

// Both resets run before and after a test, so templates and battle state from one test do not
// reach the next. RAMPART_SOURCE_ASSET_DIR has to be defined by the build.
class ShippedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
        engine::Assets::SetRoot(RAMPART_SOURCE_ASSET_DIR);
    }
    void TearDown() override {
        engine::Engine::Reset();
        game::ResetBattleProcessState();
    }
};

// The order is part of what is tested: a name's index here is also its row in kBase and its block
// of four in the database.
const char* const kKinds[] = {"GunJet", "Slow", "Cannon", "Laser", "Bomb", "Sunray", "Beam"};

// Level-0 values per tier: range, damage min and max, cooldown.
struct Base {
    // Indexed by tier, 0 to 3.
    float range[4];
    // Tier first, then 0 for the minimum and 1 for the maximum.
    float damage[4][2];
    // One value for the kind, as the cooldown is the same in all four tiers.
    float cooldown;
};
// Rows follow kKinds, so inserting a kind means changing both tables, the loop bounds and the
// index checks together. The zero damage in the second row is a filler: the test checks the slow
// effect for that kind and skips its damage.
const Base kBase[] = {
    {{3.5f, 3.8f, 4.1f, 4.5f}, {{0.5f, 1}, {1, 2}, {2, 3}, {4, 6}}, 0.2f},
    {{3.5f, 3.8f, 4.1f, 4.5f}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 1},
    {{4, 4.4f, 4.8f, 5.2f}, {{3, 4}, {6, 8}, {11, 15}, {20, 26}}, 1},
    {{4, 4.4f, 4.8f, 5.2f}, {{7, 8}, {14, 16}, {25, 32}, {56, 60}}, 1},
    {{4.4f, 4.8f, 5.2f, 5.5f}, {{7, 9}, {15, 18}, {30, 35}, {58, 64}}, 1},
    {{2.5f, 2.8f, 3.1f, 3.5f}, {{16, 18}, {32, 42}, {62, 74}, {130, 140}}, 2},
    {{4.8f, 5.2f, 5.6f, 6}, {{19, 21}, {38, 44}, {82, 88}, {165, 171}}, 1},
};
// By tier; the multiplier falls by 0.05 with each one.
const float kSlowMultiplier[] = {0.7f, 0.65f, 0.6f, 0.55f};

TEST_F(ShippedContent, TheTowerDatabaseHoldsSevenKindsOfFourTiersInShopOrder) {
    std::vector<engine::Ref<UnitTower>>& list = game::TowerDB::Load();
    // Fatal on a mismatch, since the loops below index up to 27 without another check.
    ASSERT_EQ(list.size(), 28u);
    for (int kind = 0; kind < 7; ++kind) {
        for (int tier = 0; tier < 4; ++tier) {
            // The third Laser tier, for example, is kind 3 and tier 2, so 3 * 4 + 2 = 14.
            const int index = kind * 4 + tier;
            SCOPED_TRACE(kKinds[kind] + std::to_string(tier + 1));
            UnitTower* tower = list[index].get();
            ASSERT_NE(tower, nullptr);
            EXPECT_EQ(tower->unitName, kKinds[kind] + std::to_string(tier + 1));
            // The ID must equal the position, so a lookup by either finds the same tower.
            EXPECT_EQ(tower->scaffoldID, index);
            // Only the first tier can be built directly; the others are reached by upgrading.
            EXPECT_EQ(tower->disableInBuildManager, tier > 0);
            if (tier < 3) {
                // Each tier has a single successor, the very next entry. Pointers are compared, so
                // it must be the same template object that the list holds and not an equal copy; a
                // change to the list entry then also shows through the upgrade chain.
                ASSERT_EQ(tower->nextLevelTowerList.size(), 1u);
                EXPECT_EQ(tower->nextLevelTowerList[0].get(), list[index + 1].get());
            } else {
                EXPECT_TRUE(tower->nextLevelTowerList.empty());
            }

            ASSERT_FALSE(tower->stats.empty());
            const game::UnitStat& stat = tower->stats[0];
            const Base& base = kBase[kind];
            EXPECT_FLOAT_EQ(stat.range, base.range[tier]);
            EXPECT_FLOAT_EQ(stat.cooldown, base.cooldown);
            // The Slow kind is judged by its multiplier and duration instead of damage.
            if (kind == 1) {
                EXPECT_FLOAT_EQ(stat.slow.slowMultiplier, kSlowMultiplier[tier]);
                EXPECT_FLOAT_EQ(stat.slow.duration, 1);
            } else {
                EXPECT_FLOAT_EQ(stat.damageMin, base.damage[tier][0]);
                EXPECT_FLOAT_EQ(stat.damageMax, base.damage[tier][1]);
            }
            // The shop raises only the chances: without these the upgrades do nothing.
            EXPECT_GT(stat.crit.dmgMultiplier, 0);
            EXPECT_GT(stat.stun.duration, 0);
        }
    }
}

TEST_F(ShippedContent, EveryTowerStandsOnItsModelWithTheNodesItAims) {
    for (const auto& ref : game::TowerDB::Load()) {
        UnitTower* tower = ref.get();
        ASSERT_NE(tower, nullptr);
        SCOPED_TRACE(tower->unitName);
        // The model's nodes are the tower's own children, so the aimed parts
        // are inside its hierarchy and a clone aims its own.
        ASSERT_NE(tower->turretObject.get(), nullptr);
        EXPECT_TRUE(tower->turretObject->IsChildOf(tower->transform()));
        // At least one shoot point is required; with none, the loop below would pass without
        // checking anything.
        ASSERT_FALSE(tower->shootPoints.empty());
        for (const auto& point : tower->shootPoints) {
            ASSERT_NE(point.get(), nullptr);
            // Being under the turret, and not merely under the tower, makes the shoot points turn
            // with it.
            EXPECT_TRUE(point->IsChildOf(tower->turretObject.get()));
        }
        EXPECT_GE(tower->GetComponentsInChildren<engine::MeshRenderer>(true).size(), 2u)
            << "a model of several parts";
    }
}

TEST_F(ShippedContent, TheBuildListIsTheSevenKindsInOrder) {
    // Echo is off while the scene loads and back on before the comparison.
    engine::Debug::SetEcho(false);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Sandbox").ok());
    // One frame runs before the build list is read.
    engine::Engine::Step(1.0f / 60);
    std::vector<std::string> names;
    for (UnitTower* tower : game::BuildManager::GetTowerList()) {
        names.push_back(tower->unitName);
    }
    engine::Debug::SetEcho(true);
    // Seven names out of 28 towers: the higher tiers are left out and the order of kKinds is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"GunJet1", "Slow1", "Cannon1", "Laser1", "Bomb1",
                                               "Sunray1", "Beam1"}));
}

TEST_F(ShippedContent, CreepsCoverTheRolesAndTheTablesAreComplete) {
    const auto& creeps = game::CreepDB::Load();
    ASSERT_GE(creeps.size(), 10u);
    // One creep may fill several roles and several creeps the same one; the set keeps each role
    // once.
    std::set<std::string> roles;
    for (const auto& ref : creeps) {
        game::UnitCreep* creep = ref.get();
        ASSERT_NE(creep, nullptr);
        if (creep->flying)
            roles.insert("flying");
        // A prefab without a count, or a count without a prefab, does not make a splitter.
        if (creep->spawnUponDestroyed && creep->spawnUponDestroyedCount > 0)
            roles.insert("splits");
        if (creep->defaultShield > 0 && creep->shieldRegenRate > 0)
            roles.insert("shield");
        if (creep->HPRegenRate > 0)
            roles.insert("regenerates");
        if (creep->immuneToStun || creep->immuneToSlow)
            roles.insert("immune");
        if (creep->creepType == game::_CreepType::Offense)
            roles.insert("attacks towers");
        if (creep->creepType == game::_CreepType::Support)
            roles.insert("supports");
    }
    // The sets must be equal, so one role that no creep fills fails the test.
    EXPECT_EQ(roles, (std::set<std::string>{"flying", "splits", "shield", "regenerates", "immune",
                                            "attacks towers", "supports"}));

    const game::DamageTableDB* table = game::DamageTableDB::LoadDB();
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->damageTypeList.size(), 3u);
    EXPECT_GE(table->armorTypeList.size(), 3u);
    for (const auto& armor : table->armorTypeList) {
        // Every armor needs one modifier per damage type, so a new damage type means a new entry
        // in each armor row.
        EXPECT_EQ(armor.modifiers.size(), table->damageTypeList.size()) << armor.name;
    }
    const std::vector<game::Rsc>* resources = game::ResourceDB::Load();
    ASSERT_NE(resources, nullptr);
    ASSERT_FALSE(resources->empty());
    // The first resource must stay first, since resource amounts elsewhere are plain lists matched
    // by position.
    EXPECT_EQ(resources->front().name, "Credits");
}

}  // namespace
