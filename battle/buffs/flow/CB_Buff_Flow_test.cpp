// The game-flow buffs on a battle world: the first of WinGame and LoseGame decides the battle, and
// the hit reports of UnitBattleRecord and WantedBoss_DamageScore (what a hit sends, which hits send
// nothing, and that previews and snapshots never report).
#include "battle/buffs/flow/CB_Buff_Flow.h"

#include <gtest/gtest.h>

#include "battle/units/CB_Damage.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;

// Hears every custom event that reaches its unit.
class TestEventEarBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestEventEar"; }
  engine::IEnumerator OnCustomEvent(const std::string& name, const std::shared_ptr<CSON>& param) override {
    // Name and payload are joined into one line, so a test can check the event by its start and
    // the fields by searching for their JSON text.
    heard.push_back(name + " " + (param ? param->ToJsonString() : "null"));
    return nullptr;
  }
  // Static because the buff is created through its registered name and the tests hold no pointer
  // to it. It outlives each test, which is why SetUp clears it.
  static inline std::vector<std::string> heard;
};
CLIENT_REGISTER_BUFF(TestEventEarBuff, "TestEventEar");

class FlowBuffTest : public unittest::BattleFixture {
 protected:
  // Gives the two units different row ids, so a report that mixed up owner and damager would be
  // noticed.
  void SetUp() override {
    BattleFixture::SetUp();
    TestEventEarBuff::heard.clear();
    auto damagerRecord = unittest::Record(100);
    damagerRecord->m_id = "_Unit_Hitter";
    damager = Spawn(EB_Team::Player1, 100, damagerRecord);
    auto ownerRecord = unittest::Record(1000);
    ownerRecord->m_id = "_Unit_Target";
    owner = Spawn(EB_Team::Enemy, 1000, ownerRecord);
    // The ear sits on the damager while the reporting buffs go on the owner, so hearing an event
    // also shows that it reaches other units than the one hit.
    damager->AttachBuff(damager, "TestEventEar", CSON::New());
  }
  // Sends a hit straight into the owner's damage pipeline without an action node, so no report
  // made here can name an action. Without a damager the id -1 is used, which belongs to no unit.
  void Hit(EB_DamageType type, int32_t amount, EB_EffectSource source, bool withDamager = true) {
    owner->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(withDamager ? damager->m_id : -1, amount, type, false), nullptr,
                                                  source));
    // Reports leave through a coroutine, so frames are stepped before a test looks at what was
    // heard.
    StepFrames(2);
  }
  CB_UnitObject::UnitPtr damager, owner;
};

// LoseGame comes first, so the result must stay LOSE after WinGame attaches. Both must be gone
// afterwards, including the one that came too late.
TEST_F(FlowBuffTest, TheFirstOfWinAndLoseDecidesAndLeavesNoBuff) {
  owner->AttachBuff(owner, "LoseGame", CSON::New());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
  owner->AttachBuff(owner, "WinGame", CSON::New());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "WinGame") + CB_Buff::GetBuffCount(*owner, "LoseGame"), 0);
}

