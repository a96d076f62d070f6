// Erosion on a battle world: stacks that merge toward completion, the completion children, the
// fade per tick under both counting times and across a save and resume, the halved delay
// recovery, and the burst by resistance with its draw from the battle's generator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/status/CB_Buff_Erosion.h"
#include "battle/units/UnitTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/object/GameObject.h"
#include "core/math/CMath.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;
using Recorder = CB_BuffStepRecorder;

class ErosionTest : public unittest::BattleFixture {
 protected:
  // "ReplaceType" None leaves the older erosion on the unit so that the buff's own merge runs. The
  // TestProbe child makes each completion countable.
  static std::string Merging(int32_t stack) {
    return R"({"Id":"ero","ReplaceType":"None","Buff":[{"Type":"TestProbe"}],"Stack":)" + std::to_string(stack) + "}";
  }
  // Counts over all steps recorded so far, so expected values are running totals and not the
  // effects of the last attach.
  static int32_t Effects(const std::string& phase) {
    int32_t n = 0;
    for (const auto& step : Recorder::Steps())
      if (step.kind == Recorder::EKind::Effect && step.text == phase) ++n;
    return n;
  }
  // Each hit deals 10 points with no damager unit, which is why the expected hit points below drop
  // by 10 before any burst is counted.
  static void CardHit(const CB_UnitObject::UnitPtr& unit, EB_DamageType type, EB_EffectSource source = EB_EffectSource::CARD) {
    unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(-1, 10, type, 100, true), nullptr, source));
  }
};

TEST_F(ErosionTest, StacksMergeUpToCompletionOnce) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto first = owner->AttachBuff(owner, "Erosion", Params(Merging(40)));
  EXPECT_EQ(Effects("PreErosion"), 1);
  struct Step {
    int32_t stack;
    bool full;
    int32_t completions;
  };
  // 40 + 40 gives 80, still a pre-erosion; 80 + 40 is capped at 100 and completes; a further 40
  // changes nothing, so the completion total stays at 1.
  for (const Step& s : {Step{80, false, 0}, Step{100, true, 1}, Step{100, true, 1}}) {
    auto later = owner->AttachBuff(owner, "Erosion", Params(Merging(40)));
    EXPECT_TRUE(later->IsBuffDead());
    EXPECT_EQ(first->m_param->GetInt("Stack", 0), s.stack);
    EXPECT_EQ(BuffOf<CB_Buff_Erosion>(first).FullStacked(), s.full);
    EXPECT_EQ(Effects("Erosion"), s.completions);
    EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "TestProbe"), s.completions);
    EXPECT_FLOAT_EQ(owner->GetStatusFloat("DelayRecoverRate"), s.full ? 0.5f : 1.0f);
  }
  // Merged newcomers take the other branch of the attach, so only the first erosion showed this
  // effect.
  EXPECT_EQ(Effects("PreErosion"), 1);
}

// With no older erosion there is no merge, and the completion effect and children belong to the
// merge. The flag alone is set, and the look is that of a new pre-erosion.
TEST_F(ErosionTest, OneFullErosionIsCompleteAtOnceWithoutItsCompletion) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto record = owner->AttachBuff(owner, "Erosion", Params(Merging(100)));
  EXPECT_TRUE(BuffOf<CB_Buff_Erosion>(record).FullStacked());
  EXPECT_EQ(Effects("PreErosion"), 1);
  EXPECT_EQ(Effects("Erosion"), 0);
  EXPECT_EQ(CB_Buff::GetBuffCount(*owner, "TestProbe"), 0);
  // The default rules replace an older erosion of the id instead of merging.
  auto replacing = owner->AttachBuff(owner, "Erosion", Params(R"({"Id":"ero","Stack":10})"));
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_EQ(replacing->m_param->GetInt("Stack", 0), 10);
}

