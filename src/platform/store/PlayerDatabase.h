#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/store/SqlStatement.h"

namespace engine {

// The one SQLite database of the player data folder, shared by the settings,
// save, level-progress and currency stores (one table each). It is opened on
// first use, in WAL mode with synchronous=FULL, so a committed write survives a
// crash or a power cut.
//
// A file that SQLite finds is not a database, or corrupt (its integrity check
// fails), is moved aside under a timestamped name ("player.db.broken-20261223-
// 101500"), a fresh one is created and a warning says where the old one went.
// Every other failure leaves the file where it is: a folder that cannot be
// written, a "-wal" path that is not a file, a database made by a newer version
// of the game, or another program's database (its tables or its user_version
// are not this game's). Then a warning says so and the game runs without
// storage: every store answers its neutral values and refuses writes. The
// failure is remembered and not retried until Open or Close is called.
//
// Close checkpoints the write-ahead log into the database file and removes the
// log; the program closes the database on a clean exit.
//
// Main thread only. SQL text is always a constant of this module; keys and other
// player text reach SQLite as bound parameters only.
class PlayerDatabase {
  public:
    static constexpr const char* kFileName = "player.db";

    // The folder chosen with the program's --data-dir. Call before anything is
    // opened (a database in memory is closed); an empty folder restores the
    // default.
    static void SetDataFolder(std::string folder);
    // The chosen folder, else $XDG_DATA_HOME/rampart (an absolute XDG_DATA_HOME
    // only), else ~/.local/share/rampart. Empty when no home folder is known.
    static std::string DataFolder();

    // Makes the folder the data folder and opens (creating it, with parents, mode
    // 0700) its database, closing any open one first. Stores drop what they
    // cached from the old one.
    static Result<void> Open(const std::string& folder);
    // Closes the database, folding the write-ahead log into the file. Settings
    // not yet saved are dropped, as at a crash: the program calls
    // SettingsStore::Save before it closes. The next store operation opens the
    // data folder's database again.
    static void Close();
    static bool IsOpen();
    // The file of the open database (":memory:" for one in memory); empty
    // when none is open.
    static std::string Path();

    // Counts opens and closes, so stores know when their cached rows may belong
    // to another database.
    static std::uint64_t Generation();

    // A cached prepared statement for constant SQL text; opens the data folder's
    // database when none is open.
    static Result<SqlStatement> Prepare(const char* sql);

    // How long a write waits for another connection's lock before it fails.
    static void SetBusyTimeout(int milliseconds);

    // Closes the database and forgets the chosen folder and timeout; for test
    // fixtures.
    static void Reset();
    // Closes the database and, until the next Open, Close, SetDataFolder or
    // Reset, answers as one that could not be opened, without a warning:
    // every store gives its neutral values and no file is read or written. A
    // scripted battle plays this way, apart from the player's data.
    static void RunWithoutStorage();
    // Closes the database and opens a fresh, empty one in memory, until the
    // next Open, Close, SetDataFolder or Reset: every store works as usual,
    // no file is read or written, and what was stored is gone at the close.
    // Path() is then ":memory:". Scripted runs and the content check play
    // this way, apart from the player's data.
    static Result<void> OpenInMemory();

    // A write transaction (BEGIN IMMEDIATE). Destroying one that was not
    // committed rolls it back.
    class Transaction {
      public:
        static Result<Transaction> Begin();
        Result<void> Commit();
        ~Transaction();
        Transaction(Transaction&& other) noexcept;
        Transaction& operator=(Transaction&&) = delete;
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        Transaction() = default;
        bool active_ = false;
    };

    // The error of the last failed SQLite call on the open connection, with the
    // database file as context.
    static Error LastError(std::string_view doing);
};

}  // namespace engine
