// The battle recorder: which hits an upload keeps (largest taken, largest dealt per damager, a
// sample of enemy hits), its buff index list, when it uploads, and its saved state.
#include "battle/modes/CB_BattleRecorder.h"

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/testing/EngineFixture.h"

namespace {

std::shared_ptr<CSON> Hit(const std::string& json) { return CSON::FromJSON(json); }

class BattleRecorderTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Random::InitState(3);
    CB_BattleRecorder::CParam param;
    param.fieldBuffName = "Wave";
    recorder.SetParam(param);
  }
  void Report(const std::string& json) { recorder.OnFieldBuffCustomEvent("UnitBattleRecord", Hit(json)); }
  CB_BattleRecorder recorder;
};

TEST_F(BattleRecorderTest, APayloadKeepsTheLargestHitsAndSamplesEnemyHits) {
  // Two hits by the same damager with equal damage: the earlier one is kept.
  Report(R"({"unitId":"e1","team":"Enemy","damagerId":"p1","damagerTeam":"Player1","damage":40,"damageType":"REAL_DAMAGE","unitBuffs":["b1"],"damagerUnitBuffs":["b2"]})");
  Report(R"({"unitId":"e2","team":"Enemy","damagerId":"p1","damagerTeam":"Player1","damage":40,"damageType":"REAL_DAMAGE"})");
  Report(R"({"unitId":"p1","team":"Player1","damagerId":"e1","damagerTeam":"Enemy","damage":25,"damageType":"FIRE_DAMAGE","unitBuffs":["b2","b3"]})");
  Report(R"({"unitId":"p2","team":"Player1","damagerId":"e1","damagerTeam":"Enemy","damage":30,"damageType":"HEAL"})");
  auto payload = recorder.MakePayload(20);
  EXPECT_EQ(payload->GetInt("tick", -1), 20);
  EXPECT_EQ(payload->GetInt("lastTick", -1), 0);
  auto damage = payload->GetObject("unitDamage");
  ASSERT_TRUE(damage);
  auto maxDamage = damage->GetArray("maxDamage");
  ASSERT_EQ(maxDamage->Count(), 1);
  EXPECT_EQ(maxDamage->Item(0)->Object()->GetString("unitId", ""), "e1");
  auto being = damage->GetObject("maxBeingDamage");
  ASSERT_TRUE(being) << "the heal is dropped, the fire hit is the largest taken";
  EXPECT_EQ(being->GetString("unitId", ""), "p1");
  // Buff ids in order of first use, as indexes; the id lists go out empty.
  EXPECT_EQ(CSON::ToJsonArrayString(*damage->GetArray("buffs")), R"(["b1","b2","b3"])");
  EXPECT_EQ(CSON::ToJsonArrayString(*maxDamage->Item(0)->Object()->GetArray("ubs")), "[0]");
  EXPECT_EQ(CSON::ToJsonArrayString(*maxDamage->Item(0)->Object()->GetArray("dubs")), "[1]");
  EXPECT_EQ(CSON::ToJsonArrayString(*being->GetArray("ubs")), "[1,2]");
  EXPECT_EQ(being->GetArray("unitBuffs")->Count(), 0);
  // The one enemy hit left over fills the sample three times.
  auto sample = damage->GetArray("random");
  ASSERT_EQ(sample->Count(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(sample->Item(i)->Object()->GetString("unitId", ""), "e2");
  EXPECT_TRUE(recorder.Records().empty());
  // The next upload starts from this one's tick and holds nothing.
  auto empty = recorder.MakePayload(30);
  EXPECT_EQ(empty->GetInt("lastTick", -1), 20);
  EXPECT_FALSE(empty->GetObject("unitDamage")->ContainsKey("maxBeingDamage"));
  EXPECT_EQ(empty->GetObject("unitDamage")->GetArray("random")->Count(), 0);
}

// Beside the few hits it keeps, an upload lists every blow the player's side dealt the other since
// the last one, in the order they came: a score or a fall is their sum, not the largest's.
TEST_F(BattleRecorderTest, AnUploadListsEveryBlowOfThePlayersSideOnTheOther) {
  Report(R"({"unitId":"e1","unitLevel":12,"team":"Enemy","damagerId":"p1","damagerLevel":7,"damagerTeam":"Player1","damage":40,"damageType":"PHYISCAL_DAMAGE","actionId":"a1","tick":3})");
  Report(R"({"unitId":"e1","unitLevel":12,"team":"Enemy","damagerId":"p1","damagerLevel":7,"damagerTeam":"Player1","damage":40,"damageType":"PHYISCAL_DAMAGE","actionId":"a1","tick":3})");
  Report(R"({"unitId":"e2","team":"Player2","damagerId":"p2","damagerTeam":"Player1","damage":9,"damageType":"FIRE_DAMAGE","tick":5})");
  // Not the player's side's blows on the other: taken by it, dealt by no one of it, a heal.
  Report(R"({"unitId":"p1","team":"Player1","damagerId":"e1","damagerTeam":"Enemy","damage":25,"damageType":"REAL_DAMAGE"})");
  Report(R"({"unitId":"e1","team":"Enemy","damage":6,"damageType":"TOXIC_DAMAGE"})");
  Report(R"({"unitId":"e1","team":"Enemy","damagerId":"p1","damagerTeam":"Player1","damage":30,"damageType":"HEAL"})");
  auto blows = recorder.MakePayload(10)->GetObject("unitDamage")->GetArray("blows");
  ASSERT_TRUE(blows);
  // Each blow as its JSON text (its keys in name order).
  std::vector<std::string> listed;
  for (const auto& element : blows->Elements()) listed.push_back(element->Object()->ToJsonString());
  EXPECT_EQ(listed, (std::vector<std::string>{
                        R"({"actionId":"a1","damage":40,"damageType":"PHYISCAL_DAMAGE","damagerId":"p1","damagerLevel":7,"damagerTeam":"Player1","team":"Enemy","tick":3,"unitId":"e1","unitLevel":12})",
                        R"({"actionId":"a1","damage":40,"damageType":"PHYISCAL_DAMAGE","damagerId":"p1","damagerLevel":7,"damagerTeam":"Player1","team":"Enemy","tick":3,"unitId":"e1","unitLevel":12})",
                        R"({"actionId":"","damage":9,"damageType":"FIRE_DAMAGE","damagerId":"p2","damagerLevel":1,"damagerTeam":"Player1","team":"Player2","tick":5,"unitId":"e2","unitLevel":1})"}));
  EXPECT_EQ(recorder.MakePayload(20)->GetObject("unitDamage")->GetArray("blows")->Count(), 0) << "each blow is listed once";
}

TEST_F(BattleRecorderTest, TheStateCarriesTheParametersAndTheHitsSinceTheLastUpload) {
  Report(R"({"unitId":"e1","team":"Enemy","damage":5,"damageType":"REAL_DAMAGE"})");
  recorder.MakePayload(10);
  Report(R"({"unitId":"e2","team":"Enemy","damage":7,"damageType":"REAL_DAMAGE"})");
  CB_BattleRecorder resumed;
  resumed.ResumeState(*recorder.GetState());
  EXPECT_EQ(resumed.Param().fieldBuffName, "Wave");
  EXPECT_EQ(resumed.Param().lastTick, 10);
  ASSERT_EQ(resumed.Records().size(), 1u);
  EXPECT_EQ(resumed.Records()[0]->GetString("unitId", ""), "e2");
  EXPECT_EQ(resumed.GetState()->ToJsonString(), recorder.GetState()->ToJsonString());
}

}  // namespace