// Runs with each trigger time, both with one lasting record and with the record replaced from its
// saved state after each tick.
class ErosionFade : public ErosionTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(ErosionFade, ACompleteErosionFadesInTwentyTicks) {
  const auto& [triggerTime, resume] = GetParam();
  auto owner = Spawn(EB_Team::Enemy, 1000);
  // No "FadePerTick" is given, so the default of 5 applies and 100 stacks last 100 / 5 = 20 ticks.
  auto params = Params(R"({"Stack":100})");
  params->SetString("TriggerTime", std::string(triggerTime));
  auto record = owner->AttachBuff(owner, "Erosion", params);
  int32_t ticks = 0;
  // The bound of 50 ends the loop if the erosion never dies, so that a failure shows in the tick
  // count instead of hanging.
  while (!record->IsBuffDead() && ticks < 50) {
    RunToEnd(owner->OnTick());
    ++ticks;
    if (resume && !record->IsBuffDead()) {
      CB_BuffData::State state = record->GetCurrentState();
      owner->DetachBuff(record);
      record = std::make_shared<CB_BuffData>();
      record->ResumeState(state);
      record->SetAttachingUnit(owner);
      // The resumed record goes straight into the unit's list instead of through AttachBuff, which
      // would run the attach rules and could merge or replace.
      owner->m_buff.push_back(record);
      owner->CleanAllCachedStatus();
      // After the first tick the count is 95, so the halved rate can only come from the
      // "FullStack" flag carried over in the saved state.
      EXPECT_FLOAT_EQ(owner->GetStatusFloat("DelayRecoverRate"), 0.5f);
    }
  }
  EXPECT_EQ(ticks, 20);
}

INSTANTIATE_TEST_SUITE_P(Erosion, ErosionFade, ::testing::Combine(::testing::Values("End", "Start"), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_Resumed" : "");
                         });

TEST_F(ErosionTest, TheBurstByResistance) {
  struct Case {
    int32_t resistance;
    int32_t amount;
    EB_DamageType type;
  };
  // The base is 1000 * 30 / 100 = 300 in each case. 10000 is the border: it still gives a damage
  // record, but of 0, and healing starts only above it.
  for (const Case& c : {Case{2000, 240, EB_DamageType::REAL_DAMAGE}, Case{10000, 0, EB_DamageType::REAL_DAMAGE},
                        Case{15000, 30, EB_DamageType::HEAL}, Case{0, 300, EB_DamageType::REAL_DAMAGE}}) {
    const CB_Damage d = CB_Buff_Erosion::BurstDamage(7, 1000, 30, c.resistance);
    EXPECT_EQ(d.damage, c.amount) << c.resistance;
    EXPECT_EQ(d.damageType, c.type) << c.resistance;
    EXPECT_EQ(d.damagerId, 7);
  }
  // A draw of 30 leaves 30 of 60 stacks and stands; a draw of 50 would leave 10, which is not more
  // than 10, so all 60 go.
  EXPECT_EQ(CB_Buff_Erosion::Consumed(60, 30), 30);
  EXPECT_EQ(CB_Buff_Erosion::Consumed(60, 50), 60);
  // From 15 stacks even the lowest draw of 5 leaves only 10, so each possible draw consumes
  // everything.
  for (int32_t r = 5; r <= 15; ++r) EXPECT_EQ(CB_Buff_Erosion::Consumed(15, r), 15);
}

