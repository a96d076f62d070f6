#include "graphics/vfx/QvRingRenderer.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace {

using EngineTemplateTypesTest = engine::testing::EngineFixture;

// The engine's own component types register themselves from source files that nothing in a
// program may reference: every program that reads templates (client, packer, tests) keeps them,
// beside the game's own renderers.
TEST_F(EngineTemplateTypesTest, EngineAndGameRenderersAreTemplateTypesOfAGameProgram) {
  const char* text =
      "name: Look\ncomponents:\n  - type: MeshRenderer\nchildren:\n  - name: Eye\n    components: [{type: Camera}]\n"
      "  - name: Ring\n    components: [{type: QvRingRenderer}]\n";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Look", text, "Look.template.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* made = tpl->Instantiate();
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->GetComponent<engine::MeshRenderer>());
  EXPECT_TRUE(made->transform()->Find("Ring")->gameObject()->GetComponent<QvRingRenderer>());
}

}  // namespace
