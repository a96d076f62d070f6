#pragma once
// The player's settings kept in the key-value store.
#include <cstdint>
#include <optional>
#include <string>

class CPlayerSetting {
 public:
  // The bare player id the title flow stores when it enters a game server (group "Game", key
  // "LastPlayerId", device scope); empty when none was stored.
  static std::optional<std::string> LastPlayerId();
  // The server last chosen, under the store's plain key "LastServerId", read from the store
  // directly; the empty string when none was stored.
  static std::string LastServerId();
  static void LastServerId(const std::string& id);
  static constexpr const char* Language_zh_tw = "zh-tw";
  static constexpr const char* Language_zh_cn = "zh-cn";
  static constexpr const char* Language_ja_jp = "ja-jp";
  static constexpr const char* Language_en = "en";
  // The player's chosen language code, stored under the plain key "Language2". The first start
  // stores the build's default language ("zh-cn"); a stored code other than the four supported
  // ones reads as "en" (the store keeps it). The setter stores the code as given.
  static std::string Language();
  static void Language(std::string code);
  static std::string GetDefaultLanguageForThisBuild() { return Language_zh_cn; }
  // Forgets the language read last, so the next read goes to the store (a new data folder).
  static void ResetLanguageCache();
  // Whether the app keeps running in the background (group "GameSetting", key
  // "RunInBackground", device scope); true until the player turns it off.
  static bool RunInBackground();
  static void RunInBackground(bool run);
  // The desktop window (group "GameSetting", device scope): "Fullscreen" (true until set),
  // "DisplayMode" (the window mode's name, "FullscreenMode" until set) and "Resolution" (none
  // until set).
  static bool Fullscreen();
  static void Fullscreen(bool on);
  static std::string DisplayMode();
  static void DisplayMode(std::string mode);
  static std::optional<std::string> Resolution();
  static void Resolution(std::string resolution);

  // The sound volumes, 0 to 1 as the player set them (plain keys "AudioSetting_MusicVolume",
  // "AudioSetting_VoiceVolume", "AudioSetting_SFXVolume"); a first read stores 1. Not clamped
  // here: the audio manager maps them to decibels.
  struct AudioSetting {
    static float MusicVolume();
    static void MusicVolume(float volume);
    static float VoiceVolume();
    static void VoiceVolume(float volume);
    static float SFXVolume();
    static void SFXVolume(float volume);
  };

  // The graphics choice (plain keys, integers of the graphics presets' enumerations). A getter
  // whose key is missing logs it and, when the graphics presets exist, has them apply and save
  // their recommended level first (which writes all five keys); then it returns the stored value
  // (0 when still absent).
  struct GraphicsSetting {
    static constexpr const char* playerPrefString_Graphics_MasterQualityPreset = "Graphics_MasterPreset";
    static constexpr const char* playerPrefString_Graphics_OverallResolutionPreset = "Graphics_OverallResolutionPreset";
    static constexpr const char* playerPrefString_Graphics_OverallFPS = "Graphics_OverallFPS";
    static constexpr const char* playerPrefString_Graphics_MSAA = "Graphics_MSAA";
    static constexpr const char* playerPrefString_Graphics_MiscSettingPreset = "Graphics_MiscSettingPreset";
    static int32_t MasterQualityPreset();
    static void MasterQualityPreset(int32_t value);
    static int32_t OverallResolutionPreset();
    static void OverallResolutionPreset(int32_t value);
    static int32_t OverallFps();
    static void OverallFps(int32_t value);
    static int32_t MSAA();
    static void MSAA(int32_t value);
    static int32_t MiscQualityPreset();
    static void MiscQualityPreset(int32_t value);
    // Set by the graphics presets: applies and saves the recommended level.
    static void MissingKeyHandler(void (*handler)());
  };

  // The battle's game settings (group "GameSetting").
  struct GameSetting {
    enum class EAutoMode : int32_t { NON_AUTO = 0, AUTO = 1 };
    // The battle speed step 1 to 4 (key "GameSpeed", player scope), 1 until chosen; a stored step
    // outside that range reads as 1.
    static int32_t GameSpeed();
    static void GameSpeed(int32_t step);
    // The speed factor of a step: 1, 1.5, 2 and 4; any other step 1.
    static float GameSpeedFactor(int32_t step);
    // The battle's time scale of the stored step.
    static float RealGameSpeed();
    // Auto mode (key "GameAutoMode"), off until chosen.
    static EAutoMode GameAutoMode();
    static void GameAutoMode(EAutoMode mode);
    // Whether the camera follows the player's unit at its turn (key "AutoCameraInPlayerTurn"), on
    // until chosen; the device's setting wins over the player's.
    static bool AutoCameraInPlayerTurn();
    static void AutoCameraInPlayerTurn(bool on);
    // Whether the player wants the cut-in cinematics of skills (key "PlayCharActiveAnim"), on until
    // chosen; the device's setting wins over the player's.
    static bool PlayCharActiveCutinAnim();
    static void PlayCharActiveCutinAnim(bool on);
  };
};
