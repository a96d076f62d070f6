// The one-shot damage and heal buffs on a battle world: amounts, filters, what the owner's view is
// asked to show, and the edge cases (a buff removed by stacking still lands, a caster that is gone).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/damage/CB_Buff_InstantDamage.h"
#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using Kind = CB_BuffStepRecorder::EKind;

// One row is a duel: a caster of 100 hit points attaches the buff under test to an owner of 1000.
// The numbers before the result fields set up the two units, and the rest are what must hold right
// after the attach.
struct OneShotCase {
  const char* name;
  const char* type;
  const char* params;
  int32_t casterStr;
  int32_t ownerHp;     // hit points before (of 1000), 0 = full
  int32_t ownerDef;
  // The text is the parameter object of a TestDoubleHpMax buff, not a buff name; an empty text
  // attaches nothing.
  const char* extraBuff;  // a status buff on the owner first, or empty
  int32_t hpAfter;
  // The reaction asked of the view: -2 none, -1 without a number, else the number shown.
  int32_t shownNumber;
  // Compared with IsAlive, so it is also true for an owner set to 0 hit points whose death never
  // ran.
  bool deadAfter;
};

class OneShotTable : public unittest::BattleFixture, public ::testing::WithParamInterface<OneShotCase> {};

// Runs one row from spawn to check. No frame is stepped between the attach and the checks, so a
// buff that put its work off to a later frame would fail here.
TEST_P(OneShotTable, ChangesHitPointsAndLeavesNoBuff) {
  const OneShotCase& c = GetParam();
  auto casterRecord = unittest::Record(100);
  casterRecord->m_physicalAttackPower = c.casterStr;
  auto ownerRecord = unittest::Record(1000);
  ownerRecord->m_physicalDefence = c.ownerDef;
  auto caster = Spawn(EB_Team::Player1, 100, casterRecord);
  auto owner = Spawn(EB_Team::Enemy, 1000, ownerRecord);
  // Because 0 means full, a row cannot start with an owner at 0 hit points.
  if (c.ownerHp > 0) owner->m_hp = c.ownerHp;
  // Attached after the hit points are set and before the recorder is cleared, so the raised
  // maximum is in force for the tested buff while steps of this attach are not counted.
  if (*c.extraBuff) owner->AttachBuff(owner, "TestDoubleHpMax", Params(c.extraBuff));
  CB_BuffStepRecorder::Clear();

  owner->AttachBuff(caster, c.type, Params(c.params));

  EXPECT_EQ(owner->m_hp, c.hpAfter) << c.name;
  EXPECT_EQ(owner->IsAlive(), !c.deadAfter) << c.name;
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, c.type), 0) << c.name;
  const auto& steps = CB_BuffStepRecorder::Steps();
  int32_t shown = -2;
  // A later matching step overwrites an earlier one, so the last reaction of the owner counts;
  // steps of other units are passed over. With no match the value stays -2.
  for (const auto& s : steps)
    if (s.unitId == owner->m_id && (s.kind == Kind::Hit || s.kind == Kind::Death)) shown = s.number;
  EXPECT_EQ(shown, c.shownNumber) << c.name;
}

// The row's name becomes part of the test's name, so it must be made of letters, digits or
// underscores and be unique within its suite.
std::string CaseName(const ::testing::TestParamInfo<OneShotCase>& info) { return info.param.name; }

// StrMultiple deals 10 + 1.5 * 20 = 40, leaving 960. Defence is subtracted from a physical hit: 30
// - 25 = 5. Switching off the number still plays the reaction (-1), while switching off the
// animation plays none (-2). An empty effect deals 0 even with 50 strength, yet still shows a 0.
// The killing row shows the full 5000, not the 1000 hit points that were there to lose.
INSTANTIATE_TEST_SUITE_P(Damage, OneShotTable, ::testing::Values(
    OneShotCase{"StrMultiple", "Damage", R"({"Effect":{"DamageType":"Phy","BaseStat":10,"StrMul":1.5}})", 20, 0, 0, "", 960, 40, false},
    OneShotCase{"DefenceMitigates", "Damage", R"({"Effect":{"DamageType":"Phy","BaseStat":30}})", 0, 0, 25, "", 995, 5, false},
    OneShotCase{"NoNumber", "Damage", R"({"Effect":{"DamageType":"Real","BaseStat":30},"ShowDamageNumber":false})", 0, 0, 0, "", 970, -1, false},
    OneShotCase{"NoReaction", "Damage", R"({"Effect":{"DamageType":"Real","BaseStat":30},"ShowAnimation":false})", 0, 0, 0, "", 970, -2, false},
    OneShotCase{"EmptyEffectChangesNothing", "Damage", R"({})", 50, 0, 0, "", 1000, 0, false},
    OneShotCase{"KillsAndShowsDeath", "Damage", R"({"Effect":{"DamageType":"Real","BaseStat":5000}})", 0, 0, 0, "", 0, 5000, true}),
    CaseName);

