// The damage modifiers in the damage pipeline of a battle world: how each changes hits of each
// type and source, what it attaches, how it counts its uses and what it keeps across a save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/damage/CB_Buff_DamageModifiers.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;
using DT = EB_DamageType;
using Src = EB_EffectSource;

// Every unit that receives this list gains one "mark" for each time it receives it.
// "ReplaceType":"None" keeps repeated marks side by side, so counting them counts how often a
// modifier attached its children.
constexpr const char* kMark = R"([{"Type":"LiveEmpty","Id":"mark","Target":"TARGET","ReplaceType":"None"}])";

// One row of the table. "hits" and "taken" run in parallel: the test reads taken[i] for every hit,
// so "taken" must be at least as long as "hits".
struct ModifierCase {
  const char* name;
  const char* buff;
  // The buff's settings; "Buff" is the mark list unless the settings give their own.
  const char* settings;
  // The buff sits on the damager (else on the damaged unit).
  bool onDamager;
  DT type;
  Src source;
  // Whether modifiers may work on the hit. AttackChange leaves a hit with false alone, while
  // HealChange and Protect still act on it, as their rows show.
  bool buffable;
  std::vector<int32_t> hits;
  // What each hit took from the damaged unit's hit points (a heal counts negative).
  std::vector<int32_t> taken;
  // Marks on the unit that gets the children (the attacker, or the damaged unit for a bonus),
  // and their "BaseStat" when there is one (-1 when not checked).
  int32_t marks;
  int32_t markBaseStat;
};

class ModifierTable : public unittest::BattleFixture, public ::testing::WithParamInterface<ModifierCase> {
 protected:
  // The units differ in size on purpose. The damager's 1000 hit points are the divisor in the
  // "HpMax" bonus row, and the target's 100000 leave room for the largest hits.
  void SetUp() override {
    BattleFixture::SetUp();
    damager = Spawn(EB_Team::Player1, 1000);
    target = Spawn(EB_Team::Enemy, 100000);
  }
  CB_UnitObject::UnitPtr damager, target;
};

// Attaches one buff, sends the row's hits straight to the target's Damage and compares the loss of
// each. The marks are counted only after the last hit, so "marks" is the total over the row.
TEST_P(ModifierTable, ChangesEachHitAsItsFiltersSay) {
  const ModifierCase& c = GetParam();
  std::string json = std::string("{") + c.settings;
  // The search includes both quotes, so a key such as "Buffable" would not count as "Buff". The
  // comma is added only after non-empty settings: "" gives {"Buff":[...]}, which stays valid JSON.
  if (std::string(c.settings).find("\"Buff\"") == std::string::npos)
    json += std::string(*c.settings ? "," : "") + "\"Buff\":" + kMark;
  json += "}";
  // The owner is also passed as the caster, so a buff on the target has the target as its caster,
  // not the damager.
  auto owner = c.onDamager ? damager : target;
  owner->AttachBuff(owner, c.buff, Params(json));
  // Half of the maximum, so that a heal shows in full. At full hit points a heal of 10 would
  // change nothing and the rows expecting -10 would fail.
  target->m_hp = 50000;
  for (size_t i = 0; i < c.hits.size(); ++i) {
    const int32_t before = target->m_hp;
    // Each hit gets a new info object, so whatever a modifier changes in one hit cannot carry over
    // into the next.
    target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, c.hits[i], c.type, c.buffable), nullptr, c.source));
    EXPECT_EQ(before - target->m_hp, c.taken[i]) << c.name << " hit " << i;
  }
  // DamageBonus puts its children on the unit that was hit; the other modifiers put theirs on the
  // damager.
  auto receiver = std::string(c.buff) == "DamageBonus" ? target : damager;
  auto marks = CB_Buff::GetBuffOnUnitByBuffId(*receiver, "mark");
  EXPECT_EQ(static_cast<int32_t>(marks.size()), c.marks) << c.name;
  // The check for an empty list protects back(). A missing mark has already failed the count
  // above, so the row still fails.
  if (c.markBaseStat >= 0 && !marks.empty()) {
    EXPECT_EQ(marks.back()->m_param->GetInt("BaseStat", -99), c.markBaseStat) << c.name;
    // The amount must stand both in the child's own settings and inside its "Effect". The mark
    // list has no "Effect" itself, so the bonus has to supply one, or this dereference fails. The
    // fallback -99 cannot equal an expected amount.
    EXPECT_EQ(marks.back()->m_param->GetObject("Effect")->GetInt("BaseStat", -99), c.markBaseStat) << c.name;
  }
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within its suite.
std::string CaseName(const ::testing::TestParamInfo<ModifierCase>& info) { return info.param.name; }

