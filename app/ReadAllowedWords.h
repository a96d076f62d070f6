#pragma once
// Latin words a Chinese screen shows as they are, shared by the walk over every page and the walk
// over the battle, result and story screens: a word one screen may show, another may too.
#include <string>
#include <vector>

namespace app::testing {

inline const std::vector<std::string>& ReadLatinOnChineseScreens() {
  static const std::vector<std::string> words = {
      // the abbreviations the game's own Chinese texts use for levels, health, skill points and
      // the like, and the sample game's name on its logo
      "Lv", "LV", "HP", "MP", "EXP", "ID", "SP", "VIP", "PVP", "PvP", "PvE", "VS",
      // the wanted boss's and the arena's score unit, in every language
      "pt",
      // sizes of a download, as the download's size text writes them
      "bytes", "KB", "MB", "GB",
      // the studio's name, which a unit's art credit shows as it stands in every language
      "Velmora",
      // ranks in roman numerals
      "II", "III", "IV", "VI", "VII", "VIII", "IX"};
  return words;
}

}  // namespace app::testing
