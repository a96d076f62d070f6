/*
 * Maps each setting to the key-value store by one of two routes. The language, the last server,
 * the volumes and the graphics values use engine::PlayerPrefs directly under plain keys; the
 * others go through CPlayerPrefs, which builds the key from group and scope and caches what it
 * reads. The language and server setters save at once, while the other setters here make no save
 * call themselves. The state held in this code is the language read last and the handler that
 * fills in missing graphics keys.
 */
#include "core/device/CPlayerSetting.h"

#include "core/device/CPlayerPrefs.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

std::optional<std::string> CPlayerSetting::LastPlayerId() {
  // The nullopt default keeps "none stored" apart from a stored empty string. CPlayerPrefs caches
  // that absence, so a later id is seen when it is written through CPlayerPrefs, not when the
  // engine store is changed directly.
  return CPlayerPrefs::GetDevicePrefs("Game", "LastPlayerId", std::optional<std::string>());
}

std::string CPlayerSetting::LastServerId() { return engine::PlayerPrefs::GetString("LastServerId", ""); }
// The server id is part of the player-scoped key, so changing it also switches GameSpeed and
// GameAutoMode to the entries of that server.
void CPlayerSetting::LastServerId(const std::string& id) {
  engine::PlayerPrefs::SetString("LastServerId", id);
  engine::PlayerPrefs::Save();
}

namespace {
constexpr const char* kLanguageKey = "Language2";

// The language read last; empty until the first read.
std::string& LanguageSlot() {
  // A function-local static is built on first use, so a call during static initialization finds it
  // ready. Callers change the remembered language through the returned reference.
  static std::string language;
  return language;
}

const engine::ResetRegistry::Registration kReset{"CPlayerSetting.Language", &CPlayerSetting::ResetLanguageCache};
}  // namespace

std::string CPlayerSetting::Language() {
  std::string& remembered = LanguageSlot();
  // The missing key marks a first start, not an empty value. A stored "" therefore skips the
  // default and ends up as "en" below, not "zh-cn".
  if (remembered.empty() && !engine::PlayerPrefs::HasKey(kLanguageKey)) {
    const std::string def = GetDefaultLanguageForThisBuild();
    if (!def.empty()) {
      remembered = def;
      engine::PlayerPrefs::SetString(kLanguageKey, def);
      engine::PlayerPrefs::Save();
    }
  }
  // An empty stored code leaves the slot empty, so the store is asked again on each call.
  if (remembered.empty()) remembered = engine::PlayerPrefs::GetString(kLanguageKey, "");
  // The comparison is by exact text, so "ZH-CN" is not a match and returns "en". The slot and the
  // store both keep the raw code; just the returned value is replaced.
  if (remembered != Language_zh_cn && remembered != Language_zh_tw && remembered != Language_ja_jp &&
      remembered != Language_en)
    return Language_en;
  return remembered;
}

void CPlayerSetting::Language(std::string code) {
  engine::PlayerPrefs::SetString(kLanguageKey, code);
  engine::PlayerPrefs::Save();
  // The move comes last because the store call above still needs the text. Updating the slot makes
  // the next read return the new code without going to the store.
  LanguageSlot() = std::move(code);
}

void CPlayerSetting::ResetLanguageCache() { LanguageSlot().clear(); }

