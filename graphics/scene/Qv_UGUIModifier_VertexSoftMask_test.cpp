#include "graphics/scene/Qv_UGUIModifier_VertexSoftMask.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class VertexSoftMaskTest : public engine::testing::EngineFixture {};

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
  mask->gradient = engine::Gradient::Constant(engine::Color{0.5f, 1.0f, 0.0f, 1.0f});
  std::vector<engine::UIVertex> v = {engine::UIVertex{{0, 0, 0}}, engine::UIVertex{{0, 30, 0}}};
  mask->ModifyMesh(v);
  for (const engine::UIVertex& vertex : v) {
    EXPECT_EQ(vertex.color.r, 127);
    EXPECT_EQ(vertex.color.g, 255);
    EXPECT_EQ(vertex.color.b, 0);
    EXPECT_EQ(vertex.color.a, 255);
  }
  EXPECT_FLOAT_EQ(mask->effectT01AtCalculatedOriginalVerticesTightMeshBottomLeftVertex, 1.0f);
  EXPECT_FLOAT_EQ(mask->effectT01AtCalculatedOriginalVerticesTightMeshTopLeftVertex, 0.0f);
}

TEST_F(VertexSoftMaskTest, AnUnknownSettingLeavesTheMeshAsItWas) {
  engine::GameObject* go = engine::GameObject::CreateUI("Faded");
  auto* mask = go->AddComponent<Qv_UGUIModifier_VertexSoftMask>();
  const std::vector<engine::UIVertex> before = Row({0, 50, 100});
  for (auto setUp : {+[](Qv_UGUIModifier_VertexSoftMask& m) { m.remapDirection = static_cast<RemapDirection>(7); },
                     +[](Qv_UGUIModifier_VertexSoftMask& m) {
                       m.meshBuildMode = MeshBuildMode::ClearAndRebuildFullRect;
                     }}) {
    mask->remapDirection = RemapDirection::LeftToRight;
    mask->meshBuildMode = MeshBuildMode::JustEditOriginalVerticesColor;
    setUp(*mask);
    std::vector<engine::UIVertex> v = before;
    mask->ModifyMesh(v);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].color, before[i].color);
  }
}

}  // namespace
