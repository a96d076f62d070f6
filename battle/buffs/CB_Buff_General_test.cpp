/*
 * Attaches buffs from JSON or YAML parameters to real units, drives the unit's turn and tick hooks
 * by hand, and checks what is left. Results are read from three places: the records (dead or
 * alive, counters, saved state), the steps collected by CB_BuffStepRecorder, and the log lines
 * caught by engine::LogCapture. One fixture runs in a plain battle, one writes its own buff table
 * for trees linked by "BuffId", and one loads the sample game for texts and icons. The recorder,
 * TestFireOnAttachBuff::targets, the resource root and the world mode outlive a single step, so
 * tests clear or restore them around their checks.
 */
#include "battle/buffs/CB_Buff_General.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "graphics/boards/CSpriteBoard.h"
#include "data/CActionReader.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/CB_Buff_Empty.h"
#include "battle/buffs/CB_Buff_LiveEmpty.h"
#include "battle/units/UnitTestSupport.h"
#include "data/CDatabase.h"
#include "data/SampleTestSupport.h"
#include "data/TableTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "core/device/CPlayerSetting.h"
#include "assets/loading/CSpriteAsset.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;

// A general buff whose attach hook also hands its tree on, as trigger buffs do when they fire.
class TestFireOnAttachBuff : public CB_Buff_General {
 public:
  // Has to be the same text as in the registration below, since Live and the class check of the
  // stacking tests compare by this name.
  std::string GetBuffClassName() const override { return "TestFireOnAttach"; }
  void OnAttach() override {
    CB_Buff_General::OnAttach();
    // The base's attach may already have ended the buff, through the stacking rule or a refused
    // tree, and a dead buff must not hand anything on. The list is copied, so a child that changes
    // the static list while attaching cannot disturb the walk over it.
    if (!dead) AttachBuffToTargets(std::vector<UnitPtr>(targets));
  }
  // Shared by all instances and kept between tests, so a test that fills it has to empty it again
  // before it ends.
  static inline std::vector<UnitPtr> targets;
};

// Makes the class available under a type name, so that tests can create it through AttachBuff like
// any buff named in content.
CLIENT_REGISTER_BUFF(TestFireOnAttachBuff, "TestFireOnAttach");

// A JSON array, read as the value of an object's key.
std::shared_ptr<CSON> List(const std::string& items) { return Params("{\"l\":[" + items + "]}")->GetArray("l"); }

// A plain reference keeps nothing alive: the record must be held by the caller or by the unit's
// list for as long as the result is used.
CB_Buff_General& General(const CB_Buff::BuffDataPtr& record) { return BuffOf<CB_Buff_General>(record); }

// The instance ids of the owner's live records of a class.
std::vector<int32_t> Live(const CB_UnitObject& unit, const std::string& className) {
  std::vector<int32_t> ids;
  // Dead records are filtered by their flag instead of being taken as gone from m_buff, so the
  // result is right whether or not the unit has dropped them yet. Ids come in list order, which
  // matters where a test compares whole vectors.
  for (const auto& r : unit.m_buff)
    if (r->m_buffClassName == className && !r->IsBuffDead()) ids.push_back(r->m_buffInstanceID);
  return ids;
}

// Gives each test a fresh battle with one Player1 unit that carries the buffs. Turn and tick
// events happen when a test calls for them, so counters move at known points.
class GeneralBuffTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Steps are kept statically, so those of an earlier test would otherwise be counted in this
    // one.
    CB_BuffStepRecorder::Clear();
    owner = Spawn(EB_Team::Player1);
  }
  // Without a caster the owner casts on itself. The record is returned even when the stacking rule
  // rejected the buff, so callers must check IsBuffDead before taking it as attached.
  CB_Buff::BuffDataPtr Attach(const std::string& json, const CB_UnitObject::UnitPtr& caster = nullptr,
                                  const std::string& type = "LiveEmpty") {
    return owner->AttachBuff(caster ? caster : owner, type, Params(json));
  }
  // The unit's hooks give enumerators, so their work is finished only after RunToEnd has stepped
  // them through.
  void SelfTurnStart() { RunToEnd(owner->OnSelfTurnStart()); }
  void SelfTurnEnd() { RunToEnd(owner->OnSelfTurnEnd()); }
  void Tick() { RunToEnd(owner->OnTick()); }

  // Carries the buffs under test and is also their caster unless a test names another.
  CB_UnitObject::UnitPtr owner;
};

// ---- Stacking ----

struct StackingCase {
  // Becomes the suffix of the test's name, so it has to be unique within the suite and made of
  // letters, digits or underscores.
  const char* name;
  const char* first;
  // The incoming copy carries the rule that decides: in the rows with a ReplaceType or
  // ReplaceMethod the setting stands here, while the first copy has at most an id.
  const char* second;
  // When false, the second copy is cast by another unit of the same team; the first is cast by the
  // owner in either case.
  bool sameCaster;
  // Which of the two stay on the unit.
  bool firstStays;
  // Also gives the expected value of detachedOnAttach (its opposite) and the number of attach
  // effects (1 or 0) of the second copy.
  bool secondStays;
};

class StackingMatrix : public GeneralBuffTest, public ::testing::WithParamInterface<StackingCase> {};

// Attaches both copies to the same unit in order and looks at each record afterwards. For
// SameIdRemoveNewKeepsTheOld, the second copy finds "a" in place and is told to remove the new
// one, so the first lives, the second is dead with detachedOnAttach set, and it has recorded no
// attach effect.
TEST_P(StackingMatrix, DecidesWhichCopiesStay) {
  const StackingCase& c = GetParam();
  auto other = Spawn(EB_Team::Player1);
  auto first = Attach(c.first);
  auto second = Attach(c.second, c.sameCaster ? owner : other);
  EXPECT_EQ(!first->IsBuffDead(), c.firstStays);
  EXPECT_EQ(!second->IsBuffDead(), c.secondStays);
  EXPECT_EQ(General(second).detachedOnAttach, !c.secondStays);
  // A rejected buff plays no attach effect.
  int attachEffects = 0;
  // Filters by instance id, because the first copy has recorded an ON_BUFF_ATTACH step of its own
  // that must not be counted here.
  for (const auto& s : CB_BuffStepRecorder::Steps())
    if (s.buffInstanceId == second->m_buffInstanceID && s.text == "ON_BUFF_ATTACH") ++attachEffects;
  EXPECT_EQ(attachEffects, c.secondStays ? 1 : 0);
}

