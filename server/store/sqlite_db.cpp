/*
 * Wraps a SQLite connection so that prepared statements circulate instead of being parsed anew.
 * Prepare() takes an idle statement of the same text out of idle_, or compiles one; when the
 * Statement holding it is released, Keep() resets it and files it back, or refuses and it is
 * finalized. A handle is thus either in idle_ or in one Statement, not both. Transaction sends its
 * BEGIN, COMMIT and ROLLBACK through Exec(), which uses the same path.
 */
#include "server/store/sqlite_db.h"

#include <utility>

namespace server::store {

namespace {
// Distinct texts a connection keeps statements for, and statements it keeps for one text (the
// same text may be in use twice at once). The store's texts are fixed; this bounds the rest.
constexpr std::size_t kMaxKeptTexts = 128;
constexpr std::size_t kMaxKeptPerText = 4;
}  // namespace

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      owner_(std::exchange(other.owner_, nullptr)),
      lastRc_(other.lastRc_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Release();
    stmt_ = std::exchange(other.stmt_, nullptr);
    owner_ = std::exchange(other.owner_, nullptr);
    lastRc_ = other.lastRc_;
  }
  return *this;
}

Statement::~Statement() {
  Release();
}

void Statement::Release() {
  if (!stmt_) return;
  if (!owner_ || !owner_->Keep(stmt_)) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  owner_ = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  if (stmt_)
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::Step() {
  if (!stmt_) {
    // A statement that failed to prepare thus counts as Failed() and not Done(), and Run() returns
    // false for it.
    lastRc_ = SQLITE_MISUSE;
    return false;
  }
  lastRc_ = sqlite3_step(stmt_);
  return lastRc_ == SQLITE_ROW;
}

bool Statement::Run() {
  while (Step()) {
  }
  return Done();
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count, since the fetch may convert the value and so change
  // its length. NULL gives an empty string; IsNull() tells it from empty text.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteDb::~SqliteDb() {
  Close();
}

bool SqliteDb::Open(const std::string& path, Sync sync) {
  Close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite may hand back a connection even when opening fails, and it has to be closed too.
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  bool ok = Exec("PRAGMA foreign_keys=ON");
  if (path != ":memory:") ok = ok && Exec("PRAGMA journal_mode=WAL");
  switch (sync) {
    case Sync::Off:
      ok = ok && Exec("PRAGMA synchronous=OFF");
      break;
    case Sync::Normal:
      ok = ok && Exec("PRAGMA synchronous=NORMAL");
      break;
    case Sync::Full:
      ok = ok && Exec("PRAGMA synchronous=FULL");
      break;
  }
  return ok;
}

bool SqliteDb::OpenReadOnly(const std::string& path) {
  Close();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  return true;
}

void SqliteDb::Close() {
  for (auto& [text, statements] : idle_)
    for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
  idle_.clear();
  // With a Statement still out, close_v2 delays the real close until it is finalized. The old
  // connection's address therefore cannot be reused meanwhile, which the comparison in Keep()
  // relies on.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteDb::Exec(std::string_view sql) {
  if (!db_) return false;
  // One statement (the transactions' and savepoints' own) is run from a kept statement.
  if (sql.find(';') == std::string_view::npos) {
    Statement statement = Prepare(sql);
    // An invalid statement means blank text or bad SQL; sqlite3_exec below tells them apart,
    // returning OK for the first and an error for the second.
    if (statement.Valid()) return statement.Run();
  }
  std::string text(sql);
  return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement SqliteDb::Prepare(std::string_view sql) {
  if (!db_) return Statement();
  auto kept = idle_.find(sql);
  if (kept != idle_.end() && !kept->second.empty()) {
    sqlite3_stmt* stmt = kept->second.back();
    kept->second.pop_back();
    return Statement(stmt, this);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    // A failed prepare may still leave a statement behind; SQLite accepts finalizing null.
    sqlite3_finalize(stmt);
    return Statement();
  }
  if (!stmt) return Statement();  // the text held no statement (blank or a comment)
  return Statement(stmt, this);
}

bool SqliteDb::Keep(sqlite3_stmt* stmt) {
  // A statement of a connection closed or reopened since is not this connection's to keep.
  if (!db_ || sqlite3_db_handle(stmt) != db_) return false;
  const char* text = sqlite3_sql(stmt);
  if (!text) return false;
  auto kept = idle_.find(std::string_view(text));
  if (kept == idle_.end()) {
    // Entries leave the map only in Close(), so once 128 texts are known a new one is compiled and
    // finalized at each use.
    if (idle_.size() >= kMaxKeptTexts) return false;
    kept = idle_.emplace(text, std::vector<sqlite3_stmt*>()).first;
  }
  if (kept->second.size() >= kMaxKeptPerText) return false;
  // Reset ends the statement's read of the database, as finalizing would.
  sqlite3_reset(stmt);
  // Resetting leaves parameters bound, so they are cleared separately; otherwise the next user
  // would inherit them.
  sqlite3_clear_bindings(stmt);
  kept->second.push_back(stmt);
  return true;
}

std::string SqliteDb::LastError() const {
  return db_ ? sqlite3_errmsg(db_) : "database not open";
}

std::int64_t SqliteDb::UserVersion() {
  Statement s = Prepare("PRAGMA user_version");
  return s.Step() ? s.Int(0) : -1;
}

bool SqliteDb::SetUserVersion(std::int64_t version) {
  return Exec("PRAGMA user_version=" + std::to_string(version));
}

Transaction::Transaction(SqliteDb& db) : db_(db) {
  // IMMEDIATE asks for the write lock now, so contention shows here and not midway. If a
  // transaction is already open this fails, begun_ stays false, and the destructor leaves the
  // outer one alone.
  begun_ = db_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (begun_ && !done_) db_.Exec("ROLLBACK");
}

bool Transaction::Commit() {
  if (!begun_ || done_) return false;
  // A failed COMMIT leaves done_ false, so Commit() may be tried again or the destructor rolls
  // back.
  done_ = db_.Exec("COMMIT");
  return done_;
}

}  // namespace server::store
