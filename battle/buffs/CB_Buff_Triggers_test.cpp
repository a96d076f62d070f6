// The special triggers: damage bonus, damage fraction, damage position, buff changes, custom
// events, channels, knock-back hits, summons and traps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff_OnBeingDamageBonus.h"
#include "battle/buffs/CB_Buff_OnBeingDamageFraction.h"
#include "battle/buffs/CB_Buff_OnBeingDamagePosition.h"
#include "battle/buffs/CB_Buff_OnBuffAltered.h"
#include "battle/buffs/CB_Buff_OnChannel.h"
#include "battle/buffs/CB_Buff_OnCustomEvent.h"
#include "battle/buffs/CB_Buff_OnKnockBackHit.h"
#include "battle/buffs/CB_Buff_OnSummon.h"
#include "battle/buffs/CB_Buff_OnTrap.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;
using DT = EB_DamageType;

// The child that shows a trigger fired. It lands on the unit the trigger hands its tree to, and
// "ReplaceType" None lets several stand side by side to be counted.
constexpr const char* kMark = R"({"Type":"LiveEmpty","Id":"mark","Target":"TARGET","ReplaceType":"None"})";
// The same child under another id, so a test can tell the "ElseBuff" branch from the "Buff" branch
// and from a trigger that did nothing.
constexpr const char* kElse = R"({"Type":"LiveEmpty","Id":"else","Target":"TARGET","ReplaceType":"None"})";

// Counts the records with the id on one unit, which shows both how often a tree was handed on and
// to whom.
int Count(const CB_UnitObject& unit, const char* id) {
  return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(unit, id).size());
}

// One owner that carries the triggers, an ally, and an enemy that usually deals the damage. The
// owner's 1000 is the maximum that the damage fraction test measures against.
class TriggerTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn(EB_Team::Player1, 1000);
    ally = Spawn(EB_Team::Player1);
    enemy = Spawn(EB_Team::Enemy);
  }
  // A buff of the class with the settings, the mark as "Buff" and, when asked, the else mark.
  CB_Buff::BuffDataPtr Make(const std::string& type, const std::string& settings, bool withElse = false) {
    // The settings are bare members without braces. The comma is added only when there are some,
    // since a leading comma would break the JSON.
    std::string json = "{" + settings + (settings.empty() ? "" : ",") + "\"Buff\":[" + kMark + "]" +
                       (withElse ? std::string(",\"ElseBuff\":[") + kElse + "]" : "") + "}";
    return owner->AttachBuff(owner, type, Params(json));
  }
  // Damage from the given unit with no action behind it. The source defaults to CARD, which a
  // bonus trigger accepts without a "DamageSource" of its own.
  static CB_DamageInfo Info(const CB_Buff::UnitPtr& damager, int32_t amount, DT type,
                            EB_EffectSource source = EB_EffectSource::CARD) {
    return CB_DamageInfo(CB_Damage(damager->m_id, amount, type, true), nullptr, source);
  }

  CB_UnitObject::UnitPtr owner, ally, enemy;
};

// ---- Damage bonus ----

struct BonusCase {
  const char* settings;
  // Which of the two hooks the test calls. It is separate from the timing in the settings, so a
  // row can call the hook its trigger should ignore.
  bool before;
  EB_EffectSource source;
  DT type;
  int32_t amount;
  // The "BaseStat" each child gets, or -1 when nothing fires.
  int32_t baseStat;
};

class DamageBonusTable : public TriggerTest, public ::testing::WithParamInterface<BonusCase> {};

