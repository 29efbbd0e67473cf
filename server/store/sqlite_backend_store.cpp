/*
 * Keeps titles, players, sessions, coins, statistics and friends in one SQLite database. Writes
 * share the connection db_ and take mutex_ first; reads borrow a connection through Read, which
 * hands out db_ itself when there are no read connections. Writes of several statements run in a
 * Transaction and return without Commit when a step fails, so that nothing of them stays. Logins
 * take a longer way: Login queues them, one waiting thread commits the whole queue through
 * CommitLogins, and WriteLogin writes the rows of each. Login releases loginMutex_ before
 * CommitLogins takes mutex_, so the two are not held together.
 */
#include "server/store/sqlite_backend_store.h"

#include <algorithm>
#include <array>

namespace server::store {

namespace {

// Each entry moves the schema from version i to i + 1. Never edit a shipped entry: append.
constexpr std::array<const char*, SqliteBackendStore::kSchemaVersion> kMigrations = {
    R"sql(
CREATE TABLE titles(
  title_id TEXT PRIMARY KEY,
  initial_coins INTEGER NOT NULL,
  settings TEXT NOT NULL DEFAULT '{}');
CREATE TABLE players(
  player_id TEXT PRIMARY KEY,
  title_id TEXT NOT NULL,
  created INTEGER NOT NULL,
  last_login INTEGER NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  data_version INTEGER NOT NULL DEFAULT 0);
CREATE TABLE custom_ids(
  title_id TEXT NOT NULL,
  custom_id_hash TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(player_id),
  PRIMARY KEY(title_id, custom_id_hash)) WITHOUT ROWID;
CREATE TABLE sessions(
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(player_id),
  expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX sessions_by_expiry ON sessions(expires);
CREATE TABLE user_data(
  player_id TEXT NOT NULL REFERENCES players(player_id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  permission TEXT NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(player_id, key)) WITHOUT ROWID;
CREATE TABLE title_data(
  title_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY(title_id, key)) WITHOUT ROWID;
CREATE TABLE currency(
  player_id TEXT NOT NULL REFERENCES players(player_id),
  code TEXT NOT NULL,
  balance INTEGER NOT NULL,
  PRIMARY KEY(player_id, code)) WITHOUT ROWID;
CREATE TABLE currency_log(
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL,
  code TEXT NOT NULL,
  requested INTEGER NOT NULL,
  delta INTEGER NOT NULL,
  balance_after INTEGER NOT NULL,
  at INTEGER NOT NULL,
  source_ip TEXT NOT NULL,
  flagged INTEGER NOT NULL DEFAULT 0);
CREATE INDEX currency_log_by_player ON currency_log(player_id, at);
CREATE TABLE statistics(
  player_id TEXT NOT NULL REFERENCES players(player_id),
  title_id TEXT NOT NULL,
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  value INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(player_id, name, version)) WITHOUT ROWID;
CREATE INDEX statistics_board ON statistics(title_id, name, version, value DESC, reached, player_id);
CREATE TABLE friends(
  player_id TEXT NOT NULL REFERENCES players(player_id),
  friend_id TEXT NOT NULL REFERENCES players(player_id),
  added INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(player_id, friend_id)) WITHOUT ROWID;
CREATE TABLE title_news(
  title_id TEXT NOT NULL,
  news_id TEXT NOT NULL,
  ts INTEGER NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY(title_id, news_id)) WITHOUT ROWID;
)sql",
};

// Lets callers pass null when they do not want the text.
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

// Opens the writing connection, brings the schema up to date, and only then opens the read
// connections, which could not create or migrate tables themselves. A failure at any step answers
// null with the reason in `error`, and the half-built store is dropped.
std::unique_ptr<SqliteBackendStore> SqliteBackendStore::Open(const std::string& path,
                                                             SqliteDb::Sync sync,
                                                             std::string* error, int readers) {
  std::unique_ptr<SqliteBackendStore> store(new SqliteBackendStore());
  if (!store->db_.Open(path, sync)) {
    SetError(error, "cannot open the database: " + store->db_.LastError());
    return nullptr;
  }
  if (!store->Migrate(error)) return nullptr;
  // The counter that orders equal leaderboard values lives in memory and resumes from the highest
  // stored number: with 41 in the table, the next statistic write gets 42. An empty table gives 0
  // through coalesce.
  Statement s = store->db_.Prepare("SELECT coalesce(max(reached), 0) FROM statistics");
  if (!s.Step()) {
    SetError(error, "cannot read the statistics: " + store->db_.LastError());
    return nullptr;
  }
  store->reachedCounter_ = s.Int(0);
  // Each connection to ":memory:" would get an empty database of its own, so such a store has no
  // readers and Read falls back to db_.
  if (path == ":memory:") return store;
  for (int i = 0; i < readers; ++i) {
    auto reader = std::make_unique<ReadConnection>();
    if (!reader->db.OpenReadOnly(path)) {
      SetError(error, "cannot open a read connection: " + reader->db.LastError());
      return nullptr;
    }
    store->readers_.push_back(std::move(reader));
  }
  return store;
}

// Lends a connection together with its held lock, so the connection belongs to the caller until
// the Reader goes out of scope. Without read connections this is db_ under mutex_, and reads then
// wait for writes.
SqliteBackendStore::Reader SqliteBackendStore::Read() {
  if (readers_.empty()) return Reader(std::unique_lock(mutex_), db_);
  // The moving start spreads calls over the connections. With three of them and a counter at 4,
  // the order tried is 1, 2, 0.
  std::size_t start = nextReader_++ % readers_.size();
  for (std::size_t i = 0; i < readers_.size(); ++i) {
    ReadConnection& r = *readers_[(start + i) % readers_.size()];
    // Takes the first connection that is free at this moment, without waiting for a busy one.
    std::unique_lock lock(r.mutex, std::try_to_lock);
    if (lock.owns_lock()) return Reader(std::move(lock), r.db);
  }
  // All were busy, so wait for the one this call started at; as the start moves with each call,
  // the waiting callers are spread as well.
  ReadConnection& r = *readers_[start];
  return Reader(std::unique_lock(r.mutex), r.db);
}

// Runs the entries of kMigrations from the stored schema version upwards. A new SQLite database
// has user version 0 and so begins with entry 0, while one already at kSchemaVersion skips the
// loop.
bool SqliteBackendStore::Migrate(std::string* error) {
  std::int64_t version = db_.UserVersion();
  if (version < 0) {
    SetError(error, "cannot read the schema version: " + db_.LastError());
    return false;
  }
  // An older server does not know what a later schema means, so it refuses to start rather than
  // write into it.
  if (version > kSchemaVersion) {
    SetError(error,
             "the database was written by a newer server (schema " + std::to_string(version) + ")");
    return false;
  }
  for (std::int64_t v = version; v < kSchemaVersion; ++v) {
    // The version number is set in the same transaction as the schema change. If entry v fails,
    // the database stays at version v, and the next start tries that entry again.
    Transaction tx(db_);
    if (!tx.Begun() || !db_.Exec(kMigrations[static_cast<std::size_t>(v)]) ||
        !db_.SetUserVersion(v + 1) || !tx.Commit()) {
      SetError(error, "schema migration " + std::to_string(v + 1) + " failed: " + db_.LastError());
      return false;
    }
  }
  return true;
}

// Asks through db_, so the caller must hold mutex_, and the answer includes rows that the caller's
// open transaction has written.
bool SqliteBackendStore::PlayerExists(const std::string& playerId) {
  Statement s = db_.Prepare("SELECT 1 FROM players WHERE player_id=?");
  s.Bind(1, playerId);
  return s.Step();
}

// Clears the title's data and news and writes the given sets in one transaction, so that readers
// on other connections see either the old set or the new one. A key missing from `data` is thereby
// removed.
StoreResult<Done> SqliteBackendStore::PutTitle(const TitleRecord& title,
                                               const std::map<std::string, std::string>& data,
                                               const std::vector<NewsItem>& news) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  // An upsert rather than a replace: replacing the row would set its settings column back to the
  // default.
  Statement put = db_.Prepare(
      "INSERT INTO titles(title_id, initial_coins) VALUES(?, ?) "
      "ON CONFLICT(title_id) DO UPDATE SET initial_coins=excluded.initial_coins");
  if (!put.Bind(1, title.titleId).Bind(2, title.initialCoins).Run()) return StoreError::Failed;
  Statement clearData = db_.Prepare("DELETE FROM title_data WHERE title_id=?");
  Statement clearNews = db_.Prepare("DELETE FROM title_news WHERE title_id=?");
  if (!clearData.Bind(1, title.titleId).Run() || !clearNews.Bind(1, title.titleId).Run())
    return StoreError::Failed;
  for (const auto& [key, value] : data) {
    Statement s = db_.Prepare("INSERT INTO title_data(title_id, key, value) VALUES(?, ?, ?)");
    if (!s.Bind(1, title.titleId).Bind(2, key).Bind(3, value).Run()) return StoreError::Failed;
  }
  for (const NewsItem& item : news) {
    // The news come as a list, which may name an id twice; the later item then wins. The title
    // data above need no such clause, as map keys are unique and the old rows are gone.
    Statement s = db_.Prepare(
        "INSERT OR REPLACE INTO title_news(title_id, news_id, ts, title, body) "
        "VALUES(?, ?, ?, ?, ?)");
    s.Bind(1, title.titleId).Bind(2, item.newsId).Bind(3, item.timestamp);
    if (!s.Bind(4, item.title).Bind(5, item.body).Run()) return StoreError::Failed;
  }
  if (!tx.Commit()) return StoreError::Failed;
  return Done{};
}

StoreResult<TitleRecord> SqliteBackendStore::GetTitle(const std::string& titleId) {
  // The reader is declared before the statement, so the statement is destroyed first, while its
  // connection is still locked. The other read methods keep this order too.
  Reader reader = Read();
  SqliteDb& db = reader.db();
  Statement s = db.Prepare("SELECT initial_coins FROM titles WHERE title_id=?");
  s.Bind(1, titleId);
  // Step answers false both for no row and for an error; Failed tells the two apart.
  if (!s.Step()) return s.Failed() ? StoreError::Failed : StoreError::NotFound;
  return TitleRecord{titleId, s.Int(0)};
}

StoreResult<std::map<std::string, std::string>> SqliteBackendStore::GetTitleData(
    const std::string& titleId) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  Statement s = db.Prepare("SELECT key, value FROM title_data WHERE title_id=?");
  s.Bind(1, titleId);
  std::map<std::string, std::string> out;
  while (s.Step()) out[s.Text(0)] = s.Text(1);
  // The loop also ends on an error, and without this check a partly read map would pass for the
  // whole. A title without data, or an unknown one, gives an empty map and not NotFound.
  if (s.Failed()) return StoreError::Failed;
  return out;
}

StoreResult<std::vector<NewsItem>> SqliteBackendStore::GetNews(const std::string& titleId,
                                                               int count) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  // Newest first, with the news id deciding between equal times so that the order is stable.
  // SQLite takes a negative LIMIT as no limit, so a count meant as a bound must not be negative.
  Statement s = db.Prepare(
      "SELECT news_id, ts, title, body FROM title_news WHERE title_id=? "
      "ORDER BY ts DESC, news_id DESC LIMIT ?");
  s.Bind(1, titleId).Bind(2, count);
  std::vector<NewsItem> out;
  while (s.Step()) out.push_back({s.Text(0), s.Int(1), s.Text(2), s.Text(3)});
  if (s.Failed()) return StoreError::Failed;
  return out;
}

