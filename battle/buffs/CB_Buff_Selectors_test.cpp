// Loops, groups, random choices, the unit selector, buff removal and duration changes.
#include "battle/buffs/CB_Buff_Selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/buffs/CB_Buff_Loops.h"
#include "battle/buffs/CB_Buff_Random.h"
#include "battle/units/UnitTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;

// The tests read their outcomes through this: a tree's children carry a known id, and the number
// of records with that id tells how often the tree was handed on.
int Count(const CB_UnitObject& unit, const std::string& id) {
  return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(unit, id).size());
}

// A child buff that stays and can be counted. "ReplaceType" None lets copies with the same id
// stand side by side; the target decides whether it lands on the unit chosen by the parent or on
// the parent's holder.
std::string Mark(const std::string& id, const std::string& target = "TARGET") {
  return R"({"Type":"LiveEmpty","Id":")" + id + R"(","Target":")" + target + R"(","ReplaceType":"None"})";
}

// Two units on each side, with buffs attached to the owner and cast by it unless a test does
// otherwise.
class SelectorTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn(EB_Team::Player1);
    ally = Spawn(EB_Team::Player1);
    enemy = Spawn(EB_Team::Enemy);
    enemy2 = Spawn(EB_Team::Enemy);
    // With zero radii, an edge-to-edge distance equals the distance between centres, so expected
    // orders follow from positions alone.
    for (const auto& u : {owner, ally, enemy, enemy2}) u->m_radius = CGridUnit(0.0f);
  }
  // The first argument of AttachBuff is the caster, so here the owner is both caster and holder.
  CB_Buff::BuffDataPtr Attach(const std::string& type, const std::string& json) {
    return owner->AttachBuff(owner, type, Params(json));
  }
  // Builds one member without braces, to be spliced into a larger object, such as
  // "m_HitUnitIds":[4,7].
  std::string Hits(std::initializer_list<CB_UnitObject::UnitPtr> units) {
    std::string s = "\"m_HitUnitIds\":[";
    bool first = true;
    for (const auto& u : units) s += (first ? "" : ",") + std::to_string(u->m_id), first = false;
    return s + "]";
  }
  CB_UnitObject::UnitPtr owner, ally, enemy, enemy2;
};

// ---- Loops ----

TEST_F(SelectorTest, LoopsRepeatTheirTreeOncePerCountedThing) {
  // Three stacked records give the loop its count, so the enemy ends with three marks.
  for (int i = 0; i < 3; ++i) Attach("LiveEmpty", R"({"Id":"counted","ReplaceType":"None"})");
  Attach("ForEachBuff", "{" + Hits({enemy}) + R"(,"ConditionBuffId":"counted","Buff":[)" + Mark("each") + "]}");
  EXPECT_EQ(Count(*enemy, "each"), 3);
  // Nothing carries the counted id, so the tree runs zero times; the buff still goes, because
  // "DetachOnAttach" is set.
  auto none = Attach("ForEachBuff", R"({"ConditionBuffId":"absent","DetachOnAttach":true,"Buff":[)" + Mark("x", "SELF") + "]}");
  EXPECT_EQ(Count(*owner, "x"), 0);
  EXPECT_TRUE(none->IsBuffDead());

  // The delay loop runs also when the turn end ends its duration.
  owner->m_delay.m_delay(3);
  auto delay = Attach("ForeachDelayUsed", R"({"Turn":1,"Buff":[)" + Mark("delay", "SELF") + "]}");
  // This one turn end both uses up the single turn and runs the loop, so the buff is dead and the
  // delay of 3 has still given three marks.
  RunToEnd(owner->OnSelfTurnEnd());
  EXPECT_TRUE(delay->IsBuffDead());
  EXPECT_EQ(Count(*owner, "delay"), 3);

  // The SP loop counts the row's own cost, for cards only.
  Attach("ForeachSpUsed", R"({"Buff":[)" + Mark("sp", "SELF") + "]}");
  // The smallest action the hook needs: a node, its container, and data with a cost of 2.
  auto node = std::make_shared<CB_ActionNode>();
  node->actionContainer = std::make_shared<CB_ActionContainer>();
  node->actionContainer->m_actionData = std::make_shared<CB_ActionData>();
  node->actionContainer->m_actionData->m_SP = 2;
  RunToEnd(owner->OnAfterSelfAction(node));
  EXPECT_EQ(Count(*owner, "sp"), 2);
  // The same cost under the MOVE category adds nothing, so the count stays at 2.
  node->actionContainer->m_actionData->m_category = EActionCategory::MOVE;
  RunToEnd(owner->OnAfterSelfAction(node));
  EXPECT_EQ(Count(*owner, "sp"), 2);
}

