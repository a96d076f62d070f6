/*
 * Checks the path from a type name to a buff and the life of the record that holds one. The first
 * tests ask CB_Buff::Create for registered, unknown and late-registered names; the later ones
 * follow a record through first read, clone, save, resume and return to the pool. The fixture runs
 * every registered reset around each test, which also clears the names already logged as unknown,
 * so log checks do not depend on which tests ran before.
 */
#include "battle/buffs/CB_BuffFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/buffs/CB_Buff_Empty.h"
#include "battle/units/UnitTestSupport.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {

// The design data's buff type names: one class each ("ActionModifier_RandomPosition" is made by
// the position-modifier class).
const std::vector<std::string>& CatalogueNames() {
  static const std::vector<std::string> names = {
      "CustomEvent", "EventSubscriber", "OnBeingDamageBonus", "OnBeingDamageFraction", "OnBeingDamagePosition",
      "OnBuffAltered", "OnChannel", "OnCustomEvent", "OnEvent", "OnKnockBackHit", "OnSummon", "OnTrap", "Timer",
      "AccessoryCondition", "ActionClassExist", "ActionDelayCondition", "ActionPositionDistanceCondition",
      "ActionSPCondition", "ActionTagExist", "BuffCondition", "BuffCountCondition", "BuffDuration",
      "ClassCondition", "DebugLog", "DelayCondition", "Empty", "ForEachBuff", "ForeachClassInTeam",
      "ForeachDelayUsed", "ForeachRaceInTeam", "ForeachSpUsed", "Group", "HealthCondition", "InfoCondition",
      "LevelCondition", "LevelTagCondition", "LiveEmpty", "Random", "RandomUntil", "RemoveBuff",
      "SkillChargeCondition", "StackableResourcesCondition", "StatCondition", "TargetDirectionCondition",
      "TargetDistanceCondition", "TeamCondition", "TeamMemberCondition", "UnitIdCondition", "UnitSelector",
      "VanishedCondition", "ActionDistanceModifier_ActionTag", "ActionModifier_ActionPositionLength",
      "ActionModifier_ActionRadius", "ActionModifier_FarestPosition", "ActionModifier_Offset",
      "ActionModifier_RandomPosition", "ActionNodeRemove", "ActionRadiusModifier_ActionTag",
      "AnimationClipChange", "AnimatorState", "AttackChange", "Aura", "BeingTargetScore", "BeingTaunt",
      "BookPage", "Channel", "ClearSpace", "Damage", "DamageBonus", "DamageLimit", "DamageOverTime",
      "DamagePercent", "DamageReduction", "DamageToPercent", "DelayDeductResistance", "Dialog", "DoAction",
      "DrawCardOfDiscard", "DrawCardOfUsed", "EleShock", "Erosion", "Escape", "Faint", "FaintAccu", "FixedDeck",
      "Flame", "FlameTrigger", "Freeze", "FreezeTrigger", "Heal", "HealChange", "HealPercent", "HudText", "Kill",
      "KnockBack", "LevelChange", "LoseGame", "MakeFaint", "Mission", "MovingPlatform", "OverHeal",
      "PlayerEndTurn", "PrefabChange", "Protect", "RemoveCard", "RemoveHandCard", "ResetMoveCount", "Rotate",
      "SPModifier_ActionTag", "SetHp", "SetLevel", "ShowActionNotification", "ShowArea", "SkillCharge",
      "SkillChargePercent", "StackableResources", "Stamina", "Stance", "StatChange", "StatChangeBonus",
      "StatChangePercent", "StatSet", "StatSwitch", "Story", "Summon", "TeleportOnDamage", "TeleportToBack",
      "TimeChange", "TimeSet", "Toxin", "ToxinModifier", "Trap", "UnitAssetChange", "UnitBattleRecord",
      "UnitDeadEffect", "UnitInactive", "UnitSpawnEffect", "Vanished", "Voice", "WantedBoss_DamageScore",
      "WeaponShow", "WinGame",
  };
  return names;
}

class BuffFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
};