// Queues the login and blocks until some thread, perhaps this one, has set its result. For
// example, A finds no commit running and writes alone; B and C arrive meanwhile and wait; when A
// is done, one of them commits both in a single transaction.
StoreResult<LoginRecord> SqliteBackendStore::Login(const NewPlayer& player,
                                                   const std::string& ticketHash, std::int64_t now,
                                                   std::int64_t sessionExpires) {
  // The queue holds a pointer to this local and to the caller's arguments. They stay valid because
  // this call does not return before the result is set.
  QueuedLogin login{&player, &ticketHash, now, sessionExpires, std::nullopt};
  std::unique_lock lock(loginMutex_);
  loginQueue_.push_back(&login);
  loginQueued_.notify_all();
  // A login that finds no commit running commits every login queued so far; the others wait
  // for it, and whoever is still queued when it ends commits the next batch. A login's fsync
  // thus serves all that arrived while the one before was on the disk.
  while (!login.result) {
    // Past this test no commit is running and this login has no result, so it is still in the
    // queue and the batch taken below contains it.
    if (committingLogins_) {
      loginsCommitted_.wait(lock);
      continue;
    }
    committingLogins_ = true;
    std::vector<QueuedLogin*> batch;
    // Swapping leaves the queue empty for logins that arrive during the commit; they form the next
    // batch.
    batch.swap(loginQueue_);
    // Released during the disk work, so that new logins can queue up. committingLogins_ keeps a
    // second thread from starting a commit meanwhile.
    lock.unlock();
    auto results = CommitLogins(batch);
    lock.lock();
    // Results are matched by position, so CommitLogins must answer exactly one for each login, in
    // the order of the batch. They are set under loginMutex_, which the waiting threads hold when
    // they look.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->result = std::move(results[i]);
    committingLogins_ = false;
    loginsCommitted_.notify_all();
  }
  return std::move(*login.result);
}

