// The steps that buffs queue reach the real views in the battle's step order, with what was true
// when they were queued; steps for dead or gone units are left out with one line; every wait ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/hud/CBFI_HUD.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitViewStepPlayer.h"
#include "battle/views/ViewTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

namespace viewtest {
namespace {

using Kind = CB_BuffStepRecorder::EKind;
using Recorder = CB_BuffStepRecorder;
// A row whose unit carries no named passives.
constexpr const char* kPlain = "_Enemy_Slime";

class StepPlayerTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
    CB_Coroutine_Utility::ResetPriority();
    CB_UnitViewStepPlayer::Reset();
    logId_ = engine::Debug::AddHandler([this](const engine::LogEntry& entry) { log.push_back(entry.message); });
  }
  void TearDown() override {
    engine::Debug::RemoveHandler(logId_);
    ViewFixture::TearDown();
  }
  // Frames until the scheduler has nothing left, at most the bound.
  void Drain(int bound = 2000) {
    for (int i = 0; i < bound && !CB_Coroutine::Instance()->Jobs().empty(); ++i) Step();
  }
  static CB_AnimationHelper* Helper(const CB_UnitObject::UnitPtr& unit) {
    CB_UnitView* view = ViewOf(unit);
    return view && view->reference() ? view->reference()->animationHelper.Get() : nullptr;
  }
  const std::vector<std::string>& Played() const { return CB_UnitViewStepPlayer::Played(); }
  int Lines(const std::string& part) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  std::vector<std::string> log;

 private:
  int logId_ = 0;
};

TEST_F(StepPlayerTest, StepsReachTheViewsInTheBattleStepOrderWithWhatWasTrueWhenQueued) {
  // Units without named passives, whose texts would show first.
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, kPlain);
  auto b = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(a && b && Helper(a) && Helper(b));
  // What the spawns queued plays first.
  Drain();
  CB_UnitViewStepPlayer::Reset();

  // A later action's step is queued first; it still plays after the earlier action's steps.
  CB_Coroutine_Utility::ActionNumber = 2;
  Recorder::BuffText(a->m_id, -1, "Later");
  CB_Coroutine_Utility::ActionNumber = 1;
  Recorder::BuffText(a->m_id, -1, "Stun");
  Recorder::Show(Kind::TimeChange, b->m_id, -3);
  Recorder::Show(Kind::SkillCharge, a->m_id, 2);
  const int32_t hpBefore = b->m_hp;
  b->m_hp = hpBefore - 7;
  Recorder::HudRefresh(*b);
  Recorder::Move(a->m_id, 2.0f, 3.0f, 90.0f);
  // What changes after the refresh was queued is not what the refresh shows.
  b->m_hp = 1;
  // The action's own steps are played by the action: the player passes them.
  Recorder::ActionAnimation(a->m_id, "_Action_Test", {b->m_id});

  EXPECT_TRUE(Played().empty()) << "nothing plays while the battle computes";
  Drain();

  const std::vector<std::string> expected{
      "BuffText " + std::to_string(a->m_id) + " Stun",
      "TimeChange " + std::to_string(b->m_id) + " -3",
      "SkillCharge " + std::to_string(a->m_id) + " 2",
      "HudRefresh " + std::to_string(b->m_id) + " hp " + std::to_string(hpBefore - 7),
      "Move " + std::to_string(a->m_id) + " to 2.000000 3.000000",
      "BuffText " + std::to_string(a->m_id) + " Later"};
  EXPECT_EQ(Played(), expected);
  EXPECT_EQ(Helper(a)->ShownNumbers(), (std::vector<std::string>{"text Stun", "skill 2", "text Later"}));
  EXPECT_EQ(Helper(b)->ShownNumbers(), (std::vector<std::string>{"time -3"}));
  EXPECT_EQ(ViewOf(b)->hud()->Hp(), hpBefore - 7);
  const engine::Vector3 at = ViewOf(a)->transform()->position();
  const engine::Vector3 place = CGridVector(2.0f, 3.0f).ToVector3();
  EXPECT_NEAR(at.x, place.x, 1e-4f);
  EXPECT_NEAR(at.z, place.z, 1e-4f);
}

