#include "engine/app/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>
#include <variant>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"

namespace engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One stored entry as read from the store.
struct Row {
  std::string key;
  Value value;
};

bool IsDamageCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

bool IsAccessCode(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CANTOPEN || rc == SQLITE_READONLY || rc == SQLITE_PERM || rc == SQLITE_AUTH;
}

// "file:" URI of a path, for the immutable read-only fallback.
std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

// UTC time stamp for the name of a store that is moved aside.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Reads every entry of an existing store file, and tells whether the file is sound. A damaged file
// yields the entries that can still be read: the table is walked by row id, and past a page that
// cannot be read the walk seeks on to the next readable row.
class StoreReader {
 public:
  explicit StoreReader(std::string path) : path_(std::move(path)) {}
  ~StoreReader() { Close(); }

  enum class Result { Sound, Damaged, Unreadable };

  Result Read(std::vector<Row>& rows) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    if (ec) {
      problem_ = ec.message();
      return Result::Unreadable;
    }
    if (size == 0) {
      problem_ = "the file is empty";
      return Result::Damaged;
    }
    int rc = OpenAndCheck(false);
    if (IsAccessCode(rc)) {
      // A folder that cannot be written still holds a readable store.
      Close();
      rc = OpenAndCheck(true);
    }
    if (rc == SQLITE_OK) rc = ReadRows(rows);
    if (rc == SQLITE_OK) return damaged_ ? Result::Damaged : Result::Sound;
    if (IsDamageCode(rc) || damaged_) return Result::Damaged;
    return Result::Unreadable;
  }

  // Why the file is damaged or unreadable (the first fault met).
  const std::string& Problem() const { return problem_; }

 private:
  int Fail(int rc) {
    if (problem_.empty()) problem_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (IsDamageCode(rc)) damaged_ = true;
    return rc;
  }
  void Damage(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    damaged_ = true;
  }

  int OpenAndCheck(bool immutable) {
    problem_.clear();
    damaged_ = false;
    int rc = immutable ? sqlite3_open_v2(FileUri(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                       : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(db_, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
    // The structure first: a damaged page is found here even where no entry is read from it.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      std::string line = text ? reinterpret_cast<const char*>(text) : "";
      if (line == "ok") continue;
      // The first finding, on one line.
      if (line.rfind("*** ", 0) == 0 && line.find('\n') != std::string::npos) line = line.substr(line.find('\n') + 1);
      std::replace(line.begin(), line.end(), '\n', ' ');
      Damage("quick check: " + line.substr(0, 200));
    }
    sqlite3_finalize(st);
    // A damaged file is read on: the check stops at the first fault it cannot step over.
    if (rc != SQLITE_DONE && !IsDamageCode(rc)) return Fail(rc);
    if (rc != SQLITE_DONE) Fail(rc);
    return CheckSchema();
  }

  int CheckSchema() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs')", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      columns.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(rc);
    static const std::vector<std::string> expected{"key", "type", "ivalue", "fvalue", "svalue"};
    if (columns == expected) return SQLITE_OK;
    if (columns.empty()) {
      // A store that was created but never written holds no table at all.
      rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
      if (rc != SQLITE_OK) return Fail(rc);
      rc = sqlite3_step(st);
      int64_t tables = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
      sqlite3_finalize(st);
      if (rc != SQLITE_ROW) return Fail(rc);
      if (tables == 0) {
        empty_ = true;
        return SQLITE_OK;
      }
      Damage("no table prefs");
    } else {
      Damage("the table prefs has other columns");
    }
    return SQLITE_FORMAT;
  }

  int ReadRows(std::vector<Row>& rows) {
    if (empty_) return SQLITE_OK;
    int rc = sqlite3_prepare_v2(db_, "SELECT rowid, key, type, ivalue, fvalue, svalue FROM prefs WHERE rowid >= ?1 ORDER BY rowid",
                                -1, &scan_, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    int64_t from = std::numeric_limits<int64_t>::min();
    size_t skipped = 0;
    while (true) {
      rc = Scan(from, rows, skipped);
      if (rc == SQLITE_DONE) break;
      if (!IsDamageCode(rc)) return Fail(rc);
      Fail(rc);
      if (!SeekPastDamage(from)) break;
    }
    sqlite3_finalize(scan_);
    scan_ = nullptr;
    if (skipped > 0) Damage(std::to_string(skipped) + " entries of no known form");
    return SQLITE_OK;
  }

  // Reads rows from the row id on; from ends at the first row id not read.
  int Scan(int64_t& from, std::vector<Row>& rows, size_t& skipped) {
    sqlite3_reset(scan_);
    sqlite3_bind_int64(scan_, 1, from);
    int rc;
    while ((rc = sqlite3_step(scan_)) == SQLITE_ROW) {
      int64_t rowid = sqlite3_column_int64(scan_, 0);
      Row row;
      if (ToRow(row))
        rows.push_back(std::move(row));
      else
        ++skipped;
      if (rowid == std::numeric_limits<int64_t>::max()) return SQLITE_DONE;
      from = rowid + 1;
    }
    return rc;
  }

  // Whether a scan from the row id starts without an error.
  bool Readable(int64_t from) {
    sqlite3_reset(scan_);
    sqlite3_bind_int64(scan_, 1, from);
    int rc = sqlite3_step(scan_);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
  }

  // Moves from (where a scan fails) to the lowest row id from which a scan starts again: probes at
  // growing distances, then narrows down between the last failing and the first good probe.
  bool SeekPastDamage(int64_t& from) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Row ids the store gives are positive: a fault before the first row is searched from 0 on.
    int64_t bad = std::max<int64_t>(from, 0);
    int64_t good = 0;
    bool found = false;
    for (int shift = 0; shift < 63 && !found; ++shift) {
      int64_t gap = int64_t{1} << shift;
      if (bad > kMax - gap) break;
      int64_t probe = bad + gap;
      if (Readable(probe)) {
        good = probe;
        found = true;
      } else {
        bad = probe;
      }
    }
    if (!found) return false;
    while (good - bad > 1) {
      int64_t mid = bad + (good - bad) / 2;
      if (Readable(mid))
        good = mid;
      else
        bad = mid;
    }
    from = good;
    return true;
  }

  bool ToRow(Row& row) {
    if (sqlite3_column_type(scan_, 1) != SQLITE_TEXT) return false;
    row.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(scan_, 1)), sqlite3_column_bytes(scan_, 1));
    if (sqlite3_column_type(scan_, 2) != SQLITE_INTEGER) return false;
    switch (sqlite3_column_int64(scan_, 2)) {
      case 0:
        if (sqlite3_column_type(scan_, 3) != SQLITE_INTEGER) return false;
        row.value = static_cast<int32_t>(sqlite3_column_int(scan_, 3));
        return true;
      case 1: {
        int t = sqlite3_column_type(scan_, 4);
        if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return false;
        row.value = static_cast<float>(sqlite3_column_double(scan_, 4));
        return true;
      }
      case 2: {
        int t = sqlite3_column_type(scan_, 5);
        if (t != SQLITE_TEXT && t != SQLITE_NULL) return false;
        const unsigned char* text = sqlite3_column_text(scan_, 5);
        row.value = std::string(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(scan_, 5));
        return true;
      }
      default:
        return false;
    }
  }

  void Close() {
    if (scan_) sqlite3_finalize(scan_);
    scan_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  std::string problem_;
  bool damaged_ = false;
  bool empty_ = false;
};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)";

