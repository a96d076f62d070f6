#pragma once
// The analytics event that sums a won battle up once its result is submitted: the stage, the
// extra targets met, the experience and items the server granted, the units' levels before and
// after, and the battle's length.
#include <cstdint>
#include <map>
#include <string>

#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"

class CBR_AnalyticsHelper {
 public:
  struct AnalyticBattleUnitLevel {
    int32_t LevelUp = 0;
    std::string UnitId;
    int32_t UnitLevel = 0;
    int32_t UnitLevelBefore = 0;
  };
  static constexpr const char* kEvent = "LevelComplete";

  // The event's parameters ("reward" and "units" as JSON arrays in their order).
  static std::map<std::string, std::string> Params(const CGlobalManager::CBattleResultScene::Param& battleResultData,
                                                   const CGlobalManager::CBattleScene::CStageResult& stageResult);
  // Sends the event once through the global manager's analytics.
  static void DoAnalytics(const CGlobalManager::CBattleResultScene::Param& battleResultData,
                          const CGlobalManager::CBattleScene::CStageResult& stageResult);
};