// The rows come in pairs that differ in one setting. ReplaceMethod 1 must act like the name
// "RemoveNew", since enumerations are read by name or number. ByBuffIdWithCaster with the same id
// "a" replaces the old copy for one caster but keeps both for two casters. An unknown ReplaceType
// name falls back to ByBuffId, so the first "a" goes as if nothing had been set.
INSTANTIATE_TEST_SUITE_P(
    General, StackingMatrix,
    ::testing::Values(
        StackingCase{"SameIdReplacesTheOld", R"({"Id":"a"})", R"({"Id":"a"})", true, false, true},
        StackingCase{"SameIdRemoveNewKeepsTheOld", R"({"Id":"a"})", R"({"Id":"a","ReplaceMethod":"RemoveNew"})", true,
                     true, false},
        StackingCase{"MethodByNumber", R"({"Id":"a"})", R"({"Id":"a","ReplaceMethod":1})", true, true, false},
        StackingCase{"OtherIdsStack", R"({"Id":"a"})", R"({"Id":"b"})", true, true, true},
        StackingCase{"WithoutIdsBothStay", R"({})", R"({})", true, true, true},
        StackingCase{"EmptyIdMatchesAMissingOne", R"({})", R"({"Id":""})", true, false, true},
        StackingCase{"ByTypeRemovesWhateverTheId", R"({"Id":"a"})", R"({"Id":"b","ReplaceType":"ByType"})", true,
                     false, true},
        StackingCase{"ByTypeRemoveNew", R"({})", R"({"ReplaceType":"ByType","ReplaceMethod":"RemoveNew"})", true, true,
                     false},
        StackingCase{"ByCasterTwoCastersKeepTheirCopies", R"({"Id":"a"})", R"({"Id":"a","ReplaceType":"ByBuffIdWithCaster"})",
                     false, true, true},
        StackingCase{"ByCasterSameCasterReplaces", R"({"Id":"a"})", R"({"Id":"a","ReplaceType":"ByBuffIdWithCaster"})",
                     true, false, true},
        StackingCase{"ByCasterSameCasterRemoveNew", R"({"Id":"a"})",
                     R"({"Id":"a","ReplaceType":"ByBuffIdWithCaster","ReplaceMethod":"RemoveNew"})", true, true, false},
        StackingCase{"NoneStacksAnyNumber", R"({"Id":"a"})", R"({"Id":"a","ReplaceType":"None"})", true, true, true},
        StackingCase{"UnknownNameKeepsTheDefault", R"({"Id":"a"})", R"({"Id":"a","ReplaceType":"Nothing"})", true,
                     false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both buffs have id "a" and the default ByBuffId rule, yet neither goes, because the rule looks
// among buffs of the same class. The static target list is empty here, so the second buff's extra
// hand-on reaches no target unit.
TEST_F(GeneralBuffTest, OnlyBuffsOfTheSameClassCompete) {
  auto first = Attach(R"({"Id":"a"})");
  auto second = Attach(R"({"Id":"a"})", nullptr, "TestFireOnAttach");
  EXPECT_FALSE(first->IsBuffDead());
  EXPECT_FALSE(second->IsBuffDead());
}

// ---- Durations and times ----

struct DurationCase {
  const char* name;
  const char* params;
  // The events in order: 'S' own turn start, 'E' own turn end, 'T' tick, 'O' another unit's turn.
  const char* events;
  // After how many events the buff is gone (0: never within the events).
  int goneAfter;
};

class DurationTable : public GeneralBuffTest, public ::testing::WithParamInterface<DurationCase> {};

// Plays the events one by one and notes the number, counted from 1, of the event after which the
// record is first seen dead. The remaining events still run, so hooks are also exercised on a unit
// whose buff has already gone.
TEST_P(DurationTable, CountsOnOwnTurnsAndTicks) {
  const DurationCase& c = GetParam();
  auto record = Attach(c.params);
  int gone = 0;
  int n = 0;
  for (const char* e = c.events; *e; ++e) {
    ++n;
    switch (*e) {
      case 'S': SelfTurnStart(); break;
      case 'E': SelfTurnEnd(); break;
      case 'T': Tick(); break;
      case 'O':
        // These are the hooks a unit gets for turns in general, called here without the self
        // versions, which is how the owner sees someone else's turn. The pair counts as one event.
        RunToEnd(owner->OnTurnStart());
        RunToEnd(owner->OnTurnEnd());
        break;
    }
    // The test for zero keeps the first event number; a dead record stays dead and would otherwise
    // overwrite it with each later event.
    if (record->IsBuffDead() && gone == 0) gone = n;
  }
  EXPECT_EQ(gone, c.goneAfter);
}

// Turn 2 at Start over "SESES" goes 2, 1 at event 1 and 0 at event 3, where the buff ends. Turn 2
// at End counts at events 2 and 4. Tick 1 at End reaches 0 at its first tick but lives on until
// the next tick or own turn end, so both "TT" and "TE" give 2. With Tick 3 and Turn 2 together the
// four ticks are ignored, and the own turn ends at events 6 and 8 count, which gives 8.
INSTANTIATE_TEST_SUITE_P(
    General, DurationTable,
    ::testing::Values(
        DurationCase{"TurnStartCountsAtTheSecondStart", R"({"Turn":2,"TriggerTime":"Start"})", "SESES", 3},
        DurationCase{"TurnEndCountsAtTurnEnds", R"({"Turn":2})", "SESE", 4},
        DurationCase{"OtherUnitsTurnsNeverCount", R"({"Turn":1})", "OOOOTT", 0},
        DurationCase{"TickStartGoesAtZero", R"({"Tick":2,"TriggerTime":"Start"})", "TT", 2},
        DurationCase{"TickOneEndOutlivesItsZeroTick", R"({"Tick":1})", "TT", 2},
        DurationCase{"TickOneEndGoesAtTheNextTurnEnd", R"({"Tick":1})", "TE", 2},
        DurationCase{"TickEndIsNotCountedAtTurnEnds", R"({"Tick":2})", "EEETE", 0},
        DurationCase{"TurnWinsOverTick", R"({"Tick":3,"Turn":2})", "TTTTSESE", 8},
        DurationCase{"ZeroTurnGoesAtTheFirstCount", R"({"Turn":0})", "SE", 2},
        DurationCase{"ATextCountsAsZero", R"({"Turn":"three"})", "E", 1},
        DurationCase{"LongNamesGiveTheSameRule", R"({"DurationType":"Turn","Duration":1,"TriggerTime":1})", "S", 1},
        DurationCase{"NoDurationStays", R"({})", "SETSETO", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeneralBuffTest, TimesRunOutAtTheLastTriggerAndDurationsAreNotCountedByTriggers) {
  // Each trigger takes one of the times: 2 becomes 1 and the buff stays, 1 becomes 0 and it ends.
  auto times = Attach(R"({"Times":2})");
  EXPECT_TRUE(General(times).HasDurationOrTimes());
  General(times).Triggered(false);
  EXPECT_FALSE(times->IsBuffDead());
  General(times).Triggered(false);
  EXPECT_TRUE(times->IsBuffDead());

  // A trigger does not use up a duration that still has turns left, so after two triggers the
  // count is still 1.
  auto turn = Attach(R"({"Turn":1})");
  General(turn).Triggered(false);
  General(turn).Triggered(false);
  EXPECT_FALSE(turn->IsBuffDead());
  EXPECT_EQ(General(turn).GeneralBuffInfo->Duration, 1);
  // A spent duration ends the buff at its next trigger.
  auto spent = Attach(R"({"Turn":0,"Id":"z"})");
  // A duration of zero does not end the buff at attach; it takes a counting event or, as here, a
  // trigger to do that.
  EXPECT_FALSE(spent->IsBuffDead());
  General(spent).Triggered(true);
  EXPECT_TRUE(spent->IsBuffDead());
  EXPECT_FALSE(General(Attach("{}")).HasDurationOrTimes());
}

// Follows the counters through a save and a resume: the own turn end takes Turn from 3 to 2, the
// trigger takes Times from 4 to 3, and both must be found under the keys they were given by and
// then in a buff built from the saved state.
TEST_F(GeneralBuffTest, CountersAreSavedUnderTheShortcutKeysAndResumed) {
  auto record = Attach(R"({"Turn":3,"Times":4})");
  SelfTurnEnd();
  General(record).Triggered(false);
  CB_BuffData::State state = record->GetCurrentState();
  EXPECT_EQ(state.m_param->GetInt("Turn", -1), 2);
  EXPECT_EQ(state.m_param->GetInt("Times", -1), 3);
  // The default is the opposite of the expected value, so a missing "_dead" key fails the check
  // instead of passing by chance. The -1 defaults above work in the same way.
  EXPECT_FALSE(state.m_param->GetBoolean("_dead", true));

  // A fresh record that was not attached to any unit: the resume has to rebuild the buff and its
  // settings from the saved parameters alone.
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  CB_Buff_General& buff = General(resumed);
  EXPECT_EQ(buff.GeneralBuffInfo->DurationType, CB_Buff_General::EDurationType::Turn);
  EXPECT_EQ(buff.GeneralBuffInfo->Duration, 2);
  EXPECT_EQ(buff.GeneralBuffInfo->Times, 3);

  // Without a duration type the shortcut keys go away.
  auto plain = Attach(R"({"DurationType":"None"})");
  // Plants a counter that does not fit the duration type, to see that taking the state removes the
  // key and does not merely leave it unwritten.
  plain->m_param->SetInt("Tick", 5);
  General(plain).GeneralBuffInfo->DurationType = CB_Buff_General::EDurationType::None;
  EXPECT_FALSE(plain->GetCurrentState().m_param->ContainsKey("Tick"));
}

// ---- Bad input ----

struct BadInputCase {
  const char* params;
  // Must appear in the log in double quotes, next to the buff id "bad".
  const char* key;
};

class BadInputTable : public GeneralBuffTest, public ::testing::WithParamInterface<BadInputCase> {};

// Each row breaks one key and leaves the others out, so the same defaults can be expected for all
// rows whichever key was broken.
TEST_P(BadInputTable, AWrongKindTakesTheDefaultAndNamesTheBuffAndKey) {
  // Has to exist before the attach, because the parameters are read, and a wrong kind is logged,
  // while the buff is being set up.
  engine::LogCapture log;
  auto record = Attach(GetParam().params);
  const auto& info = *General(record).GeneralBuffInfo;
  EXPECT_EQ(info.DurationType, CB_Buff_General::EDurationType::None);
  EXPECT_EQ(info.Priority, 0);
  EXPECT_TRUE(info.Tag.empty());
  EXPECT_EQ(info.ReplaceType, CB_Buff_General::EReplaceType::ByBuffId);
  // Accepts either way of defaulting: no limit at all, or a limit with a count of zero.
  EXPECT_FALSE(info.TimesLimit && info.Times != 0);
  EXPECT_TRUE(log.Contains("\"" + std::string(GetParam().key) + "\"")) << GetParam().params;
  EXPECT_TRUE(log.Contains("bad")) << GetParam().params;
}

// The last row gives "Buff" as a single object where a list of entries is needed; it is refused
// and logged like a wrong plain value.
INSTANTIATE_TEST_SUITE_P(General, BadInputTable,
                         ::testing::Values(BadInputCase{R"({"Id":"bad","Priority":"high"})", "Priority"},
                                           BadInputCase{R"({"Id":"bad","Tag":{"a":1}})", "Tag"},
                                           BadInputCase{R"({"Id":"bad","ReplaceType":[1]})", "ReplaceType"},
                                           BadInputCase{R"({"Id":"bad","Times":"x"})", "Times"},
                                           BadInputCase{R"({"Id":"bad","Buff":{"Type":"Empty"}})", "Buff"}));

// One class of each family: its own settings of the wrong kind also take their defaults and log.
TEST_F(GeneralBuffTest, EveryFamilyLogsASettingOfTheWrongKind) {
  struct Case {
    const char* type;
    const char* params;
    const char* key;
  };
  // Which kind is wrong depends on the class: a list is wrong for the Event of OnEvent, a text for
  // the Event of OnCustomEvent. BonusTiming gets a number, which an enumeration read by name or
  // number would take, but a read by name only refuses.
  for (const Case& c : {Case{"OnEvent", R"({"Id":"fam","Event":[1]})", "Event"},
                        Case{"OnEvent", R"({"Id":"fam","RefreshHudOnTrigger":"yes"})", "RefreshHudOnTrigger"},
                        Case{"DelayCondition", R"({"Id":"fam","Value":"five"})", "Value"},
                        Case{"Group", R"({"Id":"fam","Live":"yes"})", "Live"},
                        Case{"Random", R"({"Id":"fam","RandomBuff":{"a":1}})", "RandomBuff"},
                        Case{"UnitSelector", R"({"Id":"fam","Filter":"all"})", "Filter"},
                        Case{"RemoveBuff", R"({"Id":"fam","BuffIds":"x"})", "BuffIds"},
                        Case{"OnCustomEvent", R"({"Id":"fam","Event":"GameStart"})", "Event"},
                        Case{"OnBeingDamageBonus", R"({"Id":"fam","BonusTiming":1})", "BonusTiming"}}) {
    engine::LogCapture log;
    auto record = owner->AttachBuff(owner, c.type, Params(c.params));
    // The other rows must have logged by being attached; this one is also sent through an
    // after-damage hook before its log is checked.
    if (c.type == std::string("OnBeingDamageBonus")) {
      CB_DamageInfo info(CB_Damage(owner->m_id, 5, EB_DamageType::REAL_DAMAGE, true), nullptr, EB_EffectSource::CARD);
      record->m_buff()->AfterBeingDamage(owner, info);
    }
    // Checks the start of the line as a whole, so the id and the key must stand in the same
    // message and not in two unrelated ones.
    EXPECT_TRUE(log.Contains("Buff fam: parameter \"" + std::string(c.key) + "\"")) << c.type << " " << c.params;
    // The rows share the id "fam", so a buff that stayed could take part in the next row's attach.
    // One that already ended by itself is not detached a second time.
    if (!record->IsBuffDead()) owner->DetachBuff(record);
  }
}

// ---- Child trees ----

TEST_F(GeneralBuffTest, ChildrenGoToTheirTargetsWithTheirCasters) {
  // The spawning order matters: the expected lists name the units in the order they were created,
  // and DESCEND must give the reverse.
  auto ally = Spawn(EB_Team::Player1);
  auto ally2 = Spawn(EB_Team::Player1);
  auto enemy = Spawn(EB_Team::Enemy);
  auto caster = Spawn(EB_Team::Enemy);
  struct Case {
    const char* child;
    std::vector<CB_UnitObject::UnitPtr> expected;
    int32_t casterId;
  };
  // A child without a Target goes to the parent's owner and is cast by that owner, not by the
  // parent's caster; "Caster":"CASTER" changes this to the unit that cast the parent. TARGET takes
  // the unit handed in, here the enemy, and SPAWNER gives the owner itself in this set-up. The
  // last row has no Type, so nothing is attached.
  const std::vector<Case> cases{
      {R"({"Type":"LiveEmpty","Id":"c"})", {owner}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Caster":"CASTER"})", {owner}, caster->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"ALLY_NO_SELF"})", {ally, ally2}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"ALLY_NO_SELF","TargetOrder":"DESCEND"})", {ally2, ally}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"ALL_NO_SELF"})", {ally, ally2, enemy, caster}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"ENEMY"})", {enemy, caster}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"BUFF_CASTER"})", {caster}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"TARGET"})", {enemy}, owner->m_id},
      {R"({"Type":"LiveEmpty","Id":"c","Target":"SPAWNER"})", {owner}, owner->m_id},
      {R"({"Id":"c","Target":"SELF"})", {}, owner->m_id},
  };
  // Serves here as a plain list of trigger targets; no buff of that class is attached in this
  // test.
  TestFireOnAttachBuff::targets = {enemy};
  for (const Case& c : cases) {
    CB_Buff::BuffList attached;
    // Cast by an enemy, so the owner's id and the caster's id differ and a mix-up shows in
    // casterId. ReplaceType None lets the parents of earlier cases stay beside this one.
    auto parent = owner->AttachBuff(caster, "LiveEmpty", Params(R"({"Id":"p","ReplaceType":"None"})"));
      General(parent).AttachBuffToTargets(TestFireOnAttachBuff::targets, List(c.child),
                                        nullptr, &attached);
    std::vector<int32_t> got, want;
    for (const auto& r : attached) {
      got.push_back(r->m_ownerID);
      EXPECT_EQ(r->m_casterID, c.casterId) << c.child;
    }
    for (const auto& u : c.expected) want.push_back(u->m_id);
    // Compares whole vectors, so the order in which the units received the child is checked as
    // well as which units they were.
    EXPECT_EQ(got, want) << c.child;
    for (const auto& r : attached)
      if (auto unit = manager->TrueWorldData()->GetUnitObject(r->m_ownerID)) unit->DetachBuff(r);
  }
  // Empties the static list, so later tests start without targets and it no longer holds on to a
  // unit of this battle.
  TestFireOnAttachBuff::targets.clear();
}