// Runs one row: attach the trigger, call one hook directly, then look for the child on the enemy,
// because the tree goes to the damager.
TEST_P(DamageBonusTable, GivesEachChildTheRoundedUpShare) {
  const BonusCase& c = GetParam();
  auto record = Make("OnBeingDamageBonus", c.settings);
  CB_DamageInfo info = Info(enemy, c.amount, c.type, c.source);
  if (c.before) record->m_buff()->BeforeBeingDamage(enemy, info);
  else record->m_buff()->AfterBeingDamage(enemy, info);
  auto marks = CB_Buff::GetBuffOnUnitByBuffId(*enemy, "mark");
  // The size is asserted, not just expected, because the next checks read the first element.
  ASSERT_EQ(marks.size(), c.baseStat < 0 ? 0u : 1u) << c.settings;
  if (c.baseStat >= 0) {
    EXPECT_EQ(marks[0]->m_param->GetInt("BaseStat", -1), c.baseStat);
    // The share is kept in the buff's own list, so a save holds it.
    EXPECT_EQ(record->m_param->GetArray("Buff")->Item(0)->Object()->GetInt("BaseStat", -1), c.baseStat);
  }
}

constexpr auto CARD = EB_EffectSource::CARD;
constexpr auto BUFF = EB_EffectSource::BUFF;

// Shares round up: half of 15 is 7.5 and gives 8, a tenth is 1.5 and gives 2, and without
// "Percent" the full 15 is passed on. A minimum of 20 stops damage of 15. AnyDmg does not take in
// erosion, and damage from a buff needs "DamageSource" ANY. Timing 1 is silent in the before hook
// and fires in the after hook, and the timing can also be given by name.
INSTANTIATE_TEST_SUITE_P(
    Triggers, DamageBonusTable,
    ::testing::Values(BonusCase{R"("Percent":0.5,"DamageType":"Fir")", false, CARD, DT::FIRE_DAMAGE, 15, 8},
                      BonusCase{R"("Percent":0.5,"DamageType":"Fir","MinDamage":20)", false, CARD, DT::FIRE_DAMAGE, 15, -1},
                      BonusCase{R"("DamageType":"Fir")", false, CARD, DT::WATER_DAMAGE, 15, -1},
                      BonusCase{R"("DamageType":"AnyDmg")", false, CARD, DT::EROSION_DAMAGE, 15, -1},
                      BonusCase{R"()", false, CARD, DT::REAL_DAMAGE, 15, 15},
                      BonusCase{R"("BonusTiming":1)", true, CARD, DT::REAL_DAMAGE, 15, -1},
                      BonusCase{R"("BonusTiming":1)", false, CARD, DT::REAL_DAMAGE, 15, 15},
                      BonusCase{R"("BonusTiming":"BEFORE","Percent":0.1)", true, CARD, DT::REAL_DAMAGE, 15, 2},
                      BonusCase{R"()", false, BUFF, DT::REAL_DAMAGE, 15, -1},
                      BonusCase{R"("DamageSource":"ANY","DamageType":"Heal")", false, BUFF, DT::HEAL, 4, 4}));

// ---- Damage fraction ----

TEST_F(TriggerTest, DamageFractionComparesWithTheMaximumHitPoints) {
  struct Case {
    int32_t amount;
    DT type;
    const char* expected;
  };
  // Of 1000 hit points, 300 is exactly 0.3 and passes GreaterEqual, while 299 falls short and
  // gives the else mark. Healing and erosion are not measured, so neither branch runs for them.
  for (const Case& c : {Case{300, DT::PHYISCAL_DAMAGE, "mark"}, Case{299, DT::PHYISCAL_DAMAGE, "else"},
                        Case{500, DT::HEAL, nullptr}, Case{500, DT::EROSION_DAMAGE, nullptr}}) {
    auto record = Make("OnBeingDamageFraction", R"("CompareType":"GreaterEqual","Value":0.3,"AfterBeingDamage":true)", true);
    CB_DamageInfo info = Info(enemy, c.amount, c.type);
    record->m_buff()->AfterBeingDamage(enemy, info);
    // The hook without its flag does nothing.
    record->m_buff()->BeforeBeingDamage(enemy, info);
    // Unlike the bonus, the children land on the owner here.
    EXPECT_EQ(Count(*owner, "mark"), c.expected && std::string(c.expected) == "mark" ? 1 : 0) << c.amount;
    EXPECT_EQ(Count(*owner, "else"), c.expected && std::string(c.expected) == "else" ? 1 : 0) << c.amount;
    // The trigger goes first and then its marks, since either would add to the counts of the next
    // case.
    owner->DetachBuff(record);
    for (const char* id : {"mark", "else"})
      for (const auto& r : CB_Buff::GetBuffOnUnitByBuffId(*owner, id)) owner->DetachBuff(r);
  }
}

