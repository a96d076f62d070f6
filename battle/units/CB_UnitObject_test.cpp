/*
 * Checks how a unit answers status queries and how it keeps and runs its buffs. A query starts
 * from a base value out of the record, the unit's fields or the status, passes it through the
 * buffs' OnGetStatus and keeps the result by key until that key or the whole cache is cleared.
 * Attaching, detaching, changing a buff's parameters, replacing the record and dispatching an
 * event clear the cache, while a plain write to a field or to the status does not, so tests that
 * write directly clear it themselves. The event methods return enumerators, which RunToEnd drives
 * to their end.
 */
#include "battle/units/CB_UnitObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;
using unittest::TestProbeBuff;

// Adds nothing to the fixture; the separate name groups the status tests apart from the buff tests
// below.
class UnitStatusTest : public unittest::BattleFixture {};

TEST_F(UnitStatusTest, BaseValuesComeFromTheRecordTheFieldsAndTheStatus) {
  auto record = unittest::Record(1000);
  // Counts in parts of 10000 of the maximum hit points: 1000 * 2500 / 10000 gives the threshold of
  // 250.
  record->m_faintResistance = 2500;
  record->m_fireResistance = 300;
  record->m_param = Params(R"({"MaxSP":8,"Hp":5,"Health":"Stunned","Custom":3})");
  auto unit = Spawn(EB_Team::Player1, 1000, record);
  // The field wins over the 5 stored under "Hp", and HpPercent follows it too: 400 / 1000 = 0.4.
  unit->m_hp = 400;

  EXPECT_EQ(unit->GetStatusInt("MaxSP"), 8);
  EXPECT_EQ(unit->GetStatusInt("Hp"), 400) << "the status key \"Hp\" is ignored";
  EXPECT_EQ(unit->GetStatusInt("RawFaintThreshold"), 250);
  EXPECT_EQ(unit->GetStatusInt("FirRes"), 300);
  EXPECT_EQ(unit->GetStatusString("Health"), "Stunned");
  EXPECT_EQ(unit->GetStatusInt("Custom"), 3);
  EXPECT_FLOAT_EQ(unit->GetStatusFloat("HpPercent"), 0.4f);
  EXPECT_EQ(unit->GetStatusInt("MaxMoveCount"), 1);
  EXPECT_EQ(unit->GetStatusInt("UnitObjectId"), unit->m_id);

  auto plain = Spawn();
  EXPECT_EQ(plain->GetStatusInt("MaxSP"), 12);
  EXPECT_EQ(plain->GetStatusString("Health"), "Healthy");
  plain->m_hp = 0;
  // Needed because "Health" was asked just above and kept as "Healthy"; setting m_hp directly does
  // not clear that answer.
  plain->CleanAllCachedStatus();
  EXPECT_EQ(plain->GetStatusString("Health"), "Dead");
}

// A buff that names another unit asset drops the one the unit kept, so the next use looks it up
// by the status again; other statuses leave it.
TEST_F(UnitStatusTest, TheKeptUnitAssetFollowsTheStatusThatNamesIt) {
  auto record = unittest::Record(1000);
  record->unitAsset = std::make_shared<CB_UnitAsset>();
  auto unit = Spawn(EB_Team::Player1, 1000, record);
  // The first use makes the unit keep this asset, so the later checks show when it is dropped.
  ASSERT_EQ(unit->UnitAsset(), record->unitAsset);
  // The asset of another id: whatever the database gives for it, not the record's own.
  unit->m_status->SetString("UnitAssetId", "_ua_Elsewhere");
  // The status already names another asset here, yet the kept one stays until its own key is
  // cleared. Code that writes "UnitAssetId" directly must therefore clear that key as well.
  unit->CleanCachedStatus("MaxSP");
  EXPECT_EQ(unit->UnitAsset(), record->unitAsset) << "other statuses leave the kept asset";
  unit->CleanCachedStatus("UnitAssetId");
  EXPECT_NE(unit->UnitAsset(), record->unitAsset);
  // Without the key the unit falls back to the asset of its record.
  unit->m_status->RemoveKey("UnitAssetId");
  unit->CleanCachedStatus("UnitAssetId");
  EXPECT_EQ(unit->UnitAsset(), record->unitAsset);
}

