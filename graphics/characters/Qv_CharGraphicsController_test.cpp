#include "graphics/characters/Qv_CharGraphicsController.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/lights/QvVertexPointLight.h"
#include "graphics/lights/QvVertexPointLightManager.h"

namespace {

using engine::Color;

class CharLookTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    lights = engine::GameObject::Create("Lights")->AddComponent<QvVertexPointLightManager>();
    engine::GameObject* model = engine::GameObject::Create("Model");
    renderer = model->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->sharedMaterial(std::make_shared<engine::Material>());
    look = model->AddComponent<Qv_CharGraphicsController>();
  }
  // A light at the model whose colour query gives exactly c: full strength, half of it reaching
  // characters, so the colour is made twice as strong.
  void LightAt(Color c) {
    auto* light = engine::GameObject::Create("Light")->AddComponent<QvVertexPointLight>();
    light->fullIntensityRadius = 5.0f;
    light->color = Color(c.r * 2, c.g * 2, c.b * 2, c.a * 2);
  }
  Color Mul() { return renderer->material()->GetColor(engine::Material::PropertyToID("_ColorMul")); }
  Color Add() { return renderer->material()->GetColor(engine::Material::PropertyToID("_ColorAdd")); }
  float Float(const char* name) { return renderer->material()->GetFloat(engine::Material::PropertyToID(name)); }

  QvVertexPointLightManager* lights = nullptr;
  engine::SkinnedMeshRenderer* renderer = nullptr;
  Qv_CharGraphicsController* look = nullptr;
};

TEST_F(CharLookTest, AVertexLightAboveAHundredthIsAddedAndAFainterOneLeavesTheColoursNeutral) {
  LightAt(Color(0.02f, 0, 0, 0));
  look->UpdateNow();
  EXPECT_NEAR(look->vertexPointLightCurrentColor.r, 0.02f, 1e-6f);
  EXPECT_NEAR(Add().r, 0.02f, 1e-6f) << "the light is the addend with every switch off";
  EXPECT_EQ(Mul(), Color(1, 1, 1, 1));

  look->ignoreVertexLightPercentage = 0.8f;  // 0.004 is left
  look->UpdateNow();
  EXPECT_EQ(Add(), Color(0, 0, 0, 1)) << "too faint: neutral";
  look->shouldApplyVertexLight = false;
  look->UpdateNow();
  EXPECT_EQ(look->vertexPointLightCurrentColor, Color(0, 0, 0, 1));

  look->shouldEnableColorMul = true;
  look->colorMultiply = Color(0.5f, 1, 1, 1);
  look->shouldEnableColorAdd = true;
  look->colorAdd = Color(0.1f, 0, 0, 0);
  look->UpdateNow();
  EXPECT_EQ(Mul(), Color(0.5f, 1, 1, 1));
  EXPECT_NEAR(Add().r, 0.1f, 1e-6f);
  EXPECT_NEAR(Add().a, 1.0f, 1e-6f);
}

TEST_F(CharLookTest, TheBlendIsClampedOrOffAndAHiddenModelMovesAwayInItsShader) {
  look->shouldEnableColorLerp = true;
  look->colorLerpRatio = 1.5f;
  look->UpdateNow();
  EXPECT_FLOAT_EQ(Float("_ColorLerpRatio"), 1.0f);
  look->shouldEnableColorLerp = false;
  look->UpdateNow();
  EXPECT_FLOAT_EQ(Float("_ColorLerpRatio"), 0.0f);

  look->shouldApplyLightProbe = false;
  look->shouldDisableRenderingInShader = true;
  Step();  // every frame by itself
  EXPECT_FLOAT_EQ(Float("_IgnoreLightProbePercentage"), 1.0f);
  const int32_t offset = engine::Material::PropertyToID("objectSpacePositionOffset");
  EXPECT_EQ(renderer->material()->GetVector(offset), engine::Vector4(25, 25, 25, 0));
  look->shouldIgnoreDisableRenderingInShader = true;
  Step();
  EXPECT_EQ(renderer->material()->GetVector(offset), engine::Vector4());

  // Without the scene's point-light manager the look is left as it was.
  engine::Object::Destroy(lights->gameObject());
  Step();  // gone at the end of this frame
  look->grayScaleRatio = 0.7f;
  Step();
  EXPECT_FLOAT_EQ(Float("_GrayScaleRatio"), 0.0f);
}