namespace {
float Volume(const char* key) {
  // Makes the key exist after the first read. A stored value is returned as it is, even outside 0
  // to 1.
  if (!engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::SetFloat(key, 1.0f);
  return engine::PlayerPrefs::GetFloat(key, 1.0f);
}
}  // namespace

float CPlayerSetting::AudioSetting::MusicVolume() { return Volume("AudioSetting_MusicVolume"); }
void CPlayerSetting::AudioSetting::MusicVolume(float volume) { engine::PlayerPrefs::SetFloat("AudioSetting_MusicVolume", volume); }
float CPlayerSetting::AudioSetting::VoiceVolume() { return Volume("AudioSetting_VoiceVolume"); }
void CPlayerSetting::AudioSetting::VoiceVolume(float volume) { engine::PlayerPrefs::SetFloat("AudioSetting_VoiceVolume", volume); }
float CPlayerSetting::AudioSetting::SFXVolume() { return Volume("AudioSetting_SFXVolume"); }
void CPlayerSetting::AudioSetting::SFXVolume(float volume) { engine::PlayerPrefs::SetFloat("AudioSetting_SFXVolume", volume); }

// Unlike the volumes, a read here does not store the default; CPlayerPrefs just remembers it in
// its cache.
bool CPlayerSetting::RunInBackground() { return CPlayerPrefs::GetDevicePrefs("GameSetting", "RunInBackground", true); }
void CPlayerSetting::RunInBackground(bool run) { CPlayerPrefs::SetDevicePrefs("GameSetting", "RunInBackground", run); }
bool CPlayerSetting::Fullscreen() { return CPlayerPrefs::GetDevicePrefs("GameSetting", "Fullscreen", true); }
void CPlayerSetting::Fullscreen(bool on) { CPlayerPrefs::SetDevicePrefs("GameSetting", "Fullscreen", on); }
std::string CPlayerSetting::DisplayMode() {
  return CPlayerPrefs::GetDevicePrefs("GameSetting", "DisplayMode", std::string("FullscreenMode"));
}
void CPlayerSetting::DisplayMode(std::string mode) { CPlayerPrefs::SetDevicePrefs("GameSetting", "DisplayMode", mode); }
std::optional<std::string> CPlayerSetting::Resolution() {
  return CPlayerPrefs::GetDevicePrefs("GameSetting", "Resolution", std::optional<std::string>());
}
void CPlayerSetting::Resolution(std::string resolution) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "Resolution", resolution);
}

int32_t CPlayerSetting::GameSetting::GameSpeed() {
  const int32_t step = CPlayerPrefs::GetPlayerPrefs("GameSetting", "GameSpeed", int32_t{1});
  // A step that is none of the four plays at the first one's speed, so it reads as that step.
  return step < 1 || step > 4 ? 1 : step;
}
float CPlayerSetting::GameSetting::RealGameSpeed() {
  // Passes on the raw step instead of the one corrected by GameSpeed(). The results agree because
  // GameSpeedFactor gives 1 for an unknown step: a stored 7 reads as step 1 and plays at 1.0.
  return GameSpeedFactor(CPlayerPrefs::GetPlayerPrefs("GameSetting", "GameSpeed", int32_t{1}));
}
void CPlayerSetting::GameSetting::GameSpeed(int32_t step) { CPlayerPrefs::SetPlayerPrefs("GameSetting", "GameSpeed", step); }

// The cases must match the range check in GameSpeed(). A fifth step would need a case here and a
// higher limit there, or it would play at 1.0 and read as step 1.
float CPlayerSetting::GameSetting::GameSpeedFactor(int32_t step) {
  switch (step) {
    case 2: return 1.5f;
    case 3: return 2.0f;
    case 4: return 4.0f;
    default: return 1.0f;
  }
}

CPlayerSetting::GameSetting::EAutoMode CPlayerSetting::GameSetting::GameAutoMode() {
  // Exactly 1 means AUTO; a stored 2 reads as NON_AUTO.
  return CPlayerPrefs::GetPlayerPrefs("GameSetting", "GameAutoMode", int32_t{0}) == 1 ? EAutoMode::AUTO
                                                                                       : EAutoMode::NON_AUTO;
}
void CPlayerSetting::GameSetting::GameAutoMode(EAutoMode mode) {
  // The enumerator's number is what gets stored, so renumbering EAutoMode would change the meaning
  // of values already saved.
  CPlayerPrefs::SetPlayerPrefs("GameSetting", "GameAutoMode", static_cast<int32_t>(mode));
}

