#include "engine/render/RendererMaterial.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

class RendererMaterialTest : public engine::testing::EngineFixture {};

TEST_F(RendererMaterialTest, ATemplateGivesItsRendererTheDescribedMaterialAndEachCopyItsOwn) {
  const std::string yaml = R"(
name: Model
components:
  - type: MeshRenderer
  - type: RendererMaterial
    fields: {name: face, keywords: [useFaceTex_ON], textures: [{property: _FaceTex, texture: tex_face}]}
children:
  - name: NoRenderer
    components: [{type: RendererMaterial, fields: {name: lost}}]
)";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("model", yaml, "model.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* a = tpl->Instantiate();
  engine::GameObject* b = tpl->Instantiate();
  auto* ra = a->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(ra->sharedMaterial(), nullptr);
  EXPECT_EQ(ra->sharedMaterial()->name(), "face");
  EXPECT_TRUE(ra->sharedMaterial()->IsKeywordEnabled("useFaceTex_ON"));
  EXPECT_EQ(ra->sharedMaterial()->GetTexture("_FaceTex"), "tex_face");
  EXPECT_NE(ra->sharedMaterial(), b->GetComponent<engine::MeshRenderer>()->sharedMaterial());

  // A material set by code is kept.
  auto set = std::make_shared<engine::Material>("set");
  ra->sharedMaterial(set);
  a->GetComponent<engine::RendererMaterial>()->Apply();
  EXPECT_EQ(ra->sharedMaterial(), set);
}

}  // namespace