// Writes a batch in one transaction and answers the results in its order. If three logins come and
// the second is a Conflict, the first and third are still committed. If the transaction itself
// fails, all three get Failed, because none of them was stored.
std::vector<StoreResult<LoginRecord>> SqliteBackendStore::CommitLogins(
    const std::vector<QueuedLogin*>& batch) {
  std::vector<StoreResult<LoginRecord>> failed(batch.size(), StoreError::Failed);
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return failed;
  std::vector<StoreResult<LoginRecord>> results;
  results.reserve(batch.size());
  for (const QueuedLogin* login : batch) {
    // Each login in a savepoint of its own, so that a refused one (a taken id, no account)
    // leaves nothing behind and the others still commit.
    if (!db_.Exec("SAVEPOINT login")) return failed;
    // Runs on the same connection as the logins before it, so two logins with the same new custom
    // id in one batch work out: the first creates the account and the second finds it.
    results.push_back(WriteLogin(*login));
    // ROLLBACK TO undoes the writes but leaves the savepoint open, so a RELEASE must follow to
    // close it before the next login opens its own.
    bool kept = results.back().ok() ? db_.Exec("RELEASE login")
                                    : db_.Exec("ROLLBACK TO login") && db_.Exec("RELEASE login");
    if (!kept) return failed;
  }
  // Called with mutex_ held and the transaction still open, so the hook must not call a method of
  // this store that takes mutex_.
  if (loginCommitHook_) loginCommitHook_(batch.size());
  if (!tx.Commit()) return failed;
  // Handed out only after the commit, so no caller hears of a session that is not stored.
  return results;
}