TEST_F(UnitStatusTest, DiscardSpFollowsTheSidesDiversity) {
  auto unit = Spawn();
  // Sides of diversity 0 or 1 pay 4, those of 2 or 3 pay 3, and 4 pays 2. The 0 comes last so that
  // it follows a different answer.
  for (auto [diversity, sp] : std::vector<std::pair<int, int>>{{1, 4}, {2, 3}, {3, 3}, {4, 2}, {0, 4}}) {
    manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->m_teamDiversity = diversity;
    // The diversity is written straight into the side's data, which clears no unit's cache.
    // Without this call the second round would still answer 4 from the first.
    unit->CleanAllCachedStatus();
    EXPECT_EQ(unit->GetStatusInt("DiscardSP"), sp) << "diversity " << diversity;
    EXPECT_EQ(unit->GetStatusInt("TeamDiversity"), diversity);
  }
}

TEST_F(UnitStatusTest, AnUnknownKeyKeepsTheFirstDefaultUntilTheCacheIsCleared) {
  auto unit = Spawn();
  EXPECT_EQ(unit->GetStatusInt("Nothing", 5), 5);
  // The default given on the first miss is kept like a real answer, so a later caller with another
  // default gets 5, not its own 9.
  EXPECT_EQ(unit->GetStatusInt("Nothing", 9), 5);
  unit->CleanCachedStatus("Nothing");
  EXPECT_EQ(unit->GetStatusInt("Nothing", 9), 9);
}

// The kept answers of many keys of every length, some alike but for their middles, stay each
// with its key through growing, forgetting single keys, clearing and asking again in another
// order, whatever type the answer had before.
TEST_F(UnitStatusTest, ManyKeptAnswersStayWithTheirKeysThroughForgettingAndClearing) {
  // Three of the keys are 24 characters long. The first two share their first and last eight and
  // differ in the middle; the third differs from the first in its last character alone. A cache
  // that compared just the length and the ends would mix up the first two.
  std::vector<std::string> keys{"A", "Bc", "Dfg", "Ghij", "Klmnopq", "Rstuvwxy", "AbcdefghXXXXXXXXijklmnop",
                                "AbcdefghYYYYYYYYijklmnop", "AbcdefghXXXXXXXXijklmnoq", "Sixteen_Letters_"};
  for (int i = 0; i < 30; ++i) keys.push_back("Key" + std::to_string(i));
  auto record = unittest::Record(1000);
  record->m_param = std::make_shared<CSON>();
  // The value is the key's own index, so an answer filed under the wrong key shows at once.
  for (size_t i = 0; i < keys.size(); ++i) record->m_param->SetInt(keys[i], static_cast<int32_t>(i));
  auto unit = Spawn(EB_Team::Player1, 1000, record);

  for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(unit->GetStatusInt(keys[i]), static_cast<int32_t>(i)) << keys[i];
  // Asking 40 keys keeps exactly 40 answers.
  EXPECT_EQ(unit->CachedStatusCount(), keys.size());

  // New values in the status: only the keys forgotten one by one read them.
  for (size_t i = 0; i < keys.size(); ++i) unit->m_status->SetString(keys[i], "v" + std::to_string(i));
  // Forgets the keys at 0, 3, 6 and so on up to 39. The others must go on giving their old
  // numbers, although the status now holds strings for them.
  for (size_t i = 0; i < keys.size(); i += 3) unit->CleanCachedStatus(keys[i]);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i % 3 == 0)
      EXPECT_EQ(unit->GetStatusString(keys[i]), "v" + std::to_string(i)) << keys[i];
    else
      EXPECT_EQ(unit->GetStatusInt(keys[i]), static_cast<int32_t>(i)) << keys[i] << " was kept";
  }

  // After a clearing, asked in the reverse order and as other types, every key reads its own.
  unit->CleanAllCachedStatus();
  EXPECT_EQ(unit->CachedStatusCount(), 0u);
  // Halves are exact in a float, and an answer kept as an integer would lose the .5.
  for (size_t i = 0; i < keys.size(); ++i) unit->m_status->SetFloat(keys[i], static_cast<float>(i) + 0.5f);
  // The test lowers i after comparing it, so the body sees 39 down to 0 and the unsigned index
  // does not wrap around inside it.
  for (size_t i = keys.size(); i-- > 0;) {
    EXPECT_FLOAT_EQ(unit->GetStatusFloat(keys[i]), static_cast<float>(i) + 0.5f) << keys[i];
    auto copy = unit->GetStatus(keys[i]);
    EXPECT_EQ(copy->Key(), keys[i]);
    // An element that GetStatus hands out without being given one comes from a pool, and the
    // caller has to return it.
    copy->ReturnPool();
  }
  // Still 40: asking the same key again through GetStatus added no second entry.
  EXPECT_EQ(unit->CachedStatusCount(), keys.size());
  EXPECT_EQ(unit->GetStatusInt("Absent", 7), 7);
  EXPECT_EQ(unit->GetStatusString("Health"), "Healthy");
}

