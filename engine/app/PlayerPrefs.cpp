/*
 * Keeps preferences in memory and writes them to an SQLite table only on Save. The first access
 * loads the file through PrefsStoreReader, and a damaged file is set aside and replaced with what
 * could be read. Setters and deleters change the map and mark the key dirty; Save turns the dirty
 * keys into inserts and deletes within one transaction. The public calls reach the single Store
 * under g_mutex, and Store itself does no locking. Protected entries share the map and the table
 * with plain ones and differ only by a key prefix.
 */
#include "engine/app/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>
#include <variant>

#include "engine/app/Application.h"
#include "engine/app/PrefsStoreReader.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

using Value = PrefsStoreReader::Value;

// Together with std::equal_to<>, is_transparent lets the map be searched by string_view without
// building a string for each lookup.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// UTC time stamp for the name of a store that is moved aside.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)";

// Binds one entry to an insert statement (key, type, ivalue, fvalue, svalue).
bool BindRow(sqlite3_stmt* st, const std::string& key, const Value& v) {
  // The type column holds the variant's index, so reordering the alternatives of Value would
  // change the meaning of stored rows. SQLITE_STATIC means SQLite keeps no copy: key and value
  // must stay unchanged until the statement has been stepped.
  bool ok = sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_bind_int(st, 2, static_cast<int>(v.index())) == SQLITE_OK;
  // Only the column of the held type is bound. The other two stay NULL, provided the caller
  // cleared the bindings of the previous row.
  if (auto* i = std::get_if<int32_t>(&v)) ok = ok && sqlite3_bind_int(st, 3, *i) == SQLITE_OK;
  if (auto* f = std::get_if<float>(&v)) ok = ok && sqlite3_bind_double(st, 4, *f) == SQLITE_OK;
  if (auto* s = std::get_if<std::string>(&v))
    ok = ok && sqlite3_bind_text(st, 5, s->data(), static_cast<int>(s->size()), SQLITE_STATIC) == SQLITE_OK;
  return ok;
}

// Protected entries are rows whose key begins with this prefix, which no plain key may carry: they
// live in the same table (so a damaged store keeps them like any other entry), and DeleteAll
// spares them.
constexpr std::string_view kProtectedPrefix = "\x1fprotected:";
// A key shorter than the prefix yields a shorter substr and so compares unequal.
bool IsProtected(std::string_view key) { return key.substr(0, kProtectedPrefix.size()) == kProtectedPrefix; }
std::string ProtectedKey(std::string_view key) {
  std::string out(kProtectedPrefix);
  out += key;
  return out;
}

constexpr const char* kInsert = "INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?,?,?,?,?)";

// Holds the loaded values and the changes not yet saved. Callers must hold g_mutex, which is also
// why the connections can be opened with SQLITE_OPEN_NOMUTEX.
class Store {
 public:
  ~Store() { Close(); }

  // Forgets unsaved changes and closes the connection without reading anything; the next access
  // loads from the path that is valid then.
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

  // Records only that the key changed. Save looks in values_ to decide: a key still there is
  // written, a missing one is deleted from the table.
  void MarkDirty(std::string_view key) { dirty_[std::string(key)] = true; }
  // Drops every plain entry in memory and marks the store to drop them on the next save; the
  // protected entries and their pending changes stay.
  void MarkDeleteAll() {
    EnsureLoaded();
    // erase returns the next iterator, so the loop never advances through an erased element.
    for (auto it = values_.begin(); it != values_.end();) it = IsProtected(it->first) ? std::next(it) : values_.erase(it);
    for (auto it = dirty_.begin(); it != dirty_.end();) it = IsProtected(it->first) ? std::next(it) : dirty_.erase(it);
    deleteAll_ = true;
  }