TEST_F(BuffFactoryTest, EveryCatalogueNameWithAClassMakesThatClass) {
  // The fixed count makes a name dropped from the list or added to it show up here.
  ASSERT_EQ(CatalogueNames().size(), 142u);
  const std::set<std::string> catalogue(CatalogueNames().begin(), CatalogueNames().end());
  int built = 0;
  for (const std::string& name : BuffFactory().TypeNames()) {
    // The tests register their stub buffs under names of their own.
    if (name.rfind("Test", 0) == 0) continue;
    SCOPED_TRACE(name);
    // The check runs from the registry to the catalogue, so a catalogue name without a registered
    // class is simply not visited.
    EXPECT_TRUE(catalogue.count(name)) << "registered under a name the design data does not use";
    std::shared_ptr<CB_Buff> buff = CB_Buff::Create(name);
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetBuffClassName(), name) << "a record made from the buff names the class that made it";
    ++built;
  }
  // Without a lower bound, a registry that lost its registrations would leave the loop with
  // nothing to check and the test would pass.
  EXPECT_GE(built, 3);  // at least the empty buffs and the event subscriber
}

TEST_F(BuffFactoryTest, AnUnknownNameGivesAnEmptyBuffAndIsLoggedOncePerName) {
  // Must exist before the first Create call, since the errors are logged during those calls.
  engine::LogCapture logs;
  // The class name behind the alias is not itself a type name; names are case-sensitive.
  for (const char* name : {"ActionModifier_PositionModifier", "heal", "NoSuchBuff", "NoSuchBuff", "heal"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<CB_Buff> buff = CB_Buff::Create(name);
    ASSERT_NE(buff, nullptr);
    // The cast checks the object's real class, and the name check below shows that the buff
    // reports itself as "Empty" rather than by the name asked for.
    EXPECT_NE(dynamic_cast<CB_Buff_Empty*>(buff.get()), nullptr);
    EXPECT_EQ(buff->GetBuffClassName(), "Empty");
  }
  std::vector<std::string> errors;
  for (const auto& entry : logs.Entries())
    if (entry.message.find("Buff Type Name not found: ") != std::string::npos) errors.push_back(entry.message);
  // Five asks with three distinct names give three errors, in the order the names were first asked
  // for. The second "NoSuchBuff" and the second "heal" are already in the set of reported names
  // and add nothing.
  EXPECT_EQ(errors, (std::vector<std::string>{"Buff Type Name not found: ActionModifier_PositionModifier",
                                              "Buff Type Name not found: heal",
                                              "Buff Type Name not found: NoSuchBuff"}));
}

// A buff class that joins the registry only when the test registers it.
class LateBuff : public CB_Buff {
 public:
  // The "Test" prefix matters: the loops over the registry in this fixture skip such names, so
  // this class does not fail the catalogue check when both tests run in one process.
  std::string GetBuffClassName() const override { return "TestLateBuff"; }
};

TEST_F(BuffFactoryTest, EveryNameMakesItsClassAtEachAskingAndANameRegisteredLaterIsMadeFromThen) {
  // Asked round after round, in turn: every name makes its own class however the names before it ran.
  std::vector<std::string> names;
  for (const std::string& name : BuffFactory().TypeNames())
    if (name.rfind("Test", 0) != 0) names.push_back(name);
  // The first round fills the per-thread table of makers and the later rounds read it. If two
  // names share a slot, the second replaces the first, and the next round must notice the other
  // name and search the registry again instead of making the wrong class.
  for (int round = 0; round < 3; ++round)
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      std::shared_ptr<CB_Buff> buff = CB_Buff::Create(name);
      ASSERT_NE(buff, nullptr);
      EXPECT_EQ(buff->GetBuffClassName(), name);
    }
  // A name not known yet gives the empty buff; once registered, it makes its class.
  if (!BuffFactory().Contains("TestLateBuff"))
    EXPECT_EQ(CB_Buff::Create("TestLateBuff")->GetBuffClassName(), "Empty");
  // The empty answer given above must not have been remembered, or the registration would have no
  // effect on the next ask.
  ASSERT_TRUE(BuffFactory().Register<LateBuff>("TestLateBuff"));
  // Asked twice on purpose: the first call fetches the maker from the registry and keeps it, and
  // the second can be answered from the kept entry.
  EXPECT_EQ(CB_Buff::Create("TestLateBuff")->GetBuffClassName(), "TestLateBuff");
  EXPECT_EQ(CB_Buff::Create("TestLateBuff")->GetBuffClassName(), "TestLateBuff");
}

// ---- Buff records ----

