// The range of damage the design data allows a hit, read from the sample's unit and action tables
// through the client's own readers, against buff tables of the cases' own.
#include "server/game/HitBounds.h"

#include <gtest/gtest.h>

#include "data/CB_Database_Action.h"
#include "data/CB_Database_Unit.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"

namespace {

template <class Table>
std::shared_ptr<Table> Read() {
  auto data = engine::Resources::LoadData(Table::kAssetId, Table::kMaxResourceSize);
  auto table = data ? Table::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  return table;
}

class HitBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    units_ = Read<CB_Database_Unit>();
    actions_ = Read<CB_Database_Action>();
    ASSERT_TRUE(units_ && actions_);
  }
  void TearDown() override {
    engine::Resources::SetRoot("");
    engine::Resources::ClearCache();
    engine::ResetRegistry::ResetAll();
  }
  server::HitBounds With(const std::vector<std::string>& buffs) const { return server::HitBounds(units_, actions_, buffs); }
  std::shared_ptr<CB_Database_Unit> units_;
  std::shared_ptr<CB_Database_Action> actions_;
};

const server::HitBounds::Fighter kArcher{"_Unit_Cael", CUnitLevel(1), true};
const server::HitBounds::Fighter kGolem{"_Enemy_Golem", CUnitLevel(11), true};

TEST_F(HitBoundsTest, BuffsOfTheTableWidenTheRangeOnTheSideTheyAct) {
  const auto plain = With({}).Hit(kArcher, "_Action_Shot", "PHYISCAL_DAMAGE", kGolem);
  ASSERT_TRUE(plain);
  ASSERT_GT(plain->low, 1);
  ASSERT_LT(plain->high, server::HitBounds::kUnbounded);
  ASSERT_LE(plain->low, plain->high);
  struct Case {
    const char* what;
    std::vector<std::string> buffs;
    bool higher, lower, open;
  } cases[] = {
      {"an attack that doubles", {R"({"Type":"AttackChange","Param":{"Percent":100}})"}, true, false, false},
      {"a strength buff", {R"({"Type":"StatChangePercent","Param":{"StatType":"Str","Percent":50}})"}, true, false, false},
      {"a strength loss", {R"({"Type":"StatChangePercent","Param":{"StatType":"Str","Percent":-50}})"}, false, true, false},
      {"the target's defence lowered", {R"({"Type":"StatChangePercent","Param":{"StatType":"Def","Percent":-50}})"}, true,
       false, false},
      {"incoming damage halved", {R"({"Type":"DamageReduction","Param":{"Percent":-50}})"}, false, true, false},
      {"a buff of the hit points alone", {R"({"Type":"StatChangePercent","Param":{"StatType":"HpMax","Percent":50}})"},
       false, false, false},
      {"a stat set outright", {R"({"Type":"StatSet","Param":{"StatType":"Str"}})"}, false, false, true},
  };
  for (const Case& c : cases) {
    const auto range = With(c.buffs).Hit(kArcher, "_Action_Shot", "PHYISCAL_DAMAGE", kGolem);
    ASSERT_TRUE(range) << c.what;
    if (c.open) {
      EXPECT_EQ(range->high, server::HitBounds::kUnbounded) << c.what;
      EXPECT_EQ(range->low, 1) << c.what;
      continue;
    }
    EXPECT_EQ(range->high > plain->high, c.higher) << c.what;
    EXPECT_EQ(range->low < plain->low, c.lower) << c.what;
    EXPECT_GE(range->high, plain->high) << c.what;
    EXPECT_LE(range->low, plain->low) << c.what;
  }
}

