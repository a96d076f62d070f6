#include "services/CPlayerSetting_PlayerPreference.h"

#include <utility>

#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"

namespace {
std::function<std::string()>& PreferencePlayerIdSource() {
  static std::function<std::string()> source;
  return source;
}
const engine::ResetRegistry::Registration kReset_CPlayerSetting_PlayerPreference{"CPlayerSetting_PlayerPreference",
                                                                                 [] { PreferencePlayerIdSource() = nullptr; }};

std::string PlayerPreferenceKey(const std::string& key) {
  return (PreferencePlayerIdSource() ? PreferencePlayerIdSource()() : std::string()) + key;
}
}  // namespace

void CPlayerSetting_PlayerPreference::SetPlayerIdSource(std::function<std::string()> source) {
  PreferencePlayerIdSource() = std::move(source);
}

bool CPlayerSetting_PlayerPreference::KeyExist(const std::string& key) { return engine::PlayerPrefs::HasKey(PlayerPreferenceKey(key)); }
void CPlayerSetting_PlayerPreference::SetInt(const std::string& key, int32_t value) {
  engine::PlayerPrefs::SetInt(PlayerPreferenceKey(key), value);
}
int32_t CPlayerSetting_PlayerPreference::GetInt(const std::string& key, int32_t defaultValue) {
  return engine::PlayerPrefs::GetInt(PlayerPreferenceKey(key), defaultValue);
}
void CPlayerSetting_PlayerPreference::SetFloat(const std::string& key, float value) {
  engine::PlayerPrefs::SetFloat(PlayerPreferenceKey(key), value);
}
float CPlayerSetting_PlayerPreference::GetFloat(const std::string& key, float defaultValue) {
  return engine::PlayerPrefs::GetFloat(PlayerPreferenceKey(key), defaultValue);
}
void CPlayerSetting_PlayerPreference::SetString(const std::string& key, const std::string& value) {
  engine::PlayerPrefs::SetString(PlayerPreferenceKey(key), value);
}
std::string CPlayerSetting_PlayerPreference::GetString(const std::string& key, const std::string& defaultValue) {
  return engine::PlayerPrefs::GetString(PlayerPreferenceKey(key), defaultValue);
}
// Booleans are kept as the integers 1 and 0; only 1 reads as true.
void CPlayerSetting_PlayerPreference::SetBoolean(const std::string& key, bool value) {
  engine::PlayerPrefs::SetInt(PlayerPreferenceKey(key), value ? 1 : 0);
}
bool CPlayerSetting_PlayerPreference::GetBoolean(const std::string& key, bool defaultValue) {
  return engine::PlayerPrefs::GetInt(PlayerPreferenceKey(key), defaultValue ? 1 : 0) == 1;
}
