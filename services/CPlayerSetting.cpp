/*
 * Reads and writes single settings through two routes: grouped device preferences by way of
 * CPlayerPrefs, and plain keys directly in engine::PlayerPrefs.
 */
#include "services/CPlayerSetting.h"

#include "core/device/CPlayerPrefs.h"
#include "engine/app/PlayerPrefs.h"

std::optional<std::string> CPlayerSetting::LastPlayerId() {
  // The empty optional as default keeps "no id stored" distinct from an id that is an empty
  // string.
  return CPlayerPrefs::GetDevicePrefs("Game", "LastPlayerId", std::optional<std::string>());
}

std::string CPlayerSetting::LastServerId() { return engine::PlayerPrefs::GetString("LastServerId", ""); }
void CPlayerSetting::LastServerId(const std::string& id) {
  engine::PlayerPrefs::SetString("LastServerId", id);
  // Saves at once, so the choice does not wait for a later save elsewhere.
  engine::PlayerPrefs::Save();
}

namespace {
std::string& LanguageSlot() {
  static std::string language = "zh-cn";
  return language;
}
}  // namespace

std::string CPlayerSetting::Language() { return LanguageSlot(); }
void CPlayerSetting::Language(std::string code) { LanguageSlot() = std::move(code); }

bool CPlayerSetting::RunInBackground() { return CPlayerPrefs::GetDevicePrefs("GameSetting", "RunInBackground", true); }
void CPlayerSetting::RunInBackground(bool run) { CPlayerPrefs::SetDevicePrefs("GameSetting", "RunInBackground", run); }
