#pragma once
// The game server's one SQLite database (server.sqlite under the server's data folder): its key
// pairs, players, sessions and whatever the game modules store. One connection, used by one
// transaction at a time; every Write commits before the server answers, so a killed server
// loses nothing it answered.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class GameDatabase {
 public:
  // The connection's compiled statements, kept by their text for the next transaction.
  class StatementCache;

  // A prepared statement. Bind counts from 1, columns from 0; a failed step raises
  // std::runtime_error (which rolls the transaction back). One taken from a cache goes back to it,
  // reset and unbound, when it ends.
  class Statement {
   public:
    Statement(sqlite3* db, std::string_view sql, StatementCache* cache = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, int64_t value);
    Statement& BindNull(int index);
    // True while a row is there to read.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    void Reset();

    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    int ColumnCount() const;

   private:
    sqlite3_stmt* stmt_ = nullptr;
    StatementCache* cache_ = nullptr;  // the one it goes back to, or none: finalized
  };

  // What a Write or Read callback gets: statements on the one connection, inside the
  // transaction.
  class Transaction {
   public:
    explicit Transaction(sqlite3* db, StatementCache* cache = nullptr) : db_(db), cache_(cache) {}
    Statement Prepare(std::string_view sql) const { return Statement(db_, sql, cache_); }
    // Runs one or more statements without parameters (schema changes).
    void Exec(const std::string& sql) const;
    int64_t LastInsertId() const;
    // Rows changed by the last statement.
    int64_t Changes() const;

   private:
    sqlite3* db_;
    StatementCache* cache_;
  };

  // The statements that make the tables the database itself keeps (key pairs, players, sessions).
  static const char* BaseSchema();

  // Opens or creates the file and its tables; raises std::runtime_error when it cannot.
  explicit GameDatabase(const std::string& path);
  ~GameDatabase();
  GameDatabase(const GameDatabase&) = delete;
  GameDatabase& operator=(const GameDatabase&) = delete;

  // Runs fn as one write transaction and commits it. Anything fn raises rolls the transaction
  // back and goes on to the caller.
  void Write(const std::function<void(Transaction&)>& fn);
  // Runs fn as one read transaction (a consistent view; nothing it changes is kept).
  void Read(const std::function<void(Transaction&)>& fn);

  // The key pair PEM kept under name, or none.
  std::optional<std::string> ServerKey(const std::string& name);
  // Keeps a PEM under name unless one is already there; returns the kept one.
  std::string KeepServerKey(const std::string& name, const std::string& pem);

 private:
  void Run(const std::function<void(Transaction&)>& fn, const char* begin, bool commit);

  void Close();

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::unique_ptr<StatementCache> statements_;  // used under mutex_ only
};

}  // namespace server
