// The stat buffs on a battle world: each kind of value, bounds, bonuses, the order of several buffs
// on one key, derived statuses and their guard, and the range switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/status/CB_Buff_Stats.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;

// One row of the tables below: buffs to attach, the status to ask for and the answer expected.
struct StatCase {
  const char* name;
  // Buffs attached in order: type name and parameters.
  std::vector<std::pair<const char*, const char*>> buffs;
  const char* key;
  // The answer as text (an integer, a float, a grid unit, "True"/"False", or a text).
  std::string expected;
};

class StatTable : public unittest::BattleFixture, public ::testing::WithParamInterface<StatCase> {};

// Turns an answer into text with a prefix per kind, so that the integer 3 ("3") and the float 3
// ("f3.000000") cannot be confused. A test therefore checks the kind of the value along with its
// amount.
std::string Answer(CB_UnitObject& unit, const char* key) {
  CSON::ElementPtr e = unit.GetStatus(key);
  std::string out;
  using T = CSON::Element::EElementType;
  switch (e->ElementType()) {
    case T::INTEGER: out = std::to_string(e->Int()); break;
    case T::FLOAT: out = "f" + std::to_string(e->Float()); break;
    case T::GRID: out = "g" + std::to_string(e->GridUnit().unit); break;
    case T::BOOLEAN: out = e->Boolean() ? "true" : "false"; break;
    case T::STRING: out = "s" + e->String().value_or("<null>"); break;
    default: out = "none"; break;
  }
  // The element goes back to its pool only after its content has been copied into the text.
  e->ReturnPool();
  return out;
}

TEST_P(StatTable, AnswersTheStatusAfterEveryBuffInOrder) {
  const StatCase& c = GetParam();
  auto record = unittest::Record(1000);
  // Starting values for the expected answers: "Str" is 100, "Int" is 7 and "Def" is 20.
  record->m_physicalAttackPower = 100;
  record->m_magicalAttackPower = 7;
  record->m_physicalDefence = 20;
  auto unit = Spawn(EB_Team::Player1, 1000, record);
  for (const auto& [type, params] : c.buffs) unit->AttachBuff(unit, type, Params(params));
  EXPECT_EQ(Answer(*unit, c.key), c.expected) << c.name;
}

// GoogleTest needs these names to be unique within a suite and made of letters and digits, so row
// names must follow that rule.
std::string CaseName(const ::testing::TestParamInfo<StatCase>& info) { return info.param.name; }

// Lower priority runs first: (100 + 10) * 1.5 = 165, but 100 * 1.5 + 10 = 160. A bonus scales only
// the amount, so 10 at 50 percent adds 15. In the cycle, asking for "Int" derives it from "Str",
// which is derived from "Int" again; that inner query skips the running derivation and answers 7,
// so "Str" is 8 and "Int" is 9.
INSTANTIATE_TEST_SUITE_P(StatChange, StatTable, ::testing::Values(
    StatCase{"FlatThenPercent", {{"StatChange", R"({"StatType":"Str","BaseStat":10})"}, {"StatChangePercent", R"({"StatType":"Str","Percent":50,"Priority":1})"}}, "Str", "165"},
    StatCase{"PercentThenFlat", {{"StatChange", R"({"StatType":"Str","BaseStat":10,"Priority":1})"}, {"StatChangePercent", R"({"StatType":"Str","Percent":50})"}}, "Str", "160"},
    StatCase{"Bonus", {{"StatChange", R"({"StatType":"Str","BaseStat":10})"}, {"StatChangeBonus", R"({"StatType":"Str","Bonus":50})"}}, "Str", "115"},
    StatCase{"TwoBonuses", {{"StatChange", R"({"StatType":"Str","BaseStat":10})"}, {"StatChangeBonus", R"({"StatType":"Str","Bonus":50,"ReplaceType":"None"})"}, {"StatChangeBonus", R"({"StatType":"Str","Bonus":50,"ReplaceType":"None"})"}}, "Str", "120"},
    StatCase{"BonusOfAnotherKey", {{"StatChange", R"({"StatType":"Str","BaseStat":10})"}, {"StatChangeBonus", R"({"StatType":"Int","Bonus":50})"}}, "Str", "110"},
    StatCase{"LowerBound", {{"StatChange", R"({"StatType":"Def","BaseStat":-30,"BaseStatMin":1})"}}, "Def", "1"},
    StatCase{"LowerBoundWinsOverUpper", {{"StatChange", R"({"StatType":"Def","BaseStat":0,"BaseStatMin":50,"BaseStatMax":10})"}}, "Def", "50"},
    StatCase{"Derived", {{"StatChange", R"({"StatType":"Str","StatTypeOutput":"Int","BaseStat":0})"}}, "Int", "100"},
    StatCase{"DerivedPlusChange", {{"StatChange", R"({"StatType":"Str","StatTypeOutput":"Int","BaseStat":5})"}}, "Int", "105"},
    StatCase{"DerivedLeavesSource", {{"StatChange", R"({"StatType":"Str","StatTypeOutput":"Int","BaseStat":5})"}}, "Str", "100"},
    StatCase{"DerivedFromItselfRefused", {{"StatChange", R"({"StatType":"Str","StatTypeOutput":"Str","BaseStat":5})"}}, "Str", "100"},
    StatCase{"DerivationCycleStops", {{"StatChange", R"({"StatType":"Str","StatTypeOutput":"Int","BaseStat":1,"ReplaceType":"None"})"}, {"StatChange", R"({"StatType":"Int","StatTypeOutput":"Str","BaseStat":1,"ReplaceType":"None"})"}}, "Int", "9"},
    StatCase{"BlockTrueOnOne", {{"StatChange", R"({"StatType":"Block","BaseStat":1})"}}, "Block", "true"},
    StatCase{"BlockFalseOtherwise", {{"StatChange", R"({"StatType":"Block","BaseStat":2})"}}, "Block", "false"},
    StatCase{"FloatTwoAmounts", {{"StatChange", R"({"StatType":"DelayRecoverRate","BaseStat":1,"BaseStatFloat":0.5,"BaseStatFloatMax":2.25})"}}, "DelayRecoverRate", "f2.250000"},
    StatCase{"TextStatus", {{"StatChange", R"({"StatType":"Active","BaseStatStr":"Inactive"})"}}, "Active", "sInactive"},
    StatCase{"MissingKeyBecomesFloat", {{"StatChange", R"({"StatType":"Custom","BaseStat":3,"BaseStatFloat":0.5})"}}, "Custom", "f3.500000"},
    StatCase{"MissingKeyBecomesText", {{"StatChange", R"({"StatType":"Custom","BaseStatStr":"x"})"}}, "Custom", "sx"}),
    CaseName);