// Too large a count is refused as a whole, not cut down to the cap: no mark appears, and the log
// names the 5000. The capture is set up before the turn end so that it sees the message.
TEST_F(SelectorTest, ALoopCountBeyondTheCapIsRefused) {
  owner->m_delay.m_delay(5000);
  engine::LogCapture log;
  Attach("ForeachDelayUsed", R"({"Buff":[)" + Mark("delay", "SELF") + "]}");
  RunToEnd(owner->OnSelfTurnEnd());
  EXPECT_EQ(Count(*owner, "delay"), 0);
  EXPECT_TRUE(log.Contains("5000 times"));
}

// FormationStart gives nothing, while GameStart and Revival give one mark each, hence 2 on the
// ally. The owner has the same race but is left out by "IncludeSelf".
TEST_F(SelectorTest, TeamLoopsActOnGameStartAndRevival) {
  ally->unitData->m_param->SetObject("Info", Params(R"({"Race":"Elf"})"));
  owner->unitData->m_param->SetObject("Info", Params(R"({"Race":"Elf"})"));
  Attach("ForeachRaceInTeam", R"({"Race":"Elf","IncludeSelf":false,"Buff":[)" + Mark("race") + "]}");
  RunToEnd(owner->OnCustomEvent("FormationStart", nullptr));
  EXPECT_EQ(Count(*ally, "race"), 0);
  RunToEnd(owner->OnCustomEvent("GameStart", nullptr));
  RunToEnd(owner->OnCustomEvent("Revival", nullptr));
  EXPECT_EQ(Count(*ally, "race"), 2);
  EXPECT_EQ(Count(*owner, "race"), 0);
  EXPECT_EQ(Count(*enemy, "race"), 0);
}

TEST_F(SelectorTest, GroupsGoUnlessLive) {
  // The group itself is gone after attaching, yet its child stays on the owner.
  auto group = Attach("Group", R"({"Buff":[)" + Mark("g") + "]}");
  EXPECT_TRUE(group->IsBuffDead());
  EXPECT_EQ(Count(*owner, "g"), 1);
  auto live = Attach("Group", R"({"Live":true,"Id":"live","Buff":[)" + Mark("g") + "]}");
  EXPECT_FALSE(live->IsBuffDead());
  // A live empty buff the stacking rule turns away still hands its tree over, as a group does.
  const std::string kept = R"({"Id":"kept","ReplaceMethod":"RemoveNew","Buff":[)" + Mark("k") + "]}";
  // The first attach stays and gives one mark. The second is turned away by RemoveNew but still
  // gives its own, which makes two.
  EXPECT_FALSE(Attach("LiveEmpty", kept)->IsBuffDead());
  EXPECT_TRUE(Attach("LiveEmpty", kept)->IsBuffDead());
  EXPECT_EQ(Count(*owner, "k"), 2);
  EXPECT_TRUE(Attach("LiveEmpty", "{}")->m_buff()->IsCloneOnUnit(EUnitCloneMode::MOCK));
  EXPECT_FALSE(Attach("LiveEmpty", "{}")->m_buff()->IsCloneOnUnit(EUnitCloneMode::ANIMATION));
}

