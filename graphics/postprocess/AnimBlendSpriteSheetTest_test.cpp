#include "graphics/postprocess/AnimBlendSpriteSheetTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLookup.h"
#include "engine/testing/EngineFixture.h"

namespace {

class BlendSheetTest : public engine::testing::EngineFixture {};

// Over each switch time the main texture fades out and the next fades in; past it the next becomes
// the main texture, counting on from the start id round the sequence, on the renderer's own material.
TEST_F(BlendSheetTest, TheSequenceCrossFadesRoundAndRoundOnTheRenderersOwnMaterial) {
  const std::string yaml = R"(
name: Sheet
components:
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: sheet}
  - type: AnimBlendSpriteSheetTest
    fields: {secondsToSwitchOneTexture: 0.5, allSpriteSequences: [a, b, c]}
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("sheet", yaml, "sheet.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* go = tpl->Instantiate();
  auto* sheet = go->GetComponent<AnimBlendSpriteSheetTest>();
  auto* r = go->GetComponent<engine::MeshRenderer>();
  const std::shared_ptr<engine::Material> shared = r->sharedMaterial();
  ASSERT_TRUE(sheet && shared);
  struct Frame {
    float dt;
    float blend;
    const char* main;
    const char* second;
  } frames[] = {
      {0.2f, 0.4f, "", ""},    // fading, nothing switched yet
      {0.4f, 0.2f, "b", "c"},  // past one: id 100 is b of three, the next c
      {0.45f, 0.1f, "c", "a"},  // round to the start
  };
  for (const Frame& f : frames) {
    Step(f.dt);
    ASSERT_TRUE(sheet->target);
    EXPECT_NEAR(sheet->blendFactor, f.blend, 1e-4f) << f.dt;
    EXPECT_EQ(sheet->target->GetTexture(AnimBlendSpriteSheetTest::kMainTex), f.main);
    EXPECT_EQ(sheet->target->GetTexture(AnimBlendSpriteSheetTest::kSecondTex), f.second);
    EXPECT_NEAR(sheet->target->GetFloat(AnimBlendSpriteSheetTest::kMainIntensity), 1.0f - f.blend, 1e-4f);
    EXPECT_NEAR(sheet->target->GetFloat(AnimBlendSpriteSheetTest::kSecondIntensity), f.blend, 1e-4f);
  }
  EXPECT_EQ(sheet->currentSpriteSequenceID, 102);
  EXPECT_NE(sheet->target, shared) << "the shared material is left as it was";
  EXPECT_EQ(shared->GetTexture(AnimBlendSpriteSheetTest::kMainTex), "");
}

}  // namespace

// The shipped pond frames, named as the plains field names them, are loaded on the first frame and
// listed, so the renderer draws the cross-fade between two of them.
TEST_F(BlendSheetTest, TheShippedFramesAreListedForTheRendererAndDrawnFadingIntoEachOther) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  engine::Screen::SetResolution(64, 64);
  auto* cam = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  cam->transform()->position({0, 0, -10});
  cam->orthographic(true);
  cam->orthographicSize(1.0f);
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->backgroundColor(engine::Color(0, 0, 0, 1));
  const std::string yaml = R"(
name: Pond
components:
  - {type: MeshFilter, fields: {mesh: Quad}}
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: pond, textures: [{property: _MainTex, texture: field_pond_0}]}
  - type: AnimBlendSpriteSheetTest
    fields: {secondsToSwitchOneTexture: 0.6, allSpriteSequences: [field_pond_0, field_pond_1, field_pond_2]}
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("pond", yaml, "pond.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* pond = tpl->Instantiate();
  pond->transform()->localScale({2, 2, 1});
  Step(0.1f);
  for (const char* id : {"field_pond_0", "field_pond_1", "field_pond_2"})
    EXPECT_TRUE(engine::TextureLookup::Find(id)) << id;
  // Past the first switch: frame 1 fades into frame 2; the pictures differ, so the middle of the
  // pond changes colour while it fades.
  Step(0.6f);
  engine::RenderPipeline::RequestPixels();
  Step(0.05f);
  const engine::Color32 early = engine::ScreenBuffer::Get().Get(32, 40);
  engine::RenderPipeline::RequestPixels();
  Step(0.4f);
  const engine::Color32 late = engine::ScreenBuffer::Get().Get(32, 40);
  EXPECT_GT(early.b, 0) << "the water is drawn";
  EXPECT_NE(early, late);
  engine::Resources::SetRoot("");
}
