#include "graphics/postprocess/AnimBlendSpriteSheetTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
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
