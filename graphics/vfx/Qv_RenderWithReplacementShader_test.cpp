/*
 * Checks which replacement a camera carries as the component is switched on, limited to a tag,
 * switched off and disabled. The table's cases run in order on one component and one camera, so
 * each starts from the state the previous one left.
 */
#include "graphics/vfx/Qv_RenderWithReplacementShader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/render/CameraReplacementShader.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::CameraReplacementShader;

class ReplacementShaderTest : public engine::testing::EngineFixture {};

TEST_F(ReplacementShaderTest, TheCameraDrawsWithTheShaderWhileOnAndGetsItsOwnBackWhenOffOrDisabled) {
  auto* camera = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
  auto* swap = engine::GameObject::Create("Swap")->AddComponent<Qv_RenderWithReplacementShader>();
  swap->ReplacementShader = "Hidden/DepthOnly";
  swap->targetCamera = engine::Ref<engine::Camera>(camera);
  struct Case {
    const char* name;
    bool on;
    bool useTag;
    std::optional<std::string> tag;  // none: no replacement
  };
  // The off case comes last on purpose: the camera still carries the tagged replacement then, so
  // finding none proves that it was removed.
  const Case cases[] = {
      {"every object", true, false, std::string()},
      {"objects of the tag only", true, true, std::string("RenderType")},
      {"off", false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    swap->SetEnableReplacementShader(c.on);
    swap->shouldUseSpecificReplaceMentTag = c.useTag;
    Step();
    const auto replacement = CameraReplacementShader::Get(*camera);
    // An assertion rather than an expectation, because the tag is dereferenced below and has a
    // value only when a replacement is expected.
    ASSERT_EQ(replacement.has_value(), c.tag.has_value());
    if (replacement) {
      EXPECT_EQ(replacement->shader, "Hidden/DepthOnly");
      EXPECT_EQ(replacement->replacementTag, *c.tag);
    }
    EXPECT_FALSE(CameraReplacementShader::Get(*other)) << "another camera keeps its materials";
  }
  // The table ended switched off, so the replacement has to be back before disabling can be shown
  // to remove it.
  swap->SetEnableReplacementShader(true);
  Step();
  ASSERT_TRUE(CameraReplacementShader::Get(*camera));
  // No step follows, as OnDisable itself must reset the camera.
  swap->enabled(false);
  EXPECT_FALSE(CameraReplacementShader::Get(*camera));
  // Without a camera set and no main camera there is nothing to switch.
  swap->targetCamera = {};
  swap->enabled(true);
  Step();
  EXPECT_FALSE(CameraReplacementShader::Get(*camera));
}

}  // namespace
