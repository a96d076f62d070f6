#include "server/GameDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "server/PrivateFiles.h"

namespace server {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS server_keys (name TEXT PRIMARY KEY, pem TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  account TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player_id);
)";

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

// A statement compiled once per text and connection: a request's few statements are parsed and
// planned again for every transaction otherwise, under the connection's one lock. A statement in
// use is not handed out twice (a second one of the same text is compiled for the moment), and
// texts past the bound are not kept, so statements made from varying text cannot fill memory.
class GameDatabase::StatementCache {
 public:
  static constexpr size_t kMostKept = 256;

  ~StatementCache() { Clear(); }

  // The kept statement of the text, marked in use; none when it is in use or cannot be kept.
  sqlite3_stmt* Take(std::string_view sql) {
    auto it = kept_.find(std::string(sql));
    if (it == kept_.end() || it->second.inUse) return nullptr;
    it->second.inUse = true;
    return it->second.stmt;
  }
  // A statement compiled for the text: kept (and marked in use) when there is room; false when
  // the caller must finalize it.
  bool Keep(std::string_view sql, sqlite3_stmt* stmt) {
    if (kept_.size() >= kMostKept || kept_.count(std::string(sql))) return false;
    kept_.emplace(std::string(sql), Entry{stmt, true});
    byStatement_.emplace(stmt, std::string(sql));
    return true;
  }
  void GiveBack(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    auto it = byStatement_.find(stmt);
    if (it != byStatement_.end()) kept_.at(it->second).inUse = false;
  }
  void Clear() {
    for (auto& [sql, e] : kept_) sqlite3_finalize(e.stmt);
    kept_.clear();
    byStatement_.clear();
  }

 private:
  struct Entry {
    sqlite3_stmt* stmt;
    bool inUse;
  };
  std::unordered_map<std::string, Entry> kept_;
  std::unordered_map<sqlite3_stmt*, std::string> byStatement_;
};

GameDatabase::Statement::Statement(sqlite3* db, std::string_view sql, StatementCache* cache) {
  if (cache && (stmt_ = cache->Take(sql))) {
    cache_ = cache;
    return;
  }
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    Fail(db, "cannot prepare \"" + std::string(sql) + "\"");
  }
  if (cache && stmt_ && cache->Keep(sql, stmt_)) cache_ = cache;
}

GameDatabase::Statement::~Statement() {
  if (cache_) cache_->GiveBack(stmt_);
  else sqlite3_finalize(stmt_);
}

GameDatabase::Statement& GameDatabase::Statement::Bind(int index, std::string_view value) {
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

GameDatabase::Statement& GameDatabase::Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

GameDatabase::Statement& GameDatabase::Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool GameDatabase::Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(sqlite3_db_handle(stmt_), "statement failed");
}

void GameDatabase::Statement::Run() {
  while (Step()) {
  }
}

void GameDatabase::Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t GameDatabase::Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string GameDatabase::Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column)) : std::string();
}

int GameDatabase::Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

bool GameDatabase::Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

void GameDatabase::Transaction::Exec(const std::string& sql) const {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, "cannot run \"" + sql + "\"");
}

int64_t GameDatabase::Transaction::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int64_t GameDatabase::Transaction::Changes() const { return sqlite3_changes64(db_); }

const char* GameDatabase::BaseSchema() { return kSchema; }

GameDatabase::GameDatabase(const std::string& path) : statements_(std::make_unique<StatementCache>()) {
  // Its key pairs and sessions are the server's secrets: the file (and the journal SQLite makes
  // beside it, which takes the file's mode) is its owner's alone.
  if (!path.empty() && path != ":memory:" && !MakePrivateFile(path))
    throw std::runtime_error("cannot create " + path + " as a private file");
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  // With the write-ahead log a committed transaction survives the process being killed; the
  // sync on every checkpoint keeps the file whole across a power cut too.
  Transaction setup(db_);
  try {
    setup.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    Write([](Transaction& t) { t.Exec(kSchema); });
  } catch (...) {
    Close();
    throw;
  }
}

GameDatabase::~GameDatabase() { Close(); }

void GameDatabase::Close() {
  // A connection with statements left open is not closed.
  statements_->Clear();
  sqlite3_close(db_);
  db_ = nullptr;
}

void GameDatabase::Run(const std::function<void(Transaction&)>& fn, const char* begin, bool commit) {
  std::lock_guard lock(mutex_);
  Transaction t(db_, statements_.get());
  t.Prepare(begin).Run();
  try {
    fn(t);
    t.Prepare(commit ? "COMMIT" : "ROLLBACK").Run();
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void GameDatabase::Write(const std::function<void(Transaction&)>& fn) { Run(fn, "BEGIN IMMEDIATE", true); }

void GameDatabase::Read(const std::function<void(Transaction&)>& fn) { Run(fn, "BEGIN", false); }

std::optional<std::string> GameDatabase::ServerKey(const std::string& name) {
  std::optional<std::string> pem;
  Read([&](Transaction& t) {
    auto read = t.Prepare("SELECT pem FROM server_keys WHERE name = ?");
    read.Bind(1, name);
    if (read.Step()) pem = read.Text(0);
  });
  return pem;
}

std::string GameDatabase::KeepServerKey(const std::string& name, const std::string& pem) {
  std::string kept;
  Write([&](Transaction& t) {
    t.Prepare("INSERT OR IGNORE INTO server_keys (name, pem) VALUES (?, ?)").Bind(1, name).Bind(2, pem).Run();
    auto read = t.Prepare("SELECT pem FROM server_keys WHERE name = ?");
    read.Bind(1, name);
    if (read.Step()) kept = read.Text(0);
  });
  return kept;
}

}  // namespace server
