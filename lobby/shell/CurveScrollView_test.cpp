#include "lobby/shell/CurveScrollView.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/UIPainter.h"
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

// A list read from a template: its curve and its ribbon come with it, the entries are the list's
// own children, the centre entry stands highest and the ribbon is drawn through the entries on the
// screen.
TEST_F(CurveScrollViewTest, ATemplateListStandsOnItsCurveAndDrawsItsRibbon) {
  engine::Screen::SetResolution(200, 100);
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("curve", R"(
name: Ui
rect: {sizeDelta: [200, 100]}
components: [{type: Canvas}]
children:
  - name: View
    rect: {sizeDelta: [200, 100]}
    components:
      - {type: ScrollRect, fields: {content: View/Content, viewport: View, horizontal: true, vertical: false}}
    children:
      - name: Ribbon
        rect: {sizeDelta: [200, 100]}
        components: [{type: UILineRenderer, fields: {color: [0, 1, 0, 1], lineThickness: 3}}]
      - name: Centre
        rect: {sizeDelta: [0, 0]}
      - name: Content
        rect: {sizeDelta: [200, 100]}
        components:
          - type: CurveScrollView
            fields:
              positionCurve: {keys: [{time: 0, value: 0}, {time: 0.5, value: 1}]}
              scrollRect: View
              viewport: View
              content: View/Content
              centerPosition: View/Centre
              ribbon: View/Ribbon
              ribbonRenderer: View/Ribbon
              heightScale: 0.4
              widthScale: 1
              offsetY: 60
        children:
          - {name: E0, rect: {sizeDelta: [10, 10], anchoredPosition: [-80, 0]}}
          - {name: E1, rect: {sizeDelta: [10, 10], anchoredPosition: [-40, 0]}}
          - {name: E2, rect: {sizeDelta: [10, 10], anchoredPosition: [0, 0]}}
          - {name: E3, rect: {sizeDelta: [10, 10], anchoredPosition: [40, 0]}}
          - {name: E4, rect: {sizeDelta: [10, 10], anchoredPosition: [80, 0]}}
)",
                                          "curve.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* ui = tpl->Instantiate();
  auto* list = ui->transform()->Find("View/Content")->gameObject()->GetComponent<CurveScrollView>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->ribbonRenderer) << "the ribbon's line comes with the template";
  ASSERT_TRUE(list->scrollRect);
  Step();
  Step();
  ASSERT_EQ(list->goList().size(), 5u);
  const auto& pos = list->goPos();
  // h = 100 × 0.4; an entry d from the centre stands at offsetY − h + curve((1 − d/200)² / 2) × h
  // above the canvas's bottom, 50 below the entries' anchors, the two flat keys easing as a smooth
  // step: 0.64 of the way gives 0.704512, 0.36 gives 0.295488.
  const float want[] = {-30.0f + 0.295488f * 40.0f, -30.0f + 0.704512f * 40.0f, 10.0f, -30.0f + 0.704512f * 40.0f,
                        -30.0f + 0.295488f * 40.0f};
  const auto& points = list->ribbonRenderer->Points();
  ASSERT_EQ(points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(list->goPos()[i].y, want[i], 1e-4f) << i;
    EXPECT_EQ(points[i], list->goPos()[i]) << "the ribbon runs through entry " << i;
  }

  // On the screen (rows count up from the bottom, the canvas's centre at 100, 50) the ribbon shows
  // half way between two entries and not under them.
  engine::PixelBuffer px(200, 100);
  px.Fill(engine::Color32{0, 0, 0, 255});
  engine::UIPainter::PaintCanvases(px);
  auto at = [&](engine::Vector2 p) { return px.Get(static_cast<int32_t>(100.0f + p.x), static_cast<int32_t>(50.0f + p.y)); };
  const engine::Color32 green{0, 255, 0, 255};
  const engine::Vector2 mid{(points[1].x + points[2].x) * 0.5f, (points[1].y + points[2].y) * 0.5f};
  EXPECT_EQ(at(mid), green) << "between the second entry and the centre one";
  EXPECT_EQ(at(points[2]), green) << "at the centre entry";
  EXPECT_NE(at({points[2].x, points[2].y - 20.0f}), green) << "below the centre entry";
}

// On a canvas the distance is taken where things show: entries anchored to the row's left edge and
// a centre mark anchored to the view's middle, 30 above it, put the crest on the entry laid out
// under the mark (whose position, counted from its own anchors, is far from the mark's). Heights
// count from the canvas's bottom edge, not from the mark nor from the entries' anchors.
TEST_F(CurveScrollViewTest, OnACanvasEntriesAreMeasuredWhereTheyShow) {
  engine::Screen::SetResolution(400, 100);
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("curve", R"(
name: Ui
rect: {sizeDelta: [400, 100]}
components: [{type: Canvas}]
children:
  - name: View
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    children:
      - name: Centre
        rect: {sizeDelta: [0, 0], anchoredPosition: [0, 30]}
      - name: Content
        rect: {anchorMin: [0, 0], anchorMax: [0, 1], pivot: [0, 0.5], sizeDelta: [400, 0]}
        components:
          - type: CurveScrollView
            fields:
              positionCurve: {keys: [{time: 0, value: 0}, {time: 0.5, value: 1}]}
              viewport: View
              content: View/Content
              centerPosition: View/Centre
              heightScale: 0.5
              widthScale: 0.5
              offsetY: 85
        children:
          - {name: E0, rect: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], sizeDelta: [10, 10], anchoredPosition: [0, 0]}}
          - {name: E1, rect: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], sizeDelta: [10, 10], anchoredPosition: [200, 0]}}
          - {name: E2, rect: {anchorMin: [0, 0.5], anchorMax: [0, 0.5], sizeDelta: [10, 10], anchoredPosition: [400, 0]}}
)",
                                          "curve.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* ui = tpl->Instantiate();
  auto* list = ui->transform()->Find("View/Content")->gameObject()->GetComponent<CurveScrollView>();
  ASSERT_TRUE(list);
  Step();
  Step();
  ASSERT_EQ(list->goList().size(), 3u);
  // The mark shows at (200, 80); h = 100 × 0.5. E1 stands under it, offsetY above the canvas's
  // bottom. E0 and E2, a whole scaled viewport width (400 × 0.5) away, stand at the curve's foot:
  // offsetY − h.
  struct Case {
    size_t entry;
    float shownY;
  };
  const Case cases[] = {{0, 85.0f - 50.0f}, {1, 85.0f}, {2, 85.0f - 50.0f}};
  for (const Case& c : cases) {
    auto* rt = static_cast<engine::RectTransform*>(list->goList()[c.entry]->transform());
    const engine::Rect shown = engine::CanvasLayout::CanvasRectOf(rt);
    EXPECT_NEAR(shown.y + shown.height * 0.5f, c.shownY, 1e-3f) << "entry " << c.entry;
    EXPECT_EQ(list->goPos()[c.entry], rt->anchoredPosition()) << "entry " << c.entry;
  }
}

}  // namespace