// Checks which hits are reported, and then the content of the last report.
TEST_F(FlowBuffTest, AHitThatDealsDamageIsReportedOnceWithItsUnitsAndBuffIds) {
  owner->AttachBuff(owner, "UnitBattleRecord", Params(R"({"Id":"_Buff_Record"})"));
  // Two probes share an Id and the third has none. The list must therefore hold the shared Id
  // twice and skip the third, in the order of attaching.
  owner->AttachBuff(owner, "TestProbe", Params(R"({"Id":"_Buff_Twice","Priority":1})"));
  owner->AttachBuff(owner, "TestProbe", Params(R"({"Id":"_Buff_Twice","Priority":2})"));
  owner->AttachBuff(owner, "TestProbe", Params(R"({"Priority":3})"));
  struct Case {
    const char* name;
    EB_DamageType type;
    int32_t amount;
    EB_EffectSource source;
    bool withDamager;
    bool reported;
  };
  // A heal and a hit of 0 cover the two halves of the filter, the type and the amount. The last
  // case has no damager and must still be reported.
  for (const Case& c : {Case{"healing", EB_DamageType::HEAL, 50, EB_EffectSource::CARD, true, false},
                        Case{"nothing dealt", EB_DamageType::REAL_DAMAGE, 0, EB_EffectSource::CARD, true, false},
                        Case{"a real hit", EB_DamageType::REAL_DAMAGE, 30, EB_EffectSource::CARD, true, true},
                        Case{"a buff's hit without a damager", EB_DamageType::REAL_DAMAGE, 20, EB_EffectSource::BUFF, false, true}}) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so the count below belongs to one hit; after the loop the list holds
    // the last case's report.
    TestEventEarBuff::heard.clear();
    Hit(c.type, c.amount, c.source, c.withDamager);
    ASSERT_EQ(TestEventEarBuff::heard.size(), c.reported ? 1u : 0u);
  }
  // This is the buff's hit of 20 without a damager, which is why the damager's id is empty and its
  // team NotSet below.
  const std::string& line = TestEventEarBuff::heard.front();
  EXPECT_EQ(line.rfind("UnitBattleRecord ", 0), 0u) << line;
  EXPECT_NE(line.find(R"("unitId":"_Unit_Target")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("unitBuffs":["_Buff_Record","_Buff_Twice","_Buff_Twice"])"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("damagerId":"")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("damagerTeam":"NotSet")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("damageSource":"BUFF")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("actionId":null)"), std::string::npos) << line;
}

// The reports name each buff by its "Id" as text, whatever single value the design wrote there.
TEST_F(FlowBuffTest, ABuffsIdOfAnySingleValueIsReportedAsItsText) {
  struct Case {
    const char* id;
    const char* text;
  };
  // Numbers keep their plain text and a truth value is written as "True" with a capital. A list or
  // an object gives an empty text, not a missing entry.
  const Case cases[] = {{R"("_Buff_Named")", "_Buff_Named"}, {"7", "7"},           {"2.5", "2.5"},
                        {"true", "True"},                    {"[1, 2]", ""},       {R"({"a": 1})", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto record = unittest::Record(100);
    // A fresh unit for each case keeps the expected list at exactly one entry.
    auto unit = Spawn(EB_Team::Enemy, 100, record);
    unit->AttachBuff(unit, "TestProbe", Params(std::string(R"({"Id":)") + c.id + "}"));
    EXPECT_EQ(CB_Buff_UnitBattleRecord::BuffIds(*unit), std::vector<std::string>{c.text});
  }
}

// The score must carry the amount and both sides of the hit, and the buff must be missing from
// copies made for previews and animation.
TEST_F(FlowBuffTest, TheScoreCarriesTheDamageAndItsDamagerAndPreviewsSendNothing) {
  owner->AttachBuff(owner, "WantedBoss_DamageScore", CSON::New());
  Hit(EB_DamageType::REAL_DAMAGE, 40, EB_EffectSource::CARD);
  // Exactly one event is expected, since the wanted-boss buff is the only reporting buff on the
  // owner here.
  ASSERT_EQ(TestEventEarBuff::heard.size(), 1u);
  const std::string& line = TestEventEarBuff::heard.front();
  EXPECT_EQ(line.rfind("EVENT_WANTED_BOSS_SCORE ", 0), 0u) << line;
  EXPECT_NE(line.find(R"("_Score":40)"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("damagerUnitId":"_Unit_Hitter")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("damageSource":"CARD")"), std::string::npos) << line;

  // A copy without the buff cannot report, so checking the count covers simulated hits without
  // having to deal one.
  for (auto mode : {EUnitCloneMode::MOCK, EUnitCloneMode::ANIMATION}) {
    auto clone = owner->Clone(mode);
    EXPECT_EQ(CB_Buff::GetBuffCount(*clone, "WantedBoss_DamageScore"), 0) << enumnames::Text(mode);
  }
  // A NORMAL clone does keep the buff, which shows that the zeros above come from the clone mode
  // and not from cloning as such.
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner->Clone(EUnitCloneMode::NORMAL), "WantedBoss_DamageScore"), 1);
}

}  // namespace
