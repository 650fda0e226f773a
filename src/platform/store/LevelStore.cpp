/*
 * Holds the level list in one process-wide state, with the database as the lasting copy of the
 * flags and properties. Init parses the list, and the stored rows are then laid over the authored
 * flags. Queries about flags and properties first compare the database's generation with the one
 * last read and read again when it differs, while queries on names and order use the list alone.
 * Changes to progress go to the database first and reach memory only once the write has succeeded.
 */
#include "platform/store/LevelStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/data/JsonFile.h"
#include "platform/store/PlayerDatabase.h"

namespace engine {

namespace {

struct Level {
    std::string name;
    std::string group;
    bool locked = true;
    bool completed = false;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, bool, std::less<>> properties;
    // The authored flag, restored when the stored progress is read again.
    bool lockedAtStart = true;
};

struct State {
    std::vector<Level> levels;
    std::string current;
    LevelStore::SceneLoader loader;
    // The database generation the flags were read under; another value means a different
    // connection, perhaps to different data.
    std::uint64_t generation = 0;
    // Needed beside the generation: a newly loaded list must be read even when the database has
    // not changed.
    bool synced = false;
};

State& S() {
    static State state;
    return state;
}

// Returns the first match, which is the only one because Init refuses duplicate names.
std::optional<std::size_t> IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < S().levels.size(); ++i) {
        if (S().levels[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Overlays stored rows on flags that EnsureSynced has just reset. Rows for names outside the list
// are ignored, and a level without a row keeps its authored state.
void ReadProgress() {
    auto levels = PlayerDatabase::Prepare("SELECT name, locked, completed FROM levels");
    if (!levels) {
        return;  // The database logged why; the authored flags stand.
    }
    while (levels->Step()) {
        if (const auto index = IndexOf(levels->ColumnText(0))) {
            S().levels[*index].locked = levels->ColumnInt64(1) != 0;
            S().levels[*index].completed = levels->ColumnInt64(2) != 0;
        }
    }
    auto properties =
        PlayerDatabase::Prepare("SELECT level, property, value FROM level_properties");
    if (!properties) {
        return;
    }
    while (properties->Step()) {
        if (const auto index = IndexOf(properties->ColumnText(0))) {
            S().levels[*index].properties[properties->ColumnText(1)] =
                properties->ColumnInt64(2) != 0;
        }
    }
}

// Makes the flags in memory those of the database that is open now.
void EnsureSynced() {
    State& s = S();
    if (s.synced && s.generation == PlayerDatabase::Generation()) {
        return;
    }
    // The database has rows only for levels that were written, so without this reset the others
    // would keep flags from the previous database.
    for (Level& level : s.levels) {
        level.locked = level.lockedAtStart;
        level.completed = false;
        level.properties.clear();
    }
    ReadProgress();
    s.synced = true;
    // Taken after ReadProgress because its first Prepare may open the database and raise the
    // generation. From 0, opening the default folder raises it to 2; storing the earlier 0 would
    // force another read on the next call.
    s.generation = PlayerDatabase::Generation();
}

// The pointer refers into the level vector and is valid only until Init or Reset replaces it.
const Level* Find(std::string_view name) {
    EnsureSynced();
    const auto index = IndexOf(name);
    return index ? &S().levels[*index] : nullptr;
}

Result<void> Fail(const Error& error) {
    Debug::LogError("Level progress could not be saved: " + error.ToString());
    return Result<void>(error);
}

// Replaces the whole row, so the caller must pass both flags, including the one it does not mean
// to change. Errors are returned unlogged; the caller reports them through Fail.
Result<void> WriteFlags(const std::string& name, bool locked, bool completed) {
    auto statement = PlayerDatabase::Prepare(
        "INSERT OR REPLACE INTO levels (name, locked, completed) VALUES (?1, ?2, ?3)");
    if (!statement) {
        return statement.error();
    }
    statement->Bind(1, name);
    statement->Bind(2, std::int64_t{locked});
    statement->Bind(3, std::int64_t{completed});
    if (statement->Run() != SQLITE_DONE) {
        return PlayerDatabase::LastError("writing level " + name);
    }
    return Result<void>::Success();
}

// Only a missing or empty name rejects an entry. A group or locked value of the wrong type is
// ignored, so "locked": "no" leaves the level locked.
std::optional<Level> ParseLevel(const nlohmann::json& entry, const std::string& where) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get<std::string>().empty()) {
        Debug::LogWarning(where + ": a level needs a non-empty \"name\"; skipped");
        return std::nullopt;
    }
    Level level;
    level.name = entry["name"].get<std::string>();
    if (auto group = entry.find("group"); group != entry.end() && group->is_string()) {
        level.group = group->get<std::string>();
    }
    if (auto locked = entry.find("locked"); locked != entry.end() && locked->is_boolean()) {
        level.locked = locked->get<bool>();
    }
    level.lockedAtStart = level.locked;
    return level;
}

}  // namespace

Result<void> LevelStore::Init(const std::string& levelsJsonPath) {
    auto document = JsonFile::Read(levelsJsonPath);
    if (!document) {
        Debug::LogError("Level list: " + document.error().ToString());
        return Result<void>(document.error());
    }
    const nlohmann::json& root = document.value();
    if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
        const Error error{"expected an object with a \"levels\" list", levelsJsonPath};
        Debug::LogError("Level list: " + error.ToString());
        return Result<void>(error);
    }
    std::vector<Level> levels;
    const auto& entries = root["levels"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The index counts skipped entries too, so it matches the position in the file.
        const std::string where = levelsJsonPath + " levels[" + std::to_string(i) + "]";
        std::optional<Level> level = ParseLevel(entries[i], where);
        if (!level) {
            continue;
        }
        // The first entry of a name wins. Names must be unique because both lookups and database
        // rows are keyed by them.
        const bool duplicate = std::any_of(levels.begin(), levels.end(), [&](const Level& other) {
            return other.name == level->name;
        });
        if (duplicate) {
            Debug::LogWarning(where + ": level \"" + level->name + "\" is listed twice; skipped");
            continue;
        }
        levels.push_back(std::move(*level));
    }
    // Reached only when the file was usable, so a failed Init leaves the earlier list in place.
    S().levels = std::move(levels);
    // The new levels carry only authored flags, and the generation may be unchanged, so a read has
    // to be forced.
    S().synced = false;
    EnsureSynced();
    return Result<void>::Success();
}