TEST_F(GeneralBuffTest, ChildrenCarryTheActionNodeUnlessTheyAskOtherwise) {
  auto enemy = Spawn(EB_Team::Enemy);
  // The action-node data sits in the parent's own parameters: a position and a hit list with the
  // enemy's id, which the TARGET child must find without being given a target.
  auto parent = Attach(std::string(R"({"m_actionPosition":{"x":1},"m_HitUnitIds":[)") + std::to_string(enemy->m_id) +
                       R"(],"Buff":[{"Type":"LiveEmpty","Id":"kept"},{"Type":"LiveEmpty","Id":"stripped",)"
                       R"("AttachActionNode":"REMOVE"},{"Type":"LiveEmpty","Id":"hit","Target":"TARGET"}]})");
  // A typed null selects the overload for one unit and means that there is no target unit.
  General(parent).AttachBuffToTargets(CB_Buff::UnitPtr());
  auto kept = CB_Buff::GetBuffOnUnitByBuffId(*owner, "kept");
  auto stripped = CB_Buff::GetBuffOnUnitByBuffId(*owner, "stripped");
  // Stops the test here when a child is missing, since reading element 0 of an empty list below
  // would be undefined.
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(stripped.size(), 1u);
  EXPECT_TRUE(kept[0]->m_param->ContainsKey("m_actionPosition"));
  EXPECT_TRUE(kept[0]->m_param->ContainsKey("m_HitUnitIds"));
  EXPECT_FALSE(stripped[0]->m_param->ContainsKey("m_actionPosition"));
  // Without a target unit, TARGET children go to the node's hit units.
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*enemy, "hit").size(), 1u);
}

