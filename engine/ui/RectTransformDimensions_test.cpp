/*
 * Exercises the size watch frame by frame through the fixture's Step, then checks separately that
 * a submit sent by the event system reaches an EventTrigger entry. The first test builds a child
 * stretched over its parent, so the parent's size alone drives the child's, and one running call
 * count is checked after each stage.
 */
#include "engine/ui/RectTransformDimensions.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
namespace {

class Watched : public Cloneable<Watched, MonoBehaviour> {};

class RectDimensionsTest : public testing::EngineFixture {};

TEST_F(RectDimensionsTest, ReportsOnceAFrameWhenTheSizeChanged) {
  GameObject* parent = GameObject::CreateUI("Parent");
  auto* prt = dynamic_cast<RectTransform*>(parent->transform());
  prt->sizeDelta({400, 300});
  GameObject* child = GameObject::CreateUI("Stretched", parent->transform());
  auto* crt = dynamic_cast<RectTransform*>(child->transform());
  crt->anchorMin({0, 0});
  crt->anchorMax({1, 1});
  // With anchors at the parent's corners and no size delta, the child is exactly as large as its
  // parent, 400 by 300 here.
  crt->sizeDelta({0, 0});
  auto* owner = child->AddComponent<Watched>();
  int calls = 0;
  const int id = RectTransformDimensions::Watch(owner, [&] { ++calls; });
  Step();
  EXPECT_EQ(calls, 0) << "the first check only records the size";

  // A parent's new size stretches the child; moving it is no size change.
  prt->sizeDelta({500, 300});
  crt->anchoredPosition({20, 0});
  Step();
  // The second step finds the same 500 by 300 as the first, so the count rises by one and not two.
  Step();
  EXPECT_EQ(calls, 1);

  // An inactive object is not checked; it reports the change once it is back.
  child->SetActive(false);
  prt->sizeDelta({600, 300});
  Step();
  EXPECT_EQ(calls, 1);
  child->SetActive(true);
  Step();
  EXPECT_EQ(calls, 2);

  RectTransformDimensions::Unwatch(id);
  prt->sizeDelta({700, 300});
  Step();
  EXPECT_EQ(calls, 2);

  // A destroyed owner's watch ends by itself.
  RectTransformDimensions::Watch(owner, [&] { ++calls; });
  // The step after this lets the destruction take effect before the parent is resized, so the new
  // size has no living owner to report to.
  Object::Destroy(child);
  Step();
  prt->sizeDelta({800, 300});
  Step();
  EXPECT_EQ(calls, 2);
}

TEST_F(RectDimensionsTest, TriggerHandsTheSubmitOfItsObjectToItsEntries) {
  GameObject* field = GameObject::CreateUI("Field");
  field->AddComponent<InputField>();
  auto* trigger = field->AddComponent<EventTrigger>();
  int submits = 0;
  EventTrigger::Entry entry;
  entry.callback.Add([&](BaseEventData& data) {
    ++submits;
    EXPECT_EQ(data.selectedObject, field);
  });
  trigger->triggers.push_back(std::move(entry));
  auto* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  // Submit goes to the selected object, so the selection has to come first.
  events->SetSelectedGameObject(field);
  events->Submit();
  EXPECT_EQ(submits, 1);
}

}  // namespace
}  // namespace engine
