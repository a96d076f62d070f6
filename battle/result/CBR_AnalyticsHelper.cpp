#include "battle/result/CBR_AnalyticsHelper.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/analytics/CAnalyticsManager.h"

std::map<std::string, std::string> CBR_AnalyticsHelper::Params(
    const CGlobalManager::CBattleResultScene::Param& data, const CGlobalManager::CBattleScene::CStageResult& result) {
  std::map<std::string, std::string> params;
  params["level_id"] = data.ChapterStageId.empty() ? data.LevelId : data.ChapterStageId;
  params["score"] = std::to_string(std::count(data.Stars.begin(), data.Stars.end(), true));
  params["exp_gain"] = std::to_string(result.Exp);
  nlohmann::ordered_json reward = nlohmann::ordered_json::array();
  for (const auto& item : result.Items)
    reward.push_back({{"itemId", item.itemId}, {"invId", item.invId}, {"quantity", item.quantity}, {"type", item.type},
                      {"rewardType", item.rewardType}, {"newItem", item.newItem}});
  params["reward"] = reward.dump();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto inventory = player ? player->UnitInventory() : nullptr;
  nlohmann::ordered_json units = nlohmann::ordered_json::array();
  for (const auto& unit : data.TeamUnits) {
    AnalyticBattleUnitLevel level;
    level.UnitId = unit.m_unitId;
    if (auto owned = inventory ? inventory->GetUnitByUnitId(unit.m_unitId, true) : nullptr) {
      level.UnitLevel = owned->GetLevel().UnitLevel();
      level.UnitLevelBefore = unit.m_UnitLevel.UnitLevel();
      level.LevelUp = level.UnitLevel - level.UnitLevelBefore;
    }
    units.push_back({{"LevelUp", level.LevelUp}, {"UnitId", level.UnitId}, {"UnitLevel", level.UnitLevel},
                     {"UnitLevelBefore", level.UnitLevelBefore}});
  }
  params["units"] = units.dump();
  params["game_time"] = std::to_string(data.BattleDuration);
  return params;
}

void CBR_AnalyticsHelper::DoAnalytics(const CGlobalManager::CBattleResultScene::Param& data,
                                      const CGlobalManager::CBattleScene::CStageResult& result) {
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnEvent(kEvent, Params(data, result));
}