// Takes mutex_ because CommitLogins reads the hook under it; the call therefore waits for a
// running batch to end.
void SqliteBackendStore::SetLoginCommitHook(std::function<void(std::size_t)> hook) {
  std::lock_guard lock(mutex_);
  loginCommitHook_ = std::move(hook);
}

// Waits until at least `count` logins are queued, or answers false when the time is up. Logins
// already taken into a running batch no longer count. Together with a commit hook that blocks,
// this lets a caller gather a batch of known size.
bool SqliteBackendStore::WaitForQueuedLogins(std::size_t count, std::chrono::milliseconds bound) {
  std::unique_lock lock(loginMutex_);
  return loginQueued_.wait_for(lock, bound, [&] { return loginQueue_.size() >= count; });
}

// Writes one login inside the savepoint and lock of CommitLogins. It may return after some of its
// rows are written, since the caller rolls the savepoint back on any result that is not ok.
StoreResult<LoginRecord> SqliteBackendStore::WriteLogin(const QueuedLogin& login) {
  const NewPlayer& player = *login.player;
  const std::int64_t now = login.now;
  LoginRecord record;
  Statement find =
      db_.Prepare("SELECT player_id FROM custom_ids WHERE title_id=? AND custom_id_hash=?");
  find.Bind(1, player.titleId).Bind(2, player.customIdHash);
  if (find.Step()) {
    // For a known custom id the proposed player id, the initial coins and the `create` flag have
    // no effect.
    record.playerId = find.Text(0);
  } else {
    if (find.Failed()) return StoreError::Failed;
    if (!player.create) return StoreError::NotFound;
    // Checked before the insert so that a taken id is told apart from a database error: Conflict
    // lets the caller propose another id, where the failing insert would give Failed.
    if (PlayerExists(player.playerId)) return StoreError::Conflict;
    record.playerId = player.playerId;
    record.newlyCreated = true;
    Statement create = db_.Prepare(
        "INSERT INTO players(player_id, title_id, created, last_login) VALUES(?, ?, ?, ?)");
    create.Bind(1, player.playerId).Bind(2, player.titleId).Bind(3, now).Bind(4, now);
    Statement link =
        db_.Prepare("INSERT INTO custom_ids(title_id, custom_id_hash, player_id) VALUES(?, ?, ?)");
    link.Bind(1, player.titleId).Bind(2, player.customIdHash).Bind(3, player.playerId);
    Statement coins = db_.Prepare("INSERT INTO currency(player_id, code, balance) VALUES(?, ?, ?)");
    coins.Bind(1, player.playerId).Bind(2, player.coinCode).Bind(3, player.initialCoins);
    // The opening balance is logged like any other change, so the log explains the balance from
    // the start. With 100 initial coins, requested, delta and balance_after are all 100.
    Statement audit = db_.Prepare(
        "INSERT INTO currency_log(player_id, code, requested, delta, balance_after, at, "
        "source_ip) VALUES(?, ?, ?, ?, ?, ?, ?)");
    audit.Bind(1, player.playerId).Bind(2, player.coinCode).Bind(3, player.initialCoins);
    audit.Bind(4, player.initialCoins).Bind(5, player.initialCoins).Bind(6, now);
    audit.Bind(7, player.sourceAddress);
    // The player row goes in first, because the custom id and currency rows refer to it.
    if (!create.Run() || !link.Run() || !coins.Run() || !audit.Run()) return StoreError::Failed;
  }
  // Both statements serve new and existing accounts alike; for a new one the login time is merely
  // written again.
  Statement touch = db_.Prepare("UPDATE players SET last_login=? WHERE player_id=?");
  Statement session =
      db_.Prepare("INSERT INTO sessions(ticket_hash, player_id, expires) VALUES(?, ?, ?)");
  session.Bind(1, *login.ticketHash).Bind(2, record.playerId).Bind(3, login.sessionExpires);
  if (!touch.Bind(1, now).Bind(2, record.playerId).Run() || !session.Run())
    return StoreError::Failed;
  return record;
}

