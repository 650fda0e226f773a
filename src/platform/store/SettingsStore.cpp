/*
 * Serves settings from a map in memory and writes them to SQLite in batches. Apart from Reset, the
 * public calls first go through EnsureLoaded, which refills the map from the settings table
 * whenever the database's generation has moved. Setters and deletes only alter the map and note
 * the key, so readers see the new value while the table still has the old one. Save then replays
 * the notes in one transaction: first the wipe, if one is pending, then each noted key.
 */
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <bit>
#include <map>
#include <set>
#include <variant>

#include "platform/core/Debug.h"
#include "platform/store/PlayerDatabase.h"

namespace engine {

namespace {

// Type tags of the settings table; the order of the variant's alternatives.
enum class Tag : std::int64_t { Int = 0, Float = 1, String = 2 };

using Value = std::variant<std::int32_t, float, std::string>;

struct State {
    std::map<std::string, Value, std::less<>> values;
    // Keys changed since the last Save: written when present in `values`,
    // deleted otherwise.
    std::set<std::string, std::less<>> changed;
    // Set by DeleteAll. The table is emptied before the keys in `changed` are written, so keys set
    // after the wipe survive it.
    bool clearAll = false;
    bool loaded = false;
    // The database generation the copy was loaded under; a different current number makes the copy
    // stale.
    std::uint64_t generation = 0;
};

State& S() {
    static State state;
    return state;
}

// The index is that of a Value alternative, 0 to 2. kNames has to follow the variant's order, and
// a new alternative needs a name here.
const char* TypeName(std::size_t index) {
    static constexpr const char* kNames[] = {"an int", "a float", "a string"};
    return kNames[index];
}

// Floats are kept as their 32-bit pattern: exact, and safe for NaN, which
// SQLite would store as NULL.
std::int64_t FloatBits(float value) {
    // Widening from unsigned keeps the stored number non-negative: 1.0f becomes 1065353216 and
    // -1.0f becomes 3212836864.
    return std::bit_cast<std::uint32_t>(value);
}
float BitsFloat(std::int64_t bits) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

void LoadRows() {
    auto statement = PlayerDatabase::Prepare("SELECT key, type, value FROM settings");
    if (!statement) {
        return;  // The database logged why it cannot be used; reads answer defaults.
    }
    SqlStatement& rows = statement.value();
    while (rows.Step()) {
        std::string key = rows.ColumnText(0);
        switch (static_cast<Tag>(rows.ColumnInt64(1))) {
            case Tag::Int:
                S().values.emplace(std::move(key), static_cast<std::int32_t>(rows.ColumnInt64(2)));
                break;
            case Tag::Float:
                S().values.emplace(std::move(key), BitsFloat(rows.ColumnInt64(2)));
                break;
            case Tag::String:
                S().values.emplace(std::move(key), rows.ColumnText(2));
                break;
            // A skipped row is absent from the copy, so reads answer the default. Save leaves the
            // row alone unless the key is set or everything is deleted.
            default:
                Debug::LogWarning("Settings: skipped key '" + key + "' of unknown type " +
                                  std::to_string(rows.ColumnInt64(1)));
                break;
        }
    }
    // Step also returns false on an error, so the end of the loop does not prove that every row
    // came. Rows read before the error stay in the copy.
    if (rows.Failed()) {
        Debug::LogError("Settings could not be read: " +
                        PlayerDatabase::LastError("reading settings").ToString());
    }
}

// Makes sure the copy in memory belongs to the database that is open now.
void EnsureLoaded() {
    State& s = S();
    if (s.loaded && s.generation == PlayerDatabase::Generation()) {
        return;
    }
    if (s.loaded && (!s.changed.empty() || s.clearAll)) {
        Debug::LogWarning("Settings: " + std::to_string(s.changed.size()) +
                          " unsaved change(s) dropped because the player database was closed");
    }
    // Pending changes go together with the old values; if they were kept, the next Save would
    // write them into a different database.
    s.values.clear();
    s.changed.clear();
    s.clearAll = false;
    LoadRows();
    // Set even when no rows could be read: settings then work from memory alone, and loading is
    // not tried again until the generation changes.
    s.loaded = true;
    // Read after loading: the load may have opened the database.
    s.generation = PlayerDatabase::Generation();
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    EnsureLoaded();
    const auto found = S().values.find(key);
    if (found == S().values.end()) {
        return defaultValue;
    }
    // The type has to match exactly, with no conversion: GetFloat on a key set with SetInt warns
    // that it "holds an int, not a float" and answers the default.
    if (const T* value = std::get_if<T>(&found->second)) {
        return *value;
    }
    Debug::LogWarning("Settings: key '" + std::string(key) + "' holds " +
                      TypeName(found->second.index()) + ", not " +
                      TypeName(Value(std::in_place_type<T>).index()) + "; answering the default");
    return defaultValue;
}

// Marks the key as changed even when the new value equals the old one.
void Set(std::string_view key, Value value) {
    EnsureLoaded();
    auto found = S().values.find(key);
    if (found == S().values.end()) {
        S().values.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
    if (S().changed.find(key) == S().changed.end()) {
        S().changed.emplace(key);
    }
}

Result<void> Fail(const Error& error) {
    Debug::LogError("Settings could not be saved: " + error.ToString());
    return Result<void>(error);
}

// Brings one row in line with the copy. It runs inside Save's transaction and leaves the logging
// to Save, which passes the error to Fail.
Result<void> WriteKey(const std::string& key) {
    const auto found = S().values.find(key);
    if (found == S().values.end()) {
        auto statement = PlayerDatabase::Prepare("DELETE FROM settings WHERE key = ?1");
        if (!statement) {
            return statement.error();
        }
        statement->Bind(1, key);
        // A key set and deleted between two Saves may have no row; deleting nothing still ends in
        // SQLITE_DONE.
        if (statement->Run() != SQLITE_DONE) {
            return PlayerDatabase::LastError("deleting a setting");
        }
        return Result<void>::Success();
    }
    auto statement = PlayerDatabase::Prepare(
        "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)");
    if (!statement) {
        return statement.error();
    }
    SqlStatement& insert = statement.value();
    insert.Bind(1, key);
    // The variant index doubles as the stored type tag, so reordering the alternatives would make
    // existing rows load as the wrong type.
    insert.Bind(2, static_cast<std::int64_t>(found->second.index()));
    if (const auto* number = std::get_if<std::int32_t>(&found->second)) {
        insert.Bind(3, static_cast<std::int64_t>(*number));
    } else if (const auto* real = std::get_if<float>(&found->second)) {
        insert.Bind(3, FloatBits(*real));
    } else {
        insert.Bind(3, std::string_view(std::get<std::string>(found->second)));
    }
    if (insert.Run() != SQLITE_DONE) {
        return PlayerDatabase::LastError("writing a setting");
    }
    return Result<void>::Success();
}

}  // namespace

bool SettingsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return S().values.find(key) != S().values.end();
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Get<std::int32_t>(key, defaultValue);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    const auto found = S().values.find(key);
    if (found == S().values.end()) {
        return;
    }
    S().values.erase(found);
    if (S().changed.find(key) == S().changed.end()) {
        S().changed.emplace(key);
    }
}

void SettingsStore::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
    // Earlier changes are moot once the table is emptied. Setting "a", calling DeleteAll and
    // setting "b" leaves clearAll and only "b" to write.
    S().changed.clear();
    S().clearAll = true;
}

