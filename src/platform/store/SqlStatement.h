#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine {

// A view of one prepared statement owned by the player database's statement
// cache. Parameters are always bound, never spliced into the SQL text, because
// keys are arbitrary player and server text. When the view goes out of scope the
// statement is reset and its bindings cleared, ready for the next caller.
// A view is valid only until the database is closed, and only one view of a
// statement may be in use at a time (finish reading before running it again).
class SqlStatement {
  public:
    explicit SqlStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Parameter indexes start at 1, as in the SQL text ("?1").
    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);

    // One step: true when a row is ready to read, false when the statement has
    // finished. A failure is returned as the SQLite result code through Failed().
    bool Step();
    // Runs the statement to its end, for writes. Returns the SQLite result code
    // (SQLITE_DONE on success).
    int Run();
    bool Failed() const;
    int LastCode() const { return lastCode_; }

    // Column reads of the current row; indexes start at 0.
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    // The storage class of the column's value (SQLITE_INTEGER, SQLITE_FLOAT, ...).
    int ColumnType(int column) const;

  private:
    sqlite3_stmt* statement_;
    int lastCode_ = 0;
};

}  // namespace engine
