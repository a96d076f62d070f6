#include "ui/widgets/CUI_Transition.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Entry = CUI_Transition::CTransitionData;
using Type = CUI_Transition::ETransitionType;

class TransitionTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    root = engine::GameObject::CreateUI("Panel");
    transition = root->AddComponent<CUI_Transition>();
  }
  // A scale entry between two markers (off 0, on 1) over the seconds.
  engine::Transform* AddScale(float seconds) {
    auto* moved = engine::GameObject::CreateUI("Moved", root->transform())->transform();
    auto* on = engine::GameObject::CreateUI("On", root->transform())->transform();
    auto* off = engine::GameObject::CreateUI("Off", root->transform())->transform();
    off->localScale(engine::Vector3(0, 0, 0));
    moved->localScale(engine::Vector3(0, 0, 0));
    Entry e;
    e.TransitionType = Type::LOCAL_SCALE;
    e.TrsForTransition = moved;
    e.Trs_On = on;
    e.Trs_Off = off;
    e.Time = seconds;
    e.Ease = engine::Ease::Linear;
    transition->TransitionData.push_back(e);
    return moved;
  }

  engine::GameObject* root = nullptr;
  CUI_Transition* transition = nullptr;
};

TEST_F(TransitionTest, AtOnceEveryEntryTakesItsStateAndTheCallbackRunsOnceBeforeShowReturns) {
  engine::Transform* scaled = AddScale(0.4f);
  auto* group = engine::GameObject::CreateUI("Group", root->transform())->AddComponent<engine::CanvasGroup>();
  Entry fade;
  fade.TransitionType = Type::CANVAS_GROUP_ALPHA;
  fade.CanvasGroupForTransistion = group;
  transition->TransitionData.push_back(fade);
  engine::GameObject* flag = engine::GameObject::CreateUI("Flag", root->transform());
  Entry active;
  active.TransitionType = Type::GAMEOBJECT_ACTIVE;
  active.GameObjectForTransition = flag;
  active.GameObject_OffIsActive = true;
  transition->TransitionData.push_back(active);

  int calls = 0;
  transition->Show(false, false, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scaled->localScale().x, 0.0f);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_TRUE(flag->activeSelf());
  transition->Show(true, false, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(scaled->localScale().x, 1.0f);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->interactable());
  EXPECT_FALSE(flag->activeSelf());
  StepFrames(40);
  EXPECT_EQ(calls, 2);
}

TEST_F(TransitionTest, AnimatedTheCallbackComesWithTheFirstEntryToEnd) {
  AddScale(0.4f);
  engine::Transform* slow = AddScale(1.0f);
  int calls = 0;
  transition->Show(true, true, [&] { ++calls; });
  StepFrames(20);  // 0.32 s
  EXPECT_EQ(calls, 0);
  StepFrames(10);  // 0.48 s
  EXPECT_EQ(calls, 1);
  EXPECT_LT(slow->localScale().x, 1.0f);
  StepFrames(40);
  EXPECT_EQ(slow->localScale().x, 1.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, ANewShowStopsTheRunningOneWhereItStandsAndRunsItsCallback) {
  engine::Transform* scaled = AddScale(0.4f);
  std::vector<char> calls;
  transition->Show(true, true, [&] { calls.push_back('A'); });
  StepFrames(6);  // about 0.1 s
  const float reached = scaled->localScale().x;
  EXPECT_GT(reached, 0.0f);
  transition->Show(false, true, [&] { calls.push_back('B'); });
  EXPECT_EQ(calls, std::vector<char>{'A'});
  Step();
  EXPECT_LT(scaled->localScale().x, reached) << "the hide starts from where the show stopped";
  StepFrames(30);
  EXPECT_EQ(calls, (std::vector<char>{'A', 'B'}));
  EXPECT_EQ(scaled->localScale().x, 0.0f);
}

TEST_F(TransitionTest, HidingAGroupOrAnObjectWithAnimation) {
  auto* group = engine::GameObject::CreateUI("Group", root->transform())->AddComponent<engine::CanvasGroup>();
  engine::GameObject* flag = engine::GameObject::CreateUI("Flag", root->transform());
  Entry fade;
  fade.TransitionType = Type::CANVAS_GROUP_ALPHA;
  fade.CanvasGroupForTransistion = group;
  fade.Ease = engine::Ease::Linear;
  Entry active;
  active.TransitionType = Type::GAMEOBJECT_ACTIVE;
  active.GameObjectForTransition = flag;
  active.Ease = engine::Ease::Linear;
  transition->TransitionData = {fade, active};

  transition->Show(false, true);
  EXPECT_FALSE(group->blocksRaycasts()) << "input stops as the fade starts";
  EXPECT_FALSE(group->interactable());
  StepFrames(12);
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_TRUE(flag->activeSelf()) << "active until the number drops below 0.01";
  StepFrames(20);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(flag->activeSelf());
}

TEST_F(TransitionTest, MissingTargetsOrNoEntries) {
  int calls = 0;
  transition->Show(true, true, [&] { ++calls; });
  StepFrames(40);
  EXPECT_EQ(calls, 0) << "no entry, no callback";

  Entry e;
  e.TransitionType = Type::LOCAL_POSISTION;
  transition->TransitionData.push_back(e);
  engine::LogCapture log;
  transition->Show(true, true, [&] { ++calls; });
  EXPECT_EQ(calls, 1) << "a skipped entry ends as if it had finished";
  EXPECT_TRUE(log.Contains("ToPos == null, TrsMode"));
  transition->TransitionData[0].Trs_On = engine::GameObject::CreateUI("On", root->transform())->transform();
  transition->Show(true, true, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.Contains("transitionData.TrsForTransition == null, TrsMode"));
}

TEST_F(TransitionTest, PositionsKeepTheAxesTheyAreToldToKeep) {
  auto* moved = engine::GameObject::CreateUI("Moved", root->transform())->transform();
  auto* on = engine::GameObject::CreateUI("On", root->transform())->transform();
  moved->localPosition(engine::Vector3(1, 2, 3));
  on->localPosition(engine::Vector3(10, 20, 30));
  const struct {
    bool ignoreX, ignoreY;
    engine::Vector3 end;
  } cases[] = {
      {false, false, {10, 20, 30}}, {true, false, {1, 20, 30}}, {false, true, {10, 2, 30}}, {true, true, {10, 2, 30}}};
  for (const auto& c : cases) {
    moved->localPosition(engine::Vector3(1, 2, 3));
    Entry e;
    e.TransitionType = Type::LOCAL_POSISTION;
    e.TrsForTransition = moved;
    e.Trs_On = on;
    e.Trs_IgnoreX = c.ignoreX;
    e.Trs_IgnoreY = c.ignoreY;
    transition->TransitionData = {e};
    transition->Show(true, false);
    EXPECT_EQ(moved->localPosition(), c.end) << c.ignoreX << c.ignoreY;
  }
}

}  // namespace
