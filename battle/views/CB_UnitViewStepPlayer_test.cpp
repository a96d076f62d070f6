// The steps that buffs queue reach the real views in the battle's step order, with what was true
// when they were queued; steps for dead or gone units are left out with one line; every wait ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/animation/CB_AnimationSequence_Shields.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/core/CB_TurnData.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/buffs/status/CB_Buff_Vanished.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager_State.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/input/CBUI_ViewControl.h"
#include "core/device/CPlayerSetting.h"
#include "engine/assets/ObjectTemplate.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_AnimationHelper.h"
#include "battle/views/CB_UnitViewStepPlayer.h"
#include "battle/units/UnitTestSupport.h"
#include "battle/views/ViewTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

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
      "Move " + std::to_string(a->m_id) + " to 2.000000 3.000000 turn 90.000000",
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

// The sample's bulwark: its shield stands on the unit's model from the attach, flares when the buff
// is triggered and fades out and goes when the buff is detached; every phase it played is kept,
// with the buff for the saved battle and with its effects for the presentation.
TEST_F(StepPlayerTest, ABuffsShieldFollowsItsBuffFromTheAttachOverItsTriggerToItsDetach) {
  auto unit = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && ViewOf(unit));
  unit->AttachBuff(unit, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_Bulwark}]}"));
  auto records = CB_Buff::GetBuffOnUnitByBuffId(*unit, "_Buff_Bulwark");
  ASSERT_EQ(records.size(), 1u);
  auto record = records.front();
  auto* bulwark = dynamic_cast<CB_Buff_General*>(record->m_buff().get());
  ASSERT_TRUE(bulwark);
  Drain();
  engine::Ref<engine::GameObject> shield(engine::GameObject::Find("seqvfx_buffBulwark"));
  ASSERT_TRUE(shield) << "the attach placed the shield";
  EXPECT_TRUE(shield->transform()->IsChildOf(ViewOf(unit)->transform())) << "held by the unit's model";
  auto* block = shield->GetComponent<CB_AnimationSequence_ForwardShieldBlock>();
  ASSERT_TRUE(block && block->shieldRenderer);
  const auto value = [&](const char* property) { return block->shieldRenderer->material()->GetFloat(property); };
  StepFrames(70);
  EXPECT_NEAR(value(CB_AnimationSequence_ForwardShieldBlock::FADE_IN), 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(value(CB_AnimationSequence_ForwardShieldBlock::TRIGGER), 0.0f);

  bulwark->Triggered(true);
  Drain();
  EXPECT_GT(value(CB_AnimationSequence_ForwardShieldBlock::TRIGGER), 0.0f) << "the shield reacts to its buff's trigger";
  EXPECT_FLOAT_EQ(value(CB_AnimationSequence_ForwardShieldBlock::FADE_OUT), 0.0f);
  EXPECT_EQ(CB_UnitViewStepPlayer::EffectPhases(record->m_buffInstanceID),
            (std::vector<std::string>{"ON_BUFF_ATTACH", "END", "ON_BUFF_TRIGGER"}));
  EXPECT_EQ(bulwark->BuffAniPhaseRecord(), (std::vector<std::string>{"ON_BUFF_ATTACH", "ON_BUFF_TRIGGER"}));

  record->m_buff()->Detach();
  for (int i = 0; i < 30; ++i) Step();
  ASSERT_TRUE(shield);
  EXPECT_GT(value(CB_AnimationSequence_ForwardShieldBlock::FADE_OUT), 0.0f) << "it fades out as its buff ends";
  Drain();
  StepFrames(150);
  EXPECT_FALSE(shield) << "and is gone with its buff";
  EXPECT_TRUE(CB_UnitViewStepPlayer::EffectPhases(record->m_buffInstanceID).empty());
  EXPECT_EQ(Lines("no END after"), 0);
}

