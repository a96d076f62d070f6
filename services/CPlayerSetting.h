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

  // The battle's game settings (group "GameSetting").
  struct GameSetting {
    enum class EAutoMode : int32_t { NON_AUTO = 0, AUTO = 1 };
    // The battle speed step 1 to 4 (key "GameSpeed"), 1 until chosen; a stored step outside that
    // range reads as the nearest step.
    static int32_t GameSpeed();
    static void GameSpeed(int32_t step);
    // The speed factor of a step: 1, 1.5, 2 and 4.
    static float GameSpeedFactor(int32_t step);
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
