#include "engine/app/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class Store {
 public:
  ~Store() { Close(); }

  void Reload() {
    Close();
    values_.clear();
    dirty_.clear();
    deleteAll_ = false;
    loaded_ = false;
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
    if (!Open()) return false;
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && deleteAll_) ok = Exec("DELETE FROM prefs");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) ok = Prepare("INSERT OR REPLACE INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?,?,?,?,?)", &put) &&
                 Prepare("DELETE FROM prefs WHERE key = ?", &del);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
      const std::string& key = it->first;
      auto found = values_.find(key);
      sqlite3_stmt* st = found == values_.end() ? del : put;
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (found != values_.end()) {
        const Value& v = found->second;
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<int32_t>(&v)) sqlite3_bind_int(st, 3, *i);
        if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
        if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, 5, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      }
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    ok = ok && Exec("COMMIT");
    if (!ok) {
      Debug::LogError(std::string("PlayerPrefs: save failed: ") + sqlite3_errmsg(db_));
      Exec("ROLLBACK");
      return false;
    }
    dirty_.clear();
    deleteAll_ = false;
    return true;
  }

 private:
  void EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    if (!Open()) return;
    sqlite3_stmt* st = nullptr;
    if (!Prepare("SELECT key, type, ivalue, fvalue, svalue FROM prefs", &st)) return;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
      switch (sqlite3_column_int(st, 1)) {
        case 0: values_[key] = static_cast<int32_t>(sqlite3_column_int(st, 2)); break;
        case 1: values_[key] = static_cast<float>(sqlite3_column_double(st, 3)); break;
        default: {
          const unsigned char* text = sqlite3_column_text(st, 4);
          values_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(st, 4));
        }
      }
    }
    sqlite3_finalize(st);
  }

  bool Open() {
    if (db_) return true;
    std::filesystem::path dir(Application::persistentDataPath());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = (dir / PlayerPrefs::kFileName).string();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      Debug::LogError("PlayerPrefs: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
      Close();
      return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)")) {
      Debug::LogError("PlayerPrefs: cannot prepare " + path);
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

namespace {
// Unsaved values are dropped; the store reopens under the persistent data path of its next use.
const ResetRegistry::Registration kReset{"engine.PlayerPrefs", &PlayerPrefs::Reload};
}  // namespace

}  // namespace engine