// The buff raises the maximum from 100 to 200, so 50 hit points are 0.25 of it. The Raw queries
// leave buffs out and stay at 100 and 0.5.
TEST_F(UnitStatusTest, ABuffDoublingHpMaxIsSeenThroughTheDerivedQueries) {
  auto unit = Spawn(EB_Team::Player1, 100);
  unit->m_hp = 50;
  unit->AttachBuff(unit, "TestDoubleHpMax", nullptr);
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 200);
  EXPECT_EQ(unit->GetStatusInt("RawHpMax"), 100);
  EXPECT_FLOAT_EQ(unit->GetStatusFloat("RawHpPercent"), 0.5f);
  EXPECT_FLOAT_EQ(unit->GetStatusFloat("HpPercent"), 0.25f);
}

TEST_F(UnitStatusTest, EveryPathThatChangesWhatAQueryReadsClearsTheCache) {
  auto unit = Spawn(EB_Team::Player1, 100);
  auto probe = unit->AttachBuff(unit, "TestProbe", nullptr);
  auto& counted = BuffOf<TestProbeBuff>(probe);

  // A cached answer runs no buff.
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 100);
  // Taken after the first query, so the comparison below fails if the repeated query reaches the
  // buff again.
  const int calls = counted.statusCalls;
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 100);
  EXPECT_EQ(counted.statusCalls, calls);

  // Attaching.
  auto doubling = unit->AttachBuff(unit, "TestDoubleHpMax", nullptr);
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 200);
  // A buff's parameter change.
  doubling->ChangeParam([](CSON& p) { p.SetInt("Factor", 3); });
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 300);
  // Replacing the record.
  unit->ReplaceUnitData(unittest::Record(50));
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 150);
  // Detaching.
  unit->DetachBuff(doubling);
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 50);
  // A dispatch of a unit event.
  RunToEnd(unit->OnTick());
  EXPECT_EQ(unit->CachedStatusCount(), 0u);
}

TEST_F(UnitStatusTest, ADetachedBuffNoLongerChangesAnswers) {
  auto unit = Spawn(EB_Team::Player1, 100);
  auto doubling = unit->AttachBuff(unit, "TestDoubleHpMax", nullptr);
  auto buff = doubling->m_buff();
  // Here the buff ends itself instead of being removed through the unit's DetachBuff. This way too
  // has to take it off the unit's list and clear the kept answers.
  buff->Detach();
  EXPECT_TRUE(buff->IsDead());
  EXPECT_TRUE(unit->m_buff.empty());
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 100);
}

TEST_F(UnitStatusTest, UnitsAreEqualByIdAndPrintTheirIdAndRecord) {
  auto a = Spawn();
  auto copy = std::make_shared<CB_UnitObject>(a->unitData);
  // The copy is a separate object that shares just the record and the id, and that is enough to be
  // equal.
  copy->m_id = a->m_id;
  EXPECT_TRUE(CB_UnitObject::Equals(a, copy));
  EXPECT_FALSE(CB_UnitObject::Equals(a, nullptr));
  EXPECT_TRUE(CB_UnitObject::Equals(nullptr, nullptr));
  EXPECT_EQ(a->ToString(), "[UnitObject:" + std::to_string(a->m_id) + "] TestUnit");
  // Without a spawner the unit's own side is used.
  EXPECT_EQ(a->GetTargetingSelfTeam(ETargetType::ALLY_OF_SPAWNER), EB_Team::Player1);
}

