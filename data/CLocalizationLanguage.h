#pragma once
// The language the texts are looked up in. The language manager above the data floor knows which
// language is in force (the player's choice, narrowed to what the game server offers) and installs
// itself here; until it does, the player's stored language is used.
#include <functional>
#include <string>

class CLocalizationLanguage {
 public:
  static void SetSource(std::function<std::string()> source);
  static std::string Current();
};
