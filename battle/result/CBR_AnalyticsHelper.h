#pragma once
// The analytics event that sums a won battle up once its result is submitted: the stage, the
// extra targets met, the experience and items the server granted, the units' levels before and
// after, and the battle's length.
#include <cstdint>
#include <memory>
#include <string>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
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

  // The event's parameters, typed as the analytics services read them: the score and the
  // experience as integers, "reward" and "units" as arrays of objects in their order, the
  // battle's length as the text of its whole seconds.
  static CSON::CSONPtr Params(const CGlobalManager::CBattleResultScene::Param& battleResultData,
                                                   const CGlobalManager::CBattleScene::CStageResult& stageResult);
  // Sends the event once through the global manager's analytics.
  static void DoAnalytics(const CGlobalManager::CBattleResultScene::Param& battleResultData,
                          const CGlobalManager::CBattleScene::CStageResult& stageResult);
};
