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
#include <vector>

#include "platform/core/Debug.h"

namespace engine {

namespace {

constexpr int kDefaultBusyTimeoutMs = 2000;
// SQLite's name for a database that lives in memory, and Path()'s for it.
constexpr const char* kInMemory = ":memory:";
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

// Only SQLite's own verdict on the file's bytes condemns it. Every other failure
// (a folder that cannot be written, a "-wal" path that is a folder, a lock held
// elsewhere, a full disk) would just as well hit a fresh file, and moving a
// healthy database aside for it would lose the player's data.
bool FileAtFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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

// Runs a query and returns its rows, each row's columns joined with '|' (NULL
// as an empty text).
std::optional<OpenFailure> QueryRows(sqlite3* db, const char* sql, const std::string& path,
                                     std::vector<std::string>& rows) {
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                if (column > 0) {
                    row += '|';
                }
                row += text != nullptr ? text : "";
            }
            rows.push_back(std::move(row));
        }
    }
    // The error is read before finalizing, which would reset it.
    std::optional<OpenFailure> failure;
    if (code != SQLITE_DONE) {
        failure = OpenFailure{Error{sqlite3_errmsg(db), path}, FileAtFault(code)};
    }
    sqlite3_finalize(statement);
    return failure;
}

// Runs a query (a pragma) that answers one text and returns that text.
std::optional<OpenFailure> QueryText(sqlite3* db, const char* sql, const std::string& path,
                                     std::string& answer) {
    std::vector<std::string> rows;
    std::optional<OpenFailure> failure = QueryRows(db, sql, path, rows);
    answer = rows.empty() ? "" : rows.front();
    return failure;
}

// Every schema entry (tables and the indexes of their keys) with the columns of
// each table, in a fixed order: two databases with the same shape hold the same
// tables.
constexpr const char* kShapeQuery = R"sql(
SELECT m.type, m.name, p.name, p.type, p."notnull", p.pk
FROM sqlite_master AS m LEFT JOIN pragma_table_info(m.name) AS p ON m.type = 'table'
ORDER BY m.type, m.name, p.cid
)sql";

// The shape kSchema makes, read from a scratch database in memory so that the
// schema text stays the only description of it.
const std::vector<std::string>& OurShape() {
    static const std::vector<std::string> shape = [] {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open(kInMemory, &db) == SQLITE_OK &&
            sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK) {
            QueryRows(db, kShapeQuery, kInMemory, rows);
        }
        CloseConnection(db);
        return rows;
    }();
    return shape;
}

// What a file holds, judged before anything is written to it.
enum class Contents {
    Empty,    // a new or empty file: the schema is made
    Ours,     // this game's schema
    Newer,    // this game's tables as a later version of the game left them
    Foreign,  // anything else: another program's database
};

// Reads the file's shape, checks its pages and judges its contents, without
// writing. The shape is the first read of the file, so a file that is not a
// database fails there.
std::optional<OpenFailure> Inspect(sqlite3* db, const std::string& path, Contents& contents,
                                   int& version) {
    std::vector<std::string> shape;
    std::optional<OpenFailure> failure = QueryRows(db, kShapeQuery, path, shape);
    std::string answer;
    if (!failure) {
        failure = QueryText(db, "PRAGMA quick_check", path, answer);
        if (!failure && answer != "ok") {
            failure = OpenFailure{Error{"integrity check failed: " + answer, path}, true};
        }
    }
    if (!failure) {
        failure = QueryText(db, "PRAGMA user_version", path, answer);
    }
    if (failure) {
        return failure;
    }
    version = std::atoi(answer.c_str());
    if (shape.empty() && version == 0) {
        contents = Contents::Empty;
    } else if (version > kSchemaVersion) {
        contents = Contents::Newer;
    } else if (shape == OurShape() && (version == kSchemaVersion || version == 0)) {
        // Version 0 with this game's tables: a set-up that stopped before it
        // wrote the version (older builds wrote it in a second step).
        contents = Contents::Ours;
    } else {
        // There is no older schema version yet, so there is nothing to migrate.
        contents = Contents::Foreign;
    }
    return std::nullopt;
}

