#include "platform/store/PlayerDatabase.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/core/Debug.h"

namespace engine {

namespace {

constexpr int kDefaultBusyTimeoutMs = 2000;
constexpr int kSchemaVersion = 1;

// One table per store; a type tag beside each value says which of the store's
// types the key holds. The settings value column has no declared type on
// purpose: any declared type would give it an affinity that turns the text
// "123" into a number.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL);
CREATE TABLE IF NOT EXISTS save (
    key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS levels (
    name TEXT PRIMARY KEY NOT NULL, locked INTEGER NOT NULL, completed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS level_properties (
    level TEXT NOT NULL, property TEXT NOT NULL, value INTEGER NOT NULL,
    PRIMARY KEY (level, property));
CREATE TABLE IF NOT EXISTS currency (
    name TEXT PRIMARY KEY NOT NULL, amount INTEGER NOT NULL);
)sql";

struct State {
    std::string chosenFolder;
    sqlite3* db = nullptr;
    std::string path;
    std::optional<Error> openFailure;
    std::uint64_t generation = 0;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

State& S() {
    static State state;
    return state;
}

// What went wrong while opening, and whether the file itself is at fault (then
// moving it aside and starting fresh can help).
struct OpenFailure {
    Error error;
    bool fileAtFault = false;
};

bool FileAtFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
}

std::string Join(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

// Creates the folder and its missing parents, each with mode 0700: the folder
// holds account data of the player.
Result<void> MakeFolder(const std::string& folder) {
    if (folder.empty()) {
        return Result<void>::Fail("no player data folder: neither XDG_DATA_HOME nor HOME is set",
                                  "player database");
    }
    std::filesystem::path path;
    for (const auto& part : std::filesystem::path(folder)) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            return Result<void>::Fail(std::strerror(errno), "creating folder " + path.string());
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Result<void>::Fail("not a folder", "player data folder " + folder);
    }
    return Result<void>::Success();
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

void FinalizeStatements() {
    for (auto& [sql, statement] : S().statements) {
        sqlite3_finalize(statement);
    }
    S().statements.clear();
}

void CloseConnection(sqlite3* db) {
    if (db != nullptr) {
        sqlite3_close_v2(db);
    }
}

std::optional<OpenFailure> Exec(sqlite3* db, const char* sql, const std::string& path) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) {
        return std::nullopt;
    }
    OpenFailure failure{Error{message != nullptr ? message : sqlite3_errstr(code), path},
                        FileAtFault(code)};
    sqlite3_free(message);
    return failure;
}

// Runs a pragma that answers one text row and returns that text.
std::optional<OpenFailure> QueryText(sqlite3* db, const char* sql, const std::string& path,
                                     std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            answer = text != nullptr ? text : "";
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    if (code == SQLITE_OK || code == SQLITE_DONE) {
        return std::nullopt;
    }
    return OpenFailure{Error{sqlite3_errmsg(db), path}, FileAtFault(code)};
}

// Opens the file, sets it up for durable writes, checks it and makes sure every
// store's table exists. On success the connection is stored in `out`.
std::optional<OpenFailure> TryOpen(const std::string& path, sqlite3*& out) {
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        OpenFailure failure{Error{db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code), path},
                            FileAtFault(code)};
        CloseConnection(db);
        return failure;
    }
    sqlite3_busy_timeout(db, S().busyTimeoutMs);

    std::optional<OpenFailure> failure;
    std::string answer;
    // The journal mode is the first read of the file, so a file that is not a
    // database fails here.
    failure = QueryText(db, "PRAGMA journal_mode=WAL", path, answer);
    if (!failure && answer != "wal") {
        failure =
            OpenFailure{Error{"cannot use write-ahead logging (mode " + answer + ")", path}, false};
    }
    if (!failure) {
        failure = Exec(db, "PRAGMA synchronous=FULL", path);
    }
    if (!failure) {
        failure = QueryText(db, "PRAGMA quick_check", path, answer);
        if (!failure && answer != "ok") {
            failure = OpenFailure{Error{"integrity check failed: " + answer, path}, true};
        }
    }
    if (!failure) {
        failure = Exec(db, kSchema, path);
    }
    if (!failure) {
        failure = QueryText(db, "PRAGMA user_version", path, answer);
    }
    if (!failure && answer != std::to_string(kSchemaVersion)) {
        const std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        failure = Exec(db, version.c_str(), path);
    }
    if (failure) {
        CloseConnection(db);
        return failure;
    }
    out = db;
    return std::nullopt;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves the database file (and its write-ahead log, which belongs to it) to an
// unused timestamped name, and drops the shared-memory index, which SQLite
// rebuilds. Returns the new name of the database file.
Result<std::string> MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = path + ".broken-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        return Result<std::string>::Fail(ec.message(), "moving " + path + " aside");
    }
    if (fs::exists(path + "-wal", ec)) {
        fs::rename(path + "-wal", target + "-wal", ec);
    }
    fs::remove(path + "-shm", ec);
    return target;
}