// A lasting effect comes back with its buff: after a saved battle is resumed (the old views gone,
// the units and their views made again from the save), the bulwark's shield stands on the resumed
// unit's new model again, and only one.
TEST_F(StepPlayerTest, ABuffsShieldComesBackOnTheModelAfterAResume) {
  auto unit = Spawn("R", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && ViewOf(unit));
  unit->AttachBuff(unit, "Empty", tabletest::Yaml("{Buff: [{BuffId: _Buff_Bulwark}]}"));
  Drain();
  ASSERT_TRUE(engine::GameObject::Find("seqvfx_buffBulwark")) << "the attach placed the shield";
  const std::shared_ptr<CB_Manager::State> saved = manager->GetCurrentState();
  ASSERT_TRUE(saved);

  // The old presentation goes, as it does with the process that saved the battle.
  const int32_t id = unit->m_id;
  manager->CleanUpUnit(id);
  StepFrames(3);
  ASSERT_FALSE(engine::GameObject::Find("seqvfx_buffBulwark")) << "gone with the old model";

  saved->PostResumeState(*manager);
  Drain();
  StepFrames(70);
  auto resumed = manager->TrueWorldData()->GetUnitObject(id);
  ASSERT_TRUE(resumed && resumed != unit);
  ASSERT_EQ(CB_Buff::GetBuffOnUnitByBuffId(*resumed, "_Buff_Bulwark").size(), 1u);
  CB_UnitView* view = ViewOf(resumed);
  ASSERT_TRUE(view);
  int shields = 0;
  engine::GameObject* shield = nullptr;
  for (engine::Transform* t : view->gameObject()->GetComponentsInChildren<engine::Transform>(true))
    if (t->gameObject()->name() == "seqvfx_buffBulwark") {
      ++shields;
      shield = t->gameObject();
    }
  EXPECT_EQ(shields, 1) << "the shield stands on the resumed unit's model once";
  ASSERT_TRUE(shield);
  auto* block = shield->GetComponent<CB_AnimationSequence_ForwardShieldBlock>();
  ASSERT_TRUE(block && block->shieldRenderer);
  EXPECT_NEAR(block->shieldRenderer->material()->GetFloat(CB_AnimationSequence_ForwardShieldBlock::FADE_IN), 1.0f, 1e-3f);
}

// A buff's number is drawn as its own kind of damage: a burn as fire, a heal as a heal.
TEST_F(StepPlayerTest, ABuffsDamageNumberKeepsItsDamageType) {
  auto unit = Spawn("N", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && Helper(unit));
  Drain();
  const size_t before = Helper(unit)->ShownNumbers().size();
  for (EB_DamageType type : {EB_DamageType::FIRE_DAMAGE, EB_DamageType::EROSION_DAMAGE, EB_DamageType::HEAL}) {
    const CB_DamageInfo shown(CB_Damage(-1, 12, type, false), nullptr, EB_EffectSource::BUFF);
    CB_DamageEffect::PlayReaction(*unit, &shown);
  }
  Drain();
  const auto& numbers = Helper(unit)->ShownNumbers();
  ASSERT_EQ(numbers.size(), before + 3);
  EXPECT_EQ(numbers[before], "damage 12 type " + std::to_string(static_cast<int>(EB_DamageType::FIRE_DAMAGE)));
  EXPECT_EQ(numbers[before + 1], "damage 12 type " + std::to_string(static_cast<int>(EB_DamageType::EROSION_DAMAGE)));
  EXPECT_EQ(numbers[before + 2], "damage 12 type " + std::to_string(static_cast<int>(EB_DamageType::HEAL)));
}

// A faint shows the turns it pushes its unit back over the unit, and its end has the unit's
// standing pose chosen again; a pick-up's end does the same.
TEST_F(StepPlayerTest, AFaintShowsItsTimeChangeAndItsEndChoosesTheStandingPoseAgain) {
  auto unit = Spawn("F", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && Helper(unit));
  Drain();
  CB_UnitViewStepPlayer::Reset();
  auto faint = unit->AttachBuff(unit, "Faint", tabletest::Yaml("{FaintDelay: 4, Turn: 1}"));
  ASSERT_TRUE(faint);
  Drain();
  const auto& numbers = Helper(unit)->ShownNumbers();
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), "time -4"), numbers.end());
  faint->m_buff()->Detach();
  auto pickUp = unit->AttachBuff(unit, "BookPage", tabletest::Yaml("{}"));
  ASSERT_TRUE(pickUp);
  pickUp->m_buff()->Detach();
  Drain();
  const std::string pose = "StandingPose " + std::to_string(unit->m_id);
  EXPECT_EQ(std::count(Played().begin(), Played().end(), pose), 2);
}