// Binds one entry to an insert statement (key, type, ivalue, fvalue, svalue).
bool BindRow(sqlite3_stmt* st, const std::string& key, const Value& v) {
  bool ok = sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_bind_int(st, 2, static_cast<int>(v.index())) == SQLITE_OK;
  if (auto* i = std::get_if<int32_t>(&v)) ok = ok && sqlite3_bind_int(st, 3, *i) == SQLITE_OK;
  if (auto* f = std::get_if<float>(&v)) ok = ok && sqlite3_bind_double(st, 4, *f) == SQLITE_OK;
  if (auto* s = std::get_if<std::string>(&v))
    ok = ok && sqlite3_bind_text(st, 5, s->data(), static_cast<int>(s->size()), SQLITE_STATIC) == SQLITE_OK;
  return ok;
}

constexpr const char* kInsert = "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?,?,?,?,?)";

class Store {
 public:
  ~Store() { Close(); }

  void Reload() {
    Close();
    values_.clear();
    dirty_.clear();
    deleteAll_ = false;
    loaded_ = false;
    unreplaced_ = false;
  }

  std::unordered_map<std::string, Value, StringHash, std::equal_to<>>& Values() {
    EnsureLoaded();
    return values_;
  }

  void MarkDirty(std::string_view key) { dirty_[std::string(key)] = true; }
  void MarkDeleteAll() {
    deleteAll_ = true;
    dirty_.clear();
  }

