/*
 * Checks where the player database lives, when it opens and what happens when it cannot be used.
 * The stores share one database, which the first use opens and Close ends, so a test closes it
 * before altering the file and then calls a store to open it again. Helpers read and change the
 * file without going through the stores, which lets the tests compare what is on disk. A damaged
 * file is moved aside and replaced, a file that is not at fault is left alone, and without a
 * usable file the stores run on without storage.
 */
#include "platform/store/PlayerDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "platform/core/Debug.h"
#include "platform/store/CurrencyStore.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreFixture.h"

using engine::CurrencyStore;
using engine::Debug;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerDatabase;
using engine::SaveStore;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
  public:
    // A null value unsets the variable for the scope. The old value is copied, because changing
    // the environment may invalidate the pointer from getenv. The name is kept as a bare pointer
    // and must outlive the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means that the variable did not exist, which differs from being set to
        // an empty string, so it is removed again.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Garbage(std::size_t size, unsigned seed) {
    // The C++ standard fixes the sequence for a given seed, so the same bytes come back on every
    // run and a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

void Overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
    // Opening for reading as well as writing keeps the existing contents; output alone would
    // truncate the file and lose everything around the new bytes.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs SQL on a file through a connection of its own, as another program would.
void RawExec(const std::string& path, const char* sql) {
    // A missing file is created, which the cases that delete it first rely on. On success message
    // stays null, which sqlite3_free accepts.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

// The first column of the first row, read without writing to the file and
// without its write-ahead log (a file opened this way sees only what has been
// folded into it).
std::string RawReadWithoutLog(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes the file as unchanging, so it needs no locks and ignores the
    // log. The setting is part of a URI, hence SQLITE_OPEN_URI.
    const std::string uri = "file:" + path + "?immutable=1";
    EXPECT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    // A table missing from the main file makes the prepare fail, and a missing row makes the step
    // return something else; both leave the answer empty.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        // The text belongs to the statement, so it is copied before the finalize frees it.
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

std::uintmax_t SizeOrZero(const std::string& path) {
    // With an error code the call does not throw. SQLite normally deletes the log when the last
    // connection closes, so a missing file has to count as size 0.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

class PlayerDatabaseTest : public StoreTest {};

TEST_F(PlayerDatabaseTest, TheDataFolderFollowsTheChoiceThenXdgThenHome) {
    // Drops any folder chosen earlier, which would win over both variables.
    PlayerDatabase::Reset();
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/var/data");
        EXPECT_EQ(PlayerDatabase::DataFolder(), "/var/data/rampart");
        PlayerDatabase::SetDataFolder("/chosen/dir");
        // A chosen folder is used as it stands, without the "rampart" that is added below the
        // folders from the environment.
        EXPECT_EQ(PlayerDatabase::DataFolder(), "/chosen/dir");
        PlayerDatabase::SetDataFolder("");
    }
    // A relative, empty or unset XDG_DATA_HOME falls back to HOME. The cast gives the null the
    // type const char*, without which the list would have no common element type.
    for (const char* ignored : {"relative/data", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(PlayerDatabase::DataFolder(), "/home/someone/.local/share/rampart");
    }
}

TEST_F(PlayerDatabaseTest, TheFirstStoreUseCreatesTheFolderAndItsParentsPrivately) {
    PlayerDatabase::Reset();
    const std::string folder = (root_ / "new" / "deeper" / "rampart").string();
    PlayerDatabase::SetDataFolder(folder);
    EXPECT_FALSE(PlayerDatabase::IsOpen());
    ASSERT_TRUE(SaveStore::Save("Gear", 3).ok());
    EXPECT_EQ(PlayerDatabase::Path(), folder + "/player.db");
    // Each folder made on the way is checked, not just the last: 0700 gives access to the owner
    // alone. The mask drops the file type bits from st_mode.
    for (const fs::path& made : {root_ / "new", root_ / "new" / "deeper", fs::path(folder)}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    PlayerDatabase::Close();
    EXPECT_EQ(SaveStore::LoadInt("Gear"), 3);  // reopened lazily in the same folder
}

// A file that is not a usable database is moved aside, a fresh one takes its
// place and says so, and every store works on the fresh one.
TEST_F(PlayerDatabaseTest, ADamagedDatabaseIsMovedAsideAndTheStoresStartFresh) {
    struct Case {
        const char* what;
        bool realDatabaseFirst;  // damage a database with data instead of replacing it
        std::size_t offset;
        std::size_t size;
    };
    // The first two cases replace the file with bytes that are no database. The third keeps the
    // first 4096 bytes, header included, and spoils the next 4096, so the file still begins like a
    // proper database.
    const Case cases[] = {
        {"garbage bytes", false, 0, 8192},
        {"a short text", false, 0, 5},
        {"a database with a damaged table page", true, 4096, 4096},
    };
    Debug::SetEcho(false);
    unsigned seed = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = DatabaseFile();
        if (c.realDatabaseFirst) {
            Reopen();
            // 300 values of 40 characters take at least 12000 bytes, so bytes 4096 to 8191,
            // overwritten further down, lie inside the file.
            for (int i = 0; i < 300; ++i) {
                SettingsStore::SetString("key " + std::to_string(i), std::string(40, 'x'));
            }
            ASSERT_TRUE(SettingsStore::Save().ok());
        }
        // Closing folds the log into the file and lets go of it before it is changed. Settings are
        // also held in memory, so they are reset too, or the old keys could still be found after
        // the fresh start.
        PlayerDatabase::Close();
        SettingsStore::Reset();
        if (!c.realDatabaseFirst) {
            fs::remove(file);
            std::ofstream(file, std::ios::binary) << Garbage(c.size, seed);
            std::ofstream(file + "-wal", std::ios::binary) << Garbage(100, seed + 1);
        } else {
            Overwrite(file, c.offset, Garbage(c.size, seed));
        }
        // Taken before the next open, to show later that moving the file changed none of its
        // bytes.
        const std::string damaged = ReadAll(file);
        ++seed;

        LogCapture log;
        // This save is what opens the database and meets the damage, and it must still succeed on
        // the fresh file.
        ASSERT_TRUE(SaveStore::Save("Gear", 5).ok());
        ASSERT_TRUE(log.Contains(LogLevel::Warning, "could not be used"));
        std::optional<fs::path> moved;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // The end of the name is not known here, so the file is found by its prefix. The log
            // must also give its full path, or the player could not tell where the old data went.
            if (name.rfind("player.db.broken-", 0) == 0 && log.Contains(entry.path().string())) {
                moved = entry.path();
            }
        }
        ASSERT_TRUE(moved.has_value()) << "the warning names the moved file";
        EXPECT_EQ(ReadAll(moved->string()), damaged);

        EXPECT_EQ(SaveStore::LoadInt("Gear"), 5);
        EXPECT_FALSE(SettingsStore::HasKey("key 1"));
        SettingsStore::SetInt("fresh", 1);
        EXPECT_TRUE(SettingsStore::Save().ok());
        EXPECT_TRUE(CurrencyStore::Increase("coins", 9).ok());
        Reopen();
        EXPECT_EQ(SettingsStore::GetInt("fresh"), 1);
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 9);
        // Removed so that the next case finds only its own moved file.
        fs::remove(*moved);
    }
}

TEST_F(PlayerDatabaseTest, AFolderThatCannotHoldTheDatabaseFailsEveryWriteAndSaysSoOnce) {
    Debug::SetEcho(false);
    PlayerDatabase::Reset();
    // A plain file in the folder's place fails for every user, even root, whom permission bits
    // would not stop.
    const std::string notAFolder = (root_ / "plain-file").string();
    std::ofstream(notAFolder) << "x";
    PlayerDatabase::SetDataFolder(notAFolder);

    LogCapture log;
    EXPECT_FALSE(SaveStore::Save("Gear", 1).ok());
    EXPECT_EQ(SaveStore::LoadInt("Gear", -1), -1);
    EXPECT_FALSE(SaveStore::Exists("Gear"));
    SettingsStore::SetInt("k", 1);
    EXPECT_EQ(SettingsStore::GetInt("k"), 1);  // held in memory
    // The failed save keeps the value marked as unsaved, so the change is not lost and a later
    // save can try again.
    EXPECT_FALSE(SettingsStore::Save().ok());
    EXPECT_TRUE(SettingsStore::HasUnsavedChanges());
    EXPECT_FALSE(CurrencyStore::SetBalance("coins", 5).ok());
    EXPECT_EQ(CurrencyStore::GetBalance("coins"), 0);

    std::size_t openErrors = 0;
    // The calls above meet the same failure repeatedly, but it must be reported once. The
    // comparison adds 1 for each matching line.
    for (const auto& line : log.Lines()) {
        openErrors += line.text.find("Player data cannot be stored") != std::string::npos;
    }
    EXPECT_EQ(openErrors, 1u);
    EXPECT_FALSE(PlayerDatabase::IsOpen());
}

// Only a file SQLite condemns is moved aside. A healthy database behind a folder
// fault, a database of a newer version and another program's database stay
// exactly as they are; the game warns once and runs without storage.
TEST_F(PlayerDatabaseTest, AFileThatIsNotAtFaultIsLeftAloneAndTheGameRunsWithoutStorage) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& file);
        void (*repair)(const std::string& file);  // null: the file stays unusable
        const char* says;
    };
    // The last case has the current version number and a table named save, but not the game's
    // columns, so the version alone must not be enough to accept a file.
    const Case cases[] = {
        {"a folder where the write-ahead log goes",
         [](const std::string& file) { fs::create_directory(file + "-wal"); },
         [](const std::string& file) { fs::remove(file + "-wal"); }, "unable to open"},
        {"a database of a newer version",
         [](const std::string& file) { RawExec(file, "PRAGMA user_version=2"); }, nullptr,
         "newer version"},
        {"another program's database",
         [](const std::string& file) {
             fs::remove(file);
             RawExec(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
         },
         nullptr, "not this game's database"},
        {"another program's database at this game's version",
         [](const std::string& file) {
             fs::remove(file);
             RawExec(file, "CREATE TABLE save (key TEXT); PRAGMA user_version=1");
         },
         nullptr, "not this game's database"},
    };
    Debug::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = DatabaseFile();
        Reopen();
        ASSERT_TRUE(SaveStore::Save("Gear", 7).ok());
        // The file must be complete and closed before it is spoiled. The 7 in it is what the
        // repaired case reads back.
        PlayerDatabase::Close();
        c.spoil(file);
        const std::string before = ReadAll(file);

        LogCapture log;
        EXPECT_FALSE(SaveStore::Save("Gear", 9).ok());
        EXPECT_EQ(SaveStore::LoadInt("Gear", -1), -1);
        EXPECT_EQ(CurrencyStore::GetBalance("coins"), 0);
        EXPECT_FALSE(PlayerDatabase::IsOpen());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Player data cannot be stored"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.says));
        // That wording goes with moving a damaged file aside, which must not happen here.
        EXPECT_FALSE(log.Contains("could not be used"));

        PlayerDatabase::Close();
        EXPECT_EQ(ReadAll(file), before);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos)
                << entry.path();
        }
        if (c.repair != nullptr) {
            c.repair(file);
            // The load opens the repaired file anew. It finds the 7 saved at first, and the
            // refused 9 has left no trace.
            EXPECT_EQ(SaveStore::LoadInt("Gear", -1), 7);
        }
        PlayerDatabase::Close();
        // The log's path may hold a folder, a file or nothing, and remove_all copes with all
        // three. The next case then starts without a database.
        fs::remove_all(file + "-wal");
        fs::remove(file);
    }
}