// A knock-back's look: after its delay the view slides over its time, turns by the step's degrees to
// where the battle turned the unit, and its model hops up and lands again.
TEST_F(StepPlayerTest, AMoveSlidesHopsAndTurnsAsItsLookSays) {
  auto unit = Spawn("K", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
  Drain();
  unit->m_position = CGridVector(0.0f, 0.0f);
  unit->m_rotation = CRotation(0.0f);
  ViewOf(unit)->transform()->position(unit->m_position.ToVector3());
  ViewOf(unit)->transform()->eulerAngles(unit->m_rotation.ToEuler());
  engine::Transform* model = ViewOf(unit)->reference()->transform();
  const float rest = model->localPosition().y;
  CB_BuffStepRecorder::MoveLook look;
  look.time = 0.4f;
  look.delay = 0.1f;
  look.ease = engine::Ease::Linear;
  look.hop = 0.5f;
  // Queued before the battle turns the unit, as the knock-back does.
  Recorder::Move(unit->m_id, 2.0f, 0.0f, 90.0f, look);
  unit->m_rotation = CRotation(90.0f);
  float highest = rest;
  for (int i = 0; i < 120; ++i) {
    Step();
    highest = std::max(highest, model->localPosition().y);
  }
  EXPECT_NEAR(highest, rest + 0.5f, 0.05f) << "the model hopped";
  EXPECT_NEAR(model->localPosition().y, rest, 1e-4f) << "and landed";
  const engine::Vector3 at = ViewOf(unit)->transform()->position();
  EXPECT_NEAR(at.x, CGridVector(2.0f, 0.0f).ToVector3().x, 1e-4f);
  EXPECT_NEAR(ViewOf(unit)->transform()->eulerAngles().y, 90.0f, 0.01f) << "turned as the unit was";
}

// A move card puts the unit at its new point at once; once the action's presentation has played,
// its view (and so its model) stands there too, turned as the unit is.
TEST_F(StepPlayerTest, AfterAMoveCardTheViewStandsWhereTheBattlePutItsUnit) {
  auto unit = Spawn("M", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL, "_Unit_Aria");
  ASSERT_TRUE(unit && ViewOf(unit));
  Drain();
  unit->m_position = CGridVector(0.0f, 0.0f);
  ViewOf(unit)->transform()->position(unit->m_position.ToVector3());
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  auto node = CB_ActionNode::Build(std::string("_Action_Move"), unit.get(), EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(node);
  node->m_posUnitStart = unit->m_position;
  node->m_posUnitEnd = node->m_actionPosition = CGridVector(2.0f, 1.0f);
  ASSERT_TRUE(Run(ViewOf(unit)->OnSingleAction(nullptr, node, nullptr)));
  ASSERT_TRUE(unit->m_position.Equals(CGridVector(2.0f, 1.0f))) << "the battle moved the unit";
  Drain();
  const engine::Vector3 at = ViewOf(unit)->transform()->position();
  const engine::Vector3 place = CGridVector(2.0f, 1.0f).ToVector3();
  EXPECT_NEAR(at.x, place.x, 1e-4f);
  EXPECT_NEAR(at.z, place.z, 1e-4f);
  EXPECT_NEAR(ViewOf(unit)->transform()->eulerAngles().y, unit->m_rotation.ToEuler().y, 0.01f);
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

// A vanish hides the model and HUD, then puts the hidden view at the unit's parking place; the
// return puts it back where the unit came back to, shows it, and stands it in the pose its health
// gives it now.
TEST_F(StepPlayerTest, AVanishedUnitsViewWaitsAtItsParkingPlaceAndComesBackInItsStandingPose) {
  auto unit = Spawn("V", EB_Team::Enemy);
  ASSERT_TRUE(unit && ViewOf(unit)->reference());
  engine::GameObject* model = ViewOf(unit)->reference()->gameObject();
  ASSERT_NE(model, ViewOf(unit)->gameObject());
  Drain();
  const CGridVector home = unit->m_position;
  ViewOf(unit)->transform()->position(home.ToVector3());
  auto vanish = unit->AttachBuff(unit, "Vanished", tabletest::Yaml("{Tick: 2}"));
  ASSERT_TRUE(vanish);
  Drain();
  EXPECT_FALSE(model->activeSelf());
  EXPECT_FALSE(ViewOf(unit)->hud()->Shown());
  const engine::Vector3 parked = CB_Buff_Vanished::ParkingPosition(unit->m_id).ToVector3();
  EXPECT_NEAR(ViewOf(unit)->transform()->position().x, parked.x, 1e-3f) << "the hidden view went to the parking place";
  EXPECT_NEAR(ViewOf(unit)->transform()->position().z, parked.z, 1e-3f);

  // Hurt while away: back on the field it stands in its near-death pose.
  unit->m_hp = 1;
  unit->CleanAllCachedStatus();
  vanish->m_buff()->Detach();
  Drain();
  EXPECT_TRUE(model->activeSelf());
  EXPECT_TRUE(ViewOf(unit)->hud()->Shown());
  const engine::Vector3 back = unit->m_position.ToVector3();
  EXPECT_NEAR(ViewOf(unit)->transform()->position().x, back.x, 1e-3f);
  EXPECT_NEAR(ViewOf(unit)->transform()->position().z, back.z, 1e-3f);
  CB_AnimationHelper* helper = Helper(unit);
  ASSERT_TRUE(helper && helper->animator);
  EXPECT_TRUE(helper->animator->GetBool(CB_AnimationHelper::DEADLY));
}

// The camera steps of a ride: the battle camera comes to the unit's view (and the step waits for
// it), then the player's camera control follows the view until the step that lets it go.
TEST_F(StepPlayerTest, ACameraStepBringsTheCameraToTheViewAndFollowsItUntilLetGo) {
  engine::GameObject* rigGo = engine::GameObject::Create("Rig");
  auto* rig = rigGo->AddComponent<CB_Camera>();
  auto* control = engine::GameObject::Create("ViewControl")->AddComponent<CBUI_ViewControl>();
  ASSERT_EQ(CBUI_ViewControl::Instance(), control);
  auto unit = Spawn("R", EB_Team::Player1, IB_UnitView::EBehaviourType::NONE, kPlain);
  ASSERT_TRUE(unit && ViewOf(unit));
  Drain();
  engine::Transform* view = ViewOf(unit)->transform();
  view->position({6.0f, 0.0f, -4.0f});
  Recorder::Show(Kind::CameraFocus, unit->m_id);
  Drain();
  EXPECT_NEAR(rig->transform()->position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(rig->transform()->position().z, -4.0f, 1e-3f);
  Recorder::Show(Kind::CameraFollow, unit->m_id, 1);
  Drain();
  EXPECT_EQ(control->followTrs.Get(), view);
  Recorder::Show(Kind::CameraFollow, unit->m_id, 0);
  Drain();
  EXPECT_FALSE(control->followTrs.Get());
}

// A summoner the player steers brings the camera to its new units only when the player lets the
// camera follow the turns; any other summoner brings it there whatever the setting.
TEST_F(StepPlayerTest, ASummonersCameraVisitFollowsThePlayersAutoCameraSetting) {
  const std::string text =
      "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
      "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
      "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
  std::string error;
  auto field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
  ASSERT_TRUE(field && field->Instantiate()) << error;
  auto* rig = engine::GameObject::Create("Rig")->AddComponent<CB_Camera>();
  struct Case {
    IB_UnitView::EBehaviourType behaviour;
    bool autoCamera;
    bool visits;
  };
  using B = IB_UnitView::EBehaviourType;
  const bool before = CPlayerSetting::GameSetting::AutoCameraInPlayerTurn();
  int n = 0;
  for (const Case& c : {Case{B::MANUAL, true, true}, Case{B::MANUAL, false, false}, Case{B::NONE, false, true}}) {
    SCOPED_TRACE(n);
    CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(c.autoCamera);
    auto summoner = Spawn("Summoner" + std::to_string(n), EB_Team::Enemy, c.behaviour, kPlain);
    ASSERT_TRUE(summoner);
    summoner->m_position = CGridVector(static_cast<float>(4 * n + 3), 5.0f);
    ++n;
    Drain();
    rig->MoveCenterPoint(engine::Vector3());
    summoner->AttachBuff(summoner, "Summon", unittest::Params(R"({"Units":[{"Id":"_Enemy_Slime","Count":1}]})"));
    Drain();
    const float moved = rig->transform()->position().magnitude();
    if (c.visits) EXPECT_GT(moved, 1.0f) << "the camera came to the new unit";
    else EXPECT_LT(moved, 1e-3f) << "the camera stayed where the player put it";
  }
  CPlayerSetting::GameSetting::AutoCameraInPlayerTurn(before);
}

}  // namespace
}  // namespace viewtest
