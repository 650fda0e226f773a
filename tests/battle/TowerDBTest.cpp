/*
 * Writes small tower databases to a temporary folder and checks how TowerDB loads them and how
 * Rampart takes them over. Each case writes its files first and loads afterwards, since the list
 * is read once and then shared. The second case writes nothing and checks the answers for a
 * missing database.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/Rampart.h"
#include "battle/TowerDB.h"
#include "battle/UnitTower.h"
#include "combat/CombatFixture.h"
#include "platform/core/Debug.h"
#include "platform/data/Assets.h"

using game::Rampart;
using game::TowerDB;
using game::UnitTower;

namespace {

// An asset folder of the test's own, written before each case and removed after.
class TowerDBTest : public combattest::CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The process ID keeps test programs running at the same time out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("rampart-towerdb-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "DB_Rampart");
        std::filesystem::create_directories(root / "Towers");
        engine::Assets::SetRoot(root.string());
    }
    void TearDown() override {
        CombatFixture::TearDown();
        std::filesystem::remove_all(root);
    }

    // The folder must exist already, as the stream creates none. The file is closed when the
    // statement ends, so it can be loaded at once.
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(root / path) << text;
    }
    // The name serves as file name, object name and unitName; the database refers to the file
    // without ".json".
    void WriteTower(const std::string& name, int scaffoldID) const {
        Write("Towers/" + name + ".json",
              R"({ "name": ")" + name +
                  R"(", "components": [ { "class": "UnitTower", "unitName": ")" + name +
                  R"(", "scaffoldID": )" + std::to_string(scaffoldID) + " } ] }");
    }

    std::filesystem::path root;
};

TEST_F(TowerDBTest, TheHubLoadsTheSharedListOnceInDatabaseOrder) {
    WriteTower("Gun", 0);
    WriteTower("Beam", 1);
    // Beam comes first here though its ID is 1, so position and ID point to different towers and
    // cannot be confused.
    Write("DB_Rampart/TowerDB.json", R"({ "name": "TowerDB", "components": [ { "class": "TowerDB",
        "towerList": [ { "asset": "Towers/Beam" }, { "asset": "Towers/Gun" } ] } ] })");

    std::vector<engine::Ref<UnitTower>>& list = TowerDB::Load();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->unitName, "Beam");
    // The same address both times: later calls return the first list and do not read the files
    // again.
    EXPECT_EQ(&TowerDB::Load(), &list);
    EXPECT_EQ(&TowerDB::LoadDB()->towerList, &list);

    Rampart::InitDB();
    ASSERT_EQ(Rampart::GetTowerDBList().size(), 2u);
    EXPECT_EQ(Rampart::GetTowerDBList()[1]->unitName, "Gun");
    // Looked up by scaffoldID, not position: ID 1 is Beam, at index 0.
    EXPECT_EQ(Rampart::GetDBTower(1), list[0].get());
    // A change to a template lasts for the process; a second battle does not reload.
    list[1]->unitName = "Upgraded Gun";
    // Takes Gun out of the shared list. The hub still reports two towers after InitDB and finds
    // the renamed one, so it keeps a list of its own that points to the same templates.
    list.pop_back();
    Rampart::InitDB();
    EXPECT_EQ(Rampart::GetTowerDBList().size(), 2u);
    EXPECT_EQ(Rampart::GetDBTower(0)->unitName, "Upgraded Gun");
}

TEST_F(TowerDBTest, AMissingDatabaseIsAWarningAndAnEmptyList) {
    Quiet();
    engine::LogCapture log;
    // The database pointer is null, but Load still returns a usable empty list.
    EXPECT_EQ(TowerDB::LoadDB(), nullptr);
    EXPECT_TRUE(TowerDB::Load().empty());
    Rampart::InitDB();
    // A missing database does not stop the hub from counting as initialised.
    EXPECT_TRUE(Rampart::init);
    EXPECT_TRUE(Rampart::GetTowerDBList().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TowerDB not found at DB_Rampart/TowerDB"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
