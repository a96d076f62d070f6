#include "engine/ui/ImageFill.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

// Which points of the rectangle each method, origin and turning sense shows at a share.
TEST(ImageFillShare, EachMethodShowsItsShareFromItsOrigin) {
  using M = ImageFillMethod;
  struct Case {
    M method;
    int32_t origin;
    bool clockwise;
    float amount;
    float u, v;
    bool shown;
    const char* why;
  };
  const Case cases[] = {
      {M::Horizontal, 0, true, 0.3f, 0.2f, 0.5f, true, "a bar from the left shows its left part"},
      {M::Horizontal, 0, true, 0.3f, 0.5f, 0.5f, false, "and nothing past its share"},
      {M::Horizontal, 1, true, 0.3f, 0.9f, 0.5f, true, "a bar from the right shows its right part"},
      {M::Horizontal, 1, true, 0.3f, 0.2f, 0.5f, false, "and not its left"},
      {M::Vertical, 0, true, 0.4f, 0.5f, 0.1f, true, "a bar up from the bottom"},
      {M::Vertical, 0, true, 0.4f, 0.5f, 0.9f, false, "leaves the top empty"},
      {M::Vertical, 1, true, 0.4f, 0.5f, 0.9f, true, "a bar down from the top"},
      // Round the centre, starting downwards: clockwise the sweep passes the left side first.
      {M::Radial360, 0, true, 0.25f, 0.2f, 0.4f, true, "a quarter clockwise from the bottom covers the lower left"},
      {M::Radial360, 0, true, 0.25f, 0.8f, 0.4f, false, "not the lower right"},
      {M::Radial360, 0, false, 0.25f, 0.8f, 0.4f, true, "counter-clockwise it covers the lower right"},
      {M::Radial360, 0, false, 0.25f, 0.2f, 0.4f, false, "and not the lower left"},
      {M::Radial360, 2, true, 0.25f, 0.8f, 0.6f, true, "from the top, clockwise: the upper right"},
      {M::Radial360, 2, true, 0.25f, 0.2f, 0.6f, false, "not the upper left"},
      {M::Radial360, 1, true, 0.5f, 0.5f, 0.1f, true, "half a turn from the right, clockwise: the lower half"},
      {M::Radial360, 1, true, 0.5f, 0.5f, 0.9f, false, "not the upper half"},
      {M::Radial360, 3, true, 0.5f, 0.5f, 0.9f, true, "half a turn from the left, clockwise: the upper half"},
      {M::Radial360, 0, true, 0.99f, 0.45f, 0.1f, true, "almost a full turn covers nearly all"},
      {M::Radial360, 0, true, 0.9f, 0.55f, 0.1f, false, "but the last slice, just right of the start"},
      // About the bottom edge's middle: clockwise from the left, through the top, to the right.
      {M::Radial180, 0, true, 0.5f, 0.1f, 0.2f, true, "half of a half-turn from the bottom: the left quarter"},
      {M::Radial180, 0, true, 0.5f, 0.9f, 0.2f, false, "not the right"},
      {M::Radial180, 0, false, 0.5f, 0.9f, 0.2f, true, "counter-clockwise it starts at the right"},
      {M::Radial180, 1, true, 0.5f, 0.5f, 0.9f, true, "about the left edge clockwise: the upper part first"},
      {M::Radial180, 1, true, 0.5f, 0.5f, 0.1f, false, "the lower part last"},
      // About a corner: from bottom left clockwise, up edge first, then towards the bottom edge.
      {M::Radial90, 0, true, 0.5f, 0.2f, 0.8f, true, "a corner sweep from the left edge"},
      {M::Radial90, 0, true, 0.5f, 0.8f, 0.2f, false, "does not reach the bottom edge at half"},
      {M::Radial90, 0, false, 0.5f, 0.8f, 0.2f, true, "counter-clockwise it starts at the bottom edge"},
      {M::Radial90, 2, true, 0.5f, 0.8f, 0.2f, true, "from the top right clockwise: the right edge first"},
      {M::Radial90, 2, true, 0.5f, 0.2f, 0.8f, false, "not the top edge"},
      {M::Radial360, 0, true, 0.0f, 0.5f, 0.1f, false, "an empty share shows nothing"},
      {M::Radial90, 3, false, 1.0f, 0.01f, 0.99f, true, "a full share shows everything"},
  };
  for (const Case& c : cases) {
    const ImageFill fill{c.method, c.origin, c.clockwise, c.amount};
    EXPECT_EQ(fill.Shows(c.u, c.v), c.shown) << c.why << " (" << static_cast<int>(c.method) << ", origin " << c.origin << ")";
  }
}

