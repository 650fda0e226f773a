/*
 * Checks a settings store that keeps changes in memory until Save writes them to the player
 * database. Set and delete calls are visible to reads at once, Save makes them durable, and Reopen
 * without a Save drops them. The tests follow values of each type through that path, then cover
 * defaults, type changes, bulk deletion and a Save that fails because another connection holds the
 * lock.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/store/StoreFixture.h"

using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;

namespace {

// Keys come from players and servers: e-mail addresses, quotes, SQL-looking
// text, unicode, an embedded NUL byte, even nothing at all.
const std::vector<std::string> kAwkwardKeys = {
    "plain",
    "with spaces  and\ttab",
    "quote ' double \" back \\",
    "player.one+tag@example.com",
    "Rampart_UnlockedPerk_ID_0",
    "'); DROP TABLE settings; --",
    "ünïcødé 键 🏰",
    std::string("nul\0inside", 10),
    "",
};

}  // namespace

// StoreTest resets SettingsStore before and after each test, so changes left unsaved by one test
// do not show up in the next.
class SettingsStoreTest : public StoreTest {};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsUnderAwkwardKeysAcrossRestart) {
    const std::vector<std::int32_t> ints = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    // These values expose a lossy conversion: 0.1f and the product have no exact short decimal
    // form, the smallest subnormal becomes zero if flushed, and infinity is not an ordinary
    // number.
    const std::vector<float> floats = {0.1f, -0.0f, 3.8f * 1.07f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity()};
    // Text that looks like a number stays text.
    const std::vector<std::string> strings = {"123", "", "0.5e3", "ünïcødé 🏰",
                                              std::string("a\0b", 3)};
    // The modulo deals the values out over the nine keys, so each value is used at least once. Key
    // 7, the one with the NUL byte, gets ints[3], floats[2] and strings[2].
    for (std::size_t k = 0; k < kAwkwardKeys.size(); ++k) {
        const std::string& key = kAwkwardKeys[k];
        // The suffixes give each type its own key. Under one shared key the later Set calls would
        // replace the earlier values.
        SettingsStore::SetInt(key + "#i", ints[k % ints.size()]);
        SettingsStore::SetFloat(key + "#f", floats[k % floats.size()]);
        SettingsStore::SetString(key + "#s", strings[k % strings.size()]);
    }
    // NaN is kept out of the float list because it compares unequal even to itself, so the
    // EXPECT_EQ in the loop below would fail for a correct value.
    SettingsStore::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(SettingsStore::Save().ok());

    Reopen();
    for (std::size_t k = 0; k < kAwkwardKeys.size(); ++k) {
        SCOPED_TRACE("key #" + std::to_string(k));
        const std::string& key = kAwkwardKeys[k];
        // The defaults 7, 7.0f and "default" do not occur in the value lists, so a lost key cannot
        // look like a loaded one.
        EXPECT_EQ(SettingsStore::GetInt(key + "#i", 7), ints[k % ints.size()]);
        const float expected = floats[k % floats.size()];
        const float loaded = SettingsStore::GetFloat(key + "#f", 7.0f);
        EXPECT_EQ(loaded, expected);
        // -0.0f equals 0.0f under EXPECT_EQ, so the sign has to be compared separately.
        EXPECT_EQ(std::signbit(loaded), std::signbit(expected));
        EXPECT_EQ(SettingsStore::GetString(key + "#s", "default"), strings[k % strings.size()]);
    }
    EXPECT_TRUE(std::isnan(SettingsStore::GetFloat("nan")));
    // Keys that differ only after a NUL byte or by case stay apart.
    EXPECT_FALSE(SettingsStore::HasKey("nul#i"));
    EXPECT_FALSE(SettingsStore::HasKey("PLAIN#i"));
}

TEST_F(SettingsStoreTest, AbsentKeysAnswerTheDefault) {
    EXPECT_FALSE(SettingsStore::HasKey("missing"));
    EXPECT_EQ(SettingsStore::GetInt("missing"), 0);
    EXPECT_EQ(SettingsStore::GetInt("missing", -5), -5);
    EXPECT_EQ(SettingsStore::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(SettingsStore::GetString("missing"), "");
    EXPECT_EQ(SettingsStore::GetString("missing", "fallback"), "fallback");
    // Asked again after the reads: answering a default must not create the key.
    EXPECT_FALSE(SettingsStore::HasKey("missing"));
}

TEST_F(SettingsStoreTest, AKeyHoldsOneTypeAndAnotherTypeReplacesIt) {
    Debug::SetEcho(false);
    SettingsStore::SetInt("k", 5);
    // Both writes happen before a single Save, so the later type has to win among the pending
    // changes, and the int must not come back after the restart.
    SettingsStore::SetString("k", "five");
    ASSERT_TRUE(SettingsStore::Save().ok());
    Reopen();
    LogCapture log;
    EXPECT_EQ(SettingsStore::GetString("k"), "five");
    // A default of -1 tells the fallback apart from a plain 0, which a text-to-number conversion
    // of "five" could give.
    EXPECT_EQ(SettingsStore::GetInt("k", -1), -1);
    EXPECT_EQ(SettingsStore::GetFloat("k", -1.0f), -1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds a string, not an int"));
}

TEST_F(SettingsStoreTest, WritesReachTheDiskAtSaveAndNotBefore) {
    Debug::SetEcho(false);
    SettingsStore::SetInt("volume", 1);
    SettingsStore::SetString("user_last_account", "a@example.com");
    ASSERT_TRUE(SettingsStore::Save().ok());
    EXPECT_FALSE(SettingsStore::HasUnsavedChanges());

    // One overwrite, one new key and one deletion stay unsaved, so the restart has to undo each
    // kind of change.
    SettingsStore::SetInt("volume", 2);
    SettingsStore::SetString("new key", "x");
    SettingsStore::DeleteKey("user_last_account");
    // Reads see the change at once ...
    EXPECT_EQ(SettingsStore::GetInt("volume"), 2);
    EXPECT_FALSE(SettingsStore::HasKey("user_last_account"));
    EXPECT_TRUE(SettingsStore::HasUnsavedChanges());
    // ... but a restart without Save finds the saved values.
    {
        // The capture starts before Reopen so that a warning about the dropped changes is not
        // missed.
        LogCapture log;
        Reopen();
        EXPECT_EQ(SettingsStore::GetInt("volume"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "unsaved change"));
    }
    EXPECT_FALSE(SettingsStore::HasKey("new key"));
    EXPECT_EQ(SettingsStore::GetString("user_last_account"), "a@example.com");

    // The same overwrite and deletion are made again, this time with a Save, and must now survive
    // the restart.
    SettingsStore::SetInt("volume", 2);
    SettingsStore::DeleteKey("user_last_account");
    ASSERT_TRUE(SettingsStore::Save().ok());
    Reopen();
    EXPECT_EQ(SettingsStore::GetInt("volume"), 2);
    EXPECT_FALSE(SettingsStore::HasKey("user_last_account"));
}

TEST_F(SettingsStoreTest, DeleteAllThenSetKeepsOnlyTheNewKeysAfterSave) {
    SettingsStore::SetInt("old1", 1);
    SettingsStore::SetInt("old2", 2);
    ASSERT_TRUE(SettingsStore::Save().ok());
    // The old keys are already on disk, so the next Save has to remove them there as well as in
    // memory. The order matters too: clearing after writing "fresh" would lose the new key.
    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey("old1"));
    SettingsStore::SetInt("fresh", 3);
    ASSERT_TRUE(SettingsStore::Save().ok());
    Reopen();
    EXPECT_FALSE(SettingsStore::HasKey("old1"));
    EXPECT_FALSE(SettingsStore::HasKey("old2"));
    EXPECT_EQ(SettingsStore::GetInt("fresh"), 3);
}

TEST_F(SettingsStoreTest, AFailedSaveIsReportedAndItsChangesWaitForTheNextSave) {
    Debug::SetEcho(false);
    SettingsStore::SetInt("before", 1);
    ASSERT_TRUE(SettingsStore::Save().ok());

    // Another program holds the write lock: the save cannot reach the disk.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A zero timeout makes Save report the lock at once instead of waiting for it.
    engine::PlayerDatabase::SetBusyTimeout(0);
    SettingsStore::SetInt("during", 2);
    {
        LogCapture log;
        const auto saved = SettingsStore::Save();
        EXPECT_FALSE(saved.ok());
        // SQLite describes this condition as "database is locked", and the error has to carry that
        // reason through to the caller.
        EXPECT_NE(saved.error().ToString().find("locked"), std::string::npos)
            << saved.error().ToString();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings could not be saved"));
    }
    EXPECT_TRUE(SettingsStore::HasUnsavedChanges());
    EXPECT_EQ(SettingsStore::GetInt("during"), 2);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // "during" is not set again here, so finding it after the restart proves that the failed Save
    // kept the change pending.
    ASSERT_TRUE(SettingsStore::Save().ok());
    Reopen();
    EXPECT_EQ(SettingsStore::GetInt("during"), 2);
}
