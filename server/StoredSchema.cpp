#include "server/StoredSchema.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <memory>

namespace server {

namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

struct Column {
  std::string type;
  bool notNull = false;
  bool hasDefault = false;
  int key = 0;  // position in the primary key, 0 for none
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Runs one query and hands each row to fn; false (with the error) when it cannot run.
template <class Fn>
bool Rows(sqlite3* db, const std::string& sql, Fn fn, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) fn(stmt);
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* t = sqlite3_column_text(stmt, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// The table that holds the mark of a checked file; it is no table of the server's own.
constexpr const char* kMarkTable = "stored_schema_mark";

std::vector<std::string> TableNames(sqlite3* db, std::string& error) {
  std::vector<std::string> names;
  Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
       [&](sqlite3_stmt* s) {
         if (Text(s, 0) != kMarkTable) names.push_back(Text(s, 0));
       }, error);
  return names;
}

// The statements' digest, as hexadecimal text: the part of the mark that names them.
std::string StatementsDigest(const StoredSchemaCheck& check) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  for (const std::string& sql : check.schema) {
    // Each statement with its length, so that no two lists of statements read alike.
    const std::string length = std::to_string(sql.size()) + ":";
    EVP_DigestUpdate(ctx, length.data(), length.size());
    EVP_DigestUpdate(ctx, sql.data(), sql.size());
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(ctx, digest, &size);
  EVP_MD_CTX_free(ctx);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 15]);
  }
  return text;
}

// The count SQLite keeps of the changes of the file's tables (its schema cookie).
int64_t TablesVersion(sqlite3* db, std::string& error) {
  int64_t version = -1;
  Rows(db, "PRAGMA schema_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); }, error);
  return version;
}

// Whether the file carries a mark for these statements made at its present tables' version.
bool MarkIsCurrent(sqlite3* db, const std::string& digest, std::string& error) {
  bool hasTable = false;
  Rows(db, std::string("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '") + kMarkTable + "'",
       [&](sqlite3_stmt*) { hasTable = true; }, error);
  if (!hasTable || !error.empty()) return false;
  const int64_t version = TablesVersion(db, error);
  bool current = false;
  int rows = 0;
  Rows(db, std::string("SELECT statements, tables_version FROM ") + kMarkTable, [&](sqlite3_stmt* s) {
    ++rows;
    current = Text(s, 0) == digest && sqlite3_column_type(s, 1) == SQLITE_INTEGER && sqlite3_column_int64(s, 1) == version;
  }, error);
  return error.empty() && rows == 1 && current && version >= 0;
}

std::map<std::string, Column> Columns(sqlite3* db, const std::string& table, std::string& error) {
  std::map<std::string, Column> columns;
  char* sql = sqlite3_mprintf("PRAGMA table_info(%Q)", table.c_str());
  Rows(db, sql, [&](sqlite3_stmt* s) {
    Column c;
    c.type = Upper(Text(s, 2));
    c.notNull = sqlite3_column_int(s, 3) != 0;
    c.hasDefault = sqlite3_column_type(s, 4) != SQLITE_NULL;
    c.key = sqlite3_column_int(s, 5);
    columns[Text(s, 1)] = c;
  }, error);
  sqlite3_free(sql);
  return columns;
}

}  // namespace

std::optional<std::string> StoredSchemaFault(const std::string& path, const StoredSchemaCheck& check, bool* marked) {
  if (marked) *marked = false;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Db stored(raw);
  if (opened != SQLITE_OK) return std::string("cannot be opened: ") + (raw ? sqlite3_errmsg(raw) : "out of memory");
  std::string error;
  std::string verdict;
  if (!Rows(stored.get(), "PRAGMA quick_check", [&](sqlite3_stmt* s) { if (verdict.empty()) verdict = Text(s, 0); }, error))
    return "is not a readable database: " + error;
  if (verdict != "ok") return "is damaged: " + verdict;
  const std::vector<std::string> present = TableNames(stored.get(), error);
  if (!error.empty()) return "is not a readable database: " + error;
  if (check.mustHoldTables && present.empty()) return std::string("is empty: it holds no tables");
  // Read errors of the mark only send the check the long way.
  std::string markError;
  if (MarkIsCurrent(stored.get(), StatementsDigest(check), markError)) {
    if (marked) *marked = true;
    return std::nullopt;
  }

  // The shape the server's own statements make, in a database of their own.
  sqlite3* fresh = nullptr;
  sqlite3_open(":memory:", &fresh);
  Db made(fresh);
  for (const std::string& sql : check.schema)
    if (sqlite3_exec(made.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return "cannot be compared with the server's tables: " + std::string(sqlite3_errmsg(made.get()));
  for (const std::string& table : TableNames(made.get(), error)) {
    bool there = false;
    for (const std::string& p : present) there = there || p == table;
    if (!there) continue;
    const auto want = Columns(made.get(), table, error);
    const auto have = Columns(stored.get(), table, error);
    if (!error.empty()) return "is not a readable database: " + error;
    for (const auto& [name, column] : want) {
      auto it = have.find(name);
      if (it == have.end()) return "its table \"" + table + "\" has no column \"" + name + "\"";
      if (it->second.type != column.type)
        return "its column \"" + table + "." + name + "\" is of type \"" + it->second.type + "\", not \"" + column.type + "\"";
      if ((it->second.key != 0) != (column.key != 0))
        return "its column \"" + table + "." + name + "\" is " + (column.key ? "not " : "") + "part of the table's key";
    }
    for (const auto& [name, column] : have)
      if (!want.count(name) && column.notNull && !column.hasDefault)
        return "its table \"" + table + "\" has a required column \"" + name + "\" the server never fills";
  }
  return std::nullopt;
}

bool MarkStoredSchema(const std::string& path, const StoredSchemaCheck& check) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Db db(raw);
  if (opened != SQLITE_OK) return false;
  sqlite3_busy_timeout(db.get(), 5000);
  const std::string digest = StatementsDigest(check);
  std::string error;
  if (MarkIsCurrent(db.get(), digest, error)) return true;
  const auto exec = [&](const std::string& sql) { return sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; };
  // The mark's own table is made first: the version it records counts that change too.
  if (!exec("BEGIN IMMEDIATE")) return false;
  const int64_t version = exec(std::string("CREATE TABLE IF NOT EXISTS ") + kMarkTable +
                               " (statements TEXT NOT NULL, tables_version INTEGER NOT NULL)") &&
                                  exec(std::string("DELETE FROM ") + kMarkTable)
                              ? TablesVersion(db.get(), error)
                              : -1;
  char* insert = sqlite3_mprintf("INSERT INTO %s (statements, tables_version) VALUES (%Q, %lld)", kMarkTable, digest.c_str(),
                                 static_cast<long long>(version));
  const bool written = version >= 0 && error.empty() && exec(insert) && exec("COMMIT");
  sqlite3_free(insert);
  if (!written) exec("ROLLBACK");
  return written;
}

}  // namespace server
