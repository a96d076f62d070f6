#include "graphics/characters/Qv_CharGraphicsController.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/lights/QvVertexPointLight.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/characters/Qv_WeaponGraphicsController.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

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

// A light at the height of the model's middle reaches it, though the model stands far below.
TEST_F(CharLookTest, TheVertexLightIsTakenAtTheMiddleOfTheModel) {
  renderer->localBounds(engine::Bounds{{0.0f, 20.0f, 0.0f}, {1.0f, 2.0f, 1.0f}});
  auto* light = engine::GameObject::Create("Light")->AddComponent<QvVertexPointLight>();
  light->fullIntensityRadius = 2.0f;
  light->fallOffRange = 3.0f;
  light->color = Color(0.2f, 0, 0, 0.2f);
  light->transform()->position({0.0f, 20.0f, 0.0f});
  look->UpdateNow();
  EXPECT_GT(look->vertexPointLightCurrentColor.r, 0.01f) << "lit at its middle, 20 above its pivot";
  light->transform()->position({0.0f, 0.0f, 0.0f});
  look->UpdateNow();
  EXPECT_NEAR(look->vertexPointLightCurrentColor.r, 0.0f, 1e-6f) << "a light at its feet is out of reach of its middle";
}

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

// The look goes into every slot of the model, and a slot replaced after the controller was made
// (a swapped material) takes the look from then on.
TEST_F(CharLookTest, EverySlotOfTheModelTakesTheLookAndAReplacedSlotIsTakenAgain) {
  renderer->sharedMaterialAt(1, std::make_shared<engine::Material>());
  look->grayScaleRatio = 0.5f;
  look->shouldReduceCharFaceAreaEdgeOutlineArtifact = true;
  look->UpdateNow();
  ASSERT_EQ(look->rendererMaterialList.size(), 2u);
  for (const auto& m : renderer->materials()) {
    EXPECT_FLOAT_EQ(m->GetFloat(engine::Material::PropertyToID("_GrayScaleRatio")), 0.5f);
    EXPECT_TRUE(m->IsKeywordEnabled("reduceFaceEdgeLine_ON"));
  }
  auto swapped = std::make_shared<engine::Material>();
  renderer->sharedMaterial(swapped);
  look->UpdateNow();
  EXPECT_FLOAT_EQ(renderer->material()->GetFloat(engine::Material::PropertyToID("_GrayScaleRatio")), 0.5f);
  EXPECT_FALSE(swapped->IsKeywordEnabled("reduceFaceEdgeLine_ON")) << "the renderer's own copy takes the look, not the shared one";
}

// A controller made without its renderer or its outline shader looks for them and says what it
// could not find; a shader its template names is kept.
TEST_F(CharLookTest, AControllerMadeWithoutItsRendererOrOutlineShaderSaysWhatItLooksFor) {
  engine::LogCapture log;
  engine::GameObject::Create("Empty")->AddComponent<Qv_CharGraphicsController>();
  EXPECT_EQ(log.Count(engine::LogType::Error, "Can't find any renderer from this game object"), 1u);

  log.Clear();
  engine::GameObject* model = engine::GameObject::Create("Model");
  model->AddComponent<engine::MeshRenderer>()->sharedMaterial(std::make_shared<engine::Material>());
  auto* found = model->AddComponent<Qv_CharGraphicsController>();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "selectionOutlineShader not set, reset using Shader.Find()"), 1u);
  EXPECT_EQ(found->selectionOutlineShader, Qv_CharGraphicsController::kSelectionEdgeShader);
  EXPECT_EQ(found->SelectionOutlineMaterial()->shaderName(), Qv_CharGraphicsController::kSelectionEdgeShader);
  EXPECT_TRUE(found->SelectionOutlineMaterial()->IsKeywordEnabled("uniformEdgeThickness_ON"));
  EXPECT_EQ(found->rendererMaterialList.size(), 1u);

  log.Clear();
  engine::GameObject* named = engine::GameObject::Create("Named");
  named->SetActive(false);
  named->AddComponent<engine::MeshRenderer>();
  auto* kept = named->AddComponent<Qv_CharGraphicsController>();
  kept->selectionOutlineShader = "Hidden/Test/Edge";
  named->SetActive(true);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
  EXPECT_EQ(kept->SelectionOutlineMaterial()->shaderName(), "Hidden/Test/Edge");
}

// A scene's manager says at start which character shader it lacks, the body's first, and again
// on every frame it pushes the levels of detail without it.
TEST_F(CharLookTest, TheManagerSaysWhichCharacterShaderItsSceneLacks) {
  struct Case {
    const char* standard;
    const char* transparent;
    const char* startError;
    size_t frameErrors;
  };
  const Case cases[] = {
      {"", "", "CharacterStandard shader is missing!", 2},
      {"Body", "", "CharacterTransparent shader is missing!", 1},
      {"Body", "Glass", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.standard) + "/" + c.transparent);
    engine::GameObject* go = engine::GameObject::Create("Chars");
    go->SetActive(false);
    auto* chars = go->AddComponent<Qv_CharGraphicsManager>();
    chars->CharacterStandard = c.standard;
    chars->CharacterTransparent = c.transparent;
    go->SetActive(true);
    engine::LogCapture log;
    Step();
    if (c.startError) {
      EXPECT_EQ(log.Count(engine::LogType::Error, c.startError), 1u);
    }
    log.Clear();
    Step();
    EXPECT_EQ(log.Count(engine::LogType::Error, "shader is null, Should not happen"), c.frameErrors);
    engine::Object::DestroyImmediate(go);
  }
}