// ---- Damage position ----

TEST_F(TriggerTest, DamagePositionTestsTheDamagersBearingAndDistance) {
  // Standing at the origin and facing 0, the owner sees a unit on the positive x axis at bearing
  // 0, and the zero radii make distances plain differences of position.
  owner->m_position = CGridVector(0.0f, 0.0f);
  owner->m_rotation = CRotation(0.0f);
  for (const auto& u : {owner, ally, enemy}) u->m_radius = CGridUnit(0.0f);
  struct Case {
    const char* settings;
    CB_UnitObject::UnitPtr damager;
    CGridVector at;
    const char* expected;
  };
  // A damager at (3, 0) has bearing 0 and distance 3: inside -45 to 45 and 0 to 4, outside 0 to 2.
  // At (-3, 0) the bearing is 180 and misses, and at (0, 3) it is 90 and fits 80 to 100. The last
  // two rows differ only in "TeamSource": without it an ally's damage takes the else branch, with
  // ALLY it passes.
  const std::vector<Case> cases{
      {R"("PositionSource":"DAMAGER","Degree":[{"From":-45,"To":45}])", enemy, CGridVector(3.0f, 0.0f), "mark"},
      {R"("PositionSource":"DAMAGER","Degree":[{"From":-45,"To":45}])", enemy, CGridVector(-3.0f, 0.0f), "else"},
      {R"("PositionSource":"DAMAGER","Degree":[{"From":80,"To":100}])", enemy, CGridVector(0.0f, 3.0f), "mark"},
      {R"("PositionSource":"DAMAGER","Distance":[{"From":0,"To":2}])", enemy, CGridVector(3.0f, 0.0f), "else"},
      {R"("PositionSource":"DAMAGER","Distance":[{"From":0,"To":4}])", enemy, CGridVector(3.0f, 0.0f), "mark"},
      {R"("PositionSource":"DAMAGER")", ally, CGridVector(3.0f, 0.0f), "else"},
      {R"("PositionSource":"DAMAGER","TeamSource":"ALLY")", ally, CGridVector(3.0f, 0.0f), "mark"},
  };
  // Each case checks both ids, so a trigger that ran the wrong branch, or both, would show.
  for (const Case& c : cases) {
    c.damager->m_position = c.at;
    auto record = Make("OnBeingDamagePosition", c.settings, true);
    CB_DamageInfo info = Info(c.damager, 10, DT::PHYISCAL_DAMAGE);
    record->m_buff()->BeforeBeingDamage(c.damager, info);
    // The children land on the damager, whose marks are therefore the ones counted and cleared.
    EXPECT_EQ(Count(*c.damager, "mark"), std::string(c.expected) == "mark" ? 1 : 0) << c.settings;
    EXPECT_EQ(Count(*c.damager, "else"), std::string(c.expected) == "else" ? 1 : 0) << c.settings;
    owner->DetachBuff(record);
    for (const char* id : {"mark", "else"})
      for (const auto& r : CB_Buff::GetBuffOnUnitByBuffId(*c.damager, id)) c.damager->DetachBuff(r);
  }
  // Bearings are signed: straight behind is 180, and the negative y side is -90, not 270. Ranges
  // in the settings have to be written that way.
  EXPECT_FLOAT_EQ(CB_Buff_OnBeingDamagePosition::Bearing(*owner, CGridVector(-3.0f, 0.0f)), 180.0f);
  EXPECT_FLOAT_EQ(CB_Buff_OnBeingDamagePosition::Bearing(*owner, CGridVector(0.0f, -3.0f)), -90.0f);
}