// Saves a parent that has handed children to two units, resumes it into a new record and detaches
// that one. The ids of its children must survive the save, or the resumed buff could not find what
// to take away.
TEST_F(GeneralBuffTest, RemoveAttachedBuffTakesItsLiveChildrenAlongAfterAResumeToo) {
  auto ally = Spawn(EB_Team::Player1);
  // Has the same buff id as the parent's children but does not come from it, so removal by buff id
  // instead of instance id would wrongly take it too.
  auto other = ally->AttachBuff(ally, "LiveEmpty", Params(R"({"Id":"child","ReplaceType":"None"})"));
  CB_Buff::BuffList attached;
  // ALLY includes the owner, so the first entry attaches one copy to the owner and one to the
  // ally. The second entry goes to the owner, meets the "child" already there and is rejected by
  // RemoveNew: three reported, two recorded.
  auto parent = Attach(R"({"Id":"parent","DetachMode":"RemoveAttachedBuff",)"
                       R"("Buff":[{"Type":"LiveEmpty","Id":"child","Target":"ALLY","ReplaceType":"None"},)"
                       R"({"Type":"LiveEmpty","Id":"child","ReplaceMethod":"RemoveNew"}]})");
  General(parent).AttachBuffToTargets(CB_Buff::UnitPtr(), nullptr, nullptr, &attached);
  // The copy the stacking rule rejected is reported but not recorded.
  ASSERT_EQ(attached.size(), 3u);
  EXPECT_TRUE(attached[2]->IsBuffDead());
  // Counts units, not children: the map has one list of ids for the owner and one for the ally.
  EXPECT_EQ(General(parent).AttachedBuffIdsByUnitId().size(), 2u);

  // Save and resume the parent, then let the resumed one go.
  CB_BuffData::State state = parent->GetCurrentState();
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  EXPECT_EQ(General(resumed).AttachedBuffIdsByUnitId(), General(parent).AttachedBuffIdsByUnitId());
  // Takes the parent out of the list directly instead of detaching it, because a detach would
  // already remove the children that the resumed record must remove.
  owner->m_buff.erase(std::find(owner->m_buff.begin(), owner->m_buff.end(), parent));
  owner->m_buff.push_back(resumed);
  resumed->m_buff()->Detach();
  EXPECT_TRUE(Live(*owner, "LiveEmpty").empty());
  // The unrelated copy is the one left on the ally, which shows that the removal went by recorded
  // instance ids.
  EXPECT_EQ(Live(*ally, "LiveEmpty"), std::vector<int32_t>{other->m_buffInstanceID});
}

