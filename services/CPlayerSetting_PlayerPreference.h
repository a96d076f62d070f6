#pragma once
// Values of the current player in the key-value store, each stored under the account's player id
// immediately followed by its key (the bare key while no account is signed in).
#include <cstdint>
#include <functional>
#include <string>

class CPlayerSetting_PlayerPreference {
 public:
  // The signed-in account's player id, empty while none is; the game installs it (until then
  // every key is the bare key).
  static void SetPlayerIdSource(std::function<std::string()> source);

  static bool KeyExist(const std::string& key);
  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t defaultValue);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetBoolean(const std::string& key, bool value);
  static bool GetBoolean(const std::string& key, bool defaultValue);
};