// ---- Random choices ----

TEST(RandomChoice, AWeightedDrawPicksTheFirstEntryItsRunningSumReaches) {
  struct Case {
    std::vector<int32_t> weights;
    int64_t r;
    size_t chosen;
  };
  // Weights 2, 0, 2 have running sums 2, 2, 4: draws 1 and 2 choose entry 0, draws 3 and 4 choose
  // entry 2, and entry 1 is not reached first by any of them. Weights 1, 3 sum to 1, 4, so a draw
  // of 2 chooses entry 1. When no sum reaches the draw, the result is 0.
  for (const Case& c : {Case{{2, 0, 2}, 1, 0}, Case{{2, 0, 2}, 2, 0}, Case{{2, 0, 2}, 3, 2}, Case{{2, 0, 2}, 4, 2},
                        Case{{0, 0}, 1, 0}, Case{{1, 3}, 2, 1}, Case{{1, 3}, 1, 0}, Case{{}, 1, 0}})
    EXPECT_EQ(CB_Buff_Random::Choose(c.weights, c.r), c.chosen);
}

TEST_F(SelectorTest, RandomDrawsFromTheBattlesGeneratorAndNeverPicksAZeroWeight) {
  const std::string json = R"({"RandomBuff":[{"Weight":2,"Buff":[)" + Mark("a", "SELF") + R"(]},{"Weight":0,"Buff":[)" +
                           Mark("b", "SELF") + R"(]},{"Weight":2,"Buff":[)" + Mark("c", "SELF") + "]}]}";
  // A fixed seed makes the 40 draws repeatable, so the checks that both weighted entries turn up
  // cannot fail by chance from run to run.
  manager->ResetCardRandom(7);
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Attach("Random", json)->IsBuffDead());
  EXPECT_EQ(Count(*owner, "b"), 0);
  EXPECT_EQ(Count(*owner, "a") + Count(*owner, "c"), 40);
  EXPECT_GT(Count(*owner, "a"), 0);
  EXPECT_GT(Count(*owner, "c"), 0);
  // The same seed draws the same again.
  const int a = Count(*owner, "a");
  manager->ResetCardRandom(7);
  for (int i = 0; i < 40; ++i) Attach("Random", json);
  // The marks of the first round are still there, so an identical second round doubles the count.
  EXPECT_EQ(Count(*owner, "a"), 2 * a);

  // With a total weight of zero, the first entry is the one handed on.
  Attach("Random", R"({"RandomBuff":[{"Weight":0,"Buff":[)" + Mark("first", "SELF") + R"(]},{"Weight":0,"Buff":[)" +
                       Mark("second", "SELF") + "]}]}");
  EXPECT_EQ(Count(*owner, "first"), 1);
  EXPECT_EQ(Count(*owner, "second"), 0);
}

TEST_F(SelectorTest, RandomUntilGoesOnPastTreesThatLeaveNothingAlive) {
  Attach("LiveEmpty", R"({"Id":"taken"})");
  // The first entry's only buff is refused by its stacking rule, the second's is an empty buff
  // that goes at once: only the third entry leaves a live buff, whatever the order.
  const std::string json = R"({"RandomBuff":[{"Buff":[{"Type":"LiveEmpty","Id":"taken","ReplaceMethod":"RemoveNew"}]},)"
                           R"({"Buff":[{"Type":"Empty","Buff":[)" + Mark("inner", "SELF") + R"(]}]},)"
                           R"({"Buff":[)" + Mark("live", "SELF") + "]}]}";
  // Different seeds vary the order in which entries are tried. Each run has to end at the third
  // entry, so six runs leave six live marks.
  for (int seed = 1; seed <= 6; ++seed) {
    manager->ResetCardRandom(seed);
    Attach("RandomUntil", json);
  }
  EXPECT_EQ(Count(*owner, "live"), 6);
  // The inner mark appears only in runs that try the second entry before the third, at most once
  // per run, so its number has just an upper limit.
  EXPECT_LE(Count(*owner, "inner"), 6);
}

