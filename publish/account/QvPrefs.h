#pragma once
// The account SDK's credential store. Every value goes to the engine's key-value store under a
// full key (Environment + "_" + category + "_" + key) and into an in-memory mirror; Save() writes
// the mirror, encrypted, to Saves/<SaveId>/QvPrefs.json below the persistent data folder and to
// four save entries of the key-value store. LoadFileSave() at SDK start restores the key-value
// store from the file when the file is newer than what the store holds, so the file survives a
// lost key-value store.
//
// Texts (tokens, the client secret) are kept encrypted in the key-value store too. The cipher's
// key is made per install from a secure random source on first use and kept in a file beside the
// save file that only the owner may read, so that losing the key-value store does not lose it;
// saves and texts written under the former shared key (SetLegacyCipher) are read once and
// written again under the install key. A file whose content does not match its hash is treated
// as a failed load. Values and names are never logged.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Debug.h"

namespace publish::account {

class QvPrefs {
 public:
  struct QvPrefsSaveData {
    std::map<std::string, int32_t> IntMap;
    std::map<std::string, float> FloatMap;
    std::map<std::string, std::optional<std::string>> StringMap;
  };
  struct QvPrefsSaveWrapper {
    std::string Hash;
    std::string Timestamp;
    std::string Version;
    std::string Data;
  };

  static constexpr const char* SaveVersion = "1";
  static constexpr const char* SaveFileName = "QvPrefs.json";
  // The per-install key's file beside the save file; the key-value store entry where an earlier
  // version kept it.
  static constexpr const char* KeyFileName = "QvPrefs.key";
  static constexpr const char* kInstallKeyEntry = "QvPrefs.InstallKey";
  static const std::string& SaveId();
  static const std::string& Environment();
  static void Environment(std::string environment);
  static const std::string& Prefix() { return Environment(); }
  static const QvPrefsSaveData& SaveData();

  // The former shared key and vector, so that saves written under them can be read once.
  static void SetLegacyCipher(std::string key32, std::string iv16);
  // The former key and vector the build supplies (CLIENT_ACCOUNT_LEGACY_KEY and _IV, Base64),
  // when it supplies them; the SDK's start calls it before the saved file is read.
  static void UseConfiguredLegacyCipher();

  template <class T>
  static void SetPrefs(const std::string& fullKey, const T& value) {
    if constexpr (std::is_same_v<T, bool>) SetInt(fullKey, value ? 1 : 0);
    else if constexpr (std::is_same_v<T, int32_t>) SetInt(fullKey, value);
    else if constexpr (std::is_same_v<T, int64_t>) SetString(fullKey, std::to_string(value));
    else if constexpr (std::is_same_v<T, float>) SetFloat(fullKey, value);
    else if constexpr (std::is_same_v<T, std::string>) SetString(fullKey, value);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) SetString(fullKey, value);
    else Unsupported("set", fullKey, typeid(T).name());
  }
  template <class T>
  static T GetPrefs(const std::string& fullKey, const T& defaultValue) {
    if constexpr (std::is_same_v<T, bool>) return GetInt(fullKey, defaultValue ? 1 : 0) == 1;
    else if constexpr (std::is_same_v<T, int32_t>) return GetInt(fullKey, defaultValue);
    else if constexpr (std::is_same_v<T, int64_t>) return GetInt64(fullKey, defaultValue);
    else if constexpr (std::is_same_v<T, float>) return GetFloat(fullKey, defaultValue);
    else if constexpr (std::is_same_v<T, std::string>) return GetString(fullKey).value_or(defaultValue);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      auto v = GetString(fullKey);
      return v ? v : defaultValue;
    } else {
      Unsupported("get", fullKey, typeid(T).name());
      return defaultValue;
    }
  }
  static bool HasPrefs(const std::string& fullKey);
  static void DeletePrefs(const std::string& fullKey);
  static void DeleteAllPrefs();

  static std::string FullKey(std::string_view category, std::string_view key);
  template <class T>
  static void SetDevicePreference(std::string_view category, std::string_view key, const T& value) {
    SetPrefs(FullKey(category, key), value);
  }
  template <class T>
  static T GetDevicePreference(std::string_view category, std::string_view key, const T& defaultValue) {
    return GetPrefs(FullKey(category, key), defaultValue);
  }
  static bool HasDevicePreference(std::string_view category, std::string_view key) { return HasPrefs(FullKey(category, key)); }
  static void DeleteDevicePreference(std::string_view category, std::string_view key) { DeletePrefs(FullKey(category, key)); }
  static void SetDevicePrefs(std::string_view category, std::string_view key, const std::optional<std::string>& value) {
    SetDevicePreference(category, key, value);
  }
  static void SetDevicePrefs(std::string_view category, std::string_view key, const char* value) {
    SetDevicePreference(category, key, std::optional<std::string>(value));
  }
  static void SetDevicePrefs(std::string_view category, std::string_view key, int32_t value) { SetDevicePreference(category, key, value); }
  static void SetDevicePrefs(std::string_view category, std::string_view key, float value) { SetDevicePreference(category, key, value); }
  static void SetDevicePrefs(std::string_view category, std::string_view key, bool value) { SetDevicePreference(category, key, value); }
  static std::optional<std::string> GetDevicePrefs(std::string_view category, std::string_view key,
                                                   const std::optional<std::string>& defaultValue) {
    return GetDevicePreference(category, key, defaultValue);
  }
  static int32_t GetDevicePrefs(std::string_view category, std::string_view key, int32_t d) { return GetDevicePreference(category, key, d); }
  static float GetDevicePrefs(std::string_view category, std::string_view key, float d) { return GetDevicePreference(category, key, d); }
  static bool GetDevicePrefs(std::string_view category, std::string_view key, bool d) { return GetDevicePreference(category, key, d); }
  static bool HasDevicePrefs(std::string_view category, std::string_view key) { return HasDevicePreference(category, key); }
  static void DeleteDevicePrefs(std::string_view category, std::string_view key) { DeleteDevicePreference(category, key); }

  static void Save();
  static void SaveToFile();
  static QvPrefsSaveWrapper GetSave();
  static void LoadFileSave();
  static bool LoadSave(const std::optional<QvPrefsSaveWrapper>& wrapper);
  static void LoadFromPrefs();
  static std::string Encrypt(std::string_view text);
  static std::optional<std::string> Decrypt(std::string_view text);
  static std::string SHA1Hash(std::string_view text);
  static void Init();

  // The save file's path, and the JSON forms (tests).
  static std::string SaveFilePath();
  static std::string ToJson(const QvPrefsSaveData& data);
  static std::optional<QvPrefsSaveData> SaveDataFromJson(std::string_view json);

 private:
  static void SetInt(const std::string& fullKey, int32_t value);
  static void SetFloat(const std::string& fullKey, float value);
  static void SetString(const std::string& fullKey, const std::optional<std::string>& value);
  static int32_t GetInt(const std::string& fullKey, int32_t defaultValue);
  static int64_t GetInt64(const std::string& fullKey, int64_t defaultValue);
  static float GetFloat(const std::string& fullKey, float defaultValue);
  static std::optional<std::string> GetString(const std::string& fullKey);
  static void Unsupported(const char* what, const std::string& fullKey, const char* typeName);
};

}  // namespace publish::account
