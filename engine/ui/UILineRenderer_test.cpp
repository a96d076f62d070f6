#include "engine/ui/UILineRenderer.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

class UILineRendererTest : public testing::EngineFixture {
 protected:
  GameObject* Build(const char* yaml) {
    std::string error;
    tpl_ = ObjectTemplate::Parse("ui", yaml, "ui.yaml", error);
    EXPECT_TRUE(tpl_) << error;
    return tpl_ ? tpl_->Instantiate() : nullptr;
  }
  PixelBuffer Paint() {
    Step();
    PixelBuffer px(100, 100);
    px.Fill(Color32{0, 0, 0, 255});
    UIPainter::PaintCanvases(px);
    return px;
  }
  std::shared_ptr<ObjectTemplate> tpl_;
};

constexpr const char* kLineCanvas = R"(
name: Ui
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Line
    rect: {sizeDelta: [100, 100]}
    components: [{type: UILineRenderer, fields: {color: [0, 1, 0, 1], lineThickness: 4}}]
)";

// The line is drawn through its points, measured from its rectangle's pivot with y up, at the
// thickness it is given; off the segments the screen keeps what lay under it.
TEST_F(UILineRendererTest, ThePainterDrawsThePolylineThroughItsPoints) {
  Screen::SetResolution(100, 100);
  GameObject* ui = Build(kLineCanvas);
  ASSERT_TRUE(ui);
  auto* line = ui->transform()->Find("Line")->gameObject()->GetComponent<UILineRenderer>();
  ASSERT_TRUE(line);
  EXPECT_FLOAT_EQ(line->lineThickness(), 4.0f);
  EXPECT_FALSE(line->raycastTarget()) << "a line catches no taps unless told";
  // A rise from the left to the centre, 20 above it, then down to the right edge's middle.
  line->Points({{-40.0f, 0.0f}, {0.0f, 20.0f}, {40.0f, 0.0f}});
  Step();
  const PixelBuffer px = Paint();
  const Color32 green{0, 255, 0, 255}, black{0, 0, 0, 255};
  struct Case {
    int x, y;
    Color32 want;
    const char* what;
  };
  const Case cases[] = {
      {50, 70, green, "the peak, 20 above the pivot (rows count up from the bottom)"},
      {10, 50, green, "the first point"},
      {90, 50, green, "the last point"},
      {30, 60, green, "half way up the first segment"},
      {70, 60, green, "half way down the second segment"},
      {50, 50, black, "under the peak, off the line"},
      {50, 75, black, "beyond half the thickness above the peak"},
      {50, 30, black, "where the peak would be drawn upside down"},
      {5, 50, black, "before the first point"},
      {95, 50, black, "after the last point"},
  };
  for (const Case& c : cases) EXPECT_EQ(px.Get(c.x, c.y), c.want) << c.what;

  // With a single point there is no line to draw.
  line->Points({{0.0f, 20.0f}});
  Step();
  EXPECT_EQ(Paint().Get(50, 70), black);

  // The points start at the pivot wherever it lies in the rectangle: with the pivot at the
  // rectangle's bottom left corner (standing at the canvas's centre), a point 10 right and 20 up
  // shows 10 right of and 20 above the centre.
  static_cast<RectTransform*>(line->transform())->pivot({0.0f, 0.0f});
  line->Points({{10.0f, 20.0f}, {30.0f, 20.0f}});
  Step();
  const PixelBuffer moved = Paint();
  EXPECT_EQ(moved.Get(65, 70), green) << "along the line from the bottom left pivot";
  EXPECT_EQ(moved.Get(65, 30), black) << "not mirrored below it";
}

// A half-transparent line is blended once where its segments meet, as along them.
TEST_F(UILineRendererTest, AJointIsBlendedOnceLikeTheSegments) {
  Screen::SetResolution(100, 100);
  GameObject* ui = Build(kLineCanvas);
  ASSERT_TRUE(ui);
  auto* line = ui->transform()->Find("Line")->gameObject()->GetComponent<UILineRenderer>();
  line->color(Color(1, 1, 1, 0.5f));
  line->Points({{-40.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 30.0f}});
  Step();
  const PixelBuffer px = Paint();
  EXPECT_EQ(px.Get(50, 50), px.Get(30, 50)) << "the joint against the middle of a segment";
  EXPECT_EQ(px.Get(50, 50), px.Get(50, 65));
  EXPECT_GT(px.Get(50, 50).r, 100);
  EXPECT_LT(px.Get(50, 50).r, 160);
}

// A template carries a scroll view with its content, viewport, axes and glide.
TEST_F(UILineRendererTest, ATemplateCarriesAScrollView) {
  GameObject* ui = Build(R"(
name: Ui
rect: {sizeDelta: [100, 100]}
components:
  - {type: Canvas}
  - {type: ScrollRect, fields: {content: Port/Content, viewport: Port, horizontal: true, vertical: false, inertia: false}}
children:
  - name: Port
    rect: {sizeDelta: [100, 100]}
    children: [{name: Content, rect: {sizeDelta: [300, 100]}}]
)");
  ASSERT_TRUE(ui);
  auto* scroll = ui->GetComponent<ScrollRect>();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->content(), ui->transform()->Find("Port/Content"));
  EXPECT_EQ(scroll->viewport(), ui->transform()->Find("Port"));
  EXPECT_TRUE(scroll->horizontal());
  EXPECT_FALSE(scroll->vertical());
  EXPECT_FALSE(scroll->inertia());
}

}  // namespace
}  // namespace engine