TEST_F(ErosionTest, ACardErosionHitBurstsWithTheBattlesDraw) {
  manager->ResetCardRandom(1234);
  auto owner = Spawn(EB_Team::Enemy, 1000);
  // One tick takes 40 off, which gives a complete erosion with 60 stacks: enough for a partial
  // burst, depending on the draw.
  auto record = owner->AttachBuff(owner, "Erosion", Params(R"({"Stack":100,"FadePerTick":40})"));
  RunToEnd(owner->OnTick());
  ASSERT_EQ(record->m_param->GetInt("Stack", 0), 60);
  // Other types, buff damage and a pre-erosion never burst.
  CardHit(owner, EB_DamageType::FIRE_DAMAGE);
  CardHit(owner, EB_DamageType::EROSION_DAMAGE, EB_EffectSource::BUFF);
  // Both hits cost their own 10 points, 1000 to 980, and no burst is added.
  EXPECT_EQ(owner->m_hp, 980);
  EXPECT_EQ(record->m_param->GetInt("Stack", 0), 60);

  // A second generator with the same seed repeats the burst's draw. This holds only while nothing
  // else draws from the battle's generator between the reset and the hit.
  CMath::Random replay(1234);
  const int32_t consumed = CB_Buff_Erosion::Consumed(60, replay.NextRange(5, 60));
  CardHit(owner, EB_DamageType::EROSION_DAMAGE);
  // The hit lands first, 980 to 970, and the burst takes its share of what is left. Consuming 30
  // stacks would take 970 * 30 / 100 = 291 and leave 679.
  EXPECT_EQ(owner->m_hp, 970 - 970 * consumed / 100);
  EXPECT_EQ(record->IsBuffDead(), consumed == 60);
  if (consumed < 60) {
    EXPECT_EQ(record->m_param->GetInt("Stack", 0), 60 - consumed);
  }

  auto small = Spawn(EB_Team::Enemy, 1000);
  // A fade of 85 leaves 15 stacks, where the draw no longer matters: the burst takes 990 * 15 /
  // 100 = 148 and leaves 842.
  auto fifteen = small->AttachBuff(small, "Erosion", Params(R"({"Stack":100,"FadePerTick":85})"));
  RunToEnd(small->OnTick());
  CardHit(small, EB_DamageType::EROSION_DAMAGE);
  EXPECT_TRUE(fifteen->IsBuffDead());
  EXPECT_EQ(small->m_hp, 990 - 990 * 15 / 100);

  auto pre = Spawn(EB_Team::Enemy, 1000);
  // 60 stacks that never reached 100 have no "FullStack", so the hit costs only its own 10 points.
  pre->AttachBuff(pre, "Erosion", Params(R"({"Stack":60})"));
  CardHit(pre, EB_DamageType::EROSION_DAMAGE);
  EXPECT_EQ(pre->m_hp, 990);
}

// The burst is shown in turn: the camera comes to the owner, the trigger's effect, a pause, and only
// then the number and the reaction, each under a later step of the battle's queue.
TEST_F(ErosionTest, ABurstShowsItsEffectThenAPauseThenItsNumber) {
  // The burst queues its presentation only when a coroutine scheduler exists, so the test creates
  // one.
  engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  manager->ResetCardRandom(1234);
  auto owner = Spawn(EB_Team::Enemy, 1000);
  owner->AttachBuff(owner, "Erosion", Params(R"({"Stack":100,"FadePerTick":40})"));
  RunToEnd(owner->OnTick());
  std::vector<std::pair<CB_BuffStepRecorder::EKind, int32_t>> queued;
  // Notes the queue step current at each recorded event, which is what the order is judged by.
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    queued.emplace_back(step.kind, CB_Coroutine_Utility::SubAction());
  };
  const size_t jobs = CB_Coroutine::Instance()->Jobs().size();
  CardHit(owner, EB_DamageType::EROSION_DAMAGE);
  // The hook captures a local by reference and must be cleared before the test returns.
  CB_BuffStepRecorder::OnStep() = nullptr;
  // -1 means not seen; only the first event of each kind is kept.
  int32_t effect = -1, hit = -1;
  for (const auto& [kind, sub] : queued) {
    if (kind == CB_BuffStepRecorder::EKind::Effect && effect < 0) effect = sub;
    if (kind == CB_BuffStepRecorder::EKind::Hit && hit < 0) hit = sub;
  }
  ASSERT_GE(effect, 0);
  ASSERT_GE(hit, 0);
  EXPECT_GE(hit, effect + 2) << "the pause stands between the effect and the number";
  EXPECT_GE(CB_Coroutine::Instance()->Jobs().size(), jobs + 2) << "the camera's move and the pause are queued";
}

// A count below 100 keeps the pre-erosion picture, and the number on the icon is the stack count,
// not a remaining duration.
TEST_F(ErosionTest, TheIconCountsStacks) {
  auto owner = Spawn(EB_Team::Enemy, 1000);
  auto record = owner->AttachBuff(owner, "Erosion", Params(R"({"Stack":30,"Category":"BUFF"})"));
  auto& erosion = BuffOf<CB_Buff_Erosion>(record);
  auto icon = erosion.GetIcon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->text, "30");
  EXPECT_EQ(erosion.BuffDescData.Icon.value_or(""), "Erosion");
  EXPECT_EQ(icon->DurationType, CB_Buff::CIcon::EDurationType::Tick);
}

}  // namespace
