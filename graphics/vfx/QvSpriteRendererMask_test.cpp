// Sprite masks: the area's stencil material and the renderer's own coming back, and the group's
// shared stencil test.
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/vfx/QvSpriteRendererMaskArea.h"

namespace {

class SpriteMaskTest : public engine::testing::EngineFixture {};

TEST_F(SpriteMaskTest, AnAreaWritesTheStencilWhileEnabledAndGivesTheMaterialBack) {
  auto* go = engine::GameObject::Create("Area");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  auto own = std::make_shared<engine::Material>("Own");
  sprite->sharedMaterial(own);
  auto* area = go->AddComponent<QvSpriteRendererMaskArea>();
  // Named after the component was added: OnEnable copies the name to the material at each enable,
  // so the enable below picks it up.
  area->stencilWriteOnlyShader = "StencilWriteOnly";
  // Off while the renderer is named, because only OnEnable hands over the stencil material; naming
  // a renderer on an enabled area changes nothing by itself.
  area->enabled(false);
  area->areaToWrite = engine::Ref<engine::SpriteRenderer>(sprite);
  area->enabled(true);
  const std::shared_ptr<engine::Material> stencil = area->sharedStencilWriteMat;
  ASSERT_TRUE(stencil);
  EXPECT_EQ(sprite->sharedMaterial(), stencil);
  EXPECT_EQ(stencil->shaderName(), "StencilWriteOnly");
  // The stencil value is written in Update, so a frame has to pass before it can be read; 77 is
  // the component's default.
  Step();
  EXPECT_EQ(stencil->GetFloat("_Stencil"), 77.0f);
  area->writeValueToStencil = 5;
  Step();
  EXPECT_EQ(stencil->GetFloat("_Stencil"), 5.0f) << "a changed value takes effect the next frame";

  area->enabled(false);
  EXPECT_EQ(sprite->sharedMaterial(), own);
  // The renderer changed its material meanwhile: that one comes back after the next disable.
  auto other = std::make_shared<engine::Material>("Other");
  sprite->sharedMaterial(other);
  // The renderer holds Other here, which is not the stencil material, so OnEnable records it in
  // place of Own.
  area->enabled(true);
  EXPECT_EQ(area->sharedStencilWriteMat, stencil) << "the stencil material is made once";
  EXPECT_EQ(sprite->sharedMaterial(), stencil);
  area->enabled(false);
  EXPECT_EQ(sprite->sharedMaterial(), other);
}

TEST_F(SpriteMaskTest, AGroupSharesOneStencilTestAndWithoutRenderersDoesNothing) {
  const QvSpriteRendererMaskGroup::MaskSetting setting(3, engine::CompareFunction::NotEqual);
  const auto& mat = setting.runtimeSharedMat();
  ASSERT_TRUE(mat);
  EXPECT_EQ(mat->name(), "StencilRefValue = 3, StencilCompFunction = NotEqual");
  EXPECT_EQ(mat->shaderName(), QvSpriteRendererMaskGroup::SharedQvSpriteShader());
  EXPECT_EQ(mat->GetFloat("_QvStencil"), 3.0f);
  // The comparison is stored as the integer value of the enum, which is 6 for NotEqual.
  EXPECT_EQ(mat->GetFloat("_QvStencilComp"), 6.0f);

  auto* go = engine::GameObject::Create("Group");
  auto* group = go->AddComponent<QvSpriteRendererMaskGroup>();
  group->Apply(setting);  // an empty list
  for (int i = 0; i < 2; ++i) {
    auto* s = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    group->SpriteRenderersMaskList.emplace_back(s);
  }
  group->SpriteRenderersMaskList.emplace_back(nullptr);  // a gone renderer is passed over
  // The list now has two live renderers and an empty entry, and the loop has to get through all
  // three.
  group->Apply(setting);
  // Compares pointers: both sprites must hold the very same material object, not two with equal
  // values.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(group->SpriteRenderersMaskList[i]->sharedMaterial(), mat) << i;
}

}  // namespace
