/*
 * Checks the soft mask at two levels. The first tests call ModifyMesh directly on hand-made
 * vertices and compare the resulting colour bytes exactly, which pins down directions, areas,
 * offset and rounding. The later ones build a canvas from a template, step a frame, paint it into
 * a pixel buffer and compare brightness along x, which shows that the effect reaches the drawn
 * text or image. Those use limits with some slack instead of exact values.
 */
#include "graphics/scene/Qv_UGUIModifier_VertexSoftMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/UIPainter.h"

namespace {

class VertexSoftMaskTest : public engine::testing::EngineFixture {};

// The vertices keep their default colour and share one y, so just x tells them apart.
std::vector<engine::UIVertex> Row(std::initializer_list<float> xs) {
  std::vector<engine::UIVertex> v;
  for (float x : xs) v.push_back(engine::UIVertex{{x, 10.0f, 0.0f}});
  return v;
}

TEST_F(VertexSoftMaskTest, VerticesFadeAlongTheDirectionOverTheChosenArea) {
  struct Case {
    const char* what;
    RemapDirection direction;
    MappingAreaDefine area;
    float offset;
    std::vector<float> xs;
    std::vector<uint8_t> alphas;
  };
  // The element's own rectangle spans -100..100; the default gradient goes from opaque to clear.
  const std::vector<Case> cases = {
      {"left to right", RemapDirection::LeftToRight, MappingAreaDefine::SelfOriginalVerticesTightRect, 0.0f,
       {0, 50, 100}, {255, 127, 0}},
      {"right to left", RemapDirection::RightToLeft, MappingAreaDefine::SelfOriginalVerticesTightRect, 0.0f,
       {0, 50, 100}, {0, 127, 255}},
      {"one column: all at the start", RemapDirection::LeftToRight, MappingAreaDefine::SelfOriginalVerticesTightRect,
       0.0f, {40, 40, 40}, {255, 255, 255}},
      {"over the own rectangle", RemapDirection::LeftToRight, MappingAreaDefine::SelfRectTransformFullRect, 0.0f,
       {0, 100}, {127, 0}},
      {"shifted back by half", RemapDirection::LeftToRight, MappingAreaDefine::SelfOriginalVerticesTightRect, 0.5f,
       {0, 50, 100}, {255, 255, 127}},
      {"no external rectangle: the tight one", RemapDirection::LeftToRight,
       MappingAreaDefine::ExternalRectTransformFullRect, 0.0f, {0, 100}, {255, 0}},
  };
  // Two cases traced: over the own rectangle, x 0 lies at (0 + 100) / 200 = 0.5, hence alpha 127,
  // and x 100 at 1, hence 0. Shifted back by half, the times are -0.5, 0 and 0.5, and a time
  // before the first key takes that key's alpha, hence 255, 255 and 127.
  for (const Case& c : cases) {
    engine::GameObject* go = engine::GameObject::CreateUI("Faded");
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    ASSERT_NE(rt, nullptr);
    rt->sizeDelta({200.0f, 40.0f});
    auto* mask = go->AddComponent<Qv_UGUIModifier_VertexSoftMask>();
    mask->remapDirection = c.direction;
    mask->gradientMapTo = c.area;
    mask->gradientOffset = c.offset;
    std::vector<engine::UIVertex> v;
    for (float x : c.xs) v.push_back(engine::UIVertex{{x, 10.0f, 0.0f}});
    // The loop below indexes alphas by vertex, so a case with lists of different lengths must stop
    // here.
    ASSERT_EQ(v.size(), c.alphas.size()) << c.what;
    mask->ModifyMesh(v);
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].color.a, c.alphas[i]) << c.what << " vertex " << i;
      EXPECT_EQ(v[i].color.r, 255) << c.what << ": the default gradient is white";
    }
    engine::GameObject::Destroy(go);
  }
}

TEST_F(VertexSoftMaskTest, TheVerticalDirectionsUseYAndColourChannelsAreScaled) {
  engine::GameObject* go = engine::GameObject::CreateUI("Faded");
  auto* mask = go->AddComponent<Qv_UGUIModifier_VertexSoftMask>();
  mask->remapDirection = RemapDirection::UpToBottom;
  // A constant gradient makes the result independent of position, so the bytes below test the
  // scaling alone: 0.5 of 255 is 127.5, cut to 127.
  mask->gradient = engine::Gradient::Constant(engine::Color{0.5f, 1.0f, 0.0f, 1.0f});
  // Both vertices have x 0, so just their y of 0 and 30 can spread the gradient.
  std::vector<engine::UIVertex> v = {engine::UIVertex{{0, 0, 0}}, engine::UIVertex{{0, 30, 0}}};
  mask->ModifyMesh(v);
  for (const engine::UIVertex& vertex : v) {
    EXPECT_EQ(vertex.color.r, 127);
    EXPECT_EQ(vertex.color.g, 255);
    EXPECT_EQ(vertex.color.b, 0);
    EXPECT_EQ(vertex.color.a, 255);
  }
  // The gradient starts at the top, so the lower corner is at time 1 and the upper one at 0.
  EXPECT_FLOAT_EQ(mask->effectT01AtCalculatedOriginalVerticesTightMeshBottomLeftVertex, 1.0f);
  EXPECT_FLOAT_EQ(mask->effectT01AtCalculatedOriginalVerticesTightMeshTopLeftVertex, 0.0f);
}