// A physical effect still heals here: 900 + 50 = 950. The cap applies to the hit points and not to
// the number shown, so healing 500 at 900 ends at 1000 but displays 500.
INSTANTIATE_TEST_SUITE_P(Heal, OneShotTable, ::testing::Values(
    OneShotCase{"TypeIgnored", "Heal", R"({"Effect":{"DamageType":"Phy","BaseStat":50}})", 0, 900, 0, "", 950, 50, false},
    OneShotCase{"CappedAtMax", "Heal", R"({"Effect":{"BaseStat":500}})", 0, 900, 0, "", 1000, 500, false},
    OneShotCase{"EmptyEffectHealsZero", "Heal", R"({})", 30, 900, 0, "", 900, 0, false}),
    CaseName);

// The base amount is added to the percentage: 10% of 1000 plus 5 is 105, so 500 falls to 395.
// CURRENT takes 10% of the 500 left, which is 50. The text "Heal" must not turn the buff into a
// heal, so it costs 100. The physical row loses 30 of its 100 to defence.
INSTANTIATE_TEST_SUITE_P(DamagePercent, OneShotTable, ::testing::Values(
    OneShotCase{"OfMaxPlusBase", "DamagePercent", R"({"Percent":10,"BaseStat":5})", 0, 500, 0, "", 395, 105, false},
    OneShotCase{"OfCurrent", "DamagePercent", R"({"Percent":10,"PercentMode":"CURRENT"})", 0, 500, 0, "", 450, 50, false},
    OneShotCase{"HealTextIsRealDamage", "DamagePercent", R"({"Percent":10,"DamageType":"Heal"})", 0, 500, 0, "", 400, 100, false},
    OneShotCase{"PhysicalMitigated", "DamagePercent", R"({"Percent":10,"DamageType":"Phy"})", 0, 0, 30, "", 930, 70, false},
    OneShotCase{"NumberOff", "DamagePercent", R"({"Percent":10,"ShowDamageNumber":false})", 0, 0, 0, "", 900, -1, false}),
    CaseName);

// The doubled maximum is 2000, so 10% heals 200 and takes 100 to 300; the raw maximum stays 1000
// and heals 100. The mode can be written by name or by its value 1, and without the key the
// maximum after buffs is used.
INSTANTIATE_TEST_SUITE_P(HealPercent, OneShotTable, ::testing::Values(
    OneShotCase{"OfHpMaxWithBuffs", "HealPercent", R"({"Percent":10})", 0, 100, 0, R"({"Factor":2})", 300, 200, false},
    OneShotCase{"OfRawHpMaxByName", "HealPercent", R"({"Percent":10,"HpMode":"RAW_HP_MAX"})", 0, 100, 0, R"({"Factor":2})", 200, 100, false},
    OneShotCase{"OfRawHpMaxByValue", "HealPercent", R"({"Percent":10,"HpMode":1})", 0, 100, 0, R"({"Factor":2})", 200, 100, false},
    OneShotCase{"NoReaction", "HealPercent", R"({"Percent":10,"ShowAnimation":false})", 0, 100, 0, "", 200, -2, false}),
    CaseName);

// The amount is the gap to the target: from 800 down to 300 takes 500, from 200 up to 500 heals
// 300. With no gap, or with healing switched off below the target, the hit points stay but a
// reaction with the number 0 still plays.
INSTANTIATE_TEST_SUITE_P(DamageToPercent, OneShotTable, ::testing::Values(
    OneShotCase{"DownToTarget", "DamageToPercent", R"({"Percent":30})", 0, 800, 0, "", 300, 500, false},
    OneShotCase{"AtTargetDealsZero", "DamageToPercent", R"({"Percent":30})", 0, 300, 0, "", 300, 0, false},
    OneShotCase{"HealsUpToTarget", "DamageToPercent", R"({"Percent":50})", 0, 200, 0, "", 500, 300, false},
    OneShotCase{"NoHealWhenOff", "DamageToPercent", R"({"Percent":50,"CanHeal":false})", 0, 200, 0, "", 200, 0, false}),
    CaseName);

// BaseStat wins over Percent when both are given: 5000 is capped at 1000, where 10% would have
// given 100. A fractional percentage works, 25.5% of 1000 being 255. Without either key the hit
// points stay at 10. No row shows a reaction, not even the one that ends at 0.
INSTANTIATE_TEST_SUITE_P(SetHp, OneShotTable, ::testing::Values(
    OneShotCase{"BaseStatCapped", "SetHp", R"({"BaseStat":5000,"Percent":10})", 0, 10, 0, "", 1000, -2, false},
    OneShotCase{"Percent", "SetHp", R"({"Percent":25.5})", 0, 10, 0, "", 255, -2, false},
    OneShotCase{"NeitherKeyKeeps", "SetHp", R"({})", 0, 10, 0, "", 10, -2, false},
    OneShotCase{"ZeroIsDeadWithoutDying", "SetHp", R"({"BaseStat":0})", 0, 10, 0, "", 0, -2, true}),
    CaseName);

