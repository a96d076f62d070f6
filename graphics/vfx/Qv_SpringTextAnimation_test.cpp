// The floating number's character spring: who starts when, the damped pop of earlier characters,
// the rest pose at the end, and a second spring over a running one.
#include "graphics/vfx/Qv_SpringTextAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class SpringTextTest : public engine::testing::EngineFixture {
 protected:
  // Three characters at x = 0, 1, 2 under a number springing by a line over one second.
  void Build() {
    auto* number = engine::GameObject::Create("Number");
    spring = number->AddComponent<Qv_SpringTextAnimation>();
    spring->localPosOffsetYCurveDuration = 1.0f;
    spring->normalizedLocalPosOffsetYCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 10.0f);
    spring->localScaleDuration = 0.5f;
    spring->localScaleAnimationCurve = engine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 1.0f);
    spring->timeOffsetBetweenTextChar = 0.1f;
    for (int i = 0; i < 3; ++i) {
      auto* c = engine::GameObject::Create("Char");
      c->transform()->SetParent(number->transform(), false);
      c->transform()->localPosition(engine::Vector3(static_cast<float>(i), 0.0f, 0.0f));
      chars.push_back(c->transform());
    }
  }
  Qv_SpringTextAnimation* spring = nullptr;
  std::vector<engine::Transform*> chars;
};

TEST_F(SpringTextTest, TheLastCharacterStartsFirstAndAllSettleAtTheEnd) {
  Build();
  spring->StartAnimation(chars);
  // 0.25 s in: the third character has run 0.25 s, the second 0.15 s, the first 0.05 s.
  StepFrames(5, 0.05f);
  struct Row {
    size_t index;
    float y;
    float scale;
  };
  // Scale: the third gets the whole curve, the others are damped towards 1 by (n-1-i)/n.
  const Row rows[] = {{2, 2.5f, 1.5f}, {1, 1.5f, 1.7f - 0.7f / 3.0f}, {0, 0.5f, 1.9f - 0.9f * 2.0f / 3.0f}};
  for (const Row& r : rows) {
    EXPECT_NEAR(chars[r.index]->localPosition().y, r.y, 1e-3f) << "character " << r.index;
    EXPECT_FLOAT_EQ(chars[r.index]->localPosition().x, static_cast<float>(r.index)) << "it rises from its own place";
    EXPECT_NEAR(chars[r.index]->localScale().x, r.scale, 1e-3f) << "character " << r.index;
    EXPECT_EQ(chars[r.index]->localScale().z, 0.0f);
  }
  EXPECT_TRUE(spring->Running());
  EXPECT_FLOAT_EQ(spring->Length(3), 1.3f);
  StepFrames(30, 0.05f);  // past 1.3 s
  EXPECT_FALSE(spring->Running());
  for (size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(chars[i]->localPosition(), engine::Vector3(static_cast<float>(i), 0.0f, 0.0f)) << "character " << i;
    EXPECT_EQ(chars[i]->localScale(), engine::Vector3(1.0f, 1.0f, 0.0f)) << "character " << i;
  }
}

TEST_F(SpringTextTest, ASecondSpringStartsFromTheRestPoseNotFromMidAir) {
  Build();
  spring->StartAnimation(chars);
  StepFrames(6, 0.05f);
  ASSERT_GT(chars[2]->localPosition().y, 0.0f);
  spring->StartAnimation(chars);
  EXPECT_EQ(spring->originalTextGOLocalPos[2], engine::Vector3(2.0f, 0.0f, 0.0f));
  StepFrames(40, 0.05f);
  EXPECT_EQ(chars[2]->localPosition(), engine::Vector3(2.0f, 0.0f, 0.0f));
}

TEST_F(SpringTextTest, ACharacterDestroyedMidwayIsSkipped) {
  Build();
  spring->StartAnimation(chars);
  EXPECT_EQ(chars[0]->localPosition().y, 0.0f) << "the first character waits its 0.2 s";
  Step(0.05f);
  engine::Object::Destroy(chars[1]->gameObject());
  StepFrames(40, 0.05f);
  EXPECT_FALSE(spring->Running());
  EXPECT_EQ(chars[0]->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
}

}  // namespace