  bool Save() {
    EnsureLoaded();
    // Nothing pending counts as success, and no file is created for it.
    if (!deleteAll_ && dirty_.empty()) return true;
    if (unreplaced_) {
      Debug::LogError("PlayerPrefs: save failed: the damaged store " + Path() + " could not be replaced");
      return false;
    }
    if (!Open()) return false;
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the rows.
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && deleteAll_) {
      sqlite3_stmt* clear = nullptr;
      // The bulk delete runs before the dirty rows are written, so entries set after DeleteAll
      // survive. With the 11-byte prefix, a key such as gold differs from it and is deleted, while
      // a protected key matches and stays.
      ok = Prepare("DELETE FROM prefs WHERE substr(key, 1, ?) <> ?", &clear) &&
           sqlite3_bind_int(clear, 1, static_cast<int>(kProtectedPrefix.size())) == SQLITE_OK &&
           sqlite3_bind_text(clear, 2, kProtectedPrefix.data(), static_cast<int>(kProtectedPrefix.size()), SQLITE_STATIC) == SQLITE_OK &&
           sqlite3_step(clear) == SQLITE_DONE;
      sqlite3_finalize(clear);
    }
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) ok = Prepare(kInsert, &put) && Prepare("DELETE FROM prefs WHERE key = ?", &del);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
      const std::string& key = it->first;
      auto found = values_.find(key);
      sqlite3_stmt* st = found == values_.end() ? del : put;
      // The two statements are reused for all keys: reset makes them ready to run again, and
      // clearing the bindings stops a value of the previous row from leaking into a column this
      // row leaves unset.
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      ok = found == values_.end() ? sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK
                                  : BindRow(st, key, found->second);
      ok = ok && sqlite3_step(st) == SQLITE_DONE;
    }
    // The message is copied first because finalizing and rolling back can replace the connection's
    // last error.
    std::string error = ok ? std::string() : sqlite3_errmsg(db_);
    // Finalizing a null statement does nothing, so this also covers a failed BEGIN or prepare.
    // Open statements would keep sqlite3_close from closing the connection.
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
    // The pending changes are forgotten only after the commit. After a failure they stay, so a
    // later Save tries them again.
    dirty_.clear();
    deleteAll_ = false;
    return true;
  }

 private:
  static std::string Path() {
    return (std::filesystem::path(Application::persistentDataPath()) / PlayerPrefs::kFileName).string();
  }

  // Reads the file once, on first use. Rows the reader delivered are kept whatever its result, and
  // only a result of Damaged leads to a replacement.
  void EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a file that cannot be read is reported once and not tried again on
    // each access until Reload.
    loaded_ = true;
    std::string path = Path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // a new store starts empty
    std::vector<PrefsStoreReader::Row> rows;
    PrefsStoreReader reader(path);
    auto result = reader.Read(rows);
    for (auto& r : rows) values_[std::move(r.key)] = std::move(r.value);
    if (result == PrefsStoreReader::Result::Unreadable) {
      Debug::LogError("PlayerPrefs: cannot read " + path + ": " + reader.Problem());
      return;
    }
    if (result == PrefsStoreReader::Result::Damaged) Replace(path, reader.Problem());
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
      // From here on Save refuses to write, while reads and changes go on in memory until Reload.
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
    // Removes what an interrupted earlier attempt may have left, so the new store starts from an
    // empty file.
    fs::remove(fresh, ec);
    if (std::string error = WriteFreshStore(fresh); !error.empty()) {
      fs::remove(fresh, ec);
      return error;
    }
    fs::path p(path);
    // For a store dir/p.db and a time stamp T the name is dir/p.damaged-T.db. If that is taken,
    // the loop tries dir/p.damaged-T-1.db, then -2, so an earlier damaged copy is not overwritten.
    std::string stem = (p.parent_path() / p.stem()).string() + ".damaged-" + TimeStamp();
    aside = stem + p.extension().string();
    for (int n = 1; fs::exists(aside, ec); ++n) aside = stem + "-" + std::to_string(n) + p.extension().string();
    // The damaged file stays where it is until the new one replaces it, so that no crash in between
    // leaves no store at all.
    fs::create_hard_link(path, aside, ec);
    // Not every file system supports hard links, so a plain copy is the fallback. If that fails
    // too, the replacement is given up and the original stays in place.
    if (ec) {
      ec.clear();
      fs::copy_file(path, aside, ec);
      if (ec) {
        std::string why = "cannot keep a copy as " + aside + ": " + ec.message();
        fs::remove(fresh, ec);
        fs::remove(aside, ec);  // a partial copy, never the damaged file itself
        return why;
      }
    }
    // The write-ahead log and its index belong to the damaged file. They move along with it before
    // the rename, or SQLite would find the old log beside the new store.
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
    // Reads the message from the connection, so it must run before sqlite3_close. When SQLite
    // could not even allocate a handle there is none to ask.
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
    // All rows go into one transaction, so they are committed together and not one by one.
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
      sqlite3_reset(put);
      sqlite3_clear_bindings(put);
      ok = BindRow(put, it->first, it->second) && sqlite3_step(put) == SQLITE_DONE;
    }
    // Finalize comes before COMMIT and also reports an error of the last step. On the failure path
    // its result is ignored because ok is already false.
    if (ok) ok = sqlite3_finalize(put) == SQLITE_OK;
    else sqlite3_finalize(put);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) fail();
    // A close error is reported only when no earlier error is held, so the first cause is kept.
    if (sqlite3_close(db) != SQLITE_OK && error.empty()) error = "cannot close " + file;
    return error;
  }

  // Returns at once when already connected. Otherwise it creates the folder and table as needed,
  // and on failure leaves db_ null so that the next Save starts afresh.
  bool Open() {
    if (db_) return true;
    std::filesystem::path dir(Application::persistentDataPath());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = Path();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      Debug::LogError("PlayerPrefs: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
      // SQLite usually hands out a connection even when opening fails, and it has to be closed as
      // well.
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

// Not recursive: the helpers below take it themselves, so none of them may be called while it is
// held.
std::mutex g_mutex;
Store& TheStore() {
  static Store store;
  return store;
}

template <typename T>
std::optional<T> ReadAny(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  // An entry of another type counts as absent: after SetFloat on a key, GetInt on it returns the
  // caller's default and does not convert.
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

template <typename T>
std::optional<T> Read(std::string_view key) {
  // A plain read cannot reach a protected entry even if the caller spells out the prefix.
  if (IsProtected(key)) return std::nullopt;
  return ReadAny<T>(key);
}

void WriteAny(std::string_view key, Value value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  if (it == values.end())
    values.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  // Marked dirty even when the new value equals the old one, so the next Save writes the row
  // again.
  TheStore().MarkDirty(key);
}

void Write(std::string_view key, Value value) {
  if (IsProtected(key)) {
    Debug::LogError("PlayerPrefs: a plain entry may not use the protected prefix");
    return;
  }
  WriteAny(key, std::move(value));
}

bool HasAny(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  return values.find(key) != values.end();
}

void DeleteAny(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto& values = TheStore().Values();
  auto it = values.find(key);
  // An unknown key is not marked, so deleting it gives Save nothing to do.
  if (it == values.end()) return;
  values.erase(it);
  // The key stays dirty without a value, which Save takes as an order to delete its row.
  TheStore().MarkDirty(key);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Write(key, value); }
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t d) { return Read<int32_t>(key).value_or(d); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Read<float>(key).value_or(d); }
// The value is copied into a std::string, so the caller's buffer need not outlive the call.
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
  auto v = Read<std::string>(key);
  return v ? *v : std::string(d);
}

bool PlayerPrefs::HasKey(std::string_view key) { return !IsProtected(key) && HasAny(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
  if (!IsProtected(key)) DeleteAny(key);
}

void PlayerPrefs::SetProtectedString(std::string_view key, std::string_view value) {
  // Goes straight to WriteAny, since Write would reject the prefix that ProtectedKey has just
  // added.
  WriteAny(ProtectedKey(key), std::string(value));
}
std::string PlayerPrefs::GetProtectedString(std::string_view key, std::string_view d) {
  auto v = ReadAny<std::string>(ProtectedKey(key));
  return v ? *v : std::string(d);
}
bool PlayerPrefs::HasProtectedKey(std::string_view key) { return HasAny(ProtectedKey(key)); }
void PlayerPrefs::DeleteProtectedKey(std::string_view key) { DeleteAny(ProtectedKey(key)); }

void PlayerPrefs::DeleteAll() {
  std::lock_guard<std::mutex> lock(g_mutex);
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

namespace {
// Unsaved values are dropped; the store reopens under the persistent data path of its next use.
const ResetRegistry::Registration kReset_PlayerPrefs{"engine.PlayerPrefs", &PlayerPrefs::Reload};
}  // namespace

}  // namespace engine