// Half of 7 is 3.5 and rounds up to 4. The float status keeps its 1.0, since the percentage acts
// on integers and grid units alone.
INSTANTIATE_TEST_SUITE_P(StatChangePercent, StatTable, ::testing::Values(
    StatCase{"HalfRoundsUp", {{"StatChangePercent", R"({"StatType":"Int","Percent":-50})"}}, "Int", "4"},
    StatCase{"FloatUnchanged", {{"StatChangePercent", R"({"StatType":"DelayRecoverRate","Percent":-50})"}}, "DelayRecoverRate", "f1.000000"}),
    CaseName);

// In the first row 100 + 50 = 150 is replaced by 3. In the second the set runs first, and the
// later change makes 3 + 4 = 7. A text status is left alone.
INSTANTIATE_TEST_SUITE_P(StatSet, StatTable, ::testing::Values(
    StatCase{"PinsAfterEarlier", {{"StatChange", R"({"StatType":"Str","BaseStat":50})"}, {"StatSet", R"({"StatType":"Str","BaseStat":3,"Priority":1})"}}, "Str", "3"},
    StatCase{"LaterStillAdds", {{"StatSet", R"({"StatType":"Str","BaseStat":3})"}, {"StatChange", R"({"StatType":"Str","BaseStat":4,"Priority":1})"}}, "Str", "7"},
    StatCase{"TextUnchanged", {{"StatSet", R"({"StatType":"Active","BaseStat":3})"}}, "Active", "sActive"}),
    CaseName);

class StatTest : public unittest::BattleFixture {};

// The cache is not cleared by hand between the queries, so both attaching and detaching have to
// make the new maximum visible.
TEST_F(StatTest, TheChangeEndsWithTheBuff) {
  auto unit = Spawn(EB_Team::Player1, 1000);
  auto record = unit->AttachBuff(unit, "StatChange", Params(R"({"StatType":"HpMax","BaseStat":500})"));
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 1500);
  unit->DetachBuff(record);
  EXPECT_EQ(unit->GetStatusInt("HpMax"), 1000);
}

TEST_F(StatTest, StatSwitchAttachesEveryRangeThatHoldsTheStatus) {
  // The two ranges overlap between 40 and 50 to show that the first match does not end the search.
  constexpr const char* kSwitch = R"({"Stat":"Custom","ConditionBuff":[
      {"From":0,"To":50,"Buff":[{"Type":"LiveEmpty","Id":"low","Target":"SELF"}]},
      {"From":40,"To":100,"Buff":[{"Type":"LiveEmpty","Id":"high","Target":"SELF"}]}]})";
  // 45 lies in both ranges, 100.5 is just past the upper end of the second, and 10 lies in the
  // first alone.
  for (const auto& [value, low, high] : std::vector<std::tuple<float, int, int>>{{45.0f, 1, 1}, {100.5f, 0, 0}, {10.0f, 1, 0}}) {
    // A new unit for each value, so that children attached for an earlier value are not counted
    // again.
    auto unit = Spawn(EB_Team::Player1, 1000);
    unit->m_status->SetFloat("Custom", value);
    // The status was written directly, so cached answers are dropped before the switch reads it.
    unit->CleanAllCachedStatus();
    unit->AttachBuff(unit, "StatSwitch", Params(kSwitch));
    EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*unit, "low").size(), static_cast<size_t>(low)) << value;
    EXPECT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*unit, "high").size(), static_cast<size_t>(high)) << value;
  }
}

}  // namespace