// The character manager lists every enabled controller, characters' and weapons' alike, once and
// in the order they joined; the cut-ins' list of characters leaves the weapons out. A controller
// enabled before the manager joins at its next update.
TEST_F(CharLookTest, TheManagerListsEveryEnabledControllerAndItsCharactersAmongThem) {
  // The fixture's model was enabled before there was a manager.
  auto* chars = engine::GameObject::Create("Chars")->AddComponent<Qv_CharGraphicsManager>();
  EXPECT_TRUE(chars->AllAbstractDynamicRendererList.empty());
  engine::GameObject* sword = engine::GameObject::Create("Sword");
  auto* blade = sword->AddComponent<engine::MeshRenderer>();
  blade->sharedMaterial(std::make_shared<engine::Material>());
  auto* weapon = sword->AddComponent<Qv_WeaponGraphicsController>();
  Step();
  ASSERT_EQ(chars->AllAbstractDynamicRendererList.size(), 2u);
  EXPECT_EQ(chars->AllAbstractDynamicRendererList[0].Get(), weapon) << "enabled with the manager there";
  EXPECT_EQ(chars->AllAbstractDynamicRendererList[1].Get(), look) << "joined at its first update after the manager";
  EXPECT_EQ(chars->AllCharRenderer(), std::vector<Qv_CharGraphicsController*>{look});
  weapon->enabled(false);
  weapon->enabled(true);
  look->enabled(true);
  EXPECT_EQ(chars->AllAbstractDynamicRendererList.size(), 2u) << "a controller is listed once";
  EXPECT_EQ(chars->AllAbstractDynamicRendererList.back().Get(), weapon) << "it joined again at the end";
  weapon->enabled(false);
  EXPECT_EQ(chars->AllAbstractDynamicRendererList.size(), 1u);

  // A weapon takes the scene's light as a character does.
  weapon->enabled(true);
  LightAt(Color(0.3f, 0, 0, 0));
  sword->transform()->position(look->transform()->position());
  Step();
  EXPECT_NEAR(blade->material()->GetColor(engine::Material::PropertyToID("_ColorAdd")).r, 0.3f, 1e-5f);
}

// The round shadow lies flat under its centre: on the ground, or below it when the model stands
// lower, or at the model's own height when asked; the manager's switch shows or hides its disc.
TEST_F(CharLookTest, TheRoundShadowLiesFlatUnderTheModelsCentre) {
  auto* chars = engine::GameObject::Create("Chars")->AddComponent<Qv_CharGraphicsManager>();
  engine::Transform* model = look->transform();
  engine::GameObject* hips = engine::GameObject::Create("Hips");
  hips->transform()->SetParent(model, false);
  engine::GameObject* disc = engine::GameObject::Create("Shadow");
  disc->transform()->SetParent(model, false);
  auto* plane = disc->AddComponent<engine::MeshRenderer>();
  auto* shadow = disc->AddComponent<Qv_CharCircularAlphaPlaneShadow>();
  shadow->shadowXZCenter = engine::Ref<engine::Transform>(hips->transform());
  shadow->meshRenderer = engine::Ref<engine::MeshRenderer>(plane);
  struct Case {
    float modelY;
    bool localOnly;
    float shadowY;
  };
  for (const Case& c : {Case{2.0f, false, 0.0f}, Case{-1.0f, false, -1.0f}, Case{2.0f, true, 2.0f}}) {
    shadow->considerLocalYOnly = c.localOnly;
    model->position({1.0f, c.modelY, 3.0f});
    model->rotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    hips->transform()->localPosition({0.0f, 1.0f, 0.5f});
    Step();
    const engine::Vector3 at = disc->transform()->position();
    const engine::Vector3 centre = hips->transform()->position();
    EXPECT_NEAR(at.x, centre.x, 1e-5f) << c.modelY;
    EXPECT_NEAR(at.z, centre.z, 1e-5f) << c.modelY;
    EXPECT_NEAR(at.y, c.shadowY, 1e-5f) << c.modelY << " " << c.localOnly;
    EXPECT_NEAR(disc->transform()->rotation().w, 1.0f, 1e-5f) << "flat whatever the model's turn";
  }
  chars->onSetCircularAlphaPlaneShadow.Invoke(false);
  EXPECT_FALSE(plane->enabled());
  chars->onSetCircularAlphaPlaneShadow.Invoke(true);
  EXPECT_TRUE(plane->enabled());
}

}  // namespace