// ---- The unit selector ----

TEST_F(SelectorTest, FiltersAreAlternativesAndTheirOrderIsKept) {
  ally->AttachBuff(ally, "LiveEmpty", Params(R"({"Id":"marked"})"));
  auto record = Attach("UnitSelector", R"({"Filter":[{"Team":"ENEMY"},{"BuffIdExist":"marked"}],"DetachOnAttach":true})");
  // Select can be called again on the finished selector: the record still holds the buff, and
  // without a Random sort key the call changes nothing.
  auto selected = BuffOf<CB_Buff_UnitSelector>(record).Select();
  std::vector<int32_t> ids;
  for (const auto& u : selected) ids.push_back(u->m_id);
  // Both enemies come before the ally because the ENEMY filter is listed first.
  EXPECT_EQ(ids, (std::vector<int32_t>{enemy->m_id, enemy2->m_id, ally->m_id}));
  EXPECT_TRUE(record->IsBuffDead());
  // A status name without a compare type compares by None, which accepts no unit here.
  auto none = Attach("UnitSelector", R"({"Filter":[{"UnitStatusName":"Power"}]})");
  EXPECT_TRUE(BuffOf<CB_Buff_UnitSelector>(none).Select().empty());
}

TEST_F(SelectorTest, DistanceSortsPutTheFarthestFirstUnlessInverse) {
  ally->m_position = CGridVector(1.0f, 0.0f);
  enemy->m_position = CGridVector(5.0f, 0.0f);
  enemy2->m_position = CGridVector(3.0f, 0.0f);
  const auto order = [&](const std::string& sort) {
    auto record = Attach("UnitSelector", R"({"Filter":[{"Team":"ANY"}],"Sort":[)" + sort + "]}");
    std::vector<int32_t> ids;
    // Team ANY takes in the owner as well, so it is left out of the compared ids.
    for (const auto& u : BuffOf<CB_Buff_UnitSelector>(record).Select())
      if (u != owner) ids.push_back(u->m_id);
    return ids;
  };
  EXPECT_EQ(order(R"({"Stat":"Distance"})"), (std::vector<int32_t>{enemy->m_id, enemy2->m_id, ally->m_id}));
  EXPECT_EQ(order(R"({"Stat":"Distance","Inverse":true})"), (std::vector<int32_t>{ally->m_id, enemy2->m_id, enemy->m_id}));
}

TEST_F(SelectorTest, MaxCountHandsTheTreeOnOncePerSelectedUnit) {
  struct Case {
    int32_t maxCount;
    int selfChildren;
  };
  // Four units match, the owner among them, since ALLY tests only for the same team. A limit of 2
  // makes two calls and so two SELF children; -1 makes a single call for the whole list; 0 and -2
  // make none; 10 is cut to the four units there are.
  for (const Case& c : {Case{2, 2}, Case{-1, 1}, Case{0, 0}, Case{-2, 0}, Case{10, 4}}) {
    // Clears the marks of the case before, since they stack.
    for (const auto& r : CB_Buff::GetBuffOnUnitByBuffId(*owner, "self")) owner->DetachBuff(r);
    Attach("UnitSelector", R"({"Filter":[{"Team":"ENEMY"},{"Team":"ALLY"}],"MaxCount":)" + std::to_string(c.maxCount) +
                               R"(,"ReplaceType":"None","Buff":[)" + Mark("self", "SELF") + "]}");
    EXPECT_EQ(Count(*owner, "self"), c.selfChildren) << c.maxCount;
  }
}

// ---- Removal ----

