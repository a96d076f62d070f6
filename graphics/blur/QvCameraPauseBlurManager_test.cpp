/*
 * Checks the static blur calls with no component, then through one full cycle of blurring and
 * fading and the start of a second blur.
 */
#include "graphics/blur/QvCameraPauseBlurManager.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using PauseBlurTest = engine::testing::EngineFixture;
using EState = QvCameraPauseBlurManager::EState;

TEST_F(PauseBlurTest, WithoutARendererNothingHappens) {
  EXPECT_EQ(QvCameraPauseBlurManager::StartPauseCameraAndBlur(10, 0.5f, std::nullopt), nullptr);
  EXPECT_EQ(QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f), nullptr);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
}

TEST_F(PauseBlurTest, BlurBuildsUpOverItsFramesAndFadesBackOverItsDuration) {
  auto* blur = engine::GameObject::Create("Camera")->AddComponent<QvCameraPauseBlurManager>();
  int complete = 0, normal = 0;
  engine::Event<>* done = QvCameraPauseBlurManager::StartPauseCameraAndBlur(3, 0.25f, engine::Color{1, 0, 0, 1});
  ASSERT_EQ(done, &blur->OnBlurComplete);
  done->Add([&] { ++complete; });
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
  EXPECT_EQ(blur->Tint(), (engine::Color{1, 0, 0, 1}));
  // Two of the three frames leave the count at 2, so the event waits for the third.
  StepFrames(2, 0.05f);
  EXPECT_EQ(complete, 0);
  StepFrames(1, 0.05f);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(blur->State(), EState::Blurred);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f)->Add([&] { ++normal; });
  // Four steps add about 0.20 s, short of 0.25; the two after them reach about 0.30, so the result
  // does not hang on rounding at exactly 0.25.
  StepFrames(4, 0.05f);
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
  StepFrames(2, 0.05f);
  EXPECT_EQ(normal, 1);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
  // The red of the first blur must not carry over into one started without a tint.
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(1, 0.25f, std::nullopt);
  EXPECT_EQ(blur->Tint(), engine::Color::white()) << "no tint is white";
}

}  // namespace