// Opens the file, checks it and, when it is empty or this game's, sets it up
// for durable writes and makes sure every store's table exists. A newer or a
// foreign database is refused and left exactly as it was. On success the
// connection is stored in `out`.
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

    Contents contents = Contents::Empty;
    int version = 0;
    std::optional<OpenFailure> failure = Inspect(db, path, contents, version);
    if (!failure && contents == Contents::Newer) {
        failure = OpenFailure{
            Error{"made by a newer version of the game (schema version " + std::to_string(version) +
                      ", this one knows " + std::to_string(kSchemaVersion) + "); left untouched",
                  path},
            false};
    }
    if (!failure && contents == Contents::Foreign) {
        failure = OpenFailure{Error{"not this game's database (other tables, or schema version " +
                                        std::to_string(version) + "); left untouched",
                                    path},
                              false};
    }
    std::string answer;
    if (!failure) {
        failure = QueryText(db, "PRAGMA journal_mode=WAL", path, answer);
        if (!failure && answer != "wal") {
            failure = OpenFailure{
                Error{"cannot use write-ahead logging (mode " + answer + ")", path}, false};
        }
    }
    if (!failure) {
        failure = Exec(db, "PRAGMA synchronous=FULL", path);
    }
    if (!failure && version != kSchemaVersion) {
        // One transaction, so that a file never holds the tables without the
        // version that says whose they are.
        const std::string setUp = std::string("BEGIN IMMEDIATE;") + kSchema +
                                  "PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                  ";COMMIT;";
        failure = Exec(db, setUp.c_str(), path);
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
    if (fs::is_regular_file(path + "-wal", ec)) {
        fs::rename(path + "-wal", target + "-wal", ec);
    }
    fs::remove(path + "-shm", ec);
    return target;
}

// The game goes on without a database: every store answers its neutral values
// and refuses writes, and this one line says why.
void WarnRunningWithoutStorage(const Error& error) {
    Debug::LogWarning("Player data cannot be stored: " + error.ToString() +
                      "; the game runs without saving");
}

// Keeps the connection as the open database or, after a failure, the
// failure: the game then runs without storage, and says so once.
Result<void> Settle(sqlite3* db, const std::string& path,
                    const std::optional<OpenFailure>& failure) {
    if (failure) {
        CloseConnection(db);
        S().openFailure = failure->error;
        WarnRunningWithoutStorage(failure->error);
        return Result<void>(failure->error);
    }
    S().db = db;
    S().path = path;
    return Result<void>::Success();
}

Result<void> OpenFolder(const std::string& folder) {
    PlayerDatabase::Close();
    ++S().generation;
    if (auto made = MakeFolder(folder); !made) {
        S().openFailure = made.error();
        WarnRunningWithoutStorage(made.error());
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
    return Settle(db, path, failure);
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
    // Data in memory (a scripted run's) gives way to the folder chosen now.
    if (S().db != nullptr && S().path == kInMemory) {
        Close();
    }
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

void PlayerDatabase::RunWithoutStorage() {
    Close();
    S().openFailure = Error{"storage is off for this run", ""};
}

Result<void> PlayerDatabase::OpenInMemory() {
    Close();
    const std::string path = kInMemory;
    sqlite3* db = nullptr;
    std::optional<OpenFailure> failure;
    if (const int code = sqlite3_open(path.c_str(), &db); code != SQLITE_OK) {
        failure = OpenFailure{
            Error{db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code), path}, false};
    } else {
        const std::string setUp =
            std::string(kSchema) + "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        failure = Exec(db, setUp.c_str(), path);
    }
    return Settle(db, path, failure);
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
