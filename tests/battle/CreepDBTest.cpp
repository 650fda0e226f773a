/*
 * Checks how creep templates are read from the asset folder: loading hands out a reference into
 * the database asset itself, so edits are shared, and an empty list and an absent database each
 * get their own answer. Each test points the asset root at its own data folder before the first
 * load, because the root decides which database is found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/CreepDB.h"
#include "battle/UnitCreep.h"
#include "combat/CombatFixture.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

using game::CreepDB;
using game::UnitCreep;

namespace {

class CreepDBTest : public combattest::CombatFixture {
  protected:
    static void UseAssets(const std::string& folder) {
        engine::Assets::SetRoot(RAMPART_TEST_DATA_DIR "/creepdb/" + folder);
    }
};

TEST_F(CreepDBTest, TheListIsTheDatabasesOwnInItsOrderAndChangesLast) {
    UseAssets("listed");
    std::vector<engine::Ref<UnitCreep>>& list = CreepDB::Load();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->unitName, "Walker");
    EXPECT_EQ(list[1]->unitName, "Flyer");
    EXPECT_EQ(&CreepDB::LoadDB()->creepList, &list);
    EXPECT_EQ(CreepDB::GetFirstScaffold(), list[0].get());
    // The templates are the live shared ones: a change is seen by every later load.
    EXPECT_EQ(list[0].get(), engine::Assets::Load<UnitCreep>("Creeps/Walker"));
    // Both edits go through the reference into the database. After the swap the Flyer is first,
    // and the Walker, now at index 1, still has speed 7 on the next load.
    list[0]->moveSpeed = 7;
    std::swap(list[0], list[1]);
    EXPECT_EQ(CreepDB::GetFirstScaffold()->unitName, "Flyer");
    EXPECT_EQ(CreepDB::Load()[1]->moveSpeed, 7);
}

TEST_F(CreepDBTest, AnEmptyListHasNoFirstScaffold) {
    UseAssets("empty");
    EXPECT_NE(CreepDB::LoadDB(), nullptr);
    EXPECT_TRUE(CreepDB::Load().empty());
    EXPECT_EQ(CreepDB::GetFirstScaffold(), nullptr);
}

TEST_F(CreepDBTest, AMissingDatabaseIsAWarningAndAnEmptyList) {
    Quiet();
    // Capturing starts before the loads, so the warning they log is caught.
    engine::LogCapture log;
    UseAssets("none");
    EXPECT_EQ(CreepDB::LoadDB(), nullptr);
    EXPECT_TRUE(CreepDB::Load().empty());
    EXPECT_EQ(CreepDB::GetFirstScaffold(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CreepDB not found at DB_Rampart/CreepDB"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
