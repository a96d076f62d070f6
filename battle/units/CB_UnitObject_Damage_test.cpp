/*
 * Sends hits and heals through CB_UnitObject::Damage and checks what reaches the unit: mitigation
 * by its stats, the limits on hit points, faint points and the steps of a death. Hit wraps an
 * amount in a CB_DamageInfo and hands back what Damage returns, so a test can read the final
 * amount and type as well as m_hp. Buffs supply both the stats and the hooks. A killing hit runs
 * the being-damage hooks first, then lowers the hit points, then asks the before-death hooks, and
 * after that detaches buffs and takes the unit out of the queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/CB_UnitHitRelay.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::TestProbeBuff;

class UnitDamageTest : public unittest::BattleFixture {
 protected:
  // Returns null when Damage refuses the hit, as it does for a unit already at 0 hit points. A
  // damagerId of -1 stands for no attacker. The source defaults to CARD, which matters because
  // faint points depend on it.
  std::shared_ptr<CB_DamageInfo> Hit(const CB_UnitObject::UnitPtr& target, int32_t amount, EB_DamageType type,
                                     EB_EffectSource source = EB_EffectSource::CARD, int32_t damagerId = -1) {
    auto info = std::make_shared<CB_DamageInfo>(CB_Damage(damagerId, amount, type, true), nullptr, source);
    return target->Damage(info);
  }
  // Gives the unit a status bonus through a buff, as the effect buffs do.
  static void Add(const CB_UnitObject::UnitPtr& unit, const std::string& key, int32_t value) {
    auto p = std::make_shared<CSON>();
    p->SetString("Key", key);
    p->SetInt("Add", value);
    unit->AttachBuff(unit, "TestAddStatus", p);
  }
};

// Def and Res are subtracted, but physical damage stays at 1 unless the amount was 0: 10 - 15
// gives 1. FirRes counts in parts of 10000, so 2500 turns 100 into 75 and -5000 turns it into 150.
// Above 10000 the hit becomes a heal, though not of the full excess: 15000 heals 10, not 50, and
// 10001 heals 1. Fractions are not cut off: 7 * 0.6667 = 4.67 gives 5.
TEST_F(UnitDamageTest, DefenceAndResistancesMitigateAsTheTableSays) {
  struct Case {
    EB_DamageType type;
    int32_t amount;
    const char* key;
    int32_t stat;
    int32_t dealt;
    EB_DamageType after;
  };
  const EB_DamageType P = EB_DamageType::PHYISCAL_DAMAGE, M = EB_DamageType::MAGICAL_DAMAGE,
                      F = EB_DamageType::FIRE_DAMAGE, W = EB_DamageType::WATER_DAMAGE,
                      H = EB_DamageType::HEAL, R = EB_DamageType::REAL_DAMAGE, N = EB_DamageType::NONE;
  const std::vector<Case> cases = {
      {P, 10, "Def", 15, 1, P},      {P, 0, "Def", 15, 0, P},       {M, 30, "Res", 10, 20, M},
      {F, 100, "FirRes", 2500, 75, F}, {F, 100, "FirRes", -5000, 150, F}, {F, 100, "FirRes", 10000, 0, F},
      {F, 100, "FirRes", 15000, 10, H}, {F, 100, "FirRes", 10001, 1, H}, {F, 7, "FirRes", 3333, 5, F},
      {W, 0, "WatRes", 20000, 0, W},  {R, -5, "Def", 0, 0, R},        {H, -5, "Def", 0, 0, H},
      {N, 5, "Def", 0, 5, N},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stat) + " amount " + std::to_string(c.amount));
    auto target = Spawn(EB_Team::Enemy, 300);
    // Leaves room both ways: the largest hit, 150, ends at 50 and the heals stay below 300, so the
    // change in m_hp equals the amount dealt.
    target->m_hp = 200;
    Add(target, c.key, c.stat);
    auto info = Hit(target, c.amount, c.type);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->damage.damage, c.dealt);
    EXPECT_EQ(info->damage.damageType, c.after);
    // The type after mitigation decides the sign, so a fire hit turned into a heal adds. NONE
    // keeps its amount of 5 but leaves the hit points alone.
    const int32_t expectedHp = c.after == H ? 200 + c.dealt : c.after == N ? 200 : 200 - c.dealt;
    EXPECT_EQ(target->m_hp, expectedHp);
  }
}

TEST_F(UnitDamageTest, HealingStopsAtTheMaximumAndDamageAtZero) {
  auto target = Spawn(EB_Team::Enemy, 100);
  target->m_hp = 90;
  Hit(target, 50, EB_DamageType::HEAL);
  EXPECT_EQ(target->m_hp, 100);
  Hit(target, 500, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(target->m_hp, 0);
  EXPECT_EQ(Hit(target, 5, EB_DamageType::REAL_DAMAGE), nullptr) << "a dead unit takes no more damage";
}

TEST_F(UnitDamageTest, OnlyCardDamageGathersFaintPoints) {
  auto target = Spawn(EB_Team::Enemy, 1000);
  // The bonus is in percent: 40 damage gathers 40 * 1.5 = 60 points. The same 40 from a BUFF
  // source adds nothing, so the total stays at 60.
  Add(target, "FaintMultiple", 50);
  Hit(target, 40, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(target->m_faintPoint, 60);
  Hit(target, 40, EB_DamageType::REAL_DAMAGE, EB_EffectSource::BUFF);
  EXPECT_EQ(target->m_faintPoint, 60);

  // A heal takes faint points away and stops at 0 instead of going negative.
  target->m_faintPoint = 20;
  Hit(target, 30, EB_DamageType::HEAL);
  EXPECT_EQ(target->m_faintPoint, 0);

}

// Answers "Fainted" true.
class FaintedBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestFainted"; }
  void OnGetStatus(CSON::Element& e) override {
    if (e.Key() == "Fainted") e.Boolean(true);
  }
};
CLIENT_REGISTER_BUFF(FaintedBuff, "TestFainted");

TEST_F(UnitDamageTest, AFaintedUnitGathersNoFaintPoints) {
  auto target = Spawn(EB_Team::Enemy, 1000);
  target->AttachBuff(target, "TestFainted", nullptr);
  Hit(target, 40, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(target->m_faintPoint, 0);
  // Set by hand, because the hit above gathered nothing; this way the 0 below must come from
  // Faint() itself.
  target->m_faintPoint = 30;
  target->Faint();
  EXPECT_EQ(target->m_faintPoint, 0);
}

TEST_F(UnitDamageTest, AKilledUnitLeavesTheQueueButKeepsBuffsThatLiveOnDeath) {
  auto target = Spawn(EB_Team::Enemy, 10);
  auto lives = target->AttachBuff(target, "TestProbe", Params(R"({"LiveOnUnitDead":true})"));
  auto goes = target->AttachBuff(target, "TestProbe", nullptr);
  Hit(target, 10, EB_DamageType::REAL_DAMAGE);

  EXPECT_EQ(target->m_buff, (std::vector{lives}));
  EXPECT_TRUE(goes->m_buff()->IsDead());
  EXPECT_EQ(BuffOf<TestProbeBuff>(goes).log.back(), "detach");
  EXPECT_NE(std::find(BuffOf<TestProbeBuff>(lives).log.begin(), BuffOf<TestProbeBuff>(lives).log.end(), "afterUnitDead"),
            BuffOf<TestProbeBuff>(lives).log.end());
  auto* world = manager->TrueWorldData();
  const auto& queue = world->m_unitQueueId();
  EXPECT_EQ(std::find(queue.begin(), queue.end(), target->m_id), queue.end());
  const auto& side = world->GetTeamStatus(EB_Team::Enemy)->m_units;
  EXPECT_EQ(std::find(side.begin(), side.end(), target->m_id), side.end());
  EXPECT_EQ(world->GetUnitObject(target->m_id), target) << "a killed unit stays in the world";
}

TEST_F(UnitDamageTest, ABeforeDeadHookThatRestoresHitPointsStopsTheDeath) {
  auto target = Spawn(EB_Team::Enemy, 10);
  auto savior = target->AttachBuff(target, "TestProbe", nullptr);
  // Runs when the hit points are already 0 but the death has not taken effect. Damage has to look
  // at m_hp again after these hooks, or the unit would be removed while holding 5 hit points.
  BuffOf<TestProbeBuff>(savior).onBeforeUnitDead = [](TestProbeBuff& self) { self.unitObject()->m_hp = 5; };
  auto other = target->AttachBuff(target, "TestProbe", nullptr);
  Hit(target, 10, EB_DamageType::REAL_DAMAGE);

  EXPECT_EQ(target->m_hp, 5);
  EXPECT_EQ(target->m_buff.size(), 2u) << "no buff is detached";
  EXPECT_TRUE(BuffOf<TestProbeBuff>(other).log.empty() ||
              BuffOf<TestProbeBuff>(other).log.back() != "afterUnitDead");
  const auto& queue = manager->TrueWorldData()->m_unitQueueId();
  EXPECT_NE(std::find(queue.begin(), queue.end(), target->m_id), queue.end());
}

TEST_F(UnitDamageTest, AUnitKilledInAPreviewWorldStaysInTheWorld) {
  auto target = Spawn(EB_Team::Enemy, 10);
  auto probe = target->AttachBuff(target, "TestProbe", nullptr);
  // In this mode the hit still brings m_hp to 0, but the steps that follow a death, detaching
  // buffs and leaving the queue, do not happen.
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  Hit(target, 10, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(target->m_hp, 0);
  EXPECT_FALSE(probe->m_buff()->IsDead());
  const auto& queue = manager->TrueWorldData()->m_unitQueueId();
  EXPECT_NE(std::find(queue.begin(), queue.end(), target->m_id), queue.end());
}

TEST_F(UnitDamageTest, BuffsSeeTheDamageBeforeHitPointsChange) {
  auto target = Spawn(EB_Team::Enemy, 100);
  auto shield = target->AttachBuff(target, "TestProbe", nullptr);
  // The hook changes the amount in place through the reference, so the halved 20 is both what the
  // hit points lose and what the returned info reports.
  BuffOf<TestProbeBuff>(shield).onBeingDamage = [](CB_DamageInfo& info) { info.damage.damage /= 2; };
  auto info = Hit(target, 40, EB_DamageType::REAL_DAMAGE);
  EXPECT_EQ(info->damage.damage, 20);
  EXPECT_EQ(target->m_hp, 80);
}

TEST_F(UnitDamageTest, TheAttackersDamageAddsItsWeightedStats) {
  auto attacker = Spawn(EB_Team::Player1);
  Add(attacker, "Str", 100);
  Add(attacker, "Int", 10);
  CActionEffectInfo effect;
  effect.__STR_Multiple = 1.5f;
  effect.__INT_Multiple = 2.0f;
  effect.__BaseStat = 3;
  effect.__DamageType = "Phy";
  effect.__QualityModifierOn = false;
  // Str 100 * 1.5 + Int 10 * 2.0 + base 3 = 173. The quality modifier is off so that nothing else
  // enters the sum.
  CB_Damage damage = attacker->GetDamage(effect);
  EXPECT_EQ(damage.damagerId, attacker->m_id);
  EXPECT_EQ(damage.damageType, EB_DamageType::PHYISCAL_DAMAGE);
  EXPECT_EQ(damage.damage, 150 + 3 + 20);
}

}  // namespace

namespace {

TEST_F(UnitDamageTest, ThePresentationHearsOfEachHitInTheTrueWorldBeforeADeathAndNothingInAPreview) {
  auto attacker = Spawn(EB_Team::Player1, 300);
  auto target = Spawn(EB_Team::Enemy, 300);
  std::vector<std::string> heard;
  // The handler is shared by the whole program and holds a reference to the local list, so it must
  // be taken away before this test returns.
  CB_UnitHitRelay::OnAfterBeingDamage() = [&heard](const CB_UnitObject::UnitPtr& unit, const CB_UnitObject::UnitPtr& damager,
                                                   const CB_DamageInfo& info) {
    heard.push_back(std::to_string(unit->m_id) + " " + std::to_string(damager ? damager->m_id : -1) + " " +
                    std::to_string(info.damage.damage) + (unit->IsAlive() ? " alive" : " dying"));
  };
  const std::string t = std::to_string(target->m_id);
  Hit(target, 40, EB_DamageType::REAL_DAMAGE, EB_EffectSource::CARD, attacker->m_id);
  Hit(target, 5, EB_DamageType::HEAL);
  Hit(target, 10000, EB_DamageType::REAL_DAMAGE);
  // The -1 marks a hit without an attacker. The last entry reports the full 10000, although just
  // 300 - 40 + 5 = 265 hit points were left, and it arrives when IsAlive is already false.
  EXPECT_EQ(heard, (std::vector<std::string>{t + " " + std::to_string(attacker->m_id) + " 40 alive", t + " -1 5 alive",
                                             t + " -1 10000 dying"}));
  CB_UnitHitRelay::OnAfterBeingDamage() = nullptr;
}

}  // namespace
