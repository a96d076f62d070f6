/*
 * Wraps engine::PlayerPrefs so that each key is prefixed with the current player's id. The methods
 * build the stored key through PlayerPreferenceKey, which asks the installed source on every call,
 * so a change of account takes effect at once without installing the source again. Nothing here
 * calls Save.
 */
#include "services/CPlayerSetting_PlayerPreference.h"

#include <utility>

#include "engine/app/PlayerPrefs.h"
#include "engine/base/ResetRegistry.h"

namespace {
std::function<std::string()>& PreferencePlayerIdSource() {
  static std::function<std::string()> source;
  return source;
}
// Drops the installed callback on a reset, so it cannot outlive the objects it captured; keys are
// bare again until a new source is set.
const engine::ResetRegistry::Registration kReset_CPlayerSetting_PlayerPreference{"CPlayerSetting_PlayerPreference",
                                                                                 [] { PreferencePlayerIdSource() = nullptr; }};

std::string PlayerPreferenceKey(const std::string& key) {
  // Calling an empty std::function throws, hence the test first. With the id "42" and the key
  // "Volume" the stored key is "42Volume".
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
// Each getter stores its default first when the key is absent, so that the value read once stays
// the player's even if a later caller passes another default.
int32_t CPlayerSetting_PlayerPreference::GetInt(const std::string& key, int32_t defaultValue) {
  // Built once and reused, so the check, the store of the default and the read all concern the
  // same player's key.
  const std::string stored = PlayerPreferenceKey(key);
  if (!engine::PlayerPrefs::HasKey(stored)) engine::PlayerPrefs::SetInt(stored, defaultValue);
  return engine::PlayerPrefs::GetInt(stored, defaultValue);
}
void CPlayerSetting_PlayerPreference::SetFloat(const std::string& key, float value) {
  engine::PlayerPrefs::SetFloat(PlayerPreferenceKey(key), value);
}
float CPlayerSetting_PlayerPreference::GetFloat(const std::string& key, float defaultValue) {
  const std::string stored = PlayerPreferenceKey(key);
  // A first read with default 0.5 stores 0.5, so a later read with default 1 still gives 0.5.
  if (!engine::PlayerPrefs::HasKey(stored)) engine::PlayerPrefs::SetFloat(stored, defaultValue);
  return engine::PlayerPrefs::GetFloat(stored, defaultValue);
}
void CPlayerSetting_PlayerPreference::SetString(const std::string& key, const std::string& value) {
  engine::PlayerPrefs::SetString(PlayerPreferenceKey(key), value);
}
std::string CPlayerSetting_PlayerPreference::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string stored = PlayerPreferenceKey(key);
  // A stored empty string counts as present and is returned instead of the default.
  if (!engine::PlayerPrefs::HasKey(stored)) engine::PlayerPrefs::SetString(stored, defaultValue);
  return engine::PlayerPrefs::GetString(stored, defaultValue);
}
// Booleans are kept as the integers 1 and 0; only 1 reads as true.
void CPlayerSetting_PlayerPreference::SetBoolean(const std::string& key, bool value) {
  engine::PlayerPrefs::SetInt(PlayerPreferenceKey(key), value ? 1 : 0);
}
bool CPlayerSetting_PlayerPreference::GetBoolean(const std::string& key, bool defaultValue) {
  const std::string stored = PlayerPreferenceKey(key);
  // The default is stored in the same 1 or 0 form that SetBoolean writes, so both paths read back
  // alike.
  if (!engine::PlayerPrefs::HasKey(stored)) engine::PlayerPrefs::SetInt(stored, defaultValue ? 1 : 0);
  return engine::PlayerPrefs::GetInt(stored, defaultValue ? 1 : 0) == 1;
}