std::vector<std::string> LevelStore::GetLevelNames() {
    std::vector<std::string> names;
    for (const Level& level : S().levels) {
        names.push_back(level.name);
    }
    return names;
}

bool LevelStore::HasLevel(std::string_view level) {
    return IndexOf(level).has_value();
}

std::string LevelStore::GetCurrentLevelName() {
    return S().current;
}

void LevelStore::SetCurrentLevel(std::string level) {
    S().current = std::move(level);
}

bool LevelStore::HasNextLevel() {
    return !GetNextLevelName().empty();
}

std::string LevelStore::GetNextLevelName() {
    const auto index = IndexOf(S().current);
    // With three levels, index 1 gives the level at index 2, while index 2 gives 3 >= 3 and so no
    // next level.
    if (!index || *index + 1 >= S().levels.size()) {
        return {};
    }
    return S().levels[*index + 1].name;
}

std::string LevelStore::GetLastUnlockedLevelName() {
    EnsureSynced();
    // Searches from the end, so locked levels in between do not matter: with only the first and
    // third of three unlocked, the third is returned.
    for (auto level = S().levels.rbegin(); level != S().levels.rend(); ++level) {
        if (!level->locked) {
            return level->name;
        }
    }
    return {};
}

std::vector<std::string> LevelStore::GetLevelNamesOfGroup(std::string_view group) {
    std::vector<std::string> names;
    for (const Level& level : S().levels) {
        if (level.group == group) {
            names.push_back(level.name);
        }
    }
    return names;
}

bool LevelStore::IsLocked(std::string_view level) {
    const Level* found = Find(level);
    return found == nullptr || found->locked;
}

bool LevelStore::IsCompleted(std::string_view level) {
    const Level* found = Find(level);
    return found != nullptr && found->completed;
}