// A rejected buff never took hold, yet it still goes through its detach, so its "DetachedBuff"
// children arrive while the older "x" stays.
TEST_F(GeneralBuffTest, DetachedChildrenComeWhenTheBuffGoesEvenWhenRejected) {
  Attach(R"({"Id":"x"})");
  auto rejected = Attach(R"({"Id":"x","ReplaceMethod":"RemoveNew","DetachedBuff":[{"Type":"LiveEmpty","Id":"after"}]})");
  EXPECT_TRUE(rejected->IsBuffDead());
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*owner, "after").size(), 1u);
  // An empty buff hands its tree on and leaves nothing of its own.
  auto empty = Attach(R"({"Buff":[{"Type":"LiveEmpty","Id":"given"}]})", nullptr, "Empty");
  EXPECT_TRUE(empty->IsBuffDead());
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*owner, "given").size(), 1u);
}

// Tag "d" lies under the detached children of an else-child, so the query must go down through all
// three child lists. "gone" is both given and removed by the same buff and must be missing from
// the result.
TEST_F(GeneralBuffTest, TagsCoverTheWholeTreeLessTheRemovedOnes) {
  auto record = Attach(R"({"Tag":["a","gone"],"RemoveTag":["gone"],"Buff":[{"Type":"LiveEmpty","Tag":["b"]}],)"
                       R"("ElseBuff":[{"Type":"LiveEmpty","Tag":["c"],"DetachedBuff":[{"Type":"LiveEmpty","Tag":["d"]}]}]})");
  std::unordered_set<std::string> tags;
  record->m_buff()->GetBuffTag(tags);
  EXPECT_EQ(tags, (std::unordered_set<std::string>{"a", "b", "c", "d"}));
  std::unordered_set<std::string> assets;
  record->m_buff()->GetAssetIds(EDependencyMode::FULL, assets);
  // Spelled out instead of using the constant, so a change of the shared board's name is noticed
  // here.
  EXPECT_TRUE(assets.count("_sprite_BuffIcon"));
}

// The trees kept under lists of their own are part of the tree: their tags, assets and rows are
// reported with the buff's, so a stage that uses them preloads their effects.
TEST_F(GeneralBuffTest, TreesUnderOwnListsAreAskedAsTheBuffsChildren) {
  // Carries one trace for each query: a tag, a sequence asset and an animation row, so a list that
  // one of the queries leaves out can be told from the others.
  const std::string child = R"({"Type":"LiveEmpty","Tag":["t"],"Animation":{"Sequence":["seq_child"],"ActionAnimationId":"aa_child"}})";
  struct Case {
    const char* type;
    std::string lists;
  };
  for (const Case& c : {Case{"BuffCondition", R"("AnyNotExistBuff":[)" + child + "]"},
                        Case{"BuffCountCondition", R"("ConditionBuff":[{"From":0,"To":1,"Buff":[)" + child + "]}]"},
                        Case{"StatSwitch", R"("ConditionBuff":[{"From":5,"To":9,"Buff":[)" + child + "]}]"},
                        // A platform's assets are those of the trees its entries hand out.
                        Case{"MovingPlatform", R"("BeforeMoveBuff":[{"Type":"LiveEmpty","Buff":[)" + child + "]}]"}}) {
    SCOPED_TRACE(c.type);
    // Builds the whole entry with its "Type", since Probe is given no class name and finds the
    // class from the entry.
    auto entry = Params(std::string(R"({"Type":")") + c.type + R"(",)" + c.lists + "}");
    std::unordered_set<std::string> tags, assets;
    std::vector<CDatabaseRow> rows;
    // The probe has no owner and attaches nothing. Its record goes back to the pool when the call
    // ends, so the answers are copied into outer variables inside the callback and the buff must
    // not be kept.
    CB_Buff_General::Probe(*entry, [&](const std::shared_ptr<CB_Buff>& buff) {
      buff->GetBuffTag(tags);
      buff->GetAssetIds(EDependencyMode::FULL, assets);
      rows = buff->GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>());
    });
    EXPECT_TRUE(tags.count("t"));
    EXPECT_TRUE(assets.count("seq_child"));
    EXPECT_NE(std::find(rows.begin(), rows.end(), CDatabaseRow{EDatabaseType::ACTION_ANIMATION, "aa_child"}), rows.end());
  }
}

// ---- Effects, icons and the HUD ----