// The share grows with the amount: every point a smaller share shows, a larger one shows too.
TEST(ImageFillShare, ALargerShareCoversTheSmaller) {
  for (ImageFillMethod method : {ImageFillMethod::Radial90, ImageFillMethod::Radial180, ImageFillMethod::Radial360})
    for (int32_t origin = 0; origin < 4; ++origin)
      for (bool clockwise : {true, false})
        for (int32_t i = 0; i < 10; ++i)
          for (int32_t j = 0; j < 10; ++j) {
            const float u = (i + 0.5f) / 10.0f, v = (j + 0.5f) / 10.0f;
            if (ImageFill{method, origin, clockwise, 0.3f}.Shows(u, v))
              EXPECT_TRUE((ImageFill{method, origin, clockwise, 0.7f}.Shows(u, v))) << static_cast<int>(method) << " " << origin;
          }
}

class ImageFillPaintTest : public testing::EngineFixture {};

// A template gives an image its fill method, origin and turning sense; the painter shows the
// swept share of a flat image and of a picture, and a bar from the right where the origin says.
TEST_F(ImageFillPaintTest, TheTemplatesFillMethodIsWhatThePainterDraws) {
  Screen::SetResolution(100, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("dial", R"(
name: Dial
rect: {sizeDelta: [100, 100]}
components: [{type: Canvas}]
children:
  - name: Disc
    rect: {sizeDelta: [80, 80]}
    components: [{type: Image, fields: {color: [1, 0, 0, 1], fillAmount: 0.25, fillMethod: Radial360, fillOrigin: 2, fillClockwise: true}}]
)",
                                   "dial.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Image* disc = go->transform()->Find("Disc")->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->fillMethod(), ImageFillMethod::Radial360);
  EXPECT_EQ(disc->fillOrigin(), 2);
  Step();
  // The disc spans 10..90; its quarter from the top, clockwise, is the upper right.
  auto painted = [] {
    PixelBuffer px(100, 100);
    UIPainter::PaintCanvases(px);
    return px;
  };
  {
    PixelBuffer px = painted();
    EXPECT_GT(px.Get(70, 70).a, 0) << "the upper right quarter is shown";
    EXPECT_EQ(px.Get(30, 70).a, 0) << "the upper left is not";
    EXPECT_EQ(px.Get(30, 30).a, 0) << "nor the lower left";
    EXPECT_EQ(px.Get(70, 30).a, 0) << "nor the lower right";
  }
  disc->fillClockwise(false);
  {
    PixelBuffer px = painted();
    EXPECT_GT(px.Get(30, 70).a, 0) << "counter-clockwise the upper left";
    EXPECT_EQ(px.Get(70, 70).a, 0);
  }
  // A picture is cut by the same sweep.
  auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  for (int32_t x = 0; x < 2; ++x)
    for (int32_t y = 0; y < 2; ++y) texture->SetPixel(x, y, Color(0, 1, 0, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = Rect(0, 0, 2, 2);
  sprite->texture = texture;
  disc->sprite(sprite);
  disc->color(Color(1, 1, 1, 1));
  disc->fillMethod(ImageFillMethod::Radial180);
  disc->fillOrigin(0);
  disc->fillClockwise(true);
  disc->fillAmount(0.5f);
  {
    PixelBuffer px = painted();
    EXPECT_EQ(px.Get(30, 30), (Color32{0, 255, 0, 255})) << "half a half-turn from the bottom's middle: the left";
    EXPECT_EQ(px.Get(70, 30).a, 0) << "the right is still to come";
  }
  disc->fillMethod(ImageFillMethod::Horizontal);
  disc->fillOrigin(1);
  {
    PixelBuffer px = painted();
    EXPECT_GT(px.Get(80, 50).a, 0) << "a bar from the right shows its right half";
    EXPECT_EQ(px.Get(20, 50).a, 0);
  }
}

}  // namespace
}  // namespace engine