StoreResult<SessionRecord> SqliteBackendStore::FindSession(const std::string& ticketHash,
                                                           std::int64_t now) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  // The strict comparison matches PurgeSessions: a session that expires at 1000 is no longer found
  // at now = 1000, and a purge at 1000 deletes it. An expired ticket is thus NotFound whether or
  // not it was purged yet. The join supplies the title, which the session row does not hold.
  Statement s = db.Prepare(
      "SELECT s.player_id, p.title_id, s.expires FROM sessions s JOIN players p USING(player_id) "
      "WHERE s.ticket_hash=? AND s.expires>?");
  s.Bind(1, ticketHash).Bind(2, now);
  if (!s.Step()) return s.Failed() ? StoreError::Failed : StoreError::NotFound;
  return SessionRecord{s.Text(0), s.Text(1), s.Int(2)};
}

// A single statement is a transaction of its own in SQLite, so this and the two setters below open
// none.
StoreResult<Done> SqliteBackendStore::PurgeSessions(std::int64_t now) {
  std::lock_guard lock(mutex_);
  Statement s = db_.Prepare("DELETE FROM sessions WHERE expires<=?");
  if (!s.Bind(1, now).Run()) return StoreError::Failed;
  return Done{};
}

StoreResult<PlayerRecord> SqliteBackendStore::GetPlayer(const std::string& playerId) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  Statement s = db.Prepare(
      "SELECT title_id, created, last_login, display_name, avatar_url, data_version "
      "FROM players WHERE player_id=?");
  s.Bind(1, playerId);
  if (!s.Step()) return s.Failed() ? StoreError::Failed : StoreError::NotFound;
  return PlayerRecord{playerId, s.Text(0), s.Int(1), s.Int(2), s.Text(3), s.Text(4), s.Int(5)};
}