TEST_F(GeneralBuffTest, PhasesQueueTheirEffectsAndThreeCountersRefreshTheHudOnce) {
  // Three buffs that count at the same moment, each a candidate for refreshing the HUD.
  // ReplaceType None keeps the three copies side by side, and the fourth buff has times but no
  // duration.
  for (int i = 0; i < 3; ++i) Attach(R"({"Tick":3,"TriggerTime":"Start","Category":"BUFF","ReplaceType":"None"})");
  Attach(R"({"Category":"BUFF","Times":2})");
  // Drops the attach effects, so the counts below belong to the tick alone.
  CB_BuffStepRecorder::Clear();
  Tick();
  // Only the last live buff with the same duration type and counting time queues the refresh, so
  // three counted durations give one step. The effects are not merged: all four buffs play their
  // tick phase, including the one that counts nothing.
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh), 1);
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Effect), 4);
  std::vector<std::string> counters;
  for (const auto& s : CB_BuffStepRecorder::Steps())
    if (s.kind == CB_BuffStepRecorder::EKind::HudRefresh) counters = s.counters;
  // The refresh shows the state after all three were counted, 3 down to 2 each; taken too early it
  // would still contain a 3. The times are not touched by a tick and stay at "x2".
  EXPECT_EQ(counters, (std::vector<std::string>{"2", "2", "2", "x2"}));
  // Other units' turns play their phase but count nothing.
  CB_BuffStepRecorder::Clear();
  RunToEnd(owner->OnTurnStart());
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::HudRefresh), 0);
  EXPECT_EQ(CB_BuffStepRecorder::Steps().at(0).text, "ON_BUFF_TURN_START");
  // A preview world plays nothing.
  CB_BuffStepRecorder::Clear();
  // The mode belongs to the manager and not to the buff, so it is set back afterwards.
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  Attach("{}");
  EXPECT_EQ(CB_BuffStepRecorder::Count(CB_BuffStepRecorder::EKind::Effect), 0);
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
}

TEST_F(GeneralBuffTest, PhaseTableAndIconCounters) {
  // The result is a pointer that is null for phases without an effect, so it may be dereferenced
  // only for phases that have one. Names do not follow the enumeration exactly: BEFORE_SELF_ACTION
  // plays "ON_BUFF_BEFORE_ACTION".
  EXPECT_EQ(*CB_Buff_General::TimePhaseOf(EBuffPhase::BEING_DAMAGE), "ON_BUFF_BEING_DAMAGE");
  EXPECT_EQ(*CB_Buff_General::TimePhaseOf(EBuffPhase::BEFORE_SELF_ACTION), "ON_BUFF_BEFORE_ACTION");
  EXPECT_EQ(CB_Buff_General::TimePhaseOf(EBuffPhase::BEFORE_ANY_UNIT_ACTION), nullptr);
  EXPECT_EQ(CB_Buff_General::TimePhaseOf(EBuffPhase::GET_STATUS), nullptr);

  struct Case {
    const char* params;
    // When false, the two fields after it are not looked at.
    bool icon;
    CB_Buff::CIcon::EDurationType type;
    const char* text;
  };
  // Remaining times win over a duration, so Turn 2 with Times 3 shows "x3" and not "2". Without
  // either counter the icon still exists, with the type Turn and no text. A buff outside the BUFF
  // category has no icon even when it counts turns.
  for (const Case& c : {Case{R"({"Category":"BUFF","Turn":2,"Times":3})", true, CB_Buff::CIcon::EDurationType::Times, "x3"},
                        Case{R"({"Category":"BUFF","Turn":2})", true, CB_Buff::CIcon::EDurationType::Turn, "2"},
                        Case{R"({"Category":"BUFF","Tick":4})", true, CB_Buff::CIcon::EDurationType::Tick, "4"},
                        Case{R"({"Category":"BUFF"})", true, CB_Buff::CIcon::EDurationType::Turn, ""},
                        Case{R"({"Category":"UNIT_PROPERTY","Turn":2})", false, {}, ""}}) {
    auto icon = Attach(c.params)->m_buff()->GetIcon();
    ASSERT_EQ(icon != nullptr, c.icon) << c.params;
    if (!icon) continue;
    EXPECT_EQ(icon->DurationType, c.type) << c.params;
    EXPECT_EQ(icon->text, c.text) << c.params;
    EXPECT_EQ(icon->IconType, CB_Buff::CIcon::EIconType::Buff);
  }
}

