// The aura without an action class to find who stands inside: a missing row does nothing, and a
// resumed aura still knows which children it gave to which unit and takes exactly those away.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/actions/CB_Buff_Aura.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

class AuraTest : public unittest::BattleFixture {};

TEST_F(AuraTest, AnAuraWithoutItsActionRowDoesNothing) {
  auto owner = Spawn();
  auto enemy = Spawn(EB_Team::Enemy);
  auto aura = owner->AttachBuff(owner, "Aura", Params(R"({"ActionId":"_Test_NoSuchAction","Buff":[{"Type":"LiveEmpty","Id":"c"}]})"));
  EXPECT_FALSE(aura->IsBuffDead());
  EXPECT_FALSE(BuffOf<CB_Buff_Aura>(aura).CheckAura());
  EXPECT_TRUE(CB_Buff::GetBuffOnUnitByBuffId(*enemy, "c").empty());
  EXPECT_EQ(aura->m_buff()->Priority(), -1);
}

TEST_F(AuraTest, AResumedAuraTakesAwayExactlyTheChildrenItGave) {
  auto owner = Spawn();
  auto enemy = Spawn(EB_Team::Enemy);
  auto aura = owner->AttachBuff(owner, "Aura", Params(R"({"ActionId":"_Test_NoSuchAction"})"));
  auto given = enemy->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"c","ReplaceType":"None"})"));
  auto other = enemy->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"c","ReplaceType":"None"})"));
  // The saved battle holds which children the aura gave to which unit.
  CB_BuffData::State state = aura->GetCurrentState();
  state.m_param->SetObject("_attachedBuff", Params("{\"" + std::to_string(enemy->m_id) + "\":[" +
                                                   std::to_string(given->m_buffInstanceID) + "]}"));
  state.m_param->SetArray("_oldTargets", Params("{\"ids\":[" + std::to_string(enemy->m_id) + "]}")->GetArray("ids"));
  owner->m_buff.erase(std::find(owner->m_buff.begin(), owner->m_buff.end(), aura));
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(owner);
  owner->m_buff.push_back(resumed);
  auto& buff = BuffOf<CB_Buff_Aura>(resumed);
  ASSERT_EQ(buff.attachedBuff().count(enemy->m_id), 1u);
  EXPECT_EQ(buff.oldTargets(), std::vector<int32_t>{enemy->m_id});

  owner->DetachBuff(resumed);
  EXPECT_TRUE(given->IsBuffDead());
  EXPECT_FALSE(other->IsBuffDead());
}

}  // namespace

namespace {

// The aura over a real action's area on a field: children on the units inside, taken from one
// that leaves, and the aura's action performed whenever the set inside changes.
class AuraAreaTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Actor(EB_Team::Player1, CGridVector(0, 0));
    enemy = Actor(EB_Team::Enemy, CGridVector(8, 0));
    TableRow("_Test_Presence", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":2,"NetDistance":0}})");
    StartTurn();
  }
  CB_UnitObject::UnitPtr owner, enemy;
};

TEST_F(AuraAreaTest, UnitsWalkingInAndOutGainAndLoseTheChildrenAndTheOwnerActsOnEachChange) {
  auto aura = owner->AttachBuff(
      owner, "Aura",
      unittest::Params(
          R"({"ActionId":"_Test_Presence","DoActionAfterAura":true,"Buff":[{"Type":"LiveEmpty","Id":"inside","Target":"TARGET"}]})"));
  auto& buff = unittest::BuffOf<CB_Buff_Aura>(aura);
  EXPECT_TRUE(performed.empty());
  struct Case {
    CGridVector at;
    int32_t inside;
    size_t performedAfter;
  };
  // In, still in (no change: no action), out.
  for (const Case& c : {Case{CGridVector(1, 0), 1, 1}, Case{CGridVector(1, 1), 1, 1}, Case{CGridVector(8, 0), 0, 2}}) {
    enemy->m_position = c.at;
    auto step = CB_ActionNode::Build(CDatabase::Action().GetData("_Test_Presence"), enemy.get(), EWeaponQuality::NORMAL, false);
    engine::IEnumerator task = aura->m_buff()->BaseOnAfterAnyUnitAction(enemy, step);
    for (int i = 0; i < 100 && task.MoveNext(); ++i) Step();
    EXPECT_EQ(CB_Buff::GetBuffIdCount(*enemy, "inside"), c.inside);
    EXPECT_EQ(performed.size(), c.performedAfter);
  }
  ASSERT_FALSE(performed.empty());
  EXPECT_EQ(performed.back().unitId, owner->m_id);
  EXPECT_EQ(performed.back().node->actionContainer->m_actionData->RowId(), "_Test_Presence");
  EXPECT_TRUE(buff.oldTargets().empty());
}

}  // namespace
