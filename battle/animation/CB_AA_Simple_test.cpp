#include "battle/animation/CB_AA_Simple.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_TurnData.h"
#include "battle/animation/AnimationTestSupport.h"
#include "battle/views/ViewTestSupport.h"
#include "data/CActionReader.h"
#include "engine/base/Debug.h"

namespace viewtest {
namespace {

using Lines = std::vector<std::string>;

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

TEST_F(SampleAttackTest, TheSampleHitPlaysThroughItsSequencesToItsEnd) {
  auto a = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
  auto b = Spawn("B", EB_Team::Enemy, IB_UnitView::EBehaviourType::NONE);
  ASSERT_TRUE(a && b);
  manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1);
  a->m_position = CGridVector(0, 0);
  b->m_position = CGridVector(1, 0);
  auto node = CB_ActionNode::Build(std::string("_Action_Slash"), a.get(), EWeaponQuality::NORMAL, false);
  ASSERT_TRUE(node);
  node->m_posUnitStart = node->m_posUnitEnd = a->m_position;
  node->m_actionPosition = b->m_position;

  {
    auto probe = tabletest::Yaml("{ActionAnimationId: _Anim_Hit}");
    auto d = CActionReader::ReadActionAnimationData(*probe);
    ASSERT_TRUE(d.AnimationAsset) << "the hit's row names the standard animation";
  }
  animtest::Recorder rec;
  engine::LogCapture log(false);
  ASSERT_TRUE(Run(ViewOf(a)->OnSingleAction(nullptr, node, nullptr)));
  const bool ended = StepUntil([&] {
    return std::find(rec.texts.begin(), rec.texts.end(), "phase END") != rec.texts.end() &&
           !engine::GameObject::Find("ActionAnimation");
  }, std::chrono::seconds(20));
  std::string seen;
  for (const auto& t : rec.texts) seen += t + "; ";
  ASSERT_TRUE(ended) << "the animation announced its end and removed itself; shown: " << seen;
  StepFrames(60);
  Lines phases;
  for (const auto& t : rec.texts)
    if (t.rfind("phase ", 0) == 0) phases.push_back(t);
  EXPECT_EQ(phases, (Lines{"phase START", "phase HIT_TARGET", "phase END"}));
  const std::string hit = "damage " + std::to_string(b->m_id) + " damage";
  EXPECT_TRUE(std::any_of(rec.texts.begin(), rec.texts.end(), [&](const std::string& t) { return t.rfind(hit, 0) == 0; }))
      << "the target's reaction with its number";
  EXPECT_FALSE(log.Contains("Wait End too long"));
  EXPECT_FALSE(log.Contains("not set in Animation Sequence"));
  EXPECT_FALSE(engine::GameObject::Find("seq_Anim_Hit_start")) << "every placed copy removes itself";
  EXPECT_FALSE(engine::GameObject::Find("seq_Anim_Hit_end"));
}

}  // namespace
}  // namespace viewtest