// The result is cut toward zero: 7 at -25 percent is 5.25 and lands as 5. Without "Percent" the
// change is 1 percent, so 200 becomes 202. Without "DamageType" a REAL_DAMAGE hit is raised or
// lowered, but the explicit name "Real" does not select it.
INSTANTIATE_TEST_SUITE_P(AttackChange, ModifierTable, ::testing::Values(
    ModifierCase{"RaisesCardDamage", "AttackChange", R"("Percent":50)", true, DT::FIRE_DAMAGE, Src::CARD, true, {10}, {15}, 0, -1},
    ModifierCase{"LowersAndTruncates", "AttackChange", R"("Percent":-25)", true, DT::REAL_DAMAGE, Src::CARD, true, {7}, {5}, 0, -1},
    ModifierCase{"DefaultOnePercent", "AttackChange", "", true, DT::REAL_DAMAGE, Src::CARD, true, {200}, {202}, 0, -1},
    ModifierCase{"NotUnbuffable", "AttackChange", R"("Percent":50)", true, DT::REAL_DAMAGE, Src::CARD, false, {10}, {10}, 0, -1},
    ModifierCase{"NotBuffDamageByDefault", "AttackChange", R"("Percent":50)", true, DT::REAL_DAMAGE, Src::BUFF, true, {10}, {10}, 0, -1},
    ModifierCase{"AnySource", "AttackChange", R"("Percent":50,"EffectSource":"ANY")", true, DT::REAL_DAMAGE, Src::BUFF, true, {10}, {15}, 0, -1},
    ModifierCase{"TypeFilterReal", "AttackChange", R"("Percent":50,"DamageType":"Real")", true, DT::REAL_DAMAGE, Src::CARD, true, {10}, {10}, 0, -1},
    ModifierCase{"NeverHeals", "AttackChange", R"("Percent":50)", true, DT::HEAL, Src::CARD, true, {10}, {-10}, 0, -1},
    ModifierCase{"OwnType", "AttackChange", R"("Percent":100,"DamageType":"Tox")", true, DT::TOXIC_DAMAGE, Src::CARD, true, {10}, {20}, 0, -1}),
    CaseName);

// A heal by card grows from 10 to 15 even though it is not buffable; here the source and the type
// decide.
INSTANTIATE_TEST_SUITE_P(HealChange, ModifierTable, ::testing::Values(
    ModifierCase{"CardHeal", "HealChange", R"("Percent":50)", true, DT::HEAL, Src::CARD, false, {10}, {-15}, 0, -1},
    ModifierCase{"BuffHealUnchanged", "HealChange", R"("Percent":50)", true, DT::HEAL, Src::BUFF, true, {10}, {-10}, 0, -1},
    ModifierCase{"DamageUnchanged", "HealChange", R"("Percent":50)", true, DT::REAL_DAMAGE, Src::CARD, true, {10}, {10}, 0, -1}),
    CaseName);