// The icon's sprite comes from the description's sprite board: the icon's entry in the current
// language first, then its own entry; an icon the board lacks has no sprite but keeps its counter.
TEST_F(GeneralBuffTest, TheIconsSpriteIsTheBoardsEntryInTheLanguageElseTheIconsOwn) {
  // Holds a small board and its sprites for this test, so the result does not depend on the game's
  // real content.
  engine::TempDir resources;
  // The file is named after the asset, because the resources are looked up by name under the root
  // set below.
  auto write = [&](const engine::DataAsset& asset) {
    std::ofstream(resources.path() + "/" + asset.name + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  };
  write(engine::DataAsset{"_sprite_TestIcons",
                          {std::make_shared<engine::TextAsset>(engine::TextAsset{
                              "board", "SpriteBoard: [{Id: buff_a_en, Sprite: icon_a_en}, {Id: buff_a, Sprite: icon_a},"
                                       " {Id: buff_b, Sprite: icon_b}]"})}});
  for (const char* sprite : {"icon_a_en", "icon_a", "icon_b"})
    write(CAssetPackage::ToDataAsset(sprite, engine::AssetKind::Sprite, "rect: [0, 0, 48, 48]\n"));
  // The cache is emptied before the root changes, or assets loaded earlier could be returned in
  // place of the test's own.
  engine::Resources::ClearCache();
  engine::Resources::SetRoot(resources.path());
  CPlayerSetting::Language("en");
  struct Case {
    const char* icon;
    const char* sprite;  // empty: no sprite
  };
  // With the language "en", "buff_a" is found as "buff_a_en" and gives icon_a_en. "buff_b" has no
  // "buff_b_en" entry, so its own entry gives icon_b. "buff_c" has neither and gets no sprite, but
  // its counter still reads "2".
  for (const Case& c : {Case{"buff_a", "icon_a_en"}, Case{"buff_b", "icon_b"}, Case{"buff_c", ""}}) {
    auto icon = Attach(std::string(R"({"Category":"BUFF","Turn":2,"IconSpriteBoard":"_sprite_TestIcons","Icon":")") + c.icon +
                       "\"}")
                    ->m_buff()
                    ->GetIcon();
    ASSERT_TRUE(icon) << c.icon;
    EXPECT_EQ(icon->Icon ? icon->Icon->name : std::string(), c.sprite) << c.icon;
    EXPECT_EQ(icon->text, "2") << c.icon;
  }
  auto first = Attach(R"({"Category":"BUFF","IconSpriteBoard":"_sprite_TestIcons","Icon":"buff_b"})")->m_buff()->GetIcon();
  auto second = Attach(R"({"Category":"BUFF","IconSpriteBoard":"_sprite_TestIcons","Icon":"buff_b"})")->m_buff()->GetIcon();
  // Compares the pointers, so two icons must share one loaded sprite and not hold equal copies.
  EXPECT_EQ(first->Icon, second->Icon) << "one picture per sprite";
  // The cache and the root are global, so both are reset to keep later tests away from this test's
  // folder.
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

TEST_F(GeneralBuffTest, SavedEffectPhasesPlayAgainOnResume) {
  // The attach plays its own effect, which is cleared below so that the steps counted come from
  // the resume.
  auto record = Attach("{}");
  record->m_param->SetArray("_buffAniPhase", List(R"("ON_BUFF_ATTACH","ON_BUFF_TICK")"));
  CB_BuffStepRecorder::Clear();
  General(record).OnResumeState();
  // One step for each saved phase and no extra one; a wrong count stops the test before element 1
  // is read.
  ASSERT_EQ(CB_BuffStepRecorder::Steps().size(), 2u);
  EXPECT_EQ(CB_BuffStepRecorder::Steps()[1].text, "ON_BUFF_TICK");
}

// ---- Trees from the buff table ----

class GeneralBuffTableTest : public tabletest::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // This fixture does not derive from the battle one, so it builds its own manager and spawns
    // its own unit after the table support is ready.
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    owner = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, CGridVector(), CRotation(),
                                                 EB_Team::Player1, -1, "");
  }
  // Writes the given pairs of row id and YAML as the buff table. It has to run before a buff that
  // names one of the rows is attached, since the tree is followed through the table at that
  // moment.
  void Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<std::shared_ptr<CB_Database_BuffData>> list;
    for (const auto& [id, yaml] : rows) {
      auto row = tabletest::Named<CB_Database_BuffData>(id);
      row->m_buffData = tabletest::Yaml(yaml);
      list.push_back(row);
    }
    WriteTable<CB_Database_BuffList, CB_Database_BuffData>("_db_buff", {list}, &CB_Database_BuffList::m_buffs);
  }
  // Not owned here: the manager is a component of the game object created in SetUp.
  CB_Manager* manager = nullptr;
  CB_UnitObject::UnitPtr owner;
};

TEST_F(GeneralBuffTableTest, ASelfReferencingChainIsRefusedAtAttachWithTheIds) {
  // A and B name each other, which closes the loop, while C names D twice without any way back. D
  // needs ReplaceType None, or its second copy would replace the first and the count at the end
  // would be 1.
  Rows({{"_Buff_A", "{Type: Empty, Buff: [{BuffId: _Buff_B}]}"},
        {"_Buff_B", "{Type: Empty, Buff: [{BuffId: _Buff_A}]}"},
        {"_Buff_C", "{Type: Empty, Buff: [{BuffId: _Buff_D}, {BuffId: _Buff_D}]}"},
        {"_Buff_D", "{Type: LiveEmpty, ReplaceType: None}"}});
  engine::LogCapture log;
  auto refused = owner->AttachBuff(owner, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_A}]}"));
  EXPECT_TRUE(refused->IsBuffDead());
  EXPECT_TRUE(owner->m_buff.empty());
  // The path starts at the first row met and ends where it comes back, and it is logged once
  // although the tree may be asked about several times.
  EXPECT_EQ(log.Count(engine::LogType::Error, "_Buff_A > _Buff_B > _Buff_A"), 1u);
  // The tag query over such a tree ends too.
  std::unordered_set<std::string> tags;
  // There is nothing to compare: a query that followed the loop would not return. The record is
  // dead and off the unit, but the local pointer still holds it.
  refused->m_buff()->GetBuffTag(tags);

  // A row named twice side by side is no loop.
  owner->AttachBuff(owner, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_C}]}"));
  EXPECT_EQ(Live(*owner, "LiveEmpty").size(), 2u);
}

TEST_F(GeneralBuffTableTest, ATreeDeeperThanTheLimitIsRefused) {
  // A chain of rows, each naming the next: no row comes back, but the tree is one level too deep.
  std::vector<std::pair<std::string, std::string>> rows;
  // Pads the number to two digits, so the ids match the literal names "_Buff_L00" and "_Buff_L01"
  // used below.
  const auto id = [](int i) { return std::string("_Buff_L") + (i < 10 ? "0" : "") + std::to_string(i); };
  for (int i = 0; i < CB_Buff_General::kMaxTreeDepth; ++i)
    rows.emplace_back(id(i), "{Type: Empty, Buff: [{BuffId: " + id(i + 1) + "}]}");
  // The end of the chain. Rows L00 to L31 each name the next and L32 is the last, so starting at
  // L00 passes through 33 rows, one more than kMaxTreeDepth. Starting at L01 passes through 32 and
  // is accepted.
  rows.emplace_back(id(CB_Buff_General::kMaxTreeDepth), "{Type: LiveEmpty}");
  Rows(rows);
  engine::LogCapture log;
  owner->AttachBuff(owner, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_L00}]}"));
  EXPECT_TRUE(Live(*owner, "LiveEmpty").empty());
  EXPECT_TRUE(log.Contains("deeper than 32")) << ::testing::PrintToString(log.Messages(engine::LogType::Error));
  // One level less is a tree like any other.
  owner->AttachBuff(owner, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_L01}]}"));
  EXPECT_EQ(Live(*owner, "LiveEmpty").size(), 1u);
}

// ---- Texts of the sample game ----

class GeneralBuffTextTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    // The sample is loaded before the unit is spawned and before any buff is attached, so rows and
    // texts can be found from the start.
    LoadSample();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    owner = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, CGridVector(), CRotation(),
                                                 EB_Team::Player1, -1, "");
  }
  // Returns a reference into a record that is not handed to the caller, so it is meant for buffs
  // that stay on the owner, whose list then keeps the record.
  CB_Buff_General& Buff(const std::string& json) {
    return General(owner->AttachBuff(owner, "LiveEmpty", Params(json)));
  }
  CB_Manager* manager = nullptr;
  CB_UnitObject::UnitPtr owner;
};