TEST_F(SelectorTest, RemovalTakesTheLatestOrEveryMatchUnlessProtected) {
  std::vector<CB_Buff::BuffDataPtr> tagged;
  for (int i = 0; i < 3; ++i) tagged.push_back(Attach("LiveEmpty", R"({"Tag":["hot"],"ReplaceType":"None"})"));
  auto kept = Attach("LiveEmpty", R"({"Tag":["hot"],"ReplaceType":"None","Removable":false})");
  // The protected buff is the newest and comes first in this order. It is skipped without using up
  // the count of 1, so the third tagged buff goes.
  Attach("RemoveBuff", R"({"BuffTags":["hot"],"RemoveCount":1,"RemoveOrder":"LASTEST"})");
  EXPECT_FALSE(tagged[0]->IsBuffDead());
  EXPECT_FALSE(tagged[1]->IsBuffDead());
  EXPECT_TRUE(tagged[2]->IsBuffDead());
  EXPECT_FALSE(kept->IsBuffDead());
  // Without "RemoveCount", every remaining match goes except the protected one.
  Attach("RemoveBuff", R"({"BuffTags":["hot"]})");
  EXPECT_TRUE(tagged[0]->IsBuffDead());
  EXPECT_TRUE(tagged[1]->IsBuffDead());
  EXPECT_FALSE(kept->IsBuffDead());

  auto plain = Attach("LiveEmpty", R"({"Id":"d"})");
  // The buff has neither a duration nor a limit of times, so the condition spares it.
  Attach("RemoveBuff", R"({"BuffIds":["d"],"RemoveCondition":"WITH_DURATION"})");
  EXPECT_FALSE(plain->IsBuffDead());

  // Across the battle, only what the owner cast.
  auto mine = enemy->AttachBuff(owner, "LiveEmpty", Params(R"({"Id":"e","ReplaceType":"None"})"));
  auto theirs = enemy->AttachBuff(enemy, "LiveEmpty", Params(R"({"Id":"e","ReplaceType":"None"})"));
  // Both buffs sit on the enemy with the same id, so only the caster tells them apart. The mode
  // also has to search beyond the owner to find them.
  Attach("RemoveBuff", R"({"BuffIds":["e"],"RemoveMode":"ALL_BUFF_CAST_BY_SELF"})");
  EXPECT_TRUE(mine->IsBuffDead());
  EXPECT_FALSE(theirs->IsBuffDead());
}

// ---- Duration changes ----

TEST_F(SelectorTest, DurationChangesApplyTheLowerBoundLast) {
  struct Case {
    const char* target;
    const char* change;
    int32_t duration;
    int32_t times;
    bool gone;
  };
  // Two turns less 2 leave 0, and the buff goes. Times 3 under a maximum of 1 become 1; a maximum
  // of 3 and then a minimum of 5 give 5. Two ticks plus 3 make 5, capped to 4. The last buff is
  // not counted in turns, so the change passes it by.
  for (const Case& c : {Case{R"("Turn":2)", R"("TurnsAtler":-2)", 0, 0, true},
                        Case{R"("Times":3)", R"("TimesMax":1)", 0, 1, false},
                        Case{R"("Times":3)", R"("TimesMin":5,"TimesMax":3)", 0, 5, false},
                        Case{R"("Tick":2)", R"("TicksAtler":3,"TicksMax":4)", 4, 0, false},
                        Case{"", R"("TurnsAtler":5)", 0, 0, false}}) {
    auto record = Attach("LiveEmpty", std::string(R"({"Id":"t")") + (*c.target ? std::string(",") + c.target : "") + "}");
    Attach("BuffDuration", std::string(R"({"TargetedBuffId":"t",)") + c.change + "}");
    auto& info = *BuffOf<CB_Buff_General>(record).GeneralBuffInfo;
    EXPECT_EQ(record->IsBuffDead(), c.gone) << c.change;
    // The counters are compared only for buffs that stay; the numbers in the first row are not
    // read.
    if (!c.gone) {
      EXPECT_EQ(info.Duration, c.duration) << c.change;
      EXPECT_EQ(info.Times, c.times) << c.change;
    }
    // Takes the buff off so that the next case finds a single buff with this id.
    owner->DetachBuff(record);
  }
}

}  // namespace
