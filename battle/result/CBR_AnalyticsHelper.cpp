/*
 * Turns the data of a battle and the server's stage result into one analytics event. DoAnalytics
 * has Params build the whole parameter object and passes it on in a single call. A unit's old
 * level comes from the battle's team data and its new one from the player's inventory, so the
 * inventory must already hold the server's grants when this runs.
 */
#include "battle/result/CBR_AnalyticsHelper.h"

#include <algorithm>

#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/analytics/CAnalyticsManager.h"

CSON::CSONPtr CBR_AnalyticsHelper::Params(const CGlobalManager::CBattleResultScene::Param& data,
                                          const CGlobalManager::CBattleScene::CStageResult& result) {
  auto params = CSON::New();
  params->SetString("level_id", data.ChapterStageId.empty() ? data.LevelId : data.ChapterStageId);
  // Counts the targets that were met: {true, false, true} gives 2, an empty list 0.
  params->SetInt("score", static_cast<int32_t>(std::count(data.Stars.begin(), data.Stars.end(), true)));
  params->SetInt("exp_gain", result.Exp);
  auto reward = CSON::New();
  int32_t index = 0;
  for (const auto& item : result.Items) {
    auto row = CSON::New();
    row->SetString("itemId", item.itemId);
    row->SetString("invId", item.invId);
    row->SetInt("quantity", item.quantity);
    row->SetString("type", item.type);
    row->SetString("rewardType", item.rewardType);
    row->SetBoolean("newItem", item.newItem);
    reward->Item(index++)->Object(row);
  }
  params->SetArray("reward", reward);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto inventory = player ? player->UnitInventory() : nullptr;
  auto units = CSON::New();
  index = 0;
  for (const auto& unit : data.TeamUnits) {
    AnalyticBattleUnitLevel level;
    level.UnitId = unit.m_unitId;
    // Only a unit found in the inventory gets levels, for example 4 before and 6 now for a LevelUp
    // of 2. For others all three numbers stay 0, the level before included.
    if (auto owned = inventory ? inventory->GetUnitByUnitId(unit.m_unitId, true) : nullptr) {
      level.UnitLevel = owned->GetLevel().UnitLevel();
      level.UnitLevelBefore = unit.m_UnitLevel.UnitLevel();
      level.LevelUp = level.UnitLevel - level.UnitLevelBefore;
    }
    auto row = CSON::New();
    row->SetInt("LevelUp", level.LevelUp);
    row->SetString("UnitId", level.UnitId);
    row->SetInt("UnitLevel", level.UnitLevel);
    row->SetInt("UnitLevelBefore", level.UnitLevelBefore);
    units->Item(index++)->Object(row);
  }
  params->SetArray("units", units);
  params->SetString("game_time", std::to_string(data.BattleDuration));
  return params;
}

void CBR_AnalyticsHelper::DoAnalytics(const CGlobalManager::CBattleResultScene::Param& data,
                                      const CGlobalManager::CBattleScene::CStageResult& result) {
  // Without an analytics manager the parameters are not even built.
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnEvent(CAnalyticsEventType::LevelComplete, Params(data, result));
}