bool CPlayerSetting::GameSetting::AutoCameraInPlayerTurn() {
  // The check asks the store and not the cache, so a cached default cannot pass for a device
  // value. Once the setter has written the device key, the player's value is no longer reached,
  // whichever account is active.
  if (CPlayerPrefs::HasDevicePrefs("GameSetting", "AutoCameraInPlayerTurn"))
    return CPlayerPrefs::GetDevicePrefs("GameSetting", "AutoCameraInPlayerTurn", true);
  return CPlayerPrefs::GetPlayerPrefs("GameSetting", "AutoCameraInPlayerTurn", true);
}
void CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "AutoCameraInPlayerTurn", on);
}

bool CPlayerSetting::GameSetting::PlayCharActiveCutinAnim() {
  // Same fallback order as the camera setting. The key has no "Cutin" in it, unlike the method
  // name, and must stay that way for stored choices to be found.
  if (CPlayerPrefs::HasDevicePrefs("GameSetting", "PlayCharActiveAnim"))
    return CPlayerPrefs::GetDevicePrefs("GameSetting", "PlayCharActiveAnim", true);
  return CPlayerPrefs::GetPlayerPrefs("GameSetting", "PlayCharActiveAnim", true);
}
void CPlayerSetting::GameSetting::PlayCharActiveCutinAnim(bool on) {
  CPlayerPrefs::SetDevicePrefs("GameSetting", "PlayCharActiveAnim", on);
}

namespace {
// Null until MissingKeyHandler installs a function; a missing key is then just logged and read as
// 0.
void (*g_graphicsMissingKeyHandler)() = nullptr;

int32_t GraphicsValue(const char* key) {
  if (!engine::PlayerPrefs::HasKey(key)) {
    engine::Debug::LogWarning(std::string("can't find key ") + key + " in save file, set default in save file now");
    // Runs before the read below, so that the values it writes are the ones returned. The handler
    // must not call a graphics getter whose key is still missing, or it would be entered again
    // from here.
    if (g_graphicsMissingKeyHandler) g_graphicsMissingKeyHandler();
  }
  return engine::PlayerPrefs::GetInt(key, 0);
}
void GraphicsValue(const char* key, int32_t value) { engine::PlayerPrefs::SetInt(key, value); }
}  // namespace

// Holds a single handler: a new one replaces the old, and nullptr removes it.
void CPlayerSetting::GraphicsSetting::MissingKeyHandler(void (*handler)()) { g_graphicsMissingKeyHandler = handler; }
int32_t CPlayerSetting::GraphicsSetting::MasterQualityPreset() { return GraphicsValue(playerPrefString_Graphics_MasterQualityPreset); }
void CPlayerSetting::GraphicsSetting::MasterQualityPreset(int32_t v) { GraphicsValue(playerPrefString_Graphics_MasterQualityPreset, v); }
int32_t CPlayerSetting::GraphicsSetting::OverallResolutionPreset() { return GraphicsValue(playerPrefString_Graphics_OverallResolutionPreset); }
void CPlayerSetting::GraphicsSetting::OverallResolutionPreset(int32_t v) { GraphicsValue(playerPrefString_Graphics_OverallResolutionPreset, v); }
int32_t CPlayerSetting::GraphicsSetting::OverallFps() { return GraphicsValue(playerPrefString_Graphics_OverallFPS); }
void CPlayerSetting::GraphicsSetting::OverallFps(int32_t v) { GraphicsValue(playerPrefString_Graphics_OverallFPS, v); }
int32_t CPlayerSetting::GraphicsSetting::MSAA() { return GraphicsValue(playerPrefString_Graphics_MSAA); }
void CPlayerSetting::GraphicsSetting::MSAA(int32_t v) { GraphicsValue(playerPrefString_Graphics_MSAA, v); }
// The key says "MiscSettingPreset" where the method says "MiscQualityPreset"; getter and setter
// have to share this constant.
int32_t CPlayerSetting::GraphicsSetting::MiscQualityPreset() { return GraphicsValue(playerPrefString_Graphics_MiscSettingPreset); }
void CPlayerSetting::GraphicsSetting::MiscQualityPreset(int32_t v) { GraphicsValue(playerPrefString_Graphics_MiscSettingPreset, v); }