Result<void> SettingsStore::Save() {
    // If the database was closed since the last change, this drops what was pending and Save
    // succeeds with nothing to write.
    EnsureLoaded();
    State& s = S();
    if (!s.clearAll && s.changed.empty()) {
        return Result<void>::Success();
    }
    // Each early return below destroys the uncommitted transaction and so rolls it back; the table
    // never keeps half of the changes.
    auto transaction = PlayerDatabase::Transaction::Begin();
    if (!transaction) {
        return Fail(transaction.error());
    }
    if (s.clearAll) {
        auto statement = PlayerDatabase::Prepare("DELETE FROM settings");
        if (!statement) {
            return Fail(statement.error());
        }
        if (statement->Run() != SQLITE_DONE) {
            return Fail(PlayerDatabase::LastError("deleting all settings"));
        }
    }
    for (const std::string& key : s.changed) {
        if (auto written = WriteKey(key); !written) {
            return Fail(written.error());
        }
    }
    if (auto committed = transaction->Commit(); !committed) {
        return Fail(committed.error());
    }
    // Forgotten only after the commit, so a failed Save leaves the whole batch for the next one.
    s.changed.clear();
    s.clearAll = false;
    return Result<void>::Success();
}

bool SettingsStore::HasUnsavedChanges() {
    EnsureLoaded();
    return S().clearAll || !S().changed.empty();
}

void SettingsStore::Reset() {
    // This also clears `loaded`, so the next call reads the table again, without the warning about
    // dropped changes.
    S() = State{};
}

}  // namespace engine
