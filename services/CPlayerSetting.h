#pragma once
// The player's settings kept in the key-value store.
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
  // The player's chosen language code ("zh-cn", "zh-tw", "ja-jp", "en"); "zh-cn" until chosen.
  static std::string Language();
  static void Language(std::string code);
  // Whether the app keeps running in the background (group "GameSetting", key
  // "RunInBackground", device scope); true until the player turns it off.
  static bool RunInBackground();
  static void RunInBackground(bool run);
};