Result<void> OpenFolder(const std::string& folder) {
    PlayerDatabase::Close();
    ++S().generation;
    if (auto made = MakeFolder(folder); !made) {
        S().openFailure = made.error();
        Debug::LogError("Player data cannot be stored: " + made.error().ToString());
        return made;
    }
    const std::string path = Join(folder, PlayerDatabase::kFileName);
    sqlite3* db = nullptr;
    std::optional<OpenFailure> failure = TryOpen(path, db);
    std::error_code ec;
    if (failure && failure->fileAtFault && std::filesystem::exists(path, ec)) {
        auto moved = MoveAside(path);
        if (moved) {
            Debug::LogWarning("The player database " + path + " could not be used (" +
                              failure->error.message + "); it was moved to " + moved.value() +
                              " and a fresh one was created");
            failure = TryOpen(path, db);
        } else {
            failure->error.message += "; " + moved.error().ToString();
        }
    }
    if (failure) {
        S().openFailure = failure->error;
        Debug::LogError("Player data cannot be stored: " + failure->error.ToString());
        return Result<void>(failure->error);
    }
    S().db = db;
    S().path = path;
    return Result<void>::Success();
}

Result<sqlite3*> Connection() {
    if (S().db != nullptr) {
        return S().db;
    }
    if (S().openFailure) {
        return *S().openFailure;
    }
    if (auto opened = OpenFolder(PlayerDatabase::DataFolder()); !opened) {
        return opened.error();
    }
    return S().db;
}

}  // namespace

void PlayerDatabase::SetDataFolder(std::string folder) {
    assert(S().db == nullptr &&
           "PlayerDatabase::SetDataFolder: choose the data folder before any store is used "
           "(or Close first)");
    S().chosenFolder = std::move(folder);
    S().openFailure.reset();
}

std::string PlayerDatabase::DataFolder() {
    if (!S().chosenFolder.empty()) {
        return S().chosenFolder;
    }
    // A relative XDG_DATA_HOME is invalid by the desktop convention and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return Join(xdg, "rampart");
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return {};
    }
    return (std::filesystem::path(home) / ".local" / "share" / "rampart").string();
}

Result<void> PlayerDatabase::Open(const std::string& folder) {
    Close();
    S().chosenFolder = folder;
    return OpenFolder(folder);
}

void PlayerDatabase::Close() {
    FinalizeStatements();
    CloseConnection(S().db);
    S().db = nullptr;
    S().path.clear();
    S().openFailure.reset();
    ++S().generation;
}

bool PlayerDatabase::IsOpen() {
    return S().db != nullptr;
}

std::string PlayerDatabase::Path() {
    return S().path;
}

std::uint64_t PlayerDatabase::Generation() {
    return S().generation;
}

Result<SqlStatement> PlayerDatabase::Prepare(const char* sql) {
    auto db = Connection();
    if (!db) {
        return db.error();
    }
    auto& cache = S().statements;
    if (auto found = cache.find(sql); found != cache.end()) {
        return SqlStatement(found->second);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db.value(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        return LastError("preparing a statement");
    }
    cache.emplace(sql, statement);
    return SqlStatement(statement);
}

void PlayerDatabase::SetBusyTimeout(int milliseconds) {
    S().busyTimeoutMs = milliseconds;
    if (S().db != nullptr) {
        sqlite3_busy_timeout(S().db, milliseconds);
    }
}

void PlayerDatabase::Reset() {
    Close();
    S().chosenFolder.clear();
    S().busyTimeoutMs = kDefaultBusyTimeoutMs;
}

Error PlayerDatabase::LastError(std::string_view doing) {
    std::string message = S().db != nullptr ? sqlite3_errmsg(S().db) : "database not open";
    return Error{std::move(message),
                 "player database " + S().path + " (" + std::string(doing) + ")"};
}

Result<PlayerDatabase::Transaction> PlayerDatabase::Transaction::Begin() {
    auto db = Connection();
    if (!db) {
        return db.error();
    }
    // IMMEDIATE takes the write lock now, so a busy database fails here and not
    // halfway through the writes.
    if (sqlite3_exec(db.value(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return LastError("starting a write");
    }
    Transaction transaction;
    transaction.active_ = true;
    return transaction;
}

Result<void> PlayerDatabase::Transaction::Commit() {
    assert(active_ && "PlayerDatabase::Transaction::Commit: commit a transaction only once");
    if (sqlite3_exec(S().db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Error error = LastError("committing a write");
        // A failed commit may leave the transaction open; the destructor ends it.
        return error;
    }
    active_ = false;
    return Result<void>::Success();
}

PlayerDatabase::Transaction::~Transaction() {
    if (active_ && S().db != nullptr && sqlite3_get_autocommit(S().db) == 0) {
        sqlite3_exec(S().db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

PlayerDatabase::Transaction::Transaction(Transaction&& other) noexcept
    : active_(std::exchange(other.active_, false)) {}

}  // namespace engine
