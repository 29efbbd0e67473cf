#pragma once
// A thin RAII layer over the SQLite C API: a connection, prepared statements with bound
// parameters, and a transaction guard that rolls back unless committed. Failures are reported
// through return values and LastError(), never by exceptions.
//
// A connection keeps the statements it prepared once they are done with, reset, for the next
// Prepare() of the same text: parsing the SQL again was a third of a login's time. A statement
// must not outlive its connection, and a connection is used by one thread at a time.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::store {

class SqliteDb;

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool Valid() const { return stmt_ != nullptr; }

  // Parameters are 1-based, as in SQLite.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view value);
  Statement& BindNull(int index);

  // One step: true while a row is available. Done() tells a finished statement from an error.
  bool Step();
  bool Done() const { return lastRc_ == SQLITE_DONE; }
  bool Failed() const { return lastRc_ != SQLITE_ROW && lastRc_ != SQLITE_DONE; }
  int LastCode() const { return lastRc_; }
  // Runs to completion; true when no error occurred.
  bool Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  friend class SqliteDb;
  Statement(sqlite3_stmt* stmt, SqliteDb* owner) : stmt_(stmt), owner_(owner) {}
  // Hands the statement back to its connection, or finalizes it.
  void Release();
  sqlite3_stmt* stmt_ = nullptr;
  SqliteDb* owner_ = nullptr;
  int lastRc_ = SQLITE_OK;
};

class SqliteDb {
 public:
  enum class Sync { Off, Normal, Full };

  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb();

  // Opens (creating) the file; ":memory:" gives a private in-memory database. A file database
  // is switched to WAL journaling.
  bool Open(const std::string& path, Sync sync);
  // A second connection to a file database that another connection writes (WAL): it reads
  // beside the writer instead of waiting for it.
  bool OpenReadOnly(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Runs the SQL, which may hold several statements.
  bool Exec(std::string_view sql);
  Statement Prepare(std::string_view sql);
  std::string LastError() const;

  std::int64_t UserVersion();
  bool SetUserVersion(std::int64_t version);

 private:
  friend class Statement;
  // Keeps a statement that is done with for the next Prepare() of its text; false when it was
  // not kept (then the caller finalizes it).
  bool Keep(sqlite3_stmt* stmt);

  sqlite3* db_ = nullptr;
  // Done-with statements by their SQL text, each reset and with no parameters bound.
  std::map<std::string, std::vector<sqlite3_stmt*>, std::less<>> idle_;
};

// Begins an immediate transaction; the destructor rolls back unless Commit() succeeded.
class Transaction {
 public:
  explicit Transaction(SqliteDb& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  bool Begun() const { return begun_; }
  bool Commit();

 private:
  SqliteDb& db_;
  bool begun_ = false;
  bool done_ = false;
};

}  // namespace server::store