  bool Save() {
    EnsureLoaded();
    if (!deleteAll_ && dirty_.empty()) return true;
    if (unreplaced_) {
      Debug::LogError("PlayerPrefs: save failed: the damaged store " + Path() + " could not be replaced");
      return false;
    }
    if (!Open()) return false;
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && deleteAll_) ok = Exec("DELETE FROM prefs");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) ok = Prepare(kInsert, &put) && Prepare("DELETE FROM prefs WHERE key = ?", &del);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
      const std::string& key = it->first;
      auto found = values_.find(key);
      sqlite3_stmt* st = found == values_.end() ? del : put;
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      ok = found == values_.end() ? sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK
                                  : BindRow(st, key, found->second);
      ok = ok && sqlite3_step(st) == SQLITE_DONE;
    }
    std::string error = ok ? std::string() : sqlite3_errmsg(db_);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && !Exec("COMMIT")) {
      ok = false;
      error = sqlite3_errmsg(db_);
    }
    if (!ok) {
      Debug::LogError("PlayerPrefs: save to " + Path() + " failed: " + error);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      // A connection whose file went bad is not reused: the next load checks the file again.
      Close();
      return false;
    }
    dirty_.clear();
    deleteAll_ = false;
    return true;
  }

 private:
  static std::string Path() {
    return (std::filesystem::path(Application::persistentDataPath()) / PlayerPrefs::kFileName).string();
  }

  void EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    std::string path = Path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // a new store starts empty
    std::vector<Row> rows;
    StoreReader reader(path);
    auto result = reader.Read(rows);
    for (auto& r : rows) values_[std::move(r.key)] = std::move(r.value);
    if (result == StoreReader::Result::Unreadable) {
      Debug::LogError("PlayerPrefs: cannot read " + path + ": " + reader.Problem());
      return;
    }
    if (result == StoreReader::Result::Damaged) Replace(path, reader.Problem());
  }

  // Moves a damaged store aside (kept beside it under a time-stamped name) and puts a new store with
  // the entries read from it in its place, then says so once.
  void Replace(const std::string& path, const std::string& problem) {
    std::string aside;
    std::string error = ReplaceFile(path, aside);
    std::string what = std::to_string(values_.size()) + (values_.size() == 1 ? " readable entry" : " readable entries");
    if (error.empty()) {
      Debug::LogError("PlayerPrefs: the store " + path + " is damaged (" + problem + "); moved it to " + aside + " and kept " +
                      what + " in a new store");
    } else {
      unreplaced_ = true;
      Debug::LogError("PlayerPrefs: the store " + path + " is damaged (" + problem + ") and cannot be replaced (" + error +
                      "); " + what + " are kept in memory only");
    }
  }

  // Returns the empty text on success, else why it failed.
  std::string ReplaceFile(const std::string& path, std::string& aside) {
    namespace fs = std::filesystem;
    std::string fresh = path + ".new";
    std::error_code ec;
    fs::remove(fresh, ec);
    if (std::string error = WriteFreshStore(fresh); !error.empty()) {
      fs::remove(fresh, ec);
      return error;
    }
    fs::path p(path);
    std::string stem = (p.parent_path() / p.stem()).string() + ".damaged-" + TimeStamp();
    aside = stem + p.extension().string();
    for (int n = 1; fs::exists(aside, ec); ++n) aside = stem + "-" + std::to_string(n) + p.extension().string();
    // The damaged file stays where it is until the new one replaces it, so that no crash in between
    // leaves no store at all.
    fs::create_hard_link(path, aside, ec);
    if (ec) {
      ec.clear();
      fs::copy_file(path, aside, ec);
      if (ec) {
        fs::remove(fresh, ec);
        return "cannot keep a copy as " + aside + ": " + ec.message();
      }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    }
    fs::rename(fresh, path, ec);
    if (ec) {
      std::string why = ec.message();
      fs::remove(fresh, ec);
      return why;
    }
    return {};
  }

  std::string WriteFreshStore(const std::string& file) {
    sqlite3* db = nullptr;
    std::string error;
    auto fail = [&] { error = db ? sqlite3_errmsg(db) : "out of memory"; };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      fail();
      sqlite3_close(db);
      return error;
    }
    sqlite3_stmt* put = nullptr;
    bool ok = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, kInsert, -1, &put, nullptr) == SQLITE_OK;
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
      sqlite3_reset(put);
      sqlite3_clear_bindings(put);
      ok = BindRow(put, it->first, it->second) && sqlite3_step(put) == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_finalize(put) == SQLITE_OK;
    else sqlite3_finalize(put);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) fail();
    if (sqlite3_close(db) != SQLITE_OK && error.empty()) error = "cannot close " + file;
    return error;
  }

  bool Open() {
    if (db_) return true;
    std::filesystem::path dir(Application::persistentDataPath());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = Path();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      Debug::LogError("PlayerPrefs: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
      Close();
      return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(kCreateTable)) {
      Debug::LogError("PlayerPrefs: cannot prepare " + path + ": " + sqlite3_errmsg(db_));
      Close();
      return false;
    }
    return true;
  }

  void Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  bool Exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool Prepare(const char* sql, sqlite3_stmt** st) { return sqlite3_prepare_v2(db_, sql, -1, st, nullptr) == SQLITE_OK; }

  sqlite3* db_ = nullptr;
  bool loaded_ = false;
  bool deleteAll_ = false;
  // The store was found damaged and could not be replaced: nothing is written into it.
  bool unreplaced_ = false;
  std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values_;
  std::unordered_map<std::string, bool> dirty_;
};

std::mutex g_mutex;
Store& TheStore() {
  static Store store;
  return store;
}

template <typename T>
std::optional<T> Read(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

void Write(std::string_view key, Value value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  if (it == values.end())
    values.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  TheStore().MarkDirty(key);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Write(key, value); }
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t d) { return Read<int32_t>(key).value_or(d); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Read<float>(key).value_or(d); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
  auto v = Read<std::string>(key);
  return v ? *v : std::string(d);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  return values.find(key) != values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  if (it == values.end()) return;
  values.erase(it);
  TheStore().MarkDirty(key);
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard<std::mutex> lock(g_mutex);
  TheStore().Values().clear();
  TheStore().MarkDeleteAll();
}

bool PlayerPrefs::Save() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return TheStore().Save();
}

void PlayerPrefs::Reload() {
  std::lock_guard<std::mutex> lock(g_mutex);
  TheStore().Reload();
}

}  // namespace engine