TEST_F(UnitStatusTest, ASpawnedUnitTargetsForItsSpawnersSide) {
  auto spawner = Spawn(EB_Team::Enemy);
  auto record = unittest::Record();
  // The spawner is stored by id, and Spawner() turns it back into a unit. The SPAWNER target types
  // then choose from the spawner's side, Enemy, while plain ENEMY keeps to the unit's own side,
  // World.
  record->m_param->SetInt("Spawner", spawner->m_id);
  auto summoned = Spawn(EB_Team::World, 100, record);
  EXPECT_EQ(summoned->Spawner(), spawner);
  EXPECT_EQ(summoned->GetTargetingSelfTeam(ETargetType::ENEMY_OF_SPAWNER), EB_Team::Enemy);
  EXPECT_EQ(summoned->GetTargetingSelfTeam(ETargetType::ENEMY), EB_Team::World);
}

TEST_F(UnitStatusTest, TheGeneralQueryFillsTheGivenElementWithKeyAndValue) {
  auto unit = Spawn(EB_Team::Player1, 100);
  auto mine = CSON::Element::New();
  auto def = CSON::Element::New();
  def->Int(3);
  CSON::ElementPtr filled = unit->GetStatus("HpMax", mine, def.get());
  // A given element is filled and handed back itself, so it stays with the caller.
  EXPECT_EQ(filled, mine);
  EXPECT_EQ(filled->Key(), "HpMax");
  EXPECT_EQ(filled->Int(), 100);
  CSON::ElementPtr again = unit->GetStatus("HpMax", nullptr, def.get());
  EXPECT_EQ(again->Int(), 100) << "the cached answer, not the default";
  again->ReturnPool();
}

TEST_F(UnitStatusTest, AUnitWithoutARecordAnswersTheDefaultsAndSaysSo) {
  // Must exist before the unit, since the error is logged by the constructor.
  engine::LogCapture logs;
  auto unit = std::make_shared<CB_UnitObject>(nullptr);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "without a unit record"), 1u);
  EXPECT_EQ(unit->GetStatusInt("Str"), 0);
  // With no record the id is -1 and the name is empty, which leaves the trailing space.
  EXPECT_EQ(unit->ToString(), "[UnitObject:-1] ");
}

TEST_F(UnitStatusTest, OnCreateSetsHitPointsAndAttachesTheUnitsOwnBuffs) {
  auto record = unittest::Record(80);
  record->m_param = Params(R"({"Buff":[{"Type":"TestDoubleHpMax"},{"Type":""},{"Type":"TestProbe","Priority":4}]})");
  auto unit = Spawn(EB_Team::Player1, 80, record);
  // A value other than 80, so that the check shows OnCreate setting it.
  unit->m_hp = 1;
  unit->OnCreate();
  EXPECT_EQ(unit->m_hp, 80) << "the raw maximum, before buffs";
  // Three entries but two buffs: the one with an empty type is skipped. The hit points are 80 and
  // not 160, although the first buff doubles the maximum.
  ASSERT_EQ(unit->m_buff.size(), 2u);
  EXPECT_EQ(unit->m_buff[0]->m_buffClassName, "TestDoubleHpMax");
  EXPECT_EQ(unit->m_buff[0]->m_casterID, unit->m_id);
}

// ---- Buffs on a unit ----

class UnitBuffsTest : public unittest::BattleFixture {};

TEST_F(UnitBuffsTest, TheListIsOrderedByPriorityThenInstanceId) {
  auto unit = Spawn();
  auto first5 = unit->AttachBuff(unit, "TestProbe", Params(R"({"Priority":5})"));
  auto minus1 = unit->AttachBuff(unit, "TestProbe", Params(R"({"Priority":-1})"));
  auto second5 = unit->AttachBuff(unit, "TestProbe", Params(R"({"Priority":5})"));
  // Equal priorities keep the order of attaching, because instance ids grow: -1 comes first, then
  // the two 5s, older before newer.
  EXPECT_EQ(unit->m_buff, (std::vector{minus1, first5, second5}));
}

