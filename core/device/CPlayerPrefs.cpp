/*
 * Puts a cache per value type in front of the engine's preference store and builds full keys for
 * two scopes, the device and the player's account. The generated Get and Set overloads turn a
 * category and key into a full key and call the typed accessors. A read asks the cache first and
 * the store on a miss, while a write goes to both. Saving is a separate step that WriteToDisk asks
 * for. The state sits in one shared object without a lock, so calls must not run at the same time
 * on several threads.
 */
#include "core/device/CPlayerPrefs.h"

#include <unordered_map>

#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"
#include "core/device/CPlayerSetting.h"

namespace {

// A map is filled only by reads and writes of its own type, so a key has to be kept to one type.
struct Caches {
  std::unordered_map<std::string, bool> _boolCache;
  // A string read with a null default caches the null, as any other default.
  std::unordered_map<std::string, std::optional<std::string>> _stringCache;
  std::unordered_map<std::string, int32_t> _intCache;
  std::unordered_map<std::string, float> _floatCache;
  CPlayerPrefs::AccountSource account;
};

// Built on first use, so it also works when called while other files' static objects are being set
// up.
Caches& C() {
  static Caches c;
  return c;
}

// The low 32 bits, as the store keeps ints only.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// InputManager and Rebinds give InputManager_Rebinds.
std::string Join(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + 1 + b.size());
  s.append(a).append("_").append(b);
  return s;
}

}  // namespace

// A null source is allowed; GetPlayerIdKey tests for it before calling.
void CPlayerPrefs::SetAccountSource(AccountSource source) { C().account = std::move(source); }

// Worked out anew for each player key, so after a change of account the next call uses other keys,
// while the old entries stay cached under theirs. With no source, or one that returns false, the
// last player id is not consulted. A source that returns true without an id falls back to that
// last id, used as it is, with no server id added.
std::string CPlayerPrefs::GetPlayerIdKey() {
  std::optional<std::string> playerId;
  if (!C().account || !C().account(playerId)) return "";
  if (playerId) return *playerId + "_" + CPlayerSetting::LastServerId();
  std::optional<std::string> last = CPlayerSetting::LastPlayerId();
  return last ? *last : "";
}

// With player 42 on server 3, Audio and Volume give 42_3_Audio_Volume.
std::string CPlayerPrefs::PlayerKey(std::string_view category, std::string_view key) {
  return Join(GetPlayerIdKey(), Join(category, key));
}
std::string CPlayerPrefs::DeviceKey(std::string_view category, std::string_view key) { return Join(category, key); }

// The cache is written along with the store, or a value cached by an earlier read would hide the
// new one.
void CPlayerPrefs::SetString(const std::string& fullKey, const std::string& value) {
  engine::PlayerPrefs::SetString(fullKey, value);
  C()._stringCache[fullKey] = value;
}
void CPlayerPrefs::SetInt(const std::string& fullKey, int32_t value) {
  engine::PlayerPrefs::SetInt(fullKey, value);
  C()._intCache[fullKey] = value;
}
void CPlayerPrefs::SetFloat(const std::string& fullKey, float value) {
  engine::PlayerPrefs::SetFloat(fullKey, value);
  C()._floatCache[fullKey] = value;
}
// Kept in the store as an int, 1 or 0, but cached as a bool.
void CPlayerPrefs::SetBool(const std::string& fullKey, bool value) {
  engine::PlayerPrefs::SetInt(fullKey, value ? 1 : 0);
  C()._boolCache[fullKey] = value;
}

// Can return null even when a default is given, because an earlier read with a null default may
// have cached the null. The getters that return a plain string put their default in its place.
std::optional<std::string> CPlayerPrefs::GetString(const std::string& fullKey, const std::optional<std::string>& def) {
  auto& cache = C()._stringCache;
  if (auto it = cache.find(fullKey); it != cache.end()) return it->second;
  std::optional<std::string> value;
  if (def) {
    value = engine::PlayerPrefs::GetString(fullKey, *def);
  } else if (engine::PlayerPrefs::HasKey(fullKey)) {
    // A sentinel default tells a stored text from one of another type, which reads as the default.
    static constexpr std::string_view kAbsent = "\x01\x02" "absent" "\x03";
    std::string got = engine::PlayerPrefs::GetString(fullKey, kAbsent);
    if (got != kAbsent) value = std::move(got);
  }
  // Null is kept as well, so an absent key asks the engine once and not at every read.
  cache[fullKey] = value;
  return value;
}
// A default is cached but not stored: after reading an absent key with 5, a read with 9 also gives
// 5, until a set, a Delete or a clearing of the caches.
int32_t CPlayerPrefs::GetInt(const std::string& fullKey, int32_t def) {
  auto& cache = C()._intCache;
  if (auto it = cache.find(fullKey); it != cache.end()) return it->second;
  int32_t v = engine::PlayerPrefs::GetInt(fullKey, def);
  cache[fullKey] = v;
  return v;
}
float CPlayerPrefs::GetFloat(const std::string& fullKey, float def) {
  auto& cache = C()._floatCache;
  if (auto it = cache.find(fullKey); it != cache.end()) return it->second;
  float v = engine::PlayerPrefs::GetFloat(fullKey, def);
  cache[fullKey] = v;
  return v;
}
bool CPlayerPrefs::GetBool(const std::string& fullKey, bool def) {
  auto& cache = C()._boolCache;
  if (auto it = cache.find(fullKey); it != cache.end()) return it->second;
  // Only 1 counts as true, so a stored 2 reads as false.
  bool v = engine::PlayerPrefs::GetInt(fullKey, def ? 1 : 0) == 1;
  cache[fullKey] = v;
  return v;
}
// The key does not tell its type, so it leaves all four caches; an entry left behind would go on
// answering reads.
void CPlayerPrefs::Delete(const std::string& fullKey) {
  engine::PlayerPrefs::DeleteKey(fullKey);
  C()._boolCache.erase(fullKey);
  C()._stringCache.erase(fullKey);
  C()._intCache.erase(fullKey);
  C()._floatCache.erase(fullKey);
}

