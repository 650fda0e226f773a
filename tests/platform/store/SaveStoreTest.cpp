/*
 * Checks typed saves against a real SQLite database in the temporary folder that StoreTest sets
 * up. Values go in through the Save overloads, Reopen closes and reopens the database to stand in
 * for a restart, and the Load calls read them back. Defaults are mostly chosen to differ from the
 * saved value, so a lost entry cannot pass for a stored one. The last test uses a second SQLite
 * connection to block a write.
 */
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <string>

#include "platform/core/Debug.h"
#include "platform/store/StoreFixture.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;
using engine::SaveStore;
using std::chrono::nanoseconds;
using std::chrono::system_clock;

class SaveStoreTest : public StoreTest {};

TEST_F(SaveStoreTest, IntsAndBoolsRoundTripUnderAwkwardKeysAndSurviveRestart) {
    const std::string email = "player.one+tag@example.com";
    // Zero is read back below with a default of -1, so a missing row would show as -1. The saved
    // false is likewise read with a default of true.
    ASSERT_TRUE(SaveStore::Save("Gear", 0).ok());
    ASSERT_TRUE(SaveStore::Save("KeyHighScore", std::numeric_limits<int>::max()).ok());
    ASSERT_TRUE(SaveStore::Save("low", std::numeric_limits<int>::min()).ok());
    ASSERT_TRUE(SaveStore::Save("it's \"quoted\"", 42).ok());
    ASSERT_TRUE(SaveStore::Save(email, true).ok());
    ASSERT_TRUE(SaveStore::Save("ünïcødé 键", false).ok());
    // Saves are durable at once: nothing else is needed before the restart.
    Reopen();
    EXPECT_EQ(SaveStore::LoadInt("Gear", -1), 0);
    EXPECT_EQ(SaveStore::LoadInt("KeyHighScore"), std::numeric_limits<int>::max());
    EXPECT_EQ(SaveStore::LoadInt("low"), std::numeric_limits<int>::min());
    EXPECT_EQ(SaveStore::LoadInt("it's \"quoted\""), 42);
    EXPECT_TRUE(SaveStore::LoadBool(email));
    EXPECT_FALSE(SaveStore::LoadBool("ünïcødé 键", true));
    EXPECT_TRUE(SaveStore::Exists("ünïcødé 键"));
    // This address was not saved. It would be found if the store dropped the "+tag" part of a key.
    EXPECT_FALSE(SaveStore::Exists("player.one@example.com"));
}

TEST_F(SaveStoreTest, DateTimesKeepEveryNanosecondAndAreNeverRoundedUp) {
    const auto now = system_clock::now();
    // The second instant would round up to the next full second at microseconds. The third is
    // -1.500000001 s, which truncation towards zero would turn into -1.500000 s, one nanosecond
    // later. The two limits leave no room for arithmetic that steps past the clock's range.
    const std::vector<system_clock::time_point> instants = {
        now,
        // A moment whose sub-second part would round up at any coarser precision.
        system_clock::time_point(nanoseconds(1'766'484'900'999'999'999)),
        // Before 1970, with a fraction: truncation towards zero would move it later.
        system_clock::time_point(nanoseconds(-1'500'000'001)),
        system_clock::time_point::min(),
        system_clock::time_point::max(),
    };
    for (std::size_t i = 0; i < instants.size(); ++i) {
        ASSERT_TRUE(SaveStore::Save("KeyLastDay" + std::to_string(i), instants[i]).ok());
    }
    Reopen();
    for (std::size_t i = 0; i < instants.size(); ++i) {
        EXPECT_EQ(SaveStore::LoadDateTime("KeyLastDay" + std::to_string(i)), instants[i])
            << "instant #" << i;
    }
}

TEST_F(SaveStoreTest, AbsentKeysAndOtherTypesAnswerTheDefault) {
    Debug::SetEcho(false);
    const auto fallback = system_clock::time_point(nanoseconds(123));
    EXPECT_FALSE(SaveStore::Exists("Gear"));
    EXPECT_EQ(SaveStore::LoadInt("Gear"), 0);
    EXPECT_EQ(SaveStore::LoadInt("Gear", 9), 9);
    EXPECT_TRUE(SaveStore::LoadBool("KeyHack", true));
    EXPECT_EQ(SaveStore::LoadDateTime("KeyLastDay", fallback), fallback);

    ASSERT_TRUE(SaveStore::Save("Audio", true).ok());
    // The capture must be alive before the mismatched loads, because their warning is looked up
    // afterwards.
    LogCapture log;
    EXPECT_EQ(SaveStore::LoadInt("Audio", 7), 7);
    EXPECT_EQ(SaveStore::LoadDateTime("Audio", fallback), fallback);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds a bool, not an int"));
    // Saving another type replaces the value.
    ASSERT_TRUE(SaveStore::Save("Audio", 0).ok());
    // The stored int 0 wins over the default 7, while LoadBool answers its default true instead of
    // reading that 0 as false.
    EXPECT_EQ(SaveStore::LoadInt("Audio", 7), 0);
    EXPECT_TRUE(SaveStore::LoadBool("Audio", true));
}

TEST_F(SaveStoreTest, ASaveThatCannotReachTheDiskFailsAndLeavesTheOldValue) {
    Debug::SetEcho(false);
    ASSERT_TRUE(SaveStore::Save("Tutorial", 0).ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for its first write,
    // and the save below would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // With no busy timeout the save fails immediately instead of waiting for the lock to be
    // released.
    engine::PlayerDatabase::SetBusyTimeout(0);
    {
        LogCapture log;
        EXPECT_FALSE(SaveStore::Save("Tutorial", 1).ok());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not save 'Tutorial'"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Reading after a reopen shows what is on disk: 0 means the failed save of 1 left no trace.
    Reopen();
    EXPECT_EQ(SaveStore::LoadInt("Tutorial", -1), 0);
}