// The action's position is the owner's own, so there is no direction to measure from it. The mark
// shows that the narrow range of -10 to 10 does not turn the damage away.
TEST_F(TriggerTest, ACircleCentredOnTheOwnerPassesTheDirectionTest) {
  owner->m_position = CGridVector(1.0f, 1.0f);
  // The enemy stands 6 from the owner, centre to centre.
  enemy->m_position = CGridVector(-5.0f, 1.0f);
  auto data = std::make_shared<CB_ActionData>();
  data->m_param(Params(R"({"Area":{"Type":"CIRCLE"}})"));
  auto node = std::make_shared<CB_ActionNode>();
  node->actionContainer = std::make_shared<CB_ActionContainer>();
  node->actionContainer->m_actionData = data;
  node->m_actionPosition = owner->m_position;
  auto record = Make("OnBeingDamagePosition", R"("Degree":[{"From":-10,"To":10}],"Distance":[{"From":5,"To":6}])", true);
  CB_DamageInfo info(CB_Damage(enemy->m_id, 10, DT::FIRE_DAMAGE, true), node, EB_EffectSource::CARD);
  record->m_buff()->BeforeBeingDamage(enemy, info);
  EXPECT_EQ(Count(*enemy, "mark"), 1);
}

// ---- Buff changes ----

TEST_F(TriggerTest, BuffChangesMatchByClassIdOrTag) {
  // Its own attach counts when it names its own class.
  auto self = Make("OnBuffAltered", R"("AlteredBuffClass":"OnBuffAltered","Id":"self")");
  EXPECT_EQ(Count(*owner, "mark"), 1);
  // Removed so that this trigger does not react to the attaches that follow.
  owner->DetachBuff(self);

  // Watches for the buff leaving: attaching it keeps the count at 1, and detaching it brings 2.
  auto leaving = Make("OnBuffAltered", R"("AlteredType":"DETACHED","AlteredBuffId":"watched","Id":"w")");
  auto watched = owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"watched"})"));
  EXPECT_EQ(Count(*owner, "mark"), 1);
  owner->DetachBuff(watched);
  EXPECT_EQ(Count(*owner, "mark"), 2);

  // Matches by tag with one use: the cold buff passes unnoticed, and the first hot one brings the
  // count to 3.
  Make("OnBuffAltered", R"("AlteredBuffTag":"hot","Id":"t","Times":1)");
  owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Tag":["cold"]})"));
  EXPECT_EQ(Count(*owner, "mark"), 2);
  owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Tag":["hot"],"ReplaceType":"None"})"));
  EXPECT_EQ(Count(*owner, "mark"), 3);
  // Its one time is spent: the next match finds it gone.
  owner->AttachBuff(owner, "LiveEmpty", Params(R"({"Tag":["hot"],"ReplaceType":"None"})"));
  EXPECT_EQ(Count(*owner, "mark"), 3);
  // Without criteria nothing matches.
  Make("OnBuffAltered", R"("Id":"none")");
  EXPECT_EQ(Count(*owner, "mark"), 3);
  (void)leaving;
}

// ---- Custom events ----

TEST_F(TriggerTest, CustomEventTriggersFireOnceForTheirNames) {
  // Either name in the list fires the trigger; an event outside the list leaves the count as it
  // was.
  Make("OnCustomEvent", R"("Event":["GameStart","Revival"])");
  RunToEnd(owner->OnCustomEvent("Revival", nullptr));
  EXPECT_EQ(Count(*owner, "mark"), 1);
  RunToEnd(owner->OnCustomEvent("FormationStart", nullptr));
  EXPECT_EQ(Count(*owner, "mark"), 1);
  // The trigger was attached before the mark it handed out, so it is the first in the owner's
  // list.
  auto& buff = BuffOf<CB_Buff_OnCustomEvent>(owner->m_buff.front());
  EXPECT_FALSE(buff.IsCloneOnUnit(EUnitCloneMode::MOCK));
}