// An unknown player matches no row, and the answer does not tell this apart from a change;
// NotFound is not returned here.
StoreResult<Done> SqliteBackendStore::SetDisplayName(const std::string& playerId,
                                                     const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement s = db_.Prepare("UPDATE players SET display_name=? WHERE player_id=?");
  if (!s.Bind(1, name).Bind(2, playerId).Run()) return StoreError::Failed;
  return Done{};
}

StoreResult<Done> SqliteBackendStore::SetAvatarUrl(const std::string& playerId,
                                                   const std::string& url) {
  std::lock_guard lock(mutex_);
  Statement s = db_.Prepare("UPDATE players SET avatar_url=? WHERE player_id=?");
  if (!s.Bind(1, url).Bind(2, playerId).Run()) return StoreError::Failed;
  return Done{};
}

StoreResult<std::map<std::string, UserDataEntry>> SqliteBackendStore::GetUserData(
    const std::string& playerId, const std::vector<std::string>& keys, bool publicOnly) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  // The second parameter switches the filter: 0 makes the condition true for each row, 1 leaves
  // only the public ones.
  Statement s = db.Prepare(
      "SELECT key, value, permission, updated FROM user_data WHERE player_id=? "
      "AND (?=0 OR permission='Public')");
  s.Bind(1, playerId).Bind(2, publicOnly ? 1 : 0);
  std::map<std::string, UserDataEntry> out;
  while (s.Step()) {
    std::string key = s.Text(0);
    // The wanted keys are picked here rather than in SQL, so one statement serves a list of any
    // length. A key that does not exist, or is private under publicOnly, is simply absent from the
    // result.
    if (!keys.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
    out[key] = UserDataEntry{s.Text(1), s.Text(2) == "Public", s.Int(3)};
  }
  if (s.Failed()) return StoreError::Failed;
  return out;
}

// Stores the entries and raises the data version by one for the whole call, not for each key:
// three writes at version 4 lead to 5, and so does an empty list. When a key occurs twice, the
// later entry wins.
StoreResult<std::int64_t> SqliteBackendStore::SetUserData(
    const std::string& playerId, const std::vector<std::pair<std::string, UserDataEntry>>& writes) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  for (const auto& [key, entry] : writes) {
    Statement s = db_.Prepare(
        "INSERT INTO user_data(player_id, key, value, permission, updated) VALUES(?, ?, ?, ?, ?) "
        "ON CONFLICT(player_id, key) DO UPDATE SET value=excluded.value, "
        "permission=excluded.permission, updated=excluded.updated");
    s.Bind(1, playerId).Bind(2, key).Bind(3, entry.value);
    s.Bind(4, entry.isPublic ? "Public" : "Private").Bind(5, entry.updated);
    if (!s.Run()) return StoreError::Failed;
  }
  // RETURNING gives the new version from the update itself. No row means there is no such player,
  // and the call then ends without a commit.
  Statement bump = db_.Prepare(
      "UPDATE players SET data_version=data_version+1 WHERE player_id=? RETURNING data_version");
  bump.Bind(1, playerId);
  if (!bump.Step()) return bump.Failed() ? StoreError::Failed : StoreError::NotFound;
  std::int64_t version = bump.Int(0);
  if (!bump.Run() || !tx.Commit()) return StoreError::Failed;
  return version;
}

// Lists the currencies the player has a row for; a code that was never credited is absent rather
// than 0.
StoreResult<std::map<std::string, std::int64_t>> SqliteBackendStore::GetBalances(
    const std::string& playerId) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  Statement s = db.Prepare("SELECT code, balance FROM currency WHERE player_id=?");
  s.Bind(1, playerId);
  std::map<std::string, std::int64_t> out;
  while (s.Step()) out[s.Text(0)] = s.Int(1);
  if (s.Failed()) return StoreError::Failed;
  return out;
}