TEST_F(PlayerDatabaseTest, ClosingFoldsTheWriteAheadLogIntoTheFile) {
    ASSERT_TRUE(SaveStore::Save("Gear", 3).ok());
    const std::string file = DatabaseFile();
    ASSERT_GT(SizeOrZero(file + "-wal"), 0u) << "the write waits in the log before the close";
    // The row is only in the log so far, so the main file by itself has nothing to return.
    EXPECT_EQ(RawReadWithoutLog(file, "SELECT value FROM save WHERE key = 'Gear'"), "");

    PlayerDatabase::Close();
    EXPECT_EQ(SizeOrZero(file + "-wal"), 0u);
    EXPECT_EQ(RawReadWithoutLog(file, "SELECT value FROM save WHERE key = 'Gear'"), "3");
}

// Data of its own for a scripted run: every store works, the player's file
// keeps what it held, and the data is gone when the memory is closed.
TEST_F(PlayerDatabaseTest, ADatabaseInMemoryServesTheStoresAndLeavesTheFileAlone) {
    ASSERT_TRUE(SaveStore::Save("Gear", 3).ok());
    ASSERT_TRUE(PlayerDatabase::OpenInMemory().ok());
    EXPECT_EQ(PlayerDatabase::Path(), ":memory:");
    EXPECT_FALSE(SaveStore::Exists("Gear")) << "the memory starts empty";
    ASSERT_TRUE(SaveStore::Save("Gear", 7).ok());
    ASSERT_TRUE(engine::CurrencyStore::SetBalance("coins", 40).ok());
    EXPECT_EQ(SaveStore::LoadInt("Gear"), 7);
    EXPECT_EQ(engine::CurrencyStore::GetBalance("coins"), 40);

    // A fresh one forgets; the file still holds the player's own value, and
    // choosing the data folder again (as the program's next run does) leaves
    // the memory for it.
    ASSERT_TRUE(PlayerDatabase::OpenInMemory().ok());
    EXPECT_FALSE(SaveStore::Exists("Gear"));
    PlayerDatabase::SetDataFolder(folder_);
    // Choosing the folder ends the database in memory, and the next read opens the file. Its 3 was
    // written before the switch, while the 7 and the 40 coins went to memory alone, so the file's
    // balance is 0.
    EXPECT_FALSE(PlayerDatabase::IsOpen());
    EXPECT_EQ(SaveStore::LoadInt("Gear"), 3);
    EXPECT_EQ(PlayerDatabase::Path(), DatabaseFile());
    EXPECT_EQ(engine::CurrencyStore::GetBalance("coins"), 0);
}
