// The aura without an action class to find who stands inside: a missing row does nothing, and a
// resumed aura still knows which children it gave to which unit and takes exactly those away.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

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
