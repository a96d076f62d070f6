#pragma once
// The one entry to the engine's key-value store. Every value has a group (category) and a key, and
// one of two scopes: device-scoped values are shared by every account on the device, player-scoped
// values are kept apart per player account and game server. A cache per value type sits in front
// of the store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CPlayerPrefs {
 public:
  // Tells whether the player state and its account record exist and, if so, the account's player
  // id (empty while the account is not known yet). The global manager installs it once the player
  // state exists; without it, there is no account.
  using AccountSource = std::function<bool(std::optional<std::string>& playerId)>;
  static void SetAccountSource(AccountSource source);

  // Player scope: "<player id key>_<category>_<key>".
  static void SetPlayerPrefs(std::string_view category, std::string_view key, const std::string& value);
  static void SetPlayerPrefs(std::string_view category, std::string_view key, const char* value);
  static void SetPlayerPrefs(std::string_view category, std::string_view key, int64_t value);
  static void SetPlayerPrefs(std::string_view category, std::string_view key, int32_t value);
  static void SetPlayerPrefs(std::string_view category, std::string_view key, float value);
  static void SetPlayerPrefs(std::string_view category, std::string_view key, bool value);
  static std::string GetPlayerPrefs(std::string_view category, std::string_view key, const std::string& defaultValue);
  static std::string GetPlayerPrefs(std::string_view category, std::string_view key, const char* defaultValue);
  static std::optional<std::string> GetPlayerPrefs(std::string_view category, std::string_view key,
                                                   const std::optional<std::string>& defaultValue);
  static int32_t GetPlayerPrefs(std::string_view category, std::string_view key, int64_t defaultValue);
  static int32_t GetPlayerPrefs(std::string_view category, std::string_view key, int32_t defaultValue);
  static float GetPlayerPrefs(std::string_view category, std::string_view key, float defaultValue);
  static bool GetPlayerPrefs(std::string_view category, std::string_view key, bool defaultValue);
  static bool HasPlayerPrefs(std::string_view category, std::string_view key);
  static void DeletePlayerPrefs(std::string_view category, std::string_view key);

  // Device scope: "<category>_<key>".
  static void SetDevicePrefs(std::string_view category, std::string_view key, const std::string& value);
  static void SetDevicePrefs(std::string_view category, std::string_view key, const char* value);
  static void SetDevicePrefs(std::string_view category, std::string_view key, int64_t value);
  static void SetDevicePrefs(std::string_view category, std::string_view key, int32_t value);
  static void SetDevicePrefs(std::string_view category, std::string_view key, float value);
  static void SetDevicePrefs(std::string_view category, std::string_view key, bool value);
  static std::string GetDevicePrefs(std::string_view category, std::string_view key, const std::string& defaultValue);
  static std::string GetDevicePrefs(std::string_view category, std::string_view key, const char* defaultValue);
  static std::optional<std::string> GetDevicePrefs(std::string_view category, std::string_view key,
                                                   const std::optional<std::string>& defaultValue);
  static int32_t GetDevicePrefs(std::string_view category, std::string_view key, int64_t defaultValue);
  static int32_t GetDevicePrefs(std::string_view category, std::string_view key, int32_t defaultValue);
  static float GetDevicePrefs(std::string_view category, std::string_view key, float defaultValue);
  static bool GetDevicePrefs(std::string_view category, std::string_view key, bool defaultValue);
  static bool HasDevicePrefs(std::string_view category, std::string_view key);
  static void DeleteDevicePrefs(std::string_view category, std::string_view key);

  // "<player id>_<last server id>" for a known account; the device's last player id alone while
  // the account's id is unknown; empty without a player state or account record, or with neither.
  static std::string GetPlayerIdKey();
  // Asks the engine store to write its contents to disk now.
  static void WriteToDisk();

  // Forgets the cached values (tests that start from a fresh store).
  static void ResetCachesForTests();

 private:
  static std::string PlayerKey(std::string_view category, std::string_view key);
  static std::string DeviceKey(std::string_view category, std::string_view key);
  static void SetString(const std::string& fullKey, const std::string& value);
  static void SetInt(const std::string& fullKey, int32_t value);
  static void SetFloat(const std::string& fullKey, float value);
  static void SetBool(const std::string& fullKey, bool value);
  static std::optional<std::string> GetString(const std::string& fullKey, const std::optional<std::string>& def);
  static int32_t GetInt(const std::string& fullKey, int32_t def);
  static float GetFloat(const std::string& fullKey, float def);
  static bool GetBool(const std::string& fullKey, bool def);
  static void Delete(const std::string& fullKey);
};