// Moves a balance and writes its audit row in one transaction, so neither exists without the
// other. With a balance of 30, a delta of -50 and limits 0 to 1000, the new balance is 0 and the
// change -30. The floor must not exceed the cap, as std::clamp requires.
StoreResult<CurrencyChange> SqliteBackendStore::ChangeCurrency(const std::string& playerId,
                                                               const CurrencyRequest& request) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  if (!PlayerExists(playerId)) return StoreError::NotFound;
  Statement read = db_.Prepare("SELECT balance FROM currency WHERE player_id=? AND code=?");
  read.Bind(1, playerId).Bind(2, request.code);
  // A currency the player has no row for yet counts as 0, and the upsert below creates it.
  std::int64_t old = 0;
  if (read.Step()) {
    old = read.Int(0);
  } else if (read.Failed()) {
    return StoreError::Failed;
  }
  // Both operands are far below 2^62, so the sum cannot overflow before clamping.
  std::int64_t balance = std::clamp(old + request.delta, request.floor, request.cap);
  Statement write = db_.Prepare(
      "INSERT INTO currency(player_id, code, balance) VALUES(?, ?, ?) "
      "ON CONFLICT(player_id, code) DO UPDATE SET balance=excluded.balance");
  write.Bind(1, playerId).Bind(2, request.code).Bind(3, balance);
  Statement audit = db_.Prepare(
      "INSERT INTO currency_log(player_id, code, requested, delta, balance_after, at, source_ip, "
      "flagged) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  // The log keeps both the delta asked for and the one applied, -50 and -30 in the example above,
  // so clamping can be seen later. A row is written even when the balance did not move.
  audit.Bind(1, playerId).Bind(2, request.code).Bind(3, request.delta).Bind(4, balance - old);
  audit.Bind(5, balance).Bind(6, request.at).Bind(7, request.sourceAddress);
  audit.Bind(8, request.flagged ? 1 : 0);
  if (!write.Run() || !audit.Run() || !tx.Commit()) return StoreError::Failed;
  return CurrencyChange{balance, balance - old};
}

// A statistic without a row is left out, so the result can be shorter than `keys`; match the
// entries by name and version, not by position.
StoreResult<std::vector<StatisticValue>> SqliteBackendStore::GetStatistics(
    const std::string& playerId, const std::vector<StatisticKey>& keys) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  std::vector<StatisticValue> out;
  for (const StatisticKey& key : keys) {
    Statement s =
        db.Prepare("SELECT value FROM statistics WHERE player_id=? AND name=? AND version=?");
    s.Bind(1, playerId).Bind(2, key.name).Bind(3, key.version);
    if (s.Step()) {
      out.push_back({key.name, key.version, s.Int(0)});
    } else if (s.Failed()) {
      return StoreError::Failed;
    }
  }
  return out;
}

// Applies the deltas in order within one transaction and answers one value for each. Deltas of 5
// and 3 to the same new statistic answer 5 and then 8.
StoreResult<std::vector<StatisticValue>> SqliteBackendStore::AddStatistics(
    const std::string& playerId, const std::vector<StatisticValue>& deltas, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  // The title is copied into each statistics row, so that the leaderboard index can begin with it.
  Statement title = db_.Prepare("SELECT title_id FROM players WHERE player_id=?");
  title.Bind(1, playerId);
  if (!title.Step()) return title.Failed() ? StoreError::Failed : StoreError::NotFound;
  std::string titleId = title.Text(0);
  // Counts on a local copy and stores it back only after the commit. mutex_ guards the shared
  // counter, so numbers rise in the order of the commits.
  std::int64_t reached = reachedCounter_;
  std::vector<StatisticValue> out;
  for (const StatisticValue& delta : deltas) {
    // In the update, the plain `value` is the stored one and `excluded.value` the delta, so an
    // existing row is summed and a missing one starts at the delta.
    Statement s = db_.Prepare(
        "INSERT INTO statistics(player_id, title_id, name, version, value, reached, updated) "
        "VALUES(?, ?, ?, ?, ?, ?, ?) ON CONFLICT(player_id, name, version) DO UPDATE SET "
        "value=value+excluded.value, reached=excluded.reached, updated=excluded.updated "
        "RETURNING value");
    s.Bind(1, playerId).Bind(2, titleId).Bind(3, delta.name).Bind(4, delta.version);
    s.Bind(5, delta.value).Bind(6, ++reached).Bind(7, now);
    if (!s.Step()) return StoreError::Failed;
    out.push_back({delta.name, delta.version, s.Int(0)});
    if (!s.Run()) return StoreError::Failed;
  }
  if (!tx.Commit()) return StoreError::Failed;
  reachedCounter_ = reached;
  return out;
}