TEST_F(CharLookTest, TheSelectionOutlineIsAnExtraRenderWhileItIsOnAndGoesWithTheControllerOrTheCutIn) {
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  auto* extra = eye->AddComponent<QvCommandBufferAdditionalRender>();
  auto outlineDraws = [&] {
    size_t n = 0;
    for (const auto& buffer : engine::CameraCommandBuffers::GetCommandBuffers(*camera, engine::CameraEvent::BeforeForwardAlpha))
      for (const auto& d : buffer->draws()) n += d.material && d.material->name() == "SelectionEdge" ? 1 : 0;
    return n;
  };
  look->shouldEnableSelectionOutline = true;
  look->selectionOutlineThickness = 1.5f;
  look->selectionOutlineColor = Color(1, 0.8f, 0.2f, 1);
  Step();
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  const auto record = extra->PersistentRenders().front();
  EXPECT_EQ(record->renderer.Get(), renderer);
  EXPECT_EQ(record->onlyRenderMeshIndex, 0);
  EXPECT_FALSE(record->alwaysRenderEvenNotVisible);
  engine::Material& outline = *look->SelectionOutlineMaterial();
  EXPECT_TRUE(outline.IsKeywordEnabled("uniformEdgeThickness_ON"));
  EXPECT_FLOAT_EQ(outline.GetFloat("_HighLightEdgeThickness"), 3.0f);
  EXPECT_EQ(outline.GetColor(engine::Material::PropertyToID("_HighLightEdgeColor")), Color(1, 0.8f, 0.2f, 1));
  EXPECT_FLOAT_EQ(outline.GetFloat("_ZTestForSelectionOutline"), 8.0f) << "the software device is safe for stencils";
  Step();
  EXPECT_EQ(outlineDraws(), 1u);
  EXPECT_EQ(extra->PersistentRenders().size(), 1u) << "one record however many frames";

  // A copy of the model (an after-image) that is switched off does not take the original's outline.
  auto* copy = engine::Object::Instantiate(look);
  EXPECT_EQ(copy->SelectionOutlineRecord(), nullptr);
  copy->enabled(false);
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  EXPECT_EQ(extra->PersistentRenders().front(), record);
  engine::Object::DestroyImmediate(copy->gameObject());

  // A cut-in takes it away; the controller going off takes it away too.
  look->shouldEnableSelectionOutlineControlByCameraCutin = false;
  Step();
  EXPECT_TRUE(extra->PersistentRenders().empty());
  EXPECT_EQ(outlineDraws(), 0u);
  look->shouldEnableSelectionOutlineControlByCameraCutin = true;
  Step();
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  look->enabled(false);
  EXPECT_TRUE(extra->PersistentRenders().empty());
  EXPECT_EQ(look->SelectionOutlineRecord(), nullptr);

  // A generated visual's renderer draws the outline even while it is culled.
  auto* generated = engine::GameObject::Create("Visual")->AddComponent<engine::MeshRenderer>();
  generated->sharedMaterial(std::make_shared<engine::Material>("mat_Visual"));
  generated->enabled(false);
  look->selectionOutlineOverrideRenderer = engine::Ref<engine::Renderer>(generated);
  look->enabled(true);
  Step();
  Step();
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  EXPECT_EQ(extra->PersistentRenders().front()->renderer.Get(), generated);
  EXPECT_EQ(outlineDraws(), 1u);

  // A model with swapped materials is outlined over its second sub-mesh.
  look->selectionOutlineOverrideRenderer = {};
  look->shouldEnableSelectionOutline = false;
  Step();
  look->shouldEnableSelectionOutline = true;
  look->manualSwapMaterial = true;
  Step();
  ASSERT_EQ(extra->PersistentRenders().size(), 1u);
  EXPECT_EQ(extra->PersistentRenders().front()->onlyRenderMeshIndex, 1);
}

TEST_F(CharLookTest, TheBodyTakesItsOutlineFixKeywordsAndIsFoundBeforeAnEffectsRenderer) {
  look->shouldReduceCharFaceAreaEdgeOutlineArtifact = true;
  look->UpdateNow();
  EXPECT_TRUE(renderer->material()->IsKeywordEnabled("reduceFaceEdgeLine_ON"));
  EXPECT_FALSE(renderer->material()->IsKeywordEnabled("outlineFixByPackedTexture_ON"));
  look->shouldReduceCharFaceAreaEdgeOutlineArtifact = false;
  look->shouldFixCharOutlineByVertexTextureRead = true;
  look->UpdateNow();
  EXPECT_FALSE(renderer->material()->IsKeywordEnabled("reduceFaceEdgeLine_ON"));
  EXPECT_TRUE(renderer->material()->IsKeywordEnabled("outlineFixByPackedTexture_ON"));

  // A model whose first renderer is an effect's line: the mesh body below it is the model.
  engine::GameObject* model = engine::GameObject::Create("Golem");
  engine::GameObject* trail = engine::GameObject::Create("Trail");
  trail->transform()->SetParent(model->transform(), false);
  trail->AddComponent<engine::LineRenderer>();
  engine::GameObject* body = engine::GameObject::Create("Body");
  body->transform()->SetParent(model->transform(), false);
  auto* mesh = body->AddComponent<engine::MeshRenderer>();
  auto* golem = model->AddComponent<Qv_CharGraphicsController>();
  EXPECT_EQ(golem->Renderer(), mesh);
}

}  // namespace