// The death step carries no number, hence -1. Switching the animation off drops the step but not
// the death.
INSTANTIATE_TEST_SUITE_P(Kill, OneShotTable, ::testing::Values(
    OneShotCase{"Kills", "Kill", R"({})", 0, 0, 0, "", 0, -1, true},
    OneShotCase{"NoAnimation", "Kill", R"({"PlayAnimation":false})", 0, 0, 0, "", 0, -2, true}),
    CaseName);

class OneShotTest : public unittest::BattleFixture {};

// Covers both halves of the quality rule: where the quality is read from, and what it does to the
// amount.
TEST_F(OneShotTest, WeaponQualityComesFromTheCardOnlyWhenAskedFor) {
  auto caster = Spawn(EB_Team::Player1);
  auto node = std::make_shared<CB_ActionNode>();
  // A node without a card falls back to NORMAL even when the weapon quality is asked for.
  EXPECT_EQ(CB_DamageEffect::Quality(node, true), EWeaponQuality::NORMAL);
  node->actionContainer = std::make_shared<CB_ActionContainer>();
  node->actionContainer->m_quality = EWeaponQuality::GREAT;
  EXPECT_EQ(CB_DamageEffect::Quality(node, false), EWeaponQuality::NORMAL);
  EXPECT_EQ(CB_DamageEffect::Quality(node, true), EWeaponQuality::GREAT);
  auto effect = Params(R"({"DamageType":"Real","BaseStat":100})");
  // The same base of 100 becomes 104 at GREAT and stays 100 at NONE, so the quality handed in
  // changes the result.
  EXPECT_EQ(CB_DamageEffect::CasterDamage(*caster, effect, EWeaponQuality::GREAT).damage, 104);
  EXPECT_EQ(CB_DamageEffect::CasterDamage(*caster, effect, EWeaponQuality::NONE).damage, 100);
}

TEST_F(OneShotTest, ADamageThatItsStackingRuleRemovedStillLands) {
  auto owner = Spawn(EB_Team::Enemy, 30);
  // Each hit on the owner answers with a "hit" damage on the owner while the first is still
  // attached: the stacking rule removes each answer, and each still lands, until the owner falls.
  owner->AttachBuff(owner, "OnBeingDamageBonus", Params(R"({"DamageSource":"ANY","Buff":[
      {"Type":"Damage","Target":"TARGET","Id":"hit","ReplaceMethod":"RemoveNew","Effect":{"DamageType":"Real","BaseStat":7}}]})"));
  // It shares the Id "hit" with the answers, which is what brings the stacking rule into play. The
  // hit points run 30, 20, 13, 6 and then 0: the last 7 takes more than is left, and the death
  // ends the chain of answers.
  owner->AttachBuff(owner, "Damage", Params(R"({"Id":"hit","Effect":{"DamageType":"Real","BaseStat":10}})"));
  // 10, then 7 three times: 30 hit points are gone.
  EXPECT_EQ(owner->m_hp, 0);
  EXPECT_FALSE(owner->IsAlive());
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "Damage"), 0);
}

// Half-full hit points make a wrong result visible in either direction, since both a damage and a
// heal would move them off 500.
TEST_F(OneShotTest, AMissingCasterSkipsTheEffect) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->m_hp = 500;
  // A unit of no world: its id names nobody the buff can compute the amount from.
  auto stranger = std::make_shared<CB_UnitObject>(unittest::Record());
  // The object itself stays alive through the loop, so what fails is the lookup of this id in the
  // world and not the pointer.
  stranger->m_id = 987654;
  // One parameter object serves the five types: Damage and Heal read "Effect", the others read
  // "Percent".
  for (const char* type : {"Damage", "Heal", "DamagePercent", "HealPercent", "DamageToPercent"}) {
    owner->AttachBuff(stranger, type, Params(R"({"Effect":{"DamageType":"Real","BaseStat":10},"Percent":10})"));
    EXPECT_EQ(owner->m_hp, 500) << type;
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, type), 0) << type;
  }
}

// The buff must still detach in a preview, although it leaves the unit untouched.
TEST_F(OneShotTest, KillInAPreviewWorldChangesNothing) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  // The same id is looked up after the switch, so this yields the preview world's unit and not the
  // owner spawned above.
  auto copy = manager->WorldData()->GetUnitObject(owner->m_id);
  ASSERT_TRUE(copy);
  copy->AttachBuff(copy, "Kill", Params("{}"));
  EXPECT_EQ(copy->m_hp, 1000);
  EXPECT_TRUE(copy->IsAlive());
  EXPECT_EQ(CB_Buff::GetBuffCount(*copy, "Kill"), 0);
  // The mode is held by the manager, so it is put back before the real owner is checked.
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  EXPECT_TRUE(owner->IsAlive());
}

TEST_F(OneShotTest, MakeFaintResetsFaintPoints) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  // A starting value other than 0 is needed, or the reset could not be told from no change.
  owner->m_faintPoint = 40;
  owner->AttachBuff(owner, "MakeFaint", Params("{}"));
  EXPECT_EQ(owner->m_faintPoint, 0);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "MakeFaint"), 0);
}

}  // namespace