StoreResult<std::vector<LeaderboardRow>> SqliteBackendStore::GetLeaderboard(
    const std::string& titleId, const StatisticKey& key, int start, int count) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  // The filter and order follow the columns of the index statistics_board, so rows can be read
  // already sorted. Of two players at 50 with reached 7 and 9, the one with 7 comes first. A start
  // of 20 with a count of 10 gives places 21 to 30; skipped rows are still walked, so deep pages
  // cost more.
  Statement s = db.Prepare(
      "SELECT s.player_id, p.display_name, p.avatar_url, s.value FROM statistics s "
      "JOIN players p USING(player_id) "
      "WHERE s.title_id=? AND s.name=? AND s.version=? AND s.value>0 "
      "ORDER BY s.value DESC, s.reached, s.player_id LIMIT ? OFFSET ?");
  s.Bind(1, titleId).Bind(2, key.name).Bind(3, key.version).Bind(4, count).Bind(5, start);
  std::vector<LeaderboardRow> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Int(3)});
  if (s.Failed()) return StoreError::Failed;
  return out;
}

// Adds the friend to this player's list alone; the other player's list does not change.
StoreResult<Done> SqliteBackendStore::AddFriend(const std::string& playerId,
                                                const std::string& friendId, std::int64_t now) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  // One query checks that both players exist and share a title; either failing gives NotFound.
  Statement same = db_.Prepare(
      "SELECT 1 FROM players a JOIN players b ON a.title_id=b.title_id "
      "WHERE a.player_id=? AND b.player_id=?");
  same.Bind(1, playerId).Bind(2, friendId);
  if (!same.Step()) return same.Failed() ? StoreError::Failed : StoreError::NotFound;
  // seq numbers the friends within one player's list, and ListFriends sorts by it. After 1, 2, 3
  // with 2 removed, the next is 4, so a new friend comes last. An existing pair is skipped without
  // an error.
  Statement add = db_.Prepare(
      "INSERT INTO friends(player_id, friend_id, added, seq) VALUES(?, ?, ?, "
      "(SELECT coalesce(max(seq), 0) + 1 FROM friends WHERE player_id=?)) "
      "ON CONFLICT DO NOTHING");
  add.Bind(1, playerId).Bind(2, friendId).Bind(3, now).Bind(4, playerId);
  // changes() reports the rows of the latest write on this connection, so it must be stepped right
  // after the insert, with no other write between. Zero means the pair was already there.
  Statement changes = db_.Prepare("SELECT changes()");
  if (!add.Run() || !changes.Step()) return StoreError::Failed;
  if (changes.Int(0) == 0) return StoreError::Conflict;
  if (!tx.Commit()) return StoreError::Failed;
  return Done{};
}

// Deletes this player's entry for the friend and leaves the opposite direction, if there is one,
// in place.
StoreResult<Done> SqliteBackendStore::RemoveFriend(const std::string& playerId,
                                                   const std::string& friendId) {
  std::lock_guard lock(mutex_);
  Transaction tx(db_);
  if (!tx.Begun()) return StoreError::Failed;
  Statement remove = db_.Prepare("DELETE FROM friends WHERE player_id=? AND friend_id=?");
  remove.Bind(1, playerId).Bind(2, friendId);
  Statement changes = db_.Prepare("SELECT changes()");
  if (!remove.Run() || !changes.Step()) return StoreError::Failed;
  // Nothing was deleted, so the pair was not in the list.
  if (changes.Int(0) == 0) return StoreError::NotFound;
  if (!tx.Commit()) return StoreError::Failed;
  return Done{};
}

StoreResult<std::vector<FriendRow>> SqliteBackendStore::ListFriends(const std::string& playerId) {
  Reader reader = Read();
  SqliteDb& db = reader.db();
  // Names and avatars come from the friends' own player rows, so a changed display name shows here
  // at the next read.
  Statement s = db.Prepare(
      "SELECT f.friend_id, p.display_name, p.avatar_url FROM friends f "
      "JOIN players p ON p.player_id=f.friend_id WHERE f.player_id=? ORDER BY f.seq");
  s.Bind(1, playerId);
  std::vector<FriendRow> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2)});
  if (s.Failed()) return StoreError::Failed;
  return out;
}

}  // namespace server::store