TEST_F(GeneralBuffTextTest, TheSampleGuardAnswersADamageWithItsMarkAndNamesItself) {
  auto enemy = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, CGridVector(), CRotation(),
                                                   EB_Team::Enemy, -1, "");
  owner->AttachBuff(owner, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_Guard}]}"));
  // The child is found by its row id, which serves as its buff id because the entry names the row
  // through "BuffId".
  auto guards = CB_Buff::GetBuffOnUnitByBuffId(*owner, "_Buff_Guard");
  ASSERT_EQ(guards.size(), 1u);
  CB_Buff_General& guard = General(guards[0]);
  EXPECT_EQ(guard.GetTitleText(), "Guard (2 turns)");
  EXPECT_EQ(guard.GetDescText(), "Damage taken falls by 20%.");
  ASSERT_TRUE(guard.GetIcon());
  EXPECT_EQ(guard.GetIcon()->text, "2");
  CB_DamageInfo info(CB_Damage(enemy->m_id, 30, EB_DamageType::PHYISCAL_DAMAGE, true), nullptr, EB_EffectSource::CARD);
  // Calls the hook directly with the enemy as the damager; the mark must then be on the enemy and
  // not on the guard's owner.
  guard.AfterBeingDamage(enemy, info);
  EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*enemy, "_Buff_GuardMark").size(), 1u);
}

// Every buff of the sample that the units' field HUDs show (category BUFF) names an icon the
// shared board holds, with a picture in the buffs' bundle (an erosion's two looks are chosen as it
// runs); and a buff's assets bring the board's pictures along, so the battle loads them before it
// starts and an icon shows the moment its buff takes hold.
TEST_F(GeneralBuffTextTest, EverySampleBuffTheHudShowsHasItsIconOnTheSharedBoard) {
  auto board = CAssetLoader::GetAsset<CSpriteBoard>(CB_Buff_General::DEFAULT_BUFF_ICON_SPRITE_BOARD_ASSET_ID);
  ASSERT_TRUE(board);
  // Asks two things: the board must map the icon to a sprite name, and a picture of that name must
  // exist in the source tree. The second part reads the content folder itself, so a board entry
  // without a picture fails.
  auto pictured = [&](const std::string& icon) {
    std::optional<std::string> sprite = board->GetASpriteById(icon);
    return sprite && std::filesystem::exists(std::string(CLIENT_SOURCE_DIR) + "/content/bundles/atlas_buff/" + *sprite + ".sprite.png");
  };
  int32_t shown = 0;
  for (const auto& row : CDatabase::Buff().GetAllData()) {
    if (!row || !row->m_buffData) continue;
    // The reader takes the object by a changeable reference, so it is given a copy and the table's
    // own row stays as it was.
    std::shared_ptr<CSON> params = row->m_buffData->Clone();
    const CBuffDescData desc = CActionReader::ReadBuffDescData(*params);
    if (desc.Category != CBuffDescData::CategoryType::BUFF) continue;
    ++shown;
    const std::string id(row->RowId());
    // This type is checked for both of its looks and not for an Icon in its description, so its
    // rows skip the checks below.
    if (desc.type && *desc.type == "Erosion") {
      for (const char* look : {"Erosion", "ErosionComplete"}) EXPECT_TRUE(pictured(look)) << id << " " << look;
      continue;
    }
    // Must stop the test, because the next line dereferences the icon.
    ASSERT_TRUE(desc.Icon && !desc.Icon->empty()) << id << " shows on the HUD without an icon";
    EXPECT_TRUE(pictured(*desc.Icon)) << id << ": " << *desc.Icon << " has no picture on the board";
  }
  // Without this the test would pass on an empty table or one in which no row has the BUFF
  // category.
  EXPECT_GT(shown, 0);
  std::unordered_set<std::string> assets;
  Buff(R"({"Category":"BUFF","Icon":"buff_edge","Turn":2})").GetAssetIds(EDependencyMode::BATTLE, assets);
  for (const CSpriteBoard::SpriteboardData& entry : board->SpriteBoard)
    EXPECT_TRUE(assets.count(entry.Sprite)) << entry.Sprite << " is not loaded with the board";
}

TEST_F(GeneralBuffTextTest, DurationTextsFollowTheKeyTable) {
  struct Case {
    const char* params;
    const char* duration;
  };
  // Duration and times are separate parts joined by a comma, the duration first. Zero turns left
  // has a wording of its own, "ends this turn", and still takes the times behind it. With neither
  // counter there is no text.
  for (const Case& c : {Case{R"({"Turn":2,"Times":3})", "2 turns, 3 times"},
                        Case{R"({"Turn":0,"Times":2})", "ends this turn, 2 times"},
                        Case{R"({"Turn":2})", "2 turns"},
                        Case{R"({"Turn":0})", "ends this turn"},
                        Case{R"({"Tick":4,"Times":1})", "4 ticks, 1 times"},
                        Case{R"({"Tick":4})", "4 ticks"},
                        Case{R"({"Times":5})", "5 times"},
                        Case{R"({})", ""}}) {
    auto params = Params(c.params);
    params->SetString("ReplaceType", "None");
    EXPECT_EQ(General(owner->AttachBuff(owner, "LiveEmpty", params)).GetDurationText(), c.duration)
        << c.params;
  }
  // BuffDescId borrows the texts of the guard's row, while the numbers come from this buff's own
  // parameters: Rate 20 becomes "20%" and Turn 2 becomes "(2 turns)".
  CB_Buff_General& named = Buff(R"({"ReplaceType":"None","BuffDescId":"_Buff_Guard","Rate":20,"Turn":2})");
  EXPECT_EQ(named.GetNameText(), "Guard");
  EXPECT_EQ(named.GetTitleText(), "Guard (2 turns)");
  EXPECT_EQ(named.GetDescText(), "Damage taken falls by 20%.");
  CB_Buff_General& plain = Buff(R"({"ReplaceType":"None","BuffDescId":"_Buff_Guard"})");
  // Without a duration or times the title is the bare name, with no brackets added.
  EXPECT_EQ(plain.GetTitleText(), plain.GetNameText());
  CB_Buff_General& none = Buff(R"({"ReplaceType":"None"})");
  EXPECT_EQ(none.GetNameText(), "");
  EXPECT_EQ(none.GetDescText(), "");
}

}  // namespace