// ---- Channels, knock-backs, summons, traps ----

TEST_F(TriggerTest, ChannelChildrenLastForTheActionAndItsEndCountsATrigger) {
  // The launch gives the mark and the end takes it back. One launch with its end uses one of the
  // two times, so one is left.
  auto record = Make("OnChannel", R"("Times":2)");
  auto& channel = BuffOf<CB_Buff_OnChannel>(record);
  auto node = std::make_shared<CB_ActionNode>();
  channel.ChannelLaunch(node);
  EXPECT_EQ(Count(*owner, "mark"), 1);
  channel.ChannelLaunchEnded();
  EXPECT_EQ(Count(*owner, "mark"), 0);
  EXPECT_EQ(channel.GeneralBuffInfo->Times, 1);
  // With a filter, a channel without a tagged starter gives nothing.
  auto filtered = Make("OnChannel", R"("ChannellerTagFilter":["Fire"],"Id":"f")");
  // The starter named here does not bring the Fire tag the filter asks for. The array is parsed
  // inside a wrapper object because Params reads an object.
  node->m_param->SetArray("Channeller", Params(R"({"l":["_Action_None"]})")->GetArray("l"));
  BuffOf<CB_Buff_OnChannel>(filtered).ChannelLaunch(node);
  EXPECT_EQ(Count(*owner, "mark"), 0);
}

TEST_F(TriggerTest, KnockBackSummonAndTrapHandTheirTreesOn) {
  // The units hit come from the trigger's own parameters, so the mark lands on the enemy although
  // the call passes only the node.
  auto knock = owner->AttachBuff(
      owner, "OnKnockBackHit",
      Params(std::string(R"({"m_HitUnitIds":[)") + std::to_string(enemy->m_id) + R"(],"Buff":[)" + kMark + "]}"));
  auto knockNode = std::make_shared<CB_ActionNode>();
  knockNode->m_actionPosition = CGridVector(4.0f, 0.0f);
  BuffOf<CB_Buff_OnKnockBackHit>(knock).OnKnockBackHit(knockNode);
  EXPECT_EQ(Count(*enemy, "mark"), 1);

  // The summoned unit is the target of the tree, so the mark is looked for on the ally and not on
  // the owner.
  auto summon = Make("OnSummon", R"("Id":"s")");
  BuffOf<CB_Buff_OnSummon>(summon).OnSummon(ally, Params(R"({"Level":3})"));
  ASSERT_EQ(Count(*ally, "mark"), 1);
  EXPECT_FALSE(summon->m_buff()->IsCloneOnUnit(EUnitCloneMode::MOCK));

  // The enemy already has one mark from the knock-back, so a count of 1 after the first two calls
  // means neither fired: the timing has to match, and so does its case.
  auto trap = Make("OnTrap", R"("TrapTimming":"AFTER","Times":1,"Id":"t")");
  auto& onTrap = BuffOf<CB_Buff_OnTrap>(trap);
  onTrap.OnTrap({enemy, ally}, nullptr, "BEFORE");
  onTrap.OnTrap({enemy, ally}, nullptr, "after");
  EXPECT_EQ(Count(*enemy, "mark"), 1);
  // One matching call gives both units a mark and uses a single time. The enemy goes from 1 to 2,
  // the ally adds to its mark from the summon, and the trap is then spent.
  onTrap.OnTrap({enemy, ally}, nullptr, "AFTER");
  EXPECT_EQ(Count(*enemy, "mark"), 2);
  EXPECT_EQ(Count(*ally, "mark"), 2);
  EXPECT_TRUE(trap->IsBuffDead());
}

}  // namespace
