#include "lobby/shell/CurveScrollView.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class CurveScrollViewTest : public engine::testing::EngineFixture {};

engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// Entries stand highest at the centre mark and fall along the curve with their distance, one
// scaled viewport width away at the lowest; the ribbon runs through them from head to tail.
TEST_F(CurveScrollViewTest, EntriesRiseTowardsTheCentreAndTheRibbonJoinsThem) {
  engine::GameObject* root = engine::GameObject::CreateUI("Root");
  engine::GameObject* list = engine::GameObject::CreateUI("List", root->transform());
  for (float x : {0.0f, 50.0f, 100.0f, 300.0f})
    Rect(engine::GameObject::CreateUI("Entry", list->transform()))->position({x, 7.0f, 0.0f});
  auto* view = list->AddComponent<CurveScrollView>();
  view->positionCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f);
  engine::GameObject* port = engine::GameObject::CreateUI("Viewport", root->transform());
  Rect(port)->sizeDelta({200.0f, 100.0f});
  view->viewport = engine::Ref<engine::RectTransform>(Rect(port));
  view->centerPosition = engine::Ref<engine::RectTransform>(Rect(engine::GameObject::CreateUI("Centre", root->transform())));
  view->ribbonRenderer = engine::Ref<engine::UILineRenderer>(root->AddComponent<engine::UILineRenderer>());
  view->ribbonHead = engine::Ref<engine::RectTransform>(Rect(engine::GameObject::CreateUI("Head", root->transform())));
  view->ribbonTail = engine::Ref<engine::RectTransform>(Rect(engine::GameObject::CreateUI("Tail", root->transform())));
  view->ribbon = engine::Ref<engine::RectTransform>(Rect(engine::GameObject::CreateUI("Ribbon", root->transform())));
  view->ribbonOffset = 12.0f;
  // A child added after the start is not an entry.
  Step();
  engine::GameObject::CreateUI("Late", list->transform());
  Step();

  ASSERT_EQ(view->goList().size(), 4u);
  const float expected[] = {0.0f, -43.75f, -75.0f, -100.0f};  // offsetY - h + rise × h, h = 100
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(view->goList()[i]->transform()->position().y, expected[i]) << i;
  const auto& points = view->ribbonRenderer->Points();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_FLOAT_EQ(points[1].x, 50.0f);
  EXPECT_FLOAT_EQ(points[1].y, -43.75f);
  EXPECT_EQ(view->ribbonHead->anchoredPosition(), points.front());
  EXPECT_EQ(view->ribbonTail->anchoredPosition(), points.back());
  EXPECT_FLOAT_EQ(view->ribbon->anchoredPosition().y, 12.0f);

  // A wider scale lifts an entry that stood at the bottom.
  view->widthScale = 3.0f;
  Step();
  EXPECT_GT(view->goList()[3]->transform()->position().y, -100.0f);
  EXPECT_FLOAT_EQ(CurveScrollView::Rise(view->positionCurve, 5.0f, 0.0f), 0.0f) << "no width: off the centre";
}

}  // namespace