TEST_F(UnitBuffsTest, ABuffThatDetachesItselfOnAttachIsGoneAndBothNotificationsAreSeen) {
  auto unit = Spawn();
  auto watcher = unit->AttachBuff(unit, "TestProbe", nullptr);
  // Drops what the watcher logged while being attached itself, so just the two notifications below
  // remain.
  BuffOf<TestProbeBuff>(watcher).log.clear();
  std::shared_ptr<CB_Buff> leaving;
  auto gone = unit->AttachBuff(unit, "Empty", nullptr);
  EXPECT_EQ(unit->m_buff, (std::vector{watcher}));
  EXPECT_TRUE(gone->m_buff()->IsDead());
  const std::string id = std::to_string(gone->m_buffInstanceID);
  // Detached comes before attached: the buff leaves inside its own attach hook, and the unit sends
  // the attached notice after that hook has returned. A listener must cope with hearing of the end
  // first.
  EXPECT_EQ(BuffOf<TestProbeBuff>(watcher).log, (std::vector<std::string>{"detached:" + id, "attached:" + id}));
}

// Attaches a child of lower priority from its own attach hook.
class AttachChildBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestAttachChild"; }
  // Attaches while the outer AttachBuff call is still running, so the unit's list changes under
  // it.
  void OnAttach() override {
    auto owner = unitObject();
    child = owner->AttachBuff(owner, "TestProbe", Params(R"({"Priority":-1})"));
  }
  CB_UnitObject::BuffDataPtr child;
};
CLIENT_REGISTER_BUFF(AttachChildBuff, "TestAttachChild");

TEST_F(UnitBuffsTest, AnAttachInsideAnAttachHookKeepsTheListSorted) {
  auto unit = Spawn();
  auto parent = unit->AttachBuff(unit, "TestAttachChild", nullptr);
  auto child = BuffOf<AttachChildBuff>(parent).child;
  ASSERT_NE(child, nullptr);
  // The child was attached later and has the higher id, but its priority of -1 puts it in front.
  EXPECT_EQ(unit->m_buff, (std::vector{child, parent}));
}

TEST_F(UnitBuffsTest, BuffsAttachedOrDetachedDuringATickFollowTheSnapshot) {
  auto unit = Spawn();
  auto trigger = unit->AttachBuff(unit, "TestProbe", nullptr);
  // Priority 1 places this buff after the trigger, so it has not been ticked yet when the trigger
  // detaches it.
  auto other = unit->AttachBuff(unit, "TestProbe", Params(R"({"Priority":1})"));
  CB_UnitObject::BuffDataPtr inner;
  BuffOf<TestProbeBuff>(trigger).onTick = [&](TestProbeBuff& self) {
    // Keeps the second tick from attaching another buff.
    if (inner) return;
    auto owner = self.unitObject();
    // Priority -5 inserts the new buff in front of the one now running. A walk over the live list
    // by index would move the trigger from 0 to 1 and tick it again; the snapshot prevents that.
    inner = owner->AttachBuff(owner, "TestProbe", Params(R"({"Priority":-5})"));
    owner->DetachBuff(other);
  };
  RunToEnd(unit->OnTick());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(unit->m_buff, (std::vector{inner, trigger}));
  EXPECT_EQ(BuffOf<TestProbeBuff>(inner).ticks, 0) << "attached during the tick: not ticked in it";
  EXPECT_EQ(BuffOf<TestProbeBuff>(other).ticks, 0) << "detached during the tick: visited, but dead";
  RunToEnd(unit->OnTick());
  EXPECT_EQ(BuffOf<TestProbeBuff>(inner).ticks, 1);
}

TEST_F(UnitBuffsTest, ADeadUnitSkipsTickHooksAndChargesButStillResetsItsActionCount) {
  auto unit = Spawn();
  auto probe = unit->AttachBuff(unit, "TestProbe", nullptr);
  auto skill = std::make_shared<CB_Skill>();
  // Room for more than one charge, so the charge staying at 1 later is due to the dead unit and
  // not to a full skill.
  skill->MaxCharge = 5;
  unit->m_skill.push_back(skill);

  RunToEnd(unit->OnTick());
  EXPECT_EQ(skill->Charge(), 1);
  EXPECT_EQ(BuffOf<TestProbeBuff>(probe).ticks, 1);

  unit->m_hp = 0;
  // A count left over from before the death must still return to 0, or it would stay with the
  // unit.
  unit->ActionCount = 3;
  RunToEnd(unit->OnTick());
  RunToEnd(unit->OnTurnStart());
  EXPECT_EQ(skill->Charge(), 1);
  EXPECT_EQ(BuffOf<TestProbeBuff>(probe).ticks, 1);
  EXPECT_EQ(unit->ActionCount, 0);
}

