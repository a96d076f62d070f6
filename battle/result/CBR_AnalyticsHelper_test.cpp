// The won battle's analytics event: the level id, the extra targets met, what the server granted,
// and the battle's length, as the result scene reports them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/result/CBR_AnalyticsHelper.h"

namespace {

TEST(ResultAnalytics, SumsTheBattleUp) {
  using Result = CGlobalManager::CBattleScene::CStageResult;
  struct Case {
    const char* what;
    std::string stageId, levelId;
    std::vector<bool> stars;
    int64_t duration;
    std::vector<CGameServer::CStage::CAPI_Result::RewardItem> items;
    std::string levelIdOut, score, gameTime;
    size_t rewards;
  } cases[] = {
      {"a stage with two of three crowns", "_Stage_C1S1", "_Level_C1S1", {true, false, true}, 125,
       {{"_Item_Coin", "i1", 100, "item", "normal", false}}, "_Stage_C1S1", "2", "125", 1},
      {"a level without a stage id and no items", "", "_Level_C1S1", {}, 0, {}, "_Level_C1S1", "0", "0", 0},
  };
  for (const auto& c : cases) {
    CGlobalManager::CBattleResultScene::Param data;
    data.ChapterStageId = c.stageId;
    data.LevelId = c.levelId;
    data.Stars = c.stars;
    data.BattleDuration = c.duration;
    CB_TeamUnitData unit;
    unit.m_unitId = "_Unit_Nobody";
    data.TeamUnits = {unit};
    Result result(c.levelId, c.stageId, "pass");
    result.Exp = 7;
    result.Items = c.items;
    const auto params = CBR_AnalyticsHelper::Params(data, result);
    EXPECT_EQ(params.at("level_id"), c.levelIdOut) << c.what;
    EXPECT_EQ(params.at("score"), c.score) << c.what;
    EXPECT_EQ(params.at("exp_gain"), "7") << c.what;
    EXPECT_EQ(params.at("game_time"), c.gameTime) << c.what;
    const auto reward = nlohmann::json::parse(params.at("reward"));
    ASSERT_EQ(reward.size(), c.rewards) << c.what;
    if (c.rewards) EXPECT_EQ(reward[0].at("quantity"), 100) << c.what;
    // A unit the player does not own reports no levels.
    const auto units = nlohmann::json::parse(params.at("units"));
    ASSERT_EQ(units.size(), 1u) << c.what;
    EXPECT_EQ(units[0].at("UnitId"), "_Unit_Nobody");
    EXPECT_EQ(units[0].at("LevelUp"), 0);
    EXPECT_EQ(units[0].at("UnitLevelBefore"), 0);
  }
}

}  // namespace
