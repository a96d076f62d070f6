#include "ui/widgets/CUI_InPhaseAnimation.h"

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_UGUIImage_InPhaseAnimation.h"

namespace {

using engine::AnimationCurve;
using engine::Vector3;

class InPhaseTest : public engine::testing::EngineFixture {
 protected:
  void TearDown() override {
    engine::Time::timeScale(1.0f);
    EngineFixture::TearDown();
  }
  // A pulse whose scale grows from 1 to 2 as the phase runs 0..1.
  static CUI_InPhaseAnimation* MakePulse(AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1)) {
    auto* go = engine::GameObject::CreateUI("Pulse");
    go->SetActive(false);
    auto* a = go->AddComponent<CUI_InPhaseAnimation>();
    a->Moventment = curve;
    a->Length = 1.0f;
    a->ScaleOffset = {2, 2, 2};
    go->SetActive(true);
    return a;
  }
  static float ScaleX(CUI_InPhaseAnimation* a) { return a->transform()->localScale().x; }
};

TEST_F(InPhaseTest, InstancesCreatedApartMoveInStep) {
  CUI_InPhaseAnimation* first = MakePulse();
  StepFrames(31);  // about half a second later
  CUI_InPhaseAnimation* second = MakePulse();
  for (int i = 0; i < 90; ++i) {
    Step();
    ASSERT_FLOAT_EQ(ScaleX(first), ScaleX(second)) << "frame " << i;
  }
  EXPECT_NEAR(ScaleX(first), 1.0f + first->Phase(), 1e-5);

  // Restarting the phase on enable puts an instance on its own beat.
  CUI_InPhaseAnimation* own = MakePulse();
  own->ResetTimeDeltaOnEnable = true;
  own->gameObject()->SetActive(false);
  own->gameObject()->SetActive(true);
  Step();
  EXPECT_NEAR(own->Phase(), 0.016f, 1e-4);
  EXPECT_GT(std::abs(own->Phase() - first->Phase()), 0.05f);
}

TEST_F(InPhaseTest, ValuesAreClampedAndTargetsAbsolute) {
  struct Case {
    float curveValue, scale;
  };
  for (const Case& c : {Case{1.5f, 2.0f}, Case{-0.2f, 1.0f}, Case{0.5f, 1.5f}}) {
    CUI_InPhaseAnimation* a = MakePulse(AnimationCurve::Constant(0, 1, c.curveValue));
    Step();
    EXPECT_FLOAT_EQ(ScaleX(a), c.scale) << c.curveValue;
  }
  // Defaults change nothing on an object of scale 1; designed at scale 2 it shrinks towards 1.
  auto* go = engine::GameObject::CreateUI("Plain");
  go->transform()->localPosition({3, 4, 0});
  auto* plain = go->AddComponent<CUI_InPhaseAnimation>();
  plain->Moventment = AnimationCurve::Constant(0, 1, 1);
  auto* big = engine::GameObject::CreateUI("Big");
  big->transform()->localScale({2, 2, 2});
  big->AddComponent<CUI_InPhaseAnimation>()->Moventment = AnimationCurve::Constant(0, 1, 0.5f);
  Step();
  go->transform()->localPosition({7, 4, 0});  // others may move it: a zero offset never touches it
  Step();
  EXPECT_EQ(go->transform()->localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(go->transform()->localPosition(), (Vector3{7, 4, 0}));
  EXPECT_FLOAT_EQ(big->transform()->localScale().x, 1.5f);
}

TEST_F(InPhaseTest, ClocksOffsetsAndPeriods) {
  CUI_InPhaseAnimation* real = MakePulse();
  real->RealTimeAnimation = true;
  CUI_InPhaseAnimation* game = MakePulse();
  Step();
  engine::Time::timeScale(0.0f);
  const float gameBefore = ScaleX(game), realBefore = ScaleX(real);
  StepFrames(10);
  EXPECT_EQ(ScaleX(game), gameBefore) << "paused with the game";
  EXPECT_GT(ScaleX(real), realBefore) << "runs on in real time";

  // An offset beyond the clock gives a negative phase; the curve holds its first value there.
  CUI_InPhaseAnimation* early = MakePulse(AnimationCurve::Linear(0, 0.25f, 1, 1));
  early->TimeOffset = 100.0f;
  CUI_InPhaseAnimation* flat = MakePulse();
  flat->Length = 0.0f;  // no period: the start of the curve, no division by zero
  Step();
  EXPECT_LT(early->Phase(), 0.0f);
  EXPECT_FLOAT_EQ(ScaleX(early), 1.25f);
  EXPECT_EQ(flat->Phase(), 0.0f);
  EXPECT_FLOAT_EQ(ScaleX(flat), 1.0f);
}

TEST_F(InPhaseTest, ImageColourFollowsTheCurve) {
  auto* go = engine::GameObject::CreateUI("Badge");
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  image->color(engine::Color(0, 0, 0, 1));
  auto* a = go->AddComponent<CUI_UGUIImage_InPhaseAnimation>();
  a->Image = image;
  a->Color = engine::Color(1, 0.5f, 0, 0);
  a->Moventment = AnimationCurve::Constant(0, 1, 0.5f);
  go->SetActive(true);
  Step();
  EXPECT_EQ(image->color(), engine::Color(0.5f, 0.25f, 0, 0.5f));
}

}  // namespace