// Without a type filter both hits are stopped, whatever their source, and each blocked hit leaves
// its own mark on the damager, hence 2. A hit that passes leaves none.
INSTANTIATE_TEST_SUITE_P(Protect, ModifierTable, ::testing::Values(
    ModifierCase{"BlocksEveryDamage", "Protect", "", false, DT::FIRE_DAMAGE, Src::BUFF, false, {10, 20}, {0, 0}, 2, -1},
    ModifierCase{"PhysicalOnly", "Protect", R"("DamageType":"Phy")", false, DT::MAGICAL_DAMAGE, Src::CARD, true, {10}, {10}, 0, -1},
    ModifierCase{"BlocksPhysical", "Protect", R"("DamageType":"Phy")", false, DT::PHYISCAL_DAMAGE, Src::CARD, true, {10}, {0}, 1, -1},
    ModifierCase{"FireNameBlocksNothing", "Protect", R"("DamageType":"Fir")", false, DT::FIRE_DAMAGE, Src::CARD, true, {10}, {10}, 0, -1},
    ModifierCase{"NeverBlocksHeals", "Protect", "", false, DT::HEAL, Src::CARD, true, {10}, {-10}, 0, -1}),
    CaseName);

// Half of 9 is 4.5 and lands as 5, so rounding favours the hit. A positive percentage enlarges:
// the heal of 9 at 100 percent becomes 18. Heals are touched only when named.
INSTANTIATE_TEST_SUITE_P(DamageReduction, ModifierTable, ::testing::Values(
    ModifierCase{"HalvesRoundingUp", "DamageReduction", R"("Percent":-50)", false, DT::REAL_DAMAGE, Src::CARD, true, {9}, {5}, 0, -1},
    ModifierCase{"IgnoresBuffDamage", "DamageReduction", R"("Percent":-50)", false, DT::REAL_DAMAGE, Src::BUFF, true, {9}, {9}, 0, -1},
    ModifierCase{"AllSources", "DamageReduction", R"("Percent":-50,"DamageSource":"ALL")", false, DT::REAL_DAMAGE, Src::BUFF, true, {9}, {5}, 0, -1},
    ModifierCase{"HealByName", "DamageReduction", R"("Percent":100,"DamageType":"Heal")", false, DT::HEAL, Src::CARD, true, {9}, {-18}, 0, -1},
    ModifierCase{"RealNameMatchesNothing", "DamageReduction", R"("Percent":-50,"DamageType":"Real")", false, DT::REAL_DAMAGE, Src::CARD, true, {9}, {9}, 0, -1}),
    CaseName);

// The limit is one buffer shared by all hits. With 100, the first 60 leaves 40, the second hit
// takes those 40 and its surplus attaches the mark, and the third takes nothing and attaches no
// more. A hit of exactly 100 empties the buffer without a surplus, so no mark follows, and the
// next 50 is still stopped.
INSTANTIATE_TEST_SUITE_P(DamageLimit, ModifierTable, ::testing::Values(
    ModifierCase{"OverflowAttachesOnce", "DamageLimit", R"("DamageLimit":100)", false, DT::REAL_DAMAGE, Src::CARD, true, {60, 60, 60}, {60, 40, 0}, 1, -1},
    ModifierCase{"ExactEmptiesWithoutChildren", "DamageLimit", R"("DamageLimit":100)", false, DT::REAL_DAMAGE, Src::CARD, true, {100, 50}, {100, 0}, 0, -1},
    ModifierCase{"BuffDamagePassesByDefault", "DamageLimit", R"("DamageLimit":10)", false, DT::REAL_DAMAGE, Src::BUFF, true, {60}, {60}, 0, -1}),
    CaseName);

