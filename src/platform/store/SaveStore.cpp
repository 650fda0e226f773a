#include "platform/store/SaveStore.h"

#include <sqlite3.h>

#include <optional>
#include <string>

#include "platform/core/Debug.h"
#include "platform/store/PlayerDatabase.h"

namespace engine {

namespace {

// Type tags of the save table.
enum class Tag : std::int64_t { Int = 0, Bool = 1, DateTime = 2 };

const char* TagName(Tag tag) {
    switch (tag) {
        case Tag::Int:
            return "an int";
        case Tag::Bool:
            return "a bool";
        case Tag::DateTime:
            return "a date-time";
    }
    return "a value of unknown type";
}

// The stored value of the key when it holds the wanted type.
std::optional<std::int64_t> Load(std::string_view key, Tag wanted) {
    auto statement = PlayerDatabase::Prepare("SELECT type, value FROM save WHERE key = ?1");
    if (!statement) {
        return std::nullopt;
    }
    SqlStatement& query = statement.value();
    query.Bind(1, key);
    if (!query.Step()) {
        if (query.Failed()) {
            Debug::LogError("Save store could not be read: " +
                            PlayerDatabase::LastError("reading " + std::string(key)).ToString());
        }
        return std::nullopt;
    }
    const auto tag = static_cast<Tag>(query.ColumnInt64(0));
    if (tag != wanted) {
        Debug::LogWarning("Save store: key '" + std::string(key) + "' holds " + TagName(tag) +
                          ", not " + TagName(wanted) + "; answering the default");
        return std::nullopt;
    }
    return query.ColumnInt64(1);
}

Result<void> Store(std::string_view key, Tag tag, std::int64_t value) {
    auto statement = PlayerDatabase::Prepare(
        "INSERT OR REPLACE INTO save (key, type, value) VALUES (?1, ?2, ?3)");
    if (statement) {
        SqlStatement& insert = statement.value();
        insert.Bind(1, key);
        insert.Bind(2, static_cast<std::int64_t>(tag));
        insert.Bind(3, value);
        // Outside a transaction the statement commits on its own; with
        // synchronous=FULL the commit is on disk when Run returns.
        if (insert.Run() == SQLITE_DONE) {
            return Result<void>::Success();
        }
    }
    const Error error =
        statement ? PlayerDatabase::LastError("saving " + std::string(key)) : statement.error();
    Debug::LogError("Save store could not save '" + std::string(key) + "': " + error.ToString());
    return Result<void>(error);
}

}  // namespace

bool SaveStore::Exists(std::string_view key) {
    auto statement = PlayerDatabase::Prepare("SELECT 1 FROM save WHERE key = ?1");
    if (!statement) {
        return false;
    }
    statement->Bind(1, key);
    return statement->Step();
}

int SaveStore::LoadInt(std::string_view key, int defaultValue) {
    const auto value = Load(key, Tag::Int);
    return value ? static_cast<int>(*value) : defaultValue;
}

bool SaveStore::LoadBool(std::string_view key, bool defaultValue) {
    const auto value = Load(key, Tag::Bool);
    return value ? *value != 0 : defaultValue;
}

SaveStore::TimePoint SaveStore::LoadDateTime(std::string_view key, TimePoint defaultValue) {
    const auto value = Load(key, Tag::DateTime);
    if (!value) {
        return defaultValue;
    }
    // floor, not duration_cast: should the clock be coarser than a nanosecond,
    // an instant before 1970 must not move later.
    return TimePoint(std::chrono::floor<TimePoint::duration>(std::chrono::nanoseconds(*value)));
}

Result<void> SaveStore::Save(std::string_view key, int value) {
    return Store(key, Tag::Int, value);
}

Result<void> SaveStore::Save(std::string_view key, bool value) {
    return Store(key, Tag::Bool, value ? 1 : 0);
}

Result<void> SaveStore::Save(std::string_view key, TimePoint value) {
    // Nanoseconds in 64 bits cover the years 1677 to 2262, the whole range of
    // this system clock; a finer clock would be truncated towards the past.
    const auto nanoseconds =
        std::chrono::floor<std::chrono::nanoseconds>(value.time_since_epoch()).count();
    return Store(key, Tag::DateTime, nanoseconds);
}

}  // namespace engine
