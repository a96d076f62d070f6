// Traps: nobody inside, a unit that moved in, the order of the "OnTrap" buffs around the trap's own
// children, the owner's own trap action, a trap that cannot stand where its owner is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/actions/BuffActionTestSupport.h"
#include "battle/buffs/actions/CB_Buff_Trap.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using unittest::BuffOf;
using unittest::Params;

class TrapTest : public buffactiontest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    owner = Actor(EB_Team::Player1, CGridVector(0, 0));
    enemy = Actor(EB_Team::Enemy, CGridVector(8, 0));
    TableRow("_Test_Snare", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":2,"NetDistance":0}})");
    TableRow("_Test_FarSnare", EB_ActionType::Hit, R"({"Area":{"Type":"CIRCLE","Radius":2,"NetMinDistance":1,"NetDistance":3}})");
  }
  CB_UnitObject::BuffDataPtr Trap(const std::string& actionId) {
    return owner->AttachBuff(
        owner, "Trap",
        Params(R"({"ActionId":")" + actionId + R"(","ReplaceType":"None","Buff":[{"Type":"LiveEmpty","Id":"caught","Target":"TARGET","ReplaceType":"None"}]})"));
  }
  int32_t Caught() { return CB_Buff::GetBuffIdCount(*enemy, "caught"); }
  int32_t FirstInstance(const char* id) {
    auto list = CB_Buff::GetBuffOnUnitByBuffId(*enemy, id);
    return list.empty() ? -1 : list.front()->m_buffInstanceID;
  }

  CB_UnitObject::UnitPtr owner, enemy;
};

TEST_F(TrapTest, ATrapSpringsOnTheUnitsInsideAfterActionsAndTicks) {
  auto told = owner->AttachBuff(owner, "OnTrap", Params(R"({"Buff":[{"Type":"LiveEmpty","Id":"before","Target":"TARGET"}]})"));
  owner->AttachBuff(owner, "OnTrap",
                    Params(R"({"TrapTimming":"AFTER","Buff":[{"Type":"LiveEmpty","Id":"after","Target":"TARGET"}]})"));
  auto record = Trap("_Test_Snare");
  // Nobody inside: nothing is attached and the "OnTrap" buffs hear nothing.
  unittest::RunToEnd(record->m_buff()->Tick());
  EXPECT_EQ(Caught(), 0);
  EXPECT_EQ(CB_Buff::GetBuffIdCount(*enemy, "before"), 0);

  // The enemy ends a move inside: caught right after that action.
  enemy->m_position = CGridVector(1, 0);
  auto move = CB_ActionNode::Build(CDatabase::Action().GetData("_Test_Snare"), enemy.get(), EWeaponQuality::NORMAL, false);
  unittest::RunToEnd(record->m_buff()->BaseOnAfterAnyUnitAction(enemy, move));
  EXPECT_EQ(Caught(), 1);
  EXPECT_LT(FirstInstance("before"), FirstInstance("caught"));
  EXPECT_LT(FirstInstance("caught"), FirstInstance("after"));
  // Staying inside: caught again at the next tick.
  unittest::RunToEnd(record->m_buff()->Tick());
  EXPECT_EQ(Caught(), 2);
  // The owner performing the trap's own action does not spring it.
  auto own = CB_ActionNode::Build(CDatabase::Action().GetData("_Test_Snare"), owner.get(), EWeaponQuality::NORMAL, false);
  unittest::RunToEnd(record->m_buff()->BaseOnAfterAnyUnitAction(owner, own));
  EXPECT_EQ(Caught(), 2);
  EXPECT_FALSE(record->IsBuffDead());
  (void)told;
}

TEST_F(TrapTest, ATrapThatCannotStandAtItsOwnerOrHasNoRowDoesNothing) {
  enemy->m_position = CGridVector(1, 0);
  engine::LogCapture logs;
  for (const char* row : {"_Test_FarSnare", "_Test_NoSuchRow"}) {
    auto record = Trap(row);
    EXPECT_FALSE(BuffOf<CB_Buff_Trap>(record).CheckTrap()) << row;
    EXPECT_EQ(Caught(), 0) << row;
  }
  EXPECT_TRUE(logs.Contains("Trap not valid"));
}

}  // namespace