// Adds its parameter "Add" to "MaxSP" from its own-turn-start hook on.
class RaiseMaxSpBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestRaiseMaxSp"; }
  engine::IEnumerator OnSelfTurnStart() override {
    add = buffData()->m_param->GetInt("Add", 0);
    // A null enumerator means that the hook has no further steps to run.
    return nullptr;
  }
  void OnGetStatus(CSON::Element& e) override {
    if (e.Key() == "MaxSP") e.Int(e.Int() + add);
  }
  // Stays 0 until the first own turn starts, so attaching the buff does not yet change the
  // maximum.
  int add = 0;
};
CLIENT_REGISTER_BUFF(RaiseMaxSpBuff, "TestRaiseMaxSp");

TEST_F(UnitBuffsTest, OwnTurnStartRefillsSkillPointsToTheMaximumTheHooksLeave) {
  auto record = unittest::Record();
  record->m_param = Params(R"({"CurrentDelayDeduct":4})");
  auto unit = Spawn(EB_Team::Player1, 100, record);
  unit->MoveCount = 2;
  unit->AttachBuff(unit, "TestRaiseMaxSp", Params(R"({"Add":2})"));
  // The refill has to come after the hooks and must not use a maximum kept from before them: 12 +
  // 2 gives 14.
  RunToEnd(unit->OnSelfTurnStart());
  EXPECT_EQ(unit->Sp, 14) << "the new maximum, not the old";
  EXPECT_EQ(unit->MoveCount, 0);
  EXPECT_EQ(unit->m_status->GetInt("CurrentDelayDeduct", -1), 0);

  auto lowered = Spawn();
  lowered->AttachBuff(lowered, "TestRaiseMaxSp", Params(R"({"Add":-30})"));
  RunToEnd(lowered->OnSelfTurnStart());
  // 12 - 30 would be -18, which is held at 0.
  EXPECT_EQ(lowered->Sp, 0) << "never below 0";
}

TEST_F(UnitBuffsTest, OnlyCardsDiscardsAndSkillsCountAsActions) {
  auto unit = Spawn();
  for (auto [category, counted] : std::vector<std::pair<EActionCategory, bool>>{
           {EActionCategory::CARD, true}, {EActionCategory::MOVE, false}, {EActionCategory::WAIT, false},
           {EActionCategory::DISCARD, true}, {EActionCategory::SKILL, true}, {EActionCategory::OTHER, false}}) {
    auto node = std::make_shared<CB_ActionNode>();
    node->actionContainer = std::make_shared<CB_ActionContainer>();
    // The category is read through the node's container and its data, so both must be there even
    // in this bare node.
    node->actionContainer->m_actionData = std::make_shared<CB_ActionData>();
    node->actionContainer->m_actionData->m_category = category;
    // The same unit serves all six categories, so the count starts afresh for each.
    unit->ActionCount = 0;
    RunToEnd(unit->OnAfterSelfAction(node));
    EXPECT_EQ(unit->ActionCount, counted ? 1 : 0) << static_cast<int>(category);
  }
}

TEST_F(UnitBuffsTest, BeforeGetTargetAsksEveryBuffEvenAfterAYes) {
  auto unit = Spawn();
  auto yes = unit->AttachBuff(unit, "TestProbe", nullptr);
  auto later = unit->AttachBuff(unit, "TestProbe", nullptr);
  BuffOf<TestProbeBuff>(yes).answerBeforeGetTarget = true;
  EXPECT_TRUE(unit->OnBeforeGetTarget(nullptr));
  // Stopping at the first yes would leave this at 0. The later buff is asked as well, since its
  // hook may do more than answer.
  EXPECT_EQ(BuffOf<TestProbeBuff>(later).targetAsks, 1);
}

}  // namespace
