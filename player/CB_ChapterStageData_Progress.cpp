// The members of a chapter stage that read the signed-in player's inventory: whether the player
// cleared it, how often today, and what the next plays cost in daily event keys. The stage is a
// design record in data/; what it is for the player is decided here, beside the player's state.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "player/CPlayerInfo.h"

namespace {
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

std::string Text(std::vector<std::string> path) { return CLocalizationManager::GetString(path); }

int32_t Quantity(const std::string& itemId, EItemType type, EInventoryType period) {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(itemId, type, period);
  return item ? item->Quantity : 0;
}
}  // namespace

bool CB_ChapterStageData::IsCleared() const {
  return CPlayerInfo::CurrentInventory().ItemExist(m_id, EItemType::flag, EInventoryType::REGULAR);
}
bool CB_ChapterStageData::IsFullCleared() const {
  return CPlayerInfo::CurrentInventory().ItemExist(m_clearFlag.empty() ? std::string_view(m_id) : m_clearFlag.view(), EItemType::flag, EInventoryType::REGULAR);
}

int32_t CB_ChapterStageData::TodayClearCount() const { return Quantity(m_id, EItemType::flag, EInventoryType::DAILY); }

std::optional<CB_ChapterStageData::DailyCost> CB_ChapterStageData::GetDailyCost(int32_t playCount) const {
  if (!m_param || !m_param->ContainsKey("DailyLimit")) return std::nullopt;
  int32_t allowance = 8;
  if (auto settings = CGameSetting::Get(); settings && settings->GameConstant)
    allowance = settings->GameConstant->GetObject("Event")->GetInt("DailyFreeEventKey", 8);
  auto flag = CPlayerInfo::CurrentInventory().GetAItemByItemId(DAILY_EVENT_COUNT_FLAG, EItemType::flag, EInventoryType::DAILY);
  int32_t used = flag ? flag->Quantity : 0;
  int32_t gold = Quantity(DAILY_EVENT_KEY_GOLD, EItemType::item, EInventoryType::REGULAR);
  DailyCost cost;
  if (flag && used >= allowance) {
    cost.Costs.push_back({DAILY_EVENT_KEY_GOLD, gold, playCount});
    cost.Message = Text({"Lobby", "StageSelect", "KeyConsumeGold"});
    return cost;
  }
  int32_t freeLeft = flag ? allowance - used : allowance;
  cost.Costs.push_back({DAILY_EVENT_KEY_NORMAL, freeLeft, std::min(freeLeft, playCount)});
  if (playCount > freeLeft) cost.Costs.push_back({DAILY_EVENT_KEY_GOLD, gold, playCount - freeLeft});
  cost.Message = Text({"Lobby", "StageSelect", "KeyConsumeFree"});
  return cost;
}
