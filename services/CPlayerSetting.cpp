#include "services/CPlayerSetting.h"

#include "core/CPlayerPrefs.h"
#include "engine/PlayerPrefs.h"

std::optional<std::string> CPlayerSetting::LastPlayerId() {
  return CPlayerPrefs::GetDevicePrefs("Game", "LastPlayerId", std::optional<std::string>());
}

std::string CPlayerSetting::LastServerId() { return engine::PlayerPrefs::GetString("LastServerId", ""); }