TEST_F(StepPlayerTest, StepsOfDeadOrGoneUnitsAreLeftOutWithOneLineAndPreviewsQueueNothing) {
  auto dead = Spawn("D", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  auto gone = Spawn("G", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  auto living = Spawn("L", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(dead && gone && living);
  // Dead by its hit points; its view stays until its death is shown.
  dead->m_hp = 0;
  dead->CleanAllCachedStatus();
  ASSERT_FALSE(dead->IsAlive());
  CB_UnitViewStepPlayer::Reset();
  log.clear();
  // The view's root goes before the step's turn comes.
  Recorder::BuffText(gone->m_id, -1, "Late");
  engine::Object::DestroyImmediate(ViewOf(gone)->gameObject());
  struct Case {
    Kind kind;
    int32_t unit;
    std::string line;  // "" when the step plays
  };
  const std::vector<Case> cases{
      {Kind::BuffText, gone->m_id, "skipped BuffText " + std::to_string(gone->m_id) + ": the unit has no view"},
      {Kind::BuffText, dead->m_id, "skipped BuffText " + std::to_string(dead->m_id) + ": the unit is dead"},
      {Kind::TimeChange, dead->m_id, "skipped TimeChange " + std::to_string(dead->m_id) + ": the unit is dead"},
      {Kind::Move, dead->m_id, "skipped Move " + std::to_string(dead->m_id) + ": the unit is dead"},
      {Kind::TimeChange, 999, "skipped TimeChange 999: the unit is gone"},
      {Kind::TimeChange, living->m_id, ""},
  };
  for (const Case& c : cases) {
    if (c.kind == Kind::BuffText && c.unit == gone->m_id) continue;  // queued above
    if (c.kind == Kind::Move) Recorder::Move(c.unit, 1.0f, 1.0f, 0.0f);
    else if (c.kind == Kind::BuffText) Recorder::BuffText(c.unit, -1, "Dead");
    else Recorder::Show(c.kind, c.unit, 1);
  }
  // A preview world's steps are never shown.
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  Recorder::BuffText(living->m_id, -1, "Preview");
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  Drain();

  for (const Case& c : cases) {
    if (c.line.empty()) continue;
    EXPECT_EQ(std::count(Played().begin(), Played().end(), c.line), 1) << c.line;
    EXPECT_EQ(Lines(c.line), 1) << c.line;
  }
  EXPECT_EQ(Helper(living)->ShownNumbers(), (std::vector<std::string>{"time 1"}));
  EXPECT_EQ(std::count_if(Played().begin(), Played().end(), [](const std::string& l) { return l.find("Preview") != std::string::npos; }), 0);
}

TEST_F(StepPlayerTest, AnEffectPlaysItsPhaseUntilItsEndAndOneThatNeverEndsIsLeftAfterTheBound) {
  auto unit = Spawn("E", EB_Team::Player1);
  ASSERT_TRUE(unit);
  // The client's default spawn effect: "START" announces "END" 0.6 s later; "HIT_TARGET" (its glow)
  // announces nothing.
  auto record = unit->AttachBuff(unit, "LiveEmpty", tabletest::Yaml(R"(
Animation: {Sequence: [seqvfx_spawnEffect_default_start, seqvfx_spawnEffect_default_hit, seqvfx_spawnEffect_default_end]})"));
  ASSERT_TRUE(record);
  Drain();
  CB_UnitViewStepPlayer::Reset();
  log.clear();

  struct Case {
    std::string phase;
    float atLeast, atMost;  // game seconds the step takes
    bool warned;
  };
  for (const Case& c : {Case{"START", 0.55f, 1.5f, false},
                        Case{"HIT_TARGET", CB_UnitViewStepPlayer::kMaxWait, CB_UnitViewStepPlayer::kMaxWait + 1.0f, true}}) {
    log.clear();
    Recorder::Effect(unit->m_id, record->m_buffInstanceID, c.phase);
    const float start = engine::Time::timeSinceLevelLoad();
    Drain(2000);
    const float took = engine::Time::timeSinceLevelLoad() - start;
    EXPECT_TRUE(CB_Coroutine::Instance()->Jobs().empty()) << c.phase;
    EXPECT_GE(took, c.atLeast) << c.phase;
    EXPECT_LE(took, c.atMost) << c.phase;
    EXPECT_EQ(Lines("no END after"), c.warned ? 1 : 0) << c.phase;
  }
  // A phase the buff has no sequence for queues nothing at all.
  const size_t played = Played().size();
  Recorder::Effect(unit->m_id, record->m_buffInstanceID, "ON_BUFF_DETACH");
  EXPECT_TRUE(CB_Coroutine::Instance()->Jobs().empty());
  Drain();
  EXPECT_EQ(Played().size(), played);
}

TEST_F(StepPlayerTest, AnEffectAtTheActionsPositionStandsWhereTheAttachingActionAimedAndEnds) {
  auto unit = Spawn("E", EB_Team::Player1);
  ASSERT_TRUE(unit);
  // The aura of the sample area skill stands at the action's point and announces "END" after 1 s.
  auto params = tabletest::Yaml("Animation: {Sequence: [seq_Anim_Aura_start]}");
  params->SetGridVector("m_actionPosition", CGridVector(3, 2));
  auto record = unit->AttachBuff(unit, "LiveEmpty", params);
  ASSERT_TRUE(record);
  Drain();
  log.clear();
  Recorder::Effect(unit->m_id, record->m_buffInstanceID, "START");
  engine::GameObject* aura = nullptr;
  for (int i = 0; i < 200 && !aura; ++i) {
    Step();
    aura = engine::GameObject::Find("seq_Anim_Aura_start");
  }
  ASSERT_NE(aura, nullptr) << "the aura is placed";
  const engine::Vector3 at = aura->transform()->position();
  EXPECT_FLOAT_EQ(at.x, CGridVector(3, 2).ToVector3().x);
  EXPECT_FLOAT_EQ(at.z, CGridVector(3, 2).ToVector3().z);
  const float start = engine::Time::timeSinceLevelLoad();
  Drain();
  EXPECT_LT(engine::Time::timeSinceLevelLoad() - start, 3.0f) << "the aura's end ends the step";
  EXPECT_EQ(Lines("no END after"), 0);
}

TEST_F(StepPlayerTest, AHideAndAShowSwitchTheModelAndTheHudAndTheShowStandsTheViewWhereTheUnitIs) {
  auto unit = Spawn("V", EB_Team::Enemy);
  ASSERT_TRUE(unit && ViewOf(unit)->reference());
  engine::GameObject* model = ViewOf(unit)->reference()->gameObject();
  ASSERT_NE(model, ViewOf(unit)->gameObject());
  Recorder::Show(Kind::HideView, unit->m_id);
  Drain();
  EXPECT_FALSE(model->activeSelf());
  EXPECT_FALSE(ViewOf(unit)->hud()->Shown());

  unit->m_position = CGridVector(4.0f, 1.0f);
  Recorder::Show(Kind::ShowView, unit->m_id);
  unit->m_position = CGridVector(9.0f, 9.0f);  // after the step was queued
  Drain();
  EXPECT_TRUE(model->activeSelf());
  EXPECT_TRUE(ViewOf(unit)->hud()->Shown());
  EXPECT_NEAR(ViewOf(unit)->transform()->position().x, CGridVector(4.0f, 1.0f).ToVector3().x, 1e-4f);
}

}  // namespace
}  // namespace viewtest
