#include "battle/views/CB_AnimationHelper.h"

#include <gtest/gtest.h>

#include "battle/units/CB_UnitViewRef.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/object/GameObject.h"

namespace viewtest {
namespace {

class AnimationHelperTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    unit = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
    engine::GameObject* model = ViewOf(unit)->reference()->gameObject();
    helper = model->AddComponent<CB_AnimationHelper>();
    auto* animator = model->AddComponent<engine::Animator>();
    animator->AddParameter(CB_AnimationHelper::DEADLY, engine::AnimatorControllerParameterType::Bool);
    helper->animator = engine::Ref<engine::Animator>(animator);
  }
  CB_UnitObject::UnitPtr unit;
  CB_AnimationHelper* helper = nullptr;
};

TEST_F(AnimationHelperTest, TheLowHealthPoseComesAtAFifthOfTheHitPointsOrWhenFainted) {
  struct Case {
    float hpPercent;
    bool fainted;
    bool deadly;
  };
  const Case cases[] = {{0.2f, false, true}, {0.21f, false, false}, {1.0f, true, true}, {0.0f, false, true}};
  TestViewProbeBuff& probe = Probe(unit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hpPercent);
    probe.onStatus = [c](CSON::Element& e) {
      if (e.Key() == "HpPercent") e.Float(c.hpPercent);
      if (e.Key() == "Fainted") e.Boolean(c.fainted);
    };
    unit->CleanAllCachedStatus();
    helper->CheckDeadly();
    EXPECT_EQ(helper->animator->GetBool(CB_AnimationHelper::DEADLY), c.deadly);
  }
}

TEST_F(AnimationHelperTest, AnEventReleasesItsWaitAndAMissingEventEndsAfterTheBound) {
  engine::IEnumerator wait = helper->WaitAnimationEventCall("Hit");
  ASSERT_TRUE(wait.MoveNext());
  EXPECT_FALSE(helper->IsAnimationEnded("Hit"));
  std::string heard;
  helper->onAnimationEventCall = [&heard](const std::string& p) { heard = p; };
  helper->CallAnimationEvent("Hit");
  EXPECT_EQ(heard, "Hit");
  EXPECT_FALSE(wait.MoveNext());

  engine::IEnumerator never = helper->WaitAnimationEventCall("Never");
  engine::LogCapture logs;
  int frames = 0;
  while (never.MoveNext() && frames < 1000) {
    Step(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(helper->IsAnimationEnded("Never"));
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no animation event"), 1u);
}

TEST(NormalTimeScaleTest, TheInverseOfTheTimeScaleAndOneWhereThereIsNone) {
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(CB_AnimationHelper::NormalTimeScaleFor(1e-39f), 1.0f);
}

}  // namespace
}  // namespace viewtest