TEST_F(VertexSoftMaskTest, AnUnknownSettingLeavesTheMeshAsItWas) {
  engine::GameObject* go = engine::GameObject::CreateUI("Faded");
  auto* mask = go->AddComponent<Qv_UGUIModifier_VertexSoftMask>();
  const std::vector<engine::UIVertex> before = Row({0, 50, 100});
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and the braced list could not be deduced.
  for (auto setUp : {+[](Qv_UGUIModifier_VertexSoftMask& m) { m.remapDirection = static_cast<RemapDirection>(7); },
                     +[](Qv_UGUIModifier_VertexSoftMask& m) {
                       m.meshBuildMode = MeshBuildMode::ClearAndRebuildFullRect;
                     }}) {
    // Both settings go back to supported values first, so that each round has a single unsupported
    // one. The component is reused, so the second round also covers the case where the error has
    // already been reported.
    mask->remapDirection = RemapDirection::LeftToRight;
    mask->meshBuildMode = MeshBuildMode::JustEditOriginalVerticesColor;
    setUp(*mask);
    std::vector<engine::UIVertex> v = before;
    mask->ModifyMesh(v);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].color, before[i].color);
  }
}

TEST_F(VertexSoftMaskTest, ATextFadesOnScreenFromItsStartToItsEnd) {
  engine::Screen::SetResolution(400, 100);
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("faded", R"(
name: Panel
rect: {sizeDelta: [400, 100]}
components:
  - {type: Canvas}
children:
  - name: Caption
    rect: {sizeDelta: [400, 80]}
    components:
      - {type: Text, fields: {text: HHHHHHHHHH, fontSize: 40, color: [1, 1, 1, 1]}}
      - {type: Qv_UGUIModifier_VertexSoftMask}
)",
                                           "faded.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* go = tpl->Instantiate();
  ASSERT_TRUE(go);
  // Runs a frame with the new objects before they are painted.
  Step();
  engine::PixelBuffer px(400, 100);
  engine::UIPainter::PaintCanvases(px);
  // The brightest ink in each of three bands: the first glyphs nearly full, the last nearly gone.
  int bands[3] = {0, 0, 0};
  // The limits start at the opposite edges, so the first inked pixel sets both; without ink they
  // stay at 400 and 0 and the assertion below fails.
  int32_t inkLeft = 400, inkRight = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 400; ++x)
      if (px.Get(x, y).r > 0) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
  ASSERT_LT(inkLeft, inkRight) << "the caption draws";
  const int32_t third = (inkRight - inkLeft + 1) / 3;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = inkLeft; x <= inkRight; ++x) {
      // The width may not divide by three: with 100 columns a third is 33, and column 99 would
      // give band 3, so it is held at 2. The inner max keeps a very narrow caption from dividing
      // by zero.
      const int band = std::min(2, (x - inkLeft) / std::max(1, third));
      bands[band] = std::max(bands[band], static_cast<int>(px.Get(x, y).r));
    }
  EXPECT_GT(bands[0], bands[1]);
  EXPECT_GT(bands[1], bands[2]);
  EXPECT_GT(bands[0], 200);
  // The last third covers gradient times from about 2/3 to 1, so white ink is at most about 85 of
  // 255 there; 110 leaves room for glyph edges.
  EXPECT_LT(bands[2], 110) << "the last third draws at most a third of its colour";
}

TEST_F(VertexSoftMaskTest, AnImageFadesAcrossItsRectangleWhenTheMaskEditsItsVertices) {
  // Across a 300-pixel image over black: the left end nearly its colour, the right nearly gone,
  // the middle half way; left to itself (Auto) the mask leaves images, raw images included, alone.
  struct Case {
    const char* mode;
    const char* graphic;
    bool fades;
  };
  for (const Case c : {Case{"JustEditOriginalVerticesColor", "Image", true}, Case{"JustEditOriginalVerticesColor", "RawImage", true},
                       Case{"Auto", "Image", false}, Case{"Auto", "RawImage", false}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.graphic);
    engine::Screen::SetResolution(300, 100);
    std::string error;
    // The text is joined from three raw strings, with the graphic's type and the build mode placed
    // between them.
    auto tpl = engine::ObjectTemplate::Parse("faded", std::string(R"(
name: Panel
rect: {sizeDelta: [300, 100]}
components:
  - {type: Canvas}
children:
  - name: Bar
    rect: {sizeDelta: [300, 100]}
    components:
      - {type: )") + c.graphic + R"(, fields: {color: [1, 1, 1, 1]}}
      - {type: Qv_UGUIModifier_VertexSoftMask, fields: {meshBuildMode: )" + c.mode + R"(}}
)",
                                             "faded.yaml", error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* go = tpl->Instantiate();
    ASSERT_TRUE(go);
    Step();
    engine::PixelBuffer px(300, 100);
    // Over opaque black a white image shows its alpha as the red value, so the pixels can be read
    // as the fade itself.
    px.Fill(engine::Color32{0, 0, 0, 255});
    engine::UIPainter::PaintCanvases(px);
    // The samples stay one pixel inside either end. At time t the red value is about 255 times 1 -
    // t: near 254 at x 1, 128 at x 150 and 1 at x 298.
    const int left = px.Get(1, 50).r, middle = px.Get(150, 50).r, right = px.Get(298, 50).r;
    if (c.fades) {
      EXPECT_GT(left, 250);
      EXPECT_NEAR(middle, 128, 2);
      EXPECT_LT(right, 5);
      EXPECT_EQ(px.Get(150, 2).r, middle) << "the fade runs along x only";
    } else {
      EXPECT_EQ(left, 255);
      EXPECT_EQ(right, 255);
    }
    engine::GameObject::Destroy(go);
    // Destruction waits for the end of the frame, so this step removes the old canvas before the
    // next case paints.
    Step();
  }
}

}  // namespace