TEST_F(HitBoundsTest, AHitIsBoundedByItsUnitsLevelsTheTargetAndTheAction) {
  const server::HitBounds bounds = With({});
  const auto base = bounds.Hit(kArcher, "_Action_Shot", "PHYISCAL_DAMAGE", kGolem);
  ASSERT_TRUE(base);
  const auto risen = bounds.Hit({"_Unit_Cael", CUnitLevel(60), true}, "_Action_Shot", "PHYISCAL_DAMAGE", kGolem);
  ASSERT_TRUE(risen);
  EXPECT_GT(risen->low, base->high) << "a unit sixty levels up hits harder than its first level can";
  // A unit whose breaks and stars the server does not know may have any of them.
  const auto unknown = bounds.Hit({"_Unit_Cael", CUnitLevel(1), false}, "_Action_Shot", "PHYISCAL_DAMAGE", kGolem);
  ASSERT_TRUE(unknown);
  EXPECT_GE(unknown->high, base->high);
  EXPECT_LE(unknown->low, base->low);
  const auto stronger = bounds.Hit(kArcher, "_Action_ShotPlus", "PHYISCAL_DAMAGE", kGolem);
  ASSERT_TRUE(stronger);
  EXPECT_GT(stronger->high, base->high) << "the skill's larger multiple";
  const auto tougher = bounds.Hit(kArcher, "_Action_Shot", "PHYISCAL_DAMAGE", {"_Enemy_Golem", CUnitLevel(60), true});
  ASSERT_TRUE(tougher);
  EXPECT_LT(tougher->high, base->high) << "a target of more defence";
  // A buff's hit names no action: it may reach the target's health.
  const auto buffHit = bounds.Hit(kArcher, "", "FIRE_DAMAGE", kGolem);
  ASSERT_TRUE(buffHit);
  EXPECT_GE(buffHit->high, base->high);
  EXPECT_EQ(buffHit->low, 1);
  for (const char* none : {"_Action_Forged", "_Action_Channel_Heal"})
    EXPECT_FALSE(bounds.Hit(kArcher, none, "PHYISCAL_DAMAGE", kGolem)) << none;
  EXPECT_FALSE(bounds.Hit({"_Unit_Nobody", CUnitLevel(1), true}, "_Action_Shot", "", kGolem));
  EXPECT_FALSE(bounds.Hit(kArcher, "_Action_Shot", "", {"_Enemy_Nobody", CUnitLevel(1), true}));
}