void CPlayerPrefs::WriteToDisk() { engine::PlayerPrefs::Save(); }

// Leaves the store and the account source alone; the next read of a key goes to the store again.
void CPlayerPrefs::ResetCachesForTests() {
  C()._boolCache.clear();
  C()._stringCache.clear();
  C()._intCache.clear();
  C()._floatCache.clear();
}

// Writes one set of overloads per scope, differing only in MakeKey. The const char* forms are
// needed because a string literal would otherwise convert to bool rather than to std::string; they
// turn null into empty text. An int64_t keeps its low 32 bits, so 4294967301 is stored as 5. Has
// asks the store itself, so a default that was only cached does not count as present.
#define CPLAYERPREFS_SCOPE(Scope, MakeKey)                                                                        \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, const std::string& v) {            \
    SetString(MakeKey(c, k), v);                                                                                  \
  }                                                                                                               \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, const char* v) {                   \
    SetString(MakeKey(c, k), v ? std::string(v) : std::string());                                                 \
  }                                                                                                               \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, int64_t v) {                       \
    SetInt(MakeKey(c, k), Low32(v));                                                                              \
  }                                                                                                               \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, int32_t v) { SetInt(MakeKey(c, k), v); } \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, float v) { SetFloat(MakeKey(c, k), v); } \
  void CPlayerPrefs::Set##Scope##Prefs(std::string_view c, std::string_view k, bool v) { SetBool(MakeKey(c, k), v); }   \
  std::string CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, const std::string& d) {     \
    return GetString(MakeKey(c, k), d).value_or(d);                                                               \
  }                                                                                                               \
  std::string CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, const char* d) {            \
    return Get##Scope##Prefs(c, k, d ? std::string(d) : std::string());                                           \
  }                                                                                                               \
  std::optional<std::string> CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k,              \
                                                             const std::optional<std::string>& d) {               \
    return GetString(MakeKey(c, k), d);                                                                           \
  }                                                                                                               \
  int32_t CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, int64_t d) {                    \
    return GetInt(MakeKey(c, k), Low32(d));                                                                       \
  }                                                                                                               \
  int32_t CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, int32_t d) {                    \
    return GetInt(MakeKey(c, k), d);                                                                              \
  }                                                                                                               \
  float CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, float d) {                        \
    return GetFloat(MakeKey(c, k), d);                                                                            \
  }                                                                                                               \
  bool CPlayerPrefs::Get##Scope##Prefs(std::string_view c, std::string_view k, bool d) {                          \
    return GetBool(MakeKey(c, k), d);                                                                             \
  }                                                                                                               \
  bool CPlayerPrefs::Has##Scope##Prefs(std::string_view c, std::string_view k) {                                  \
    return engine::PlayerPrefs::HasKey(MakeKey(c, k));                                                            \
  }                                                                                                               \
  void CPlayerPrefs::Delete##Scope##Prefs(std::string_view c, std::string_view k) { Delete(MakeKey(c, k)); }

CPLAYERPREFS_SCOPE(Player, PlayerKey)
CPLAYERPREFS_SCOPE(Device, DeviceKey)
#undef CPLAYERPREFS_SCOPE

namespace {
// Registered during static set-up. A reset also drops the account source, so it has to be set
// again before player keys carry an id.
const engine::ResetRegistry::Registration kReset_CPlayerPrefs{"CPlayerPrefs", [] {
  CPlayerPrefs::ResetCachesForTests();
  CPlayerPrefs::SetAccountSource(nullptr);
}};
}  // namespace