// The hit itself stays as it was; the share travels in the child's "BaseStat". Half of 7 is 3.5,
// giving 3 with "FLOOR" and 4 by default. Dividing by the damager's "HpMax" turns 3000 into 3000 /
// 1000 = 3, and a divisor of zero leaves 10 as 10.
INSTANTIATE_TEST_SUITE_P(DamageBonus, ModifierTable, ::testing::Values(
    ModifierCase{"HalfFloored", "DamageBonus", R"("Percent":0.5,"Round":"FLOOR")", true, DT::REAL_DAMAGE, Src::CARD, true, {7}, {7}, 1, 3},
    ModifierCase{"CeilByDefault", "DamageBonus", R"("Percent":0.5)", true, DT::REAL_DAMAGE, Src::CARD, true, {7}, {7}, 1, 4},
    ModifierCase{"IgnoresZeroHits", "DamageBonus", R"("Percent":0.5)", true, DT::REAL_DAMAGE, Src::CARD, true, {0}, {0}, 0, -1},
    ModifierCase{"ErosionNotAny", "DamageBonus", R"("Percent":0.5)", true, DT::EROSION_DAMAGE, Src::CARD, true, {7}, {7}, 0, -1},
    ModifierCase{"IgnoresBuffDamage", "DamageBonus", R"("Percent":0.5)", true, DT::REAL_DAMAGE, Src::BUFF, true, {7}, {7}, 0, -1},
    ModifierCase{"DividedByStat", "DamageBonus", R"("Percent":1,"DividedBySelfStat":"HpMax")", true, DT::REAL_DAMAGE, Src::CARD, true, {3000}, {3000}, 1, 3},
    ModifierCase{"DividedByZeroIsUndivided", "DamageBonus", R"("Percent":1,"DividedBySelfStat":"Str")", true, DT::REAL_DAMAGE, Src::CARD, true, {10}, {10}, 1, 10}),
    CaseName);

// Reuses the two units for tests without a table. TEST_F supplies no parameter, so these tests
// must not call GetParam.
class ModifierTest : public ModifierTable {};

// 9 becomes 4.5, rounded to 5, then 2.5, rounded to 3. Adding the percentages to -100 would take
// nothing instead. "ReplaceType":"None" is needed to keep both buffs attached.
TEST_F(ModifierTest, TwoReductionsMultiplyEachRoundingUp) {
  target->AttachBuff(target, "DamageReduction", Params(R"({"Percent":-50,"ReplaceType":"None"})"));
  target->AttachBuff(target, "DamageReduction", Params(R"({"Percent":-50,"ReplaceType":"None"})"));
  const int32_t before = target->m_hp;
  target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, 9, DT::REAL_DAMAGE, true), nullptr, Src::CARD));
  EXPECT_EQ(before - target->m_hp, 3);
}

// Uses are counted when an action ends, not per hit, so the test calls the after-action step by
// hand. With "Times" at 2, two hits in one action cost one use, and the buff dies only after a
// second action that changed damage.
TEST_F(ModifierTest, AttackChangeCountsOneUsePerActionThatChangedDamage) {
  auto record = damager->AttachBuff(damager, "AttackChange", Params(R"({"Percent":50,"Times":2})"));
  auto hit = [&] {
    target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, 10, DT::REAL_DAMAGE, true), nullptr, Src::CARD));
  };
  hit();
  hit();
  RunToEnd(record->m_buff()->BaseOnAfterSelfAction(nullptr));
  EXPECT_FALSE(record->IsBuffDead());
  // An action that changed nothing counts nothing.
  RunToEnd(record->m_buff()->BaseOnAfterSelfAction(nullptr));
  EXPECT_FALSE(record->IsBuffDead());
  hit();
  RunToEnd(record->m_buff()->BaseOnAfterSelfAction(nullptr));
  EXPECT_TRUE(record->IsBuffDead());
}

// The first hit of 70 leaves 30 in the buffer. After the resume another 70 takes just those 30; a
// buffer that started anew at 100 would let all 70 through.
TEST_F(ModifierTest, DamageLimitKeepsItsBufferAcrossASave) {
  auto record = target->AttachBuff(target, "DamageLimit", Params(R"({"DamageLimit":100})"));
  target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, 70, DT::REAL_DAMAGE, true), nullptr, Src::CARD));
  CB_BuffData::State state = record->GetCurrentState();
  // The old record leaves after its state is taken, so that only the resumed one can limit the
  // second hit.
  target->DetachBuff(record);
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  resumed->SetAttachingUnit(target);
  // The record is added directly instead of through AttachBuff, since a new attach would build a
  // fresh buff rather than continue the saved one.
  target->m_buff.push_back(resumed);
  ASSERT_TRUE(resumed->m_buff());
  const int32_t before = target->m_hp;
  target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(damager->m_id, 70, DT::REAL_DAMAGE, true), nullptr, Src::CARD));
  EXPECT_EQ(before - target->m_hp, 30);
}

}  // namespace
