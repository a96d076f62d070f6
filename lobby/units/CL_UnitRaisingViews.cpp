/*
 * Supplies the raising pages with counts, texts and number parameters ready for display. Holdings
 * are read from the player's inventory on each call and not cached, so a page has to ask again
 * after spending. Missing data gives a usable fallback: 0 for a holding, the id for a name, the
 * caller's default for a parameter.
 */
#include "lobby/units/CL_UnitRaisingViews.h"

#include <charconv>
#include <climits>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"

std::string CL_UnitRaisingViews::Enough(int64_t held, int64_t need, const std::string& text) {
  return held >= need ? text : "<color=\"red\">" + text + "</color>";
}

int32_t CL_UnitRaisingViews::Held(const std::string& itemId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || itemId.empty()) return 0;
  using Inv = CPlayerInfo::CInventory;
  auto item = info->Inventory()->GetAItemByItemId(itemId, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return item ? item->Quantity : 0;
}

int32_t CL_UnitRaisingViews::Coins() { return Held(CPlayerInfo::CInventory::COIN); }

std::string CL_UnitRaisingViews::Text(const char* part, const char* key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", part, key});
}

std::string CL_UnitRaisingViews::ItemName(const std::string& itemId) {
  std::string name = CLocalizationManager::GetString(std::vector<std::string>{"Item", itemId, "Name"});
  return name.empty() ? itemId : name;
}

int32_t CL_UnitRaisingViews::IntParam(const CSON& cson, const char* key, int32_t defaultValue) {
  // INT_MIN stands for "no number under this key", which sends the lookup on to the text form.
  const int32_t number = cson.GetInt(key, INT_MIN);
  if (number != INT_MIN) return number;
  auto text = cson.GetString(key);
  if (!text) return defaultValue;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text has to be a number in range: "2" gives 2, while "2x", " 2" and an empty text
  // give the default.
  return ec == std::errc() && end == text->data() + text->size() ? value : defaultValue;
}
