/*
 * Checks the bubble's timing, the self-destroying timer and the billboard by stepping the engine
 * through frames. Each test builds its objects by hand and sets only the references it needs.
 * Times are reached by whole steps, so the checks keep some distance from the exact limits.
 */
#include "battle/input/CB_DialogManager.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Camera.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"

namespace {

class BubbleTest : public engine::testing::EngineFixture {
 protected:
  // Counts 0.016 s for each step and rounds up: 1.0 s takes 63 steps, which is 1.008 s. The small
  // tolerance keeps float error in the sum from adding a step.
  void StepSeconds(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.016f) Step();
  }
};

TEST_F(BubbleTest, ANewLineReplacesTheOldAndRestartsItsThreeSeconds) {
  auto* managerGo = engine::GameObject::Create("Dialogs");
  auto* manager = managerGo->AddComponent<CB_DialogManager>();
  auto* bubbleGo = engine::GameObject::Create("Bubble");
  auto* bubble = bubbleGo->AddComponent<CB_Dialog>();
  auto* textGo = engine::GameObject::Create("Line");
  textGo->transform()->SetParent(bubbleGo->transform(), false);
  // Icon and Transition stay unset, so the bubble shows and hides through its own object, which
  // activeSelf can check.
  bubble->dialog = textGo->AddComponent<engine::Text>();
  manager->Dialogs.emplace_back(bubble);
  Step();
  EXPECT_FALSE(bubbleGo->activeSelf()) << "hidden until a line comes";

  CB_DialogManager::Instance()->Show(nullptr, "First");
  EXPECT_TRUE(bubbleGo->activeSelf());
  EXPECT_EQ(bubble->dialog->text(), "First");
  StepSeconds(1.0f);
  manager->Show(nullptr, "Second");
  EXPECT_EQ(bubble->dialog->text(), "Second");
  // The first line's countdown would have ended about 2 s after the second line, so a bubble still
  // up at 2.5 s proves it was stopped.
  StepSeconds(2.5f);
  EXPECT_TRUE(bubbleGo->activeSelf()) << "3.5 s after the first line, 2.5 s after the second";
  StepSeconds(0.7f);
  EXPECT_FALSE(bubbleGo->activeSelf()) << "gone 3 s after the second line";
}

TEST_F(BubbleTest, TimerAndBillboard) {
  auto* now = engine::GameObject::Create("Now");
  now->AddComponent<CBE_DestoryTimer>()->timer = 0.0f;
  auto* later = engine::GameObject::Create("Later");
  later->AddComponent<CBE_DestoryTimer>()->timer = 0.5f;
  // Refs test false once their object is destroyed, where the raw pointers would dangle.
  engine::Ref<engine::GameObject> nowRef(now), laterRef(later);
  Step();
  EXPECT_FALSE(nowRef) << "a timer of 0 goes in its first frame";
  EXPECT_TRUE(laterRef);
  StepSeconds(0.6f);
  EXPECT_FALSE(laterRef);

  auto* cameraGo = engine::GameObject::Create("BattleCamera");
  auto* battleCamera = cameraGo->AddComponent<CB_Camera>();
  auto* eye = engine::GameObject::Create("Eye");
  battleCamera->mainCamera = eye->AddComponent<engine::Camera>();
  eye->transform()->position(engine::Vector3(0, 10, -10));
  auto* board = engine::GameObject::Create("Board");
  board->AddComponent<CBE_BillBoard>();
  Step();
  const engine::Vector3 f = board->transform()->rotation() * engine::Vector3(0, 0, 1);
  // The board stands at the origin and the camera at (0, 10, -10), so the unit direction between
  // them is (0, 0.7071, -0.7071).
  EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(f.z, -std::sqrt(0.5f), 1e-4f) << "facing the camera";
}

}  // namespace
