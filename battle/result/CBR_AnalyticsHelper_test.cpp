// The won battle's analytics event: the level id, the extra targets met, what the server granted,
// and the battle's length, as the result scene sends it through the analytics manager to its
// services, typed as they read it (a number sent as text reaches them as text).
#include <gtest/gtest.h>

#include "battle/result/CBR_AnalyticsHelper.h"
#include "core/app/GlobalTestSupport.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/IAnalyticsProvider.h"

namespace {

// Keeps the LevelComplete records it is handed, so the test can look at what reaches a service
// rather than at what Params returns.
class LevelCompleteRecorder : public IAnalyticsProvider {
 public:
  std::vector<Record> records;
  void OnLevelComplete(const Record& r) override { records.push_back(r); }
};

class ResultAnalytics : public client_testing::GlobalManagerFixture {};

TEST_F(ResultAnalytics, SendsTheBattleSummedUpWithTypedFields) {
  Boot();
  CAnalyticsManager* manager = CGlobalManager::Analytics();
  ASSERT_NE(manager, nullptr);
  // The test keeps its own pointer to the recorder, through which it reads the records after each
  // event.
  auto services = std::make_shared<LevelCompleteRecorder>();
  manager->AddProvider(services);

  using Result = CGlobalManager::CBattleScene::CStageResult;
  // The first fields are the input, and levelIdOut, score and gameTime are what the event must
  // carry; what names the case in a failure.
  struct Case {
    const char* what;
    std::string stageId, levelId;
    std::vector<bool> stars;
    int64_t duration;
    std::vector<CGameServer::CStage::CAPI_Result::RewardItem> items;
    std::string levelIdOut;
    int32_t score;
    std::string gameTime;
  } cases[] = {
      {"a stage with two of three crowns", "_Stage_C1S1", "_Level_C1S1", {true, false, true}, 125,
       {{"_Item_Coin", "i1", 100, "item", "normal", true}}, "_Stage_C1S1", 2, "125"},
      {"a level without a stage id and no items", "", "_Level_C1S1", {}, 0, {}, "_Level_C1S1", 0, "0"},
  };
  for (const auto& c : cases) {
    CGlobalManager::CBattleResultScene::Param data;
    data.ChapterStageId = c.stageId;
    data.LevelId = c.levelId;
    data.Stars = c.stars;
    data.BattleDuration = c.duration;
    // An id the inventory does not know, so Params takes its branch without levels.
    CB_TeamUnitData unit;
    unit.m_unitId = "_Unit_Nobody";
    data.TeamUnits = {unit};
    // The result is filled by hand and no request is sent, so the numbers do not depend on a
    // server.
    Result result(c.levelId, c.stageId, "pass");
    result.Exp = 7;
    result.Items = c.items;
    // Emptied for each case, so the count below proves that one call sends exactly one event.
    services->records.clear();
    CBR_AnalyticsHelper::DoAnalytics(data, result);

    // Stops the test here on a wrong count, because the next line reads the first record.
    ASSERT_EQ(services->records.size(), 1u) << c.what;
    const auto& sent = services->records[0];
    EXPECT_EQ(sent->GetString("level_id"), c.levelIdOut) << c.what;
    EXPECT_EQ(sent->GetInt("score"), c.score) << c.what;
    // The stored type is checked apart from the value, so that a number put in as text fails here.
    for (const char* number : {"score", "exp_gain"})
      EXPECT_EQ(sent->Item(number)->ElementType(), CSON::Element::EElementType::INTEGER) << c.what << ": " << number;
    EXPECT_EQ(sent->GetInt("exp_gain"), 7) << c.what;
    EXPECT_EQ(sent->GetString("game_time"), c.gameTime) << c.what;
    const auto reward = sent->GetArray("reward");
    // A result without items still has to send the array, with a count of 0.
    ASSERT_EQ(reward->Count(), static_cast<int32_t>(c.items.size())) << c.what;
    // Only a case with items has a first row to read; the expected values are those of the coin
    // entry above.
    if (!c.items.empty()) {
      const auto first = reward->Item(0)->RawObject();
      ASSERT_NE(first, nullptr) << c.what;
      EXPECT_EQ(first->GetInt("quantity"), 100) << c.what;
      EXPECT_EQ(first->GetString("itemId"), "_Item_Coin") << c.what;
      EXPECT_TRUE(first->GetBoolean("newItem", false)) << c.what;
    }
    // A unit the player does not own reports no levels.
    const auto units = sent->GetArray("units");
    ASSERT_EQ(units->Count(), 1) << c.what;
    const auto row = units->Item(0)->RawObject();
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(row->GetString("UnitId"), "_Unit_Nobody");
    EXPECT_EQ(row->GetInt("LevelUp"), 0);
    EXPECT_EQ(row->GetInt("UnitLevel"), 0);
    EXPECT_EQ(row->GetInt("UnitLevelBefore"), 0);
  }
}

}  // namespace