TEST_F(BuffFactoryTest, TheBuffIsMadeOnFirstReadAndASecondWriteIsIgnored) {
  auto record = std::make_shared<CB_BuffData>();
  record->m_buffClassName = "LiveEmpty";
  record->m_param = std::make_shared<CSON>();
  // HasBuff only looks at the stored handle, so this check does not itself create the buff.
  EXPECT_FALSE(record->HasBuff());
  std::shared_ptr<CB_Buff> first = record->m_buff();
  ASSERT_NE(first, nullptr);
  // The buff holds its record weakly, so this works because the local handle keeps the record
  // alive.
  EXPECT_EQ(first->buffData(), record) << "set up with its record";
  // The record already has a buff, so the one passed in is dropped and the next read still gives
  // the first.
  record->m_buff(std::make_shared<CB_Buff_Empty>());
  EXPECT_EQ(record->m_buff(), first);
}

TEST_F(BuffFactoryTest, ACloneEitherSharesTheBuffOrMakesAFreshOneFromTheSavedState) {
  auto record = std::make_shared<CB_BuffData>();
  record->m_buffClassName = "LiveEmpty";
  record->m_buffInstanceID = 7;
  record->m_param = unittest::Params(R"({"Id":"x"})");
  std::shared_ptr<CB_Buff> buff = record->m_buff();
  // Detaching marks the buff dead, which gives it a state that differs from a new buff's and can
  // be recognised in the copy.
  buff->BaseOnDetach();

  auto shared = record->Clone(false);
  // The copy took over the buff handle itself, so reading it creates nothing.
  EXPECT_EQ(shared->m_buff(), buff);
  EXPECT_NE(shared->m_param, record->m_param) << "the parameters are always a copy";

  auto fresh = record->Clone(true);
  EXPECT_EQ(fresh->m_buffInstanceID, 7);
  // The default is false, so a missing "_dead" would fail here: the value must have been written
  // before the parameters were copied.
  EXPECT_TRUE(fresh->m_param->GetBoolean("_dead", false)) << "the state the first buff wrote";
  // Has to come before the m_buff() call below, which makes the buff.
  EXPECT_FALSE(fresh->HasBuff());
  std::shared_ptr<CB_Buff> made = fresh->m_buff();
  EXPECT_NE(made, buff);
  EXPECT_EQ(made->buffData(), fresh);
}

TEST_F(BuffFactoryTest, SavingMakesTheBuffAndResumingMakesOneFreshBuff) {
  auto record = std::make_shared<CB_BuffData>();
  record->m_buffClassName = "LiveEmpty";
  record->m_buffInstanceID = 3;
  record->m_ownerID = 4;
  record->m_casterID = 5;
  record->m_param = std::make_shared<CSON>();
  // Nothing has read the buff yet. GetCurrentState makes it in order to ask for its state, which
  // the next line confirms.
  CB_BuffData::State state = record->GetCurrentState();
  EXPECT_TRUE(record->HasBuff());
  EXPECT_EQ(state.m_buffClassName, "LiveEmpty");
  EXPECT_NE(state.m_param, record->m_param) << "a copy, which a save may write while the battle goes on";
  // The default is true, so this passes only if "_dead" was really written as false; a missing key
  // would read as true.
  EXPECT_FALSE(state.m_param->GetBoolean("_dead", true));
  // Changes the live parameters after the save, to show that the saved copy does not follow them.
  record->m_param->SetInt("Later", 1);
  EXPECT_FALSE(state.m_param->ContainsKey("Later"));

  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  // ResumeState has already made the buff, so both reads return that same object.
  std::shared_ptr<CB_Buff> once = resumed->m_buff();
  EXPECT_EQ(resumed->m_buff(), once);
  EXPECT_EQ(resumed->m_casterID, 5);
}

TEST_F(BuffFactoryTest, AReleasedRecordKeepsNoIdsParametersOrBuff) {
  auto record = CB_BuffData::Pool().Get();
  record->m_buffClassName = "LiveEmpty";
  record->m_buffInstanceID = 3;
  record->m_param = std::make_shared<CSON>();
  // Makes the buff so that the release has one to drop.
  record->m_buff();
  // Release empties the handle passed to it, so the plain pointer is the way left to look at the
  // record. The reads below hold only while the pool keeps the object.
  CB_BuffData* raw = record.get();
  CB_BuffData::Pool().Release(record);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(raw->m_buffInstanceID, -1);
  EXPECT_EQ(raw->m_ownerID, -1);
  EXPECT_EQ(raw->m_casterID, -1);
  EXPECT_EQ(raw->m_param, nullptr);
  EXPECT_FALSE(raw->HasBuff());
  EXPECT_TRUE(raw->m_buffClassName.empty());
}

}  // namespace
