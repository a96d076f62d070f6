/*
 * Tests the standard action animation, from its camera arithmetic to whole actions played in a
 * battle with two spawned units. The battle tests set the current turn data, build a node, fill in
 * its positions by hand and start it through the acting unit's view. They then step frames until
 * the recorder has seen the expected END phases and no "ActionAnimation" object is left. Some more
 * frames follow before the final checks, so late phases and copies that fail to remove themselves
 * are noticed. One further test drives the movement step alone through a fake driver.
 */
#include "battle/animation/CB_AA_Simple.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_TurnData.h"
#include "battle/animation/AnimationTestSupport.h"
#include "battle/animation/CB_AnimationSequence_Steps.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/units/UnitTestSupport.h"
#include "battle/views/ViewTestSupport.h"
#include "data/CActionReader.h"
#include "engine/base/Debug.h"
#include "engine/render/Mesh.h"
#include "graphics/geo/QvSplineTester.h"

namespace viewtest {
namespace {

using Lines = std::vector<std::string>;

// The samples lie on both sides of each switch: speed steps 3 and 4 for the time factor, and
// distances 1 and 3 around the limit of 2 for the aim.
TEST(StandardAnimationCamera, TimeFactorAndAimFollowTheSpeedAndTheDistance) {
  EXPECT_EQ(CB_AA_Simple::CameraTimeFactor(1), 6.0f);
  EXPECT_EQ(CB_AA_Simple::CameraTimeFactor(3), 6.0f);
  EXPECT_EQ(CB_AA_Simple::CameraTimeFactor(4), 10.0f);
  const engine::Vector3 start(0, 0, 0);
  const engine::Vector3 near = CB_AA_Simple::CameraTarget(start, engine::Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(near.x, 0.5f) << "a focus 1 world unit from the start aims halfway";
  const engine::Vector3 far = CB_AA_Simple::CameraTarget(start, engine::Vector3(3, 0, 0));
  EXPECT_FLOAT_EQ(far.x, 3.0f);
}

class SampleAttackTest : public ViewFixture {};

TEST_F(SampleAttackTest, TheSampleHitAndShotPlayThroughTheirSequencesToTheirEnd) {
  {
    // Checked first, so that missing content fails here with a clear message and not as a timeout
    // of the first action.
    auto probe = tabletest::Yaml("{ActionAnimationId: _Anim_Hit}");
    ASSERT_TRUE(CActionReader::ReadActionAnimationData(*probe).AnimationAsset) << "the hit's row names the standard animation";
  }
  struct Case {
    const char* action;
    CGridVector target;
    const char* leftover;  // a copy that must be gone at the end
    Lines phases;
  } cases[] = {{"_Action_Slash", CGridVector(1, 0), "seq_Anim_Hit_start", {"phase START", "phase HIT_TARGET", "phase END"}},
               // The bow's ultimate opens on the camera cinematic, whose end starts the shot.
               {"_Action_ShotPlus", CGridVector(2, 0), "Spawned - seq_Anim_Shot_start",
                {"phase ULTI_START", "phase CAMERA_CUTIN_ANIM_START", "phase START", "phase HIT_TARGET", "phase END"}},
               {"_Action_BashPlus", CGridVector(1, 0), "seq_Anim_Aura_start", {"phase START", "phase HIT_TARGET", "phase END"}}};
  // The same two units serve all the cases, so the loop sets their positions again each time.
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto b = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
  ASSERT_TRUE(a && b);
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  for (const auto& c : cases) {
    a->m_position = CGridVector(0, 0);
    b->m_position = c.target;
    auto node = CB_ActionNode::Build(std::string(c.action), a.get(), EWeaponQuality::NORMAL, false);
    ASSERT_TRUE(node) << c.action;
    // Start and end are equal, so the unit stays where it is. The action position is then farther
    // from the start than the end is, which makes the target the camera's focus.
    node->m_posUnitStart = node->m_posUnitEnd = a->m_position;
    node->m_actionPosition = b->m_position;

    animtest::Recorder rec;
    engine::LogCapture log(false);
    ASSERT_TRUE(Run(ViewOf(a)->OnSingleAction(nullptr, node, nullptr)));
    // Both conditions are needed, because END is announced while the animation object still exists
    // and has its targets to release.
    const bool ended = StepUntil([&] {
      return std::find(rec.texts.begin(), rec.texts.end(), "phase END") != rec.texts.end() &&
             !engine::GameObject::Find("ActionAnimation");
    }, std::chrono::seconds(20));
    std::string seen;
    for (const auto& t : rec.texts) seen += t + "; ";
    ASSERT_TRUE(ended) << c.action << ": the animation announced its end and removed itself; shown: " << seen;
    // The phases are collected only after these extra frames, so a phase announced after END would
    // make the comparison fail.
    StepFrames(90);
    Lines phases;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& t : rec.texts)
      if (t.rfind("phase ", 0) == 0) phases.push_back(t);
    EXPECT_EQ(phases, c.phases) << c.action;
    // The space at the end keeps unit 1 from matching the line of unit 12.
    const std::string hit = "damage " + std::to_string(b->m_id) + " ";
    EXPECT_TRUE(std::any_of(rec.texts.begin(), rec.texts.end(), [&](const std::string& t) { return t.rfind(hit, 0) == 0; }))
        << c.action << ": the target reacts; shown: " << seen;
    // Reaching END is not enough: the wait must have been ended by the sequences and not by its
    // time bound.
    EXPECT_FALSE(log.Contains("Wait End too long")) << c.action;
    EXPECT_FALSE(log.Contains("not set in Animation Sequence")) << c.action;
    EXPECT_FALSE(log.Contains("Failed to load Asset")) << c.action;
    EXPECT_FALSE(engine::GameObject::Find(c.leftover)) << c.action << ": every placed copy removes itself";
  }
}

// The fake driver with a real unit and node: what the movement step reads.
class MovingDriver : public animtest::FakeDriver {
 public:
  // One unit answers for both states, so the movement can be told only from the node's start, end
  // and direction.
  UnitPtr UnitBefore() const override { return unit; }
  UnitPtr UnitAfter() const override { return unit; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return node; }
  UnitPtr unit;
  std::shared_ptr<CB_ActionNode> node = std::make_shared<CB_ActionNode>();
};

TEST_F(SampleAttackTest, AMovementFollowsTheNodesPathPastItsEndOrAlongItsDirection) {
  struct Case {
    const char* name;
    CGridVector start, end, direction;
    float delta;
  } cases[] = {
      {"one world unit beyond the end", CGridVector(0, 0), CGridVector(2, 0), CGridVector(0, 1), 1.0f},
      {"start and end together: along the direction", CGridVector(1, 1), CGridVector(1, 1), CGridVector(0, 1), 1.0f},
      {"no delta: the end itself", CGridVector(0, 0), CGridVector(0, 3), CGridVector(1, 0), 0.0f},
  };
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  ASSERT_TRUE(a);
  CB_UnitView* view = ViewOf(a);
  ASSERT_TRUE(view);
  for (const auto& c : cases) {
    engine::GameObject* go = engine::GameObject::Create("Move");
    auto* seq = go->AddComponent<CB_AnimationSequence>();
    auto* move = go->AddComponent<CB_AnimationSequence_Movement>();
    move->m_movementTime = 0.1f;
    move->m_movementDelta = c.delta;
    move->m_locationTimeMap = {{0, 0, 10, 10}, {0.1f, 1, 10, 10}};  // the whole path by a tenth of the time
    auto driver = std::make_shared<MovingDriver>();
    driver->unit = a;
    driver->node->m_posUnitStart = c.start;
    driver->node->m_posUnitEnd = c.end;
    driver->node->m_direction = c.direction;
    // The object destroys itself during the run, so its removal is observed through a reference
    // and not through the raw pointer.
    engine::Ref<engine::GameObject> alive(go);
    CB_Coroutine::StartNewCoroutine(seq->Run(driver));
    // Enough frames to pass the movement time of 0.1 s, after which the step should have removed
    // the sequence.
    StepFrames(12);
    EXPECT_FALSE(alive) << c.name << ": the step removes its sequence when its time is up";
    const engine::Vector3 from = c.start.ToVector3(), to = c.end.ToVector3();
    engine::Vector3 d = to - from;
    // A path of no length cannot be normalised, since the next line would divide by zero. The
    // node's direction takes its place, as the second case expects.
    if (d.magnitude() <= 0.00001f) d = c.direction.ToVector3();
    d = d * (1.0f / d.magnitude());
    // The goal is the end moved on by delta along the unit-length direction, so a delta of 1 means
    // one world unit however long the path is.
    const engine::Vector3 expected = to + d * c.delta;
    const engine::Vector3 at = view->transform()->localPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(at.z, expected.z, 1e-4f) << c.name;
  }
}

// One action object serves every performance of its row, so a counter of the same row performed
// inside its hit runs a second performance on that object while the first is open: each must
// play its own presentation, with its own targets, to its own end.
TEST_F(SampleAttackTest, ACounterOfTheSameActionInsideItsHitPlaysBothPresentationsWithTheirOwnTargets) {
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto b = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
  ASSERT_TRUE(a && b);
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  a->m_position = CGridVector(0, 0);
  b->m_position = CGridVector(1, 0);
  // Neither unit moves, and each node aims at the opponent's cell. Swapping the arguments
  // therefore turns the attack into its counter.
  auto place = [](const std::shared_ptr<CB_ActionNode>& node, const CB_UnitObject::UnitPtr& from,
                  const CB_UnitObject::UnitPtr& to) {
    node->m_posUnitStart = node->m_posUnitEnd = from->m_position;
    node->m_actionPosition = to->m_position;
  };
  auto outer = CB_ActionNode::Build(std::string("_Action_Slash"), a.get(), EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(outer);
  // The counter performs the very card the attacker holds (its row, hence its action object).
  auto inner = CB_ActionNode::Build(outer->actionContainer, *b);
  ASSERT_TRUE(inner);
  place(outer, a, b);
  place(inner, b, a);
  ASSERT_EQ(outer->actionContainer->m_actionData->m_action(), inner->actionContainer->m_actionData->m_action())
      << "both nodes perform the one object of the row";
  // Only the first hit on B starts the counter. Without this guard, a further hit on B would
  // perform the same node again.
  int counters = 0;
  auto probe = b->AttachBuff(b, "TestProbe", nullptr);
  // The probe runs while the damage to B is being dealt, which is what opens the second
  // performance inside the first.
  unittest::BuffOf<unittest::TestProbeBuff>(probe).onBeingDamage = [&](CB_DamageInfo&) {
    if (counters++ == 0) EXPECT_TRUE(CB_Buff_DoAction::PerformSingleAction(b, inner));
  };

  animtest::Recorder rec;
  engine::LogCapture log(false);
  // Taken before the action starts, so that the loss of each unit can be checked on its own.
  const int32_t aHp = a->m_hp, bHp = b->m_hp;
  ASSERT_TRUE(Run(ViewOf(a)->OnSingleAction(nullptr, outer, nullptr)));
  auto count = [&](const std::string& text) {
    return std::count(rec.texts.begin(), rec.texts.end(), text);
  };
  const bool ended = StepUntil([&] {
    // A single END could come from either performance, so two are required. The missing object
    // then shows that both animations have removed themselves.
    return count("phase END") == 2 && !engine::GameObject::Find("ActionAnimation");
  }, std::chrono::seconds(30));
  std::string seen;
  for (const auto& t : rec.texts) seen += t + "; ";
  ASSERT_TRUE(ended) << "both presentations end; shown: " << seen;
  StepFrames(90);
  EXPECT_EQ(counters, 1);
  EXPECT_LT(a->m_hp, aHp) << "the counter hit its own target";
  EXPECT_LT(b->m_hp, bHp);
  ASSERT_TRUE(outer->m_HitUnitIds && inner->m_HitUnitIds);
  // Each node lists just the opponent of its own performer. If the two performances shared their
  // targets, one of the lists would hold the wrong unit or both.
  EXPECT_EQ(*outer->m_HitUnitIds, (std::vector<int32_t>{b->m_id}));
  EXPECT_EQ(*inner->m_HitUnitIds, (std::vector<int32_t>{a->m_id}));
  // Two of each, neither more nor fewer: a lost presentation would give one, and phases sent to
  // both would give more.
  EXPECT_EQ(count("phase START"), 2) << seen;
  EXPECT_EQ(count("phase HIT_TARGET"), 2) << seen;
  auto reacted = [&](const CB_UnitObject::UnitPtr& unit) {
    const std::string hit = "damage " + std::to_string(unit->m_id) + " ";
    return std::any_of(rec.texts.begin(), rec.texts.end(), [&](const std::string& t) { return t.rfind(hit, 0) == 0; });
  };
  EXPECT_TRUE(reacted(a)) << "the counter's target reacts; shown: " << seen;
  EXPECT_TRUE(reacted(b)) << "the first target reacts; shown: " << seen;
  // Neither presentation may have been cut short by a time bound, as that could also produce an
  // end without the sequences having finished.
  EXPECT_FALSE(log.Contains("Wait End too long"));
  EXPECT_FALSE(log.Contains("did not end within"));
  EXPECT_FALSE(engine::GameObject::Find("seq_Anim_Hit_start")) << "every placed copy removes itself";
}


TEST_F(SampleAttackTest, TheSlashingUltimateSweepsItsSwordTrailAndRemovesIt) {
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto b = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
  ASSERT_TRUE(a && b);
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  a->m_position = CGridVector(0, 0);
  b->m_position = CGridVector(1, 0);
  auto node = CB_ActionNode::Build(std::string("_Action_SlashPlus"), a.get(), EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(node);
  node->m_posUnitStart = node->m_posUnitEnd = a->m_position;
  node->m_actionPosition = b->m_position;
  animtest::Recorder rec;
  engine::LogCapture log(false);
  ASSERT_TRUE(Run(ViewOf(a)->OnSingleAction(nullptr, node, nullptr)));
  // Watch the trail while it lives: its window opens toward the tip and closes again.
  float widest = 0.0f, furthest = 0.0f;
  // The largest count is kept, because the trail is gone by the time of the checks.
  size_t vertices = 0;
  bool seen = false;
  // The condition also takes the samples: each time it is evaluated it looks at the living trail
  // before asking whether the action has ended.
  const bool ended = StepUntil([&] {
    if (engine::GameObject* trail = engine::GameObject::Find("Trail")) {
      if (auto* ribbon = trail->GetComponent<QvSplineTester>()) {
        seen = true;
        widest = std::max(widest, ribbon->width);
        furthest = std::max(furthest, ribbon->endT);
        // The ribbon can exist before it has a mesh, so the vertex count is taken only when there
        // is one.
        if (ribbon->mesh()) vertices = std::max(vertices, ribbon->mesh()->vertices().size());
      }
    }
    return std::find(rec.texts.begin(), rec.texts.end(), "phase END") != rec.texts.end() &&
           !engine::GameObject::Find("ActionAnimation");
  }, std::chrono::seconds(20));
  ASSERT_TRUE(ended);
  StepFrames(60);
  EXPECT_TRUE(seen) << "the ultimate places its trail";
  // The width is sampled at frame steps and may miss its exact peak. The test therefore accepts a
  // range from just above 0.17 up to 0.18 and not a single value.
  EXPECT_GT(widest, 0.17f) << "near its full width at the start of the sweep";
  EXPECT_LE(widest, 0.18f);
  EXPECT_FLOAT_EQ(furthest, 1.0f) << "the window reaches the tip";
  // Sixteen segments have 16 + 1 = 17 sample points along the curve, and 17 * 2 = 34.
  EXPECT_EQ(vertices, 34u) << "16 segments, two vertices at each of 17 samples";
  EXPECT_FALSE(engine::GameObject::Find("seq_Anim_SwordTrail")) << "the trail removes itself";
  EXPECT_FALSE(log.Contains("not set in Animation Sequence"));
}

}  // namespace
}  // namespace viewtest