bool LevelStore::GetCurrentLevelProperty(std::string_view property) {
    return GetLevelProperty(S().current, property);
}

bool LevelStore::GetLevelProperty(std::string_view level, std::string_view property) {
    const Level* found = Find(level);
    if (found == nullptr) {
        return false;
    }
    const auto value = found->properties.find(property);
    return value != found->properties.end() && value->second;
}

Result<void> LevelStore::SetCurrentLevelProperty(std::string_view property, bool value) {
    return SetLevelProperty(S().current, property, value);
}

Result<void> LevelStore::SetLevelProperty(std::string_view level, std::string_view property,
                                          bool value) {
    // Syncing first means the value set below joins the open database's properties and is not
    // wiped by a later reset.
    EnsureSynced();
    const auto index = IndexOf(level);
    if (!index) {
        const Error error{"no level named \"" + std::string(level) + "\" in the level list",
                          "setting property " + std::string(property)};
        Debug::LogWarning("Level progress: " + error.ToString());
        return Result<void>(error);
    }
    auto statement = PlayerDatabase::Prepare(
        "INSERT OR REPLACE INTO level_properties (level, property, value) VALUES (?1, ?2, ?3)");
    if (!statement) {
        return Fail(statement.error());
    }
    statement->Bind(1, level);
    statement->Bind(2, property);
    statement->Bind(3, std::int64_t{value});
    if (statement->Run() != SQLITE_DONE) {
        return Fail(PlayerDatabase::LastError("writing a level property"));
    }
    // Memory changes only after the row is written, so a failed write leaves the old value
    // visible.
    S().levels[*index].properties[std::string(property)] = value;
    return Result<void>::Success();
}

Result<void> LevelStore::CompleteCurrentLevel() {
    EnsureSynced();
    const auto index = IndexOf(S().current);
    if (!index) {
        const Error error{"no level named \"" + S().current + "\" in the level list",
                          "completing the current level"};
        Debug::LogWarning("Level progress: " + error.ToString());
        return Result<void>(error);
    }
    Level& level = S().levels[*index];
    // Both pointers into the vector stay valid because nothing below adds or removes levels.
    Level* next = *index + 1 < S().levels.size() ? &S().levels[*index + 1] : nullptr;

    // Every early return below destroys the uncommitted transaction, which rolls it back, so
    // completion is never stored without the unlock.
    auto transaction = PlayerDatabase::Transaction::Begin();
    if (!transaction) {
        return Fail(transaction.error());
    }
    if (auto written = WriteFlags(level.name, level.locked, true); !written) {
        return Fail(written.error());
    }
    if (next != nullptr) {
        // Passes on the next level's own completed flag: replaying level 1 after finishing level 2
        // must not erase level 2's completion.
        if (auto written = WriteFlags(next->name, false, next->completed); !written) {
            return Fail(written.error());
        }
    }
    if (auto committed = transaction->Commit(); !committed) {
        return Fail(committed.error());
    }
    // Set only after the commit, so a rollback needs no undoing in memory.
    level.completed = true;
    if (next != nullptr) {
        next->locked = false;
    }
    return Result<void>::Success();
}

void LevelStore::SetSceneLoader(SceneLoader loader) {
    S().loader = std::move(loader);
}

void LevelStore::LoadLevelAsync(const std::string& sceneName) {
    if (sceneName.empty()) {
        Debug::LogWarning("Level store: asked to load a scene without a name");
        return;
    }
    if (!S().loader) {
        Debug::LogWarning("Level store: no scene loader is installed; cannot load \"" + sceneName +
                          "\"");
        return;
    }
    // Set before the loader runs, so code it calls already sees the new current level.
    S().current = sceneName;
    // Copy first: the loader may replace itself while it runs.
    const SceneLoader loader = S().loader;
    loader(sceneName);
}

void LevelStore::ReloadCurrentLevel() {
    // Passes the stored name itself, so the assignment in LoadLevelAsync leaves it unchanged. With
    // no current level the name is empty and only a warning follows.
    LoadLevelAsync(S().current);
}

void LevelStore::Reset() {
    // Stored progress is untouched and is read again after the next Init.
    S() = State{};
}

}  // namespace engine