// The health a unit may stand with: its row's at its level, moved only by the buffs of the table
// that act on it, and with no floor once a buff can set its stats outright.
TEST_F(HitBoundsTest, AUnitsHealthSpansWhatTheTablesBuffsCanMakeOfIt) {
  const server::HitBounds::Fighter keep{"_EnUnit_ArenaStrongHold002", CUnitLevel(1, 1, 1, 1, 0, 0, 1, 1), true};
  const auto row = With({}).LeastHealth(keep);
  ASSERT_TRUE(row);
  ASSERT_GT(*row, 0);
  EXPECT_EQ(With({}).MostHealth(keep), row) << "without buffs the row's alone";
  const double base = static_cast<double>(*row);
  // The least and most as parts of the row's health (none: no such bound).
  struct Case {
    const char* what;
    std::vector<std::string> buffs;
    std::optional<double> least, most;
  } cases[] = {
      {"a cut of a quarter", {R"({"Type":"StatChangePercent","Param":{"StatType":"HpMax","Percent":-25}})"}, 0.75, 1.0},
      {"a raise of a half", {R"({"Type":"StatChangePercent","Param":{"StatType":"HpMax","Percent":50}})"}, 1.0, 1.5},
      {"a strength buff", {R"({"Type":"StatChangePercent","Param":{"StatType":"Str","Percent":50}})"}, 1.0, 1.0},
      {"a stat set outright", {R"({"Type":"StatSet","Param":{"StatType":"HpMax"}})"}, 0.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const server::HitBounds bounds = With(c.buffs);
    const auto least = bounds.LeastHealth(keep), most = bounds.MostHealth(keep);
    ASSERT_EQ(least.has_value(), c.least.has_value());
    ASSERT_EQ(most.has_value(), c.most.has_value());
    if (least) EXPECT_NEAR(static_cast<double>(*least), base * *c.least, 1.0);
    if (most) EXPECT_NEAR(static_cast<double>(*most), base * *c.most, 1.0);
  }
  EXPECT_FALSE(With({}).LeastHealth({"_Enemy_Nobody", CUnitLevel(1), true})) << "a unit the design lacks";
}

TEST_F(HitBoundsTest, ReportedBlowsReachMoreOverLongerStretchesAndHarderBlowsAndNothingWithoutABlow) {
  const server::HitBounds bounds = With({});
  using Window = server::HitBounds::Window;
  const std::vector<server::HitBounds::Fighter> boss = {kGolem};
  const auto reach = [&](std::vector<Window> windows, const std::vector<server::HitBounds::Fighter>& targets) {
    return bounds.Reachable(windows, targets);
  };
  const int64_t tenTicks = reach({Window{10, {{kArcher, 200}}}}, boss);
  EXPECT_GT(tenTicks, 0);
  EXPECT_EQ(tenTicks % 200, 0) << "a whole number of blows: " << tenTicks;
  EXPECT_GT(reach({Window{300, {{kArcher, 200}}}}, boss), tenTicks) << "a longer stretch";
  EXPECT_EQ(reach({Window{10, {{kArcher, 400}}}}, boss), 2 * tenTicks) << "harder blows";
  EXPECT_EQ(reach({Window{10, {{kArcher, 200}}}}, {kGolem, kGolem}), 2 * tenTicks) << "every target hit by each action";
  // Two stretches of blows: each at most as much as alone, but one turn's SP pays for one burst,
  // not one in each summary; a quiet stretch between them adds ticks to act in, never a blow.
  const int64_t twoStretches = reach({Window{10, {{kArcher, 200}}}, Window{10, {{kArcher, 200}}}}, boss);
  EXPECT_GT(twoStretches, tenTicks);
  EXPECT_LT(twoStretches, 2 * tenTicks) << "the last turn's burst counted in every summary";
  EXPECT_EQ(reach({Window{20, {{kArcher, 200}}}}, boss), twoStretches) << "the same ticks in one summary";
  const int64_t withQuiet = reach({Window{10, {{kArcher, 200}}}, Window{10, {}}, Window{10, {{kArcher, 200}}}}, boss);
  EXPECT_GE(withQuiet, twoStretches);
  EXPECT_LE(withQuiet, 2 * tenTicks) << "a stretch with no blow adds no blow of its own";
  // A summary of a harder blow takes the actions first: a soft and a hard stretch reach what the
  // hard one reaches, plus what the rest of the fight's actions deal softly.
  EXPECT_LT(reach({Window{10, {{kArcher, 400}}}, Window{10, {{kArcher, 10}}}}, boss),
            reach({Window{10, {{kArcher, 400}}}, Window{10, {{kArcher, 400}}}}, boss));
  EXPECT_EQ(reach({}, boss), 0);
  EXPECT_EQ(With({R"({"Type":"StatSet","Param":{"StatType":"Str"}})"}).Reachable({Window{10, {{kArcher, 200}}}}, boss),
            server::HitBounds::kUnbounded);
}

// A fight that ends as its targets fall takes no more than their most health and the overkill of
// the blow that fells the last, unless a target can give hit points back.
TEST_F(HitBoundsTest, BlowsReachNoMoreThanTheTargetsHealthAndOneBlowWhenTheFightEndsAsTheyFall) {
  // A table whose buffs are known by id (without ids any buff, a heal too, may be on any unit),
  // of one buff that none of these units names.
  const server::HitBounds bounds(units_, actions_, {R"({"Type":"TimeChange","BaseStat":3})"}, {"_Buff_TestHaste"});
  using Window = server::HitBounds::Window;
  const server::HitBounds::Fighter healer{"_Unit_Dara", CUnitLevel(1), true};
  ASSERT_TRUE(bounds.MayHeal({healer}));
  ASSERT_FALSE(bounds.MayHeal({kGolem}));
  const int64_t golemHealth = bounds.MostHealth(kGolem).value_or(0), healerHealth = bounds.MostHealth(healer).value_or(0);
  ASSERT_GT(golemHealth, 0);
  ASSERT_GT(healerHealth, 0);
  struct Case {
    const char* what;
    std::vector<Window> windows;
    std::vector<server::HitBounds::Fighter> targets;
    int64_t cap;  // 0: the bound stays what the blows add up to
  } cases[] = {
      {"a long fight of hard blows", {Window{3000, {{kArcher, 400}}}}, {kGolem}, golemHealth + 400},
      {"the hardest of the stretches' blows overkills", {Window{3000, {{kArcher, 400}}}, Window{3000, {{kArcher, 90}}}},
       {kGolem},
       golemHealth + 400},
      {"each action hits every target", {Window{3000, {{kArcher, 400}}}}, {kGolem, kGolem}, 2 * golemHealth + 800},
      {"a short fight of soft blows", {Window{10, {{kArcher, 1}}}}, {kGolem}, 0},
      {"a target that heals", {Window{3000, {{kArcher, 400}}}}, {healer}, 0},
      {"a healer among the targets", {Window{3000, {{kArcher, 400}}}}, {kGolem, healer}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t added = bounds.Reachable(c.windows, c.targets);
    const int64_t felled = bounds.Reachable(c.windows, c.targets, true);
    if (c.cap == 0) {
      EXPECT_EQ(felled, added);
    } else {
      ASSERT_GT(added, c.cap) << "the blows alone add up to more";
      EXPECT_EQ(felled, c.cap);
    }
  }
}

// A unit whose cards are known acts at their pace, not at the quickest of its classes; and only
// the buffs its row or its actions name quicken it or add to its hits.
TEST_F(HitBoundsTest, AUnitsPaceAndExtrasComeFromItsOwnCardsAndTheBuffsTheyApply) {
  using Window = server::HitBounds::Window;
  const std::vector<server::HitBounds::Fighter> boss = {kGolem};
  const server::HitBounds plain = With({});
  const auto withCards = [&](const server::HitBounds& bounds, std::vector<std::string> cards) {
    return bounds.Reachable({Window{60, {{kArcher, 200, std::move(cards)}}}}, boss);
  };
  const int64_t anyCard = withCards(plain, {});
  ASSERT_GT(anyCard, 0);
  EXPECT_LE(withCards(plain, {"_Action_Shot"}), anyCard) << "its own weapon among all of its class";
  EXPECT_EQ(withCards(plain, {"_Action_Wait"}), anyCard) << "cards that deal no damage tell nothing of its blows";
  // A haste of the table that no action of the archer names, with the buffs' ids known, and
  // without them (every buff may be on every unit).
  const std::string haste = R"({"Type":"TimeChange","BaseStat":3})";
  const std::string shock = R"({"Type":"EleShock","BaseStat":500})";
  const server::HitBounds named(units_, actions_, {haste, shock}, {"_Buff_TestHaste", "_Buff_TestShock"});
  EXPECT_EQ(withCards(named, {"_Action_Shot"}), withCards(plain, {"_Action_Shot"}))
      << "buffs the archer cannot apply add nothing";
  EXPECT_GT(withCards(With({haste}), {"_Action_Shot"}), withCards(plain, {"_Action_Shot"})) << "a table without ids";
  EXPECT_GT(withCards(With({shock}), {"_Action_Shot"}), withCards(plain, {"_Action_Shot"}));
  // Heals: none of the sample's starting team gives hit points back; a staff of the sample does.
  EXPECT_FALSE(named.MayHeal({kArcher, {"_Unit_Aria", CUnitLevel(1), true}}));
  EXPECT_TRUE(named.MayHeal({kArcher, {"_Unit_Dara", CUnitLevel(1), true}}));
}

// The actions a unit may be reported using: with its cards known, those cards and the actions
// its own row names; without them (a friend's unit), any action of its classes and its own. Never
// another class's, another unit's own weapon, an enemy's, nor one the design lacks; an action
// it may not use has no pace either.
TEST_F(HitBoundsTest, AUnitIsReportedUsingOnlyItsOwnCardsAndActions) {
  const server::HitBounds plain = With({});
  const server::HitBounds::Attacker carrying{kArcher, 0, {"_Action_Shot"}};
  const server::HitBounds::Attacker lent{kArcher, 0, {}};
  struct Case {
    const char* action;
    bool mayUse;
  };
  for (const auto* attacker : {&carrying, &lent})
    for (const Case& c : {Case{"_Action_Shot", true}, Case{"_Action_ShotPlus", true}, Case{"_Action_ShotGuard", true},
                          Case{"_Action_Bolt", false}, Case{"_Action_Slash", false}, Case{"_Action_SlashGuard", false},
                          Case{"_Action_Enemy_05", false}, Case{"_Action_Forged", false}}) {
      SCOPED_TRACE(std::string(c.action) + (attacker == &lent ? " by a lent unit" : " by a unit with its cards"));
      EXPECT_EQ(plain.MayUse(*attacker, c.action), c.mayUse);
      EXPECT_EQ(plain.PaceOfUse(*attacker, c.action).has_value(), c.mayUse);
    }
}

// What one use of an action costs its unit, read from the action's own row: its SP, its delay less
// the haste a buff the unit applies takes off, and whether its area is one unit's. A blow no
// action names costs the unit's cheapest and quickest damaging action, unless a buff it applies
// deals damage of its own.
TEST_F(HitBoundsTest, AUseOfAnActionCostsItsSpAndDelayAndASingleAreaHitsOneUnit) {
  const server::HitBounds plain = With({});
  const server::HitBounds::Attacker swordsman{{"_Unit_Aria", CUnitLevel(1), true}, 0, {"_Action_Slash"}};
  const server::HitBounds::Attacker archer{kArcher, 0, {"_Action_Shot"}};
  struct Case {
    const char* what;
    const server::HitBounds::Attacker& attacker;
    const char* action;
    int64_t sp, delay;
    bool singleTarget;
  };
  for (const Case& c : {Case{"a sword's cut, on the units of its circle", swordsman, "_Action_Slash", 3, 6, false},
                        Case{"the swordsman's skill, on one unit", swordsman, "_Action_SlashPlus", 5, 8, true},
                        Case{"an arrow, along its line", archer, "_Action_Shot", 3, 6, false}}) {
    SCOPED_TRACE(c.what);
    const auto pace = plain.PaceOfUse(c.attacker, c.action);
    ASSERT_TRUE(pace);
    EXPECT_EQ(pace->sp, c.sp);
    EXPECT_EQ(pace->delay, c.delay);
    EXPECT_EQ(pace->singleTarget, c.singleTarget);
  }
  EXPECT_FALSE(plain.PaceOfUse(archer, "_Action_Forged")) << "an action the design lacks";
  // A haste every buff of an id-less table may give takes its ticks off each use.
  const auto hastened = With({R"({"Type":"TimeChange","BaseStat":2})"}).PaceOfUse(archer, "_Action_Shot");
  ASSERT_TRUE(hastened);
  EXPECT_EQ(hastened->delay, 4);
  // A blow of no action: the cheapest and quickest of the unit's damaging actions, or free once a
  // buff it may apply deals damage.
  const auto unnamed = plain.PaceOfUse(archer, "");
  ASSERT_TRUE(unnamed);
  EXPECT_GT(unnamed->sp, 0);
  EXPECT_LE(unnamed->sp, 3);
  EXPECT_GT(unnamed->delay, 0);
  EXPECT_LE(unnamed->delay, 6);
  const auto burning = With({R"({"Type":"Flame","Turn":2})"}).PaceOfUse(archer, "");
  ASSERT_TRUE(burning);
  EXPECT_EQ(burning->sp, 0);
  EXPECT_EQ(burning->delay, 0);
  EXPECT_EQ(plain.TurnSp(), 12);
}

}  // namespace
