/*
 * Checks the level list read from JSON and the progress kept for it: which levels are open or
 * completed, which properties they have and which comes next. Init supplies the list and the
 * starting locks, while completions, unlocks and properties go to the player database, so a test
 * can restart the store and compare. Several calls act on a current level, which SetCurrentLevel
 * or LoadLevelAsync must set first. A scene outside the list may be current, but it has no next
 * level and no progress.
 */
#include "platform/store/LevelStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/store/StoreFixture.h"

using engine::Debug;
using engine::LevelStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

const std::string kLevelsFile = std::string(RAMPART_SOURCE_ASSET_DIR) + "/levels.json";

}  // namespace

class LevelStoreTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(LevelStore::Init(kLevelsFile).ok());
    }

    // A new run of the game: the list is read again and progress comes from disk.
    void Restart() {
        // Resetting the store and reopening the database leave nothing in memory to answer from,
        // so a value that was never written cannot pass for a saved one.
        LevelStore::Reset();
        Reopen();
        ASSERT_TRUE(LevelStore::Init(kLevelsFile).ok());
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = (root_ / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is handed on.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(LevelStoreTest, TheCampaignListsFortyLevelsWithOnlyTheFirstOpen) {
    // The names are built in number order, so a list sorted as text, with "Level 10" ahead of
    // "Level 2", would not match.
    std::vector<std::string> expected;
    for (int n = 1; n <= 40; ++n) {
        expected.push_back("Level " + std::to_string(n));
    }
    EXPECT_EQ(LevelStore::GetLevelNames(), expected);
    EXPECT_EQ(LevelStore::GetLevelNamesOfGroup("Campaign Level"), expected);
    EXPECT_TRUE(LevelStore::GetLevelNamesOfGroup("Endless").empty());
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 1");
    EXPECT_FALSE(LevelStore::IsLocked("Level 1"));
    EXPECT_TRUE(LevelStore::IsLocked("Level 2"));
    EXPECT_TRUE(LevelStore::IsLocked("Level 40"));
    EXPECT_FALSE(LevelStore::IsCompleted("Level 1"));
}

TEST_F(LevelStoreTest, TheNextLevelFollowsTheListOrder) {
    struct Case {
        const char* current;
        const char* next;
    };
    const Case cases[] = {
        {"Level 1", "Level 2"},
        {"Level 9", "Level 10"},
        {"Level 39", "Level 40"},
        {"Level 40", ""},          // the last level of the list
        {"Level 05 EndLess", ""},  // a scene outside the list
        {"", ""},
    };
    for (const Case& c : cases) {
        LevelStore::SetCurrentLevel(c.current);
        EXPECT_EQ(LevelStore::GetNextLevelName(), c.next) << c.current;
        EXPECT_EQ(LevelStore::HasNextLevel(), std::string(c.next) != "") << c.current;
    }
}

TEST_F(LevelStoreTest, CompletingALevelUnlocksTheNextAndBothLastAcrossRestart) {
    LevelStore::SetCurrentLevel("Level 1");
    // Completing a level records two things: the level itself as completed and its successor as
    // unlocked. After levels 1 and 2 this opens Level 3, which is not completed, and Level 4 stays
    // locked.
    ASSERT_TRUE(LevelStore::CompleteCurrentLevel().ok());
    LevelStore::SetCurrentLevel("Level 2");
    ASSERT_TRUE(LevelStore::CompleteCurrentLevel().ok());
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 3");

    Restart();
    EXPECT_TRUE(LevelStore::IsCompleted("Level 1"));
    EXPECT_TRUE(LevelStore::IsCompleted("Level 2"));
    EXPECT_FALSE(LevelStore::IsCompleted("Level 3"));
    EXPECT_FALSE(LevelStore::IsLocked("Level 3"));
    EXPECT_TRUE(LevelStore::IsLocked("Level 4"));
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 3");

    // Replaying an earlier level keeps the later unlocks.
    LevelStore::SetCurrentLevel("Level 1");
    // This unlocks Level 2, which is already open. The last unlocked level is the furthest one in
    // the list, not the one unlocked most recently.
    ASSERT_TRUE(LevelStore::CompleteCurrentLevel().ok());
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 3");

    // The last level has nothing to unlock.
    LevelStore::SetCurrentLevel("Level 40");
    // Level 40 is still locked at this point and can be completed all the same. Completing it does
    // not unlock it either, so the last unlocked level stays Level 3.
    ASSERT_TRUE(LevelStore::CompleteCurrentLevel().ok());
    EXPECT_TRUE(LevelStore::IsCompleted("Level 40"));
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 3");
}

TEST_F(LevelStoreTest, ScenesOutsideTheListCannotBeCompletedOrGetProperties) {
    Debug::SetEcho(false);
    LogCapture log;
    LevelStore::SetCurrentLevel("Level 05 EndLess");
    EXPECT_FALSE(LevelStore::CompleteCurrentLevel().ok());
    EXPECT_FALSE(LevelStore::SetCurrentLevelProperty("star_1", true).ok());
    EXPECT_FALSE(LevelStore::GetCurrentLevelProperty("star_1"));
    // The refused calls log two warnings between them, and progress stays as it was at the start.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(LevelStore::GetLastUnlockedLevelName(), "Level 1");
}

TEST_F(LevelStoreTest, PropertiesBelongToTheirLevelAndLastAcrossRestart) {
    LevelStore::SetCurrentLevel("Level 12");
    ASSERT_TRUE(LevelStore::SetCurrentLevelProperty("star_1", true).ok());
    ASSERT_TRUE(LevelStore::SetCurrentLevelProperty("star_2", true).ok());
    ASSERT_TRUE(LevelStore::SetLevelProperty("Level 3", "star_1", true).ok());
    // The later false must replace the stored true, which the check after the restart confirms.
    ASSERT_TRUE(LevelStore::SetLevelProperty("Level 3", "star_1", false).ok());
    EXPECT_TRUE(LevelStore::GetCurrentLevelProperty("star_2"));

    Restart();
    // The test sets no current level after the restart, so it reads by level name. A property that
    // was never set reads as false, just like one set to false.
    EXPECT_TRUE(LevelStore::GetLevelProperty("Level 12", "star_1"));
    EXPECT_TRUE(LevelStore::GetLevelProperty("Level 12", "star_2"));
    EXPECT_FALSE(LevelStore::GetLevelProperty("Level 12", "star_3"));
    EXPECT_FALSE(LevelStore::GetLevelProperty("Level 3", "star_1"));
    EXPECT_FALSE(LevelStore::GetLevelProperty("Level 13", "star_1"));
    // Properties do not unlock anything.
    EXPECT_TRUE(LevelStore::IsLocked("Level 12"));
}

TEST_F(LevelStoreTest, LoadingByNameGoesThroughTheInstalledLoader) {
    Debug::SetEcho(false);
    {
        LogCapture log;
        // Without a loader the request must not change the current level either, or later calls
        // would act on a level that was never entered.
        LevelStore::LoadLevelAsync("Level 3");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no scene loader is installed"));
        EXPECT_EQ(LevelStore::GetCurrentLevelName(), "");
    }
    std::vector<std::string> loaded;
    LevelStore::SetSceneLoader([&](const std::string& scene) { loaded.push_back(scene); });
    LevelStore::LoadLevelAsync("Level 3");
    EXPECT_EQ(LevelStore::GetCurrentLevelName(), "Level 3");
    EXPECT_EQ(LevelStore::GetNextLevelName(), "Level 4");
    LevelStore::LoadLevelAsync("Level 05 EndLess");
    // Reloading passes the current scene's name to the loader again, hence the second "Level 05
    // EndLess" in the expected list. Scenes outside the level list load like the others and become
    // current.
    LevelStore::ReloadCurrentLevel();
    LevelStore::LoadLevelAsync("LevelSelect");
    {
        LogCapture log;
        // An empty name never reaches the loader, so the five requests made since it was installed
        // give four loads, and LevelSelect stays current.
        LevelStore::LoadLevelAsync("");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a name"));
    }
    const std::vector<std::string> expected = {"Level 3", "Level 05 EndLess", "Level 05 EndLess",
                                               "LevelSelect"};
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(LevelStore::GetCurrentLevelName(), "LevelSelect");
}

TEST_F(LevelStoreTest, BadLevelFilesAreReportedAndBadEntriesSkipped) {
    Debug::SetEcho(false);
    LogCapture log;
    const auto missing = LevelStore::Init((root_ / "absent.json").string());
    EXPECT_FALSE(missing.ok());
    // The stray comma stands on the third line of the text, and the message has to name that line
    // so that the mistake can be found.
    const auto broken = LevelStore::Init(WriteFile("broken.json", "{\n  \"levels\": [\n    {,\n"));
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().message.find("line 3"), std::string::npos) << broken.error().message;
    // This is valid JSON, but an array where an object with "levels" is expected.
    EXPECT_FALSE(LevelStore::Init(WriteFile("shape.json", "[1, 2]")).ok());
    // 1e400 is beyond the largest double, about 1.8e308, so the number is refused instead of being
    // read as infinity.
    const auto huge =
        LevelStore::Init(WriteFile("huge.json", R"({"levels": [ {"name": 1e400} ]})"));
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.error().message.find("a number out of range"), std::string::npos);
    // A parser that recursed once for each of these 100000 brackets could run out of stack; a
    // depth limit turns the input into an ordinary error.
    const auto deep = LevelStore::Init(WriteFile("deep.json", std::string(100000, '[')));
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.error().message.find("nested deeper than"), std::string::npos);
    // A failed read keeps the list that was loaded.
    EXPECT_EQ(LevelStore::GetLevelNames().size(), 40u);

    // Cleared so that the count below covers the next file alone.
    log.Clear();
    const auto partial = LevelStore::Init(WriteFile("partial.json", R"({"levels": [
        {"name": "A", "group": "G", "locked": false},
        {"group": "G"},
        {"name": "A"},
        {"name": "B", "group": "G"},
        7
    ]})"));
    ASSERT_TRUE(partial.ok());
    EXPECT_EQ(LevelStore::GetLevelNames(), (std::vector<std::string>{"A", "B"}));
    // Of the five entries two are kept. One has no name, one repeats A and one is a number, and
    // each is skipped with a warning while reading goes on. The new list replaces the forty
    // levels.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "listed twice"));
    // Without a locked flag a level starts locked.
    EXPECT_TRUE(LevelStore::IsLocked("B"));
}
