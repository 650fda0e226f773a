/*
 * Wraps one prepared SQLite statement for binding, stepping and reading columns. Each step records
 * SQLite's result code, from which Failed lets callers tell the end of the rows from an error. The
 * statement is reset here but not finalized, since its cache reuses it.
 */
#include "platform/store/SqlStatement.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

// A reset alone would keep the bound values, hence the second call. A moved-from view holds null
// and skips both.
SqlStatement::~SqlStatement() {
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), lastCode_(other.lastCode_) {}

void SqlStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, so the caller's string may go away.
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqlStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

// SQLite turns a NaN bound here into NULL.
void SqlStatement::Bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

// Callers stop at the first false; stepping again after the end would start the statement over.
bool SqlStatement::Step() {
    lastCode_ = sqlite3_step(statement_);
    return lastCode_ == SQLITE_ROW;
}

int SqlStatement::Run() {
    do {
        lastCode_ = sqlite3_step(statement_);
    } while (lastCode_ == SQLITE_ROW);
    return lastCode_;
}

// SQLITE_OK is the state before the first step.
bool SqlStatement::Failed() const {
    return lastCode_ != SQLITE_OK && lastCode_ != SQLITE_ROW && lastCode_ != SQLITE_DONE;
}

std::int64_t SqlStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqlStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqlStatement::ColumnText(int column) const {
    // Read the bytes first, then their count, as SQLite's documentation asks.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    // Using the byte count keeps embedded zero bytes; a NULL column reads as an empty string.
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

int SqlStatement::ColumnType(int column) const {
    return sqlite3_column_type(statement_, column);
}

}  // namespace engine
