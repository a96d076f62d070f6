/*
 * Drives the environment and character managers through their setters and checks what reaches the
 * shaders: the converted cube, its scale and offset, the published texture and the keyword. Both
 * managers sit on one object made by the fixture, and the results are read straight after a
 * setter, without stepping a frame. The last test goes through a scene setting instead, which
 * finds the strip by its id and hands it to both managers.
 */
#include "graphics/scene/QvSurfaceColorLut.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Texture3D.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using engine::Shader;

// The two pointers do not own anything: they point at components of the object that SetUp makes
// anew for each test.
class SurfaceLutTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* go = engine::GameObject::Create("Graphics");
    envi = go->AddComponent<Qv_EnviromentGraphicsManager>();
    chars = go->AddComponent<Qv_CharGraphicsManager>();
  }
  Qv_EnviromentGraphicsManager* envi = nullptr;
  Qv_CharGraphicsManager* chars = nullptr;
};

TEST_F(SurfaceLutTest, AStripBecomesACubeWithItsSamplingValuesAndAShareOfZeroReleasesIt) {
  // The share goes in before the strip. An evaluation with a share of 0 forgets the strip, so the
  // other order would leave nothing to convert.
  envi->EnviShaderBaseColorLutUsePercentage(1.0f);
  envi->EnviShaderBaseColorLut(Qv_3DLUTUtil::MakeIdentityStrip(16));  // 256 x 16
  ASSERT_TRUE(envi->convertedEnviSurfaceColor3DLutTex());
  EXPECT_EQ(envi->convertedEnviSurfaceColor3DLutTex()->width(), 16);
  EXPECT_EQ(envi->convertedEnviSurfaceColor3DLutTex()->depth(), 16);
  // For a side of 16 the scale is (16 - 1) / 16 and the offset half a texel, 1 / 32. A colour of 0
  // then samples at 1 / 32 and a colour of 1 at 31 / 32, the centres of the first and last texels.
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalEnviSurface3DLutTex_Scale"), 15.0f / 16.0f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalEnviSurface3DLutTex_Offset"), 1.0f / 32.0f);
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalEnviSurface3DLutColorCorrect_ON"));
  EXPECT_EQ(Shader::GetGlobalTexture3D("_GlobalEnviSurface3DLutTex"), envi->convertedEnviSurfaceColor3DLutTex())
      << "the shaders sample the cube itself";

  // A share of 0 takes the release path, which drops strip and cube together; raising the share
  // again would need the strip to be set again.
  envi->EnviShaderBaseColorLutUsePercentage(0.0f);
  EXPECT_FALSE(envi->convertedEnviSurfaceColor3DLutTex());
  EXPECT_FALSE(Shader::GetGlobalTexture3D("_GlobalEnviSurface3DLutTex")) << "a released cube is not published";
  EXPECT_FALSE(envi->EnviShaderBaseColorLut()) << "the strip is forgotten";
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalEnviSurface3DLutColorCorrect_ON"));

  // The characters' lookup is the same with its own names.
  chars->CharShaderBaseColorLutUsePercentage(0.5f);
  // The strip is 64 x 8, so the side is 8 and the scale 7 / 8. The share of 0.5 blends the colours
  // and has no effect on the size.
  chars->CharShaderBaseColorLut(Qv_3DLUTUtil::MakeIdentityStrip(8));
  ASSERT_TRUE(chars->convertedCharSurfaceColor3DLutTex());
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalCharSurface3DLutTex_Scale"), 7.0f / 8.0f);
  EXPECT_EQ(Shader::GetGlobalTexture3D("_GlobalCharSurface3DLutTex"), chars->convertedCharSurfaceColor3DLutTex());
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalCharSurface3DLutColorCorrect_ON"));
  // The scenery's lookup was released above and stays off, which shows that the two lookups do not
  // switch each other's keyword.
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalEnviSurface3DLutColorCorrect_ON"));
}

TEST_F(SurfaceLutTest, AnIllSizedStripKeepsTheLastGoodLookup) {
  envi->EnviShaderBaseColorLutUsePercentage(1.0f);
  envi->EnviShaderBaseColorLut(Qv_3DLUTUtil::MakeIdentityStrip(16));
  const auto good = envi->convertedEnviSurfaceColor3DLutTex();
  ASSERT_TRUE(good);
  // A width of 100 gives a side of 10, which the height of 7 does not match. The conversion yields
  // no volume, and the evaluation returns before it touches the cube, the globals or the keyword.
  envi->EnviShaderBaseColorLut(std::make_shared<engine::Texture2D>(100, 7));
  EXPECT_EQ(envi->convertedEnviSurfaceColor3DLutTex(), good);
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalEnviSurface3DLutColorCorrect_ON"));
}

// The scene's strip named by its id, as a scene file names it, found among the shipped strips.
TEST_F(SurfaceLutTest, TheScenesLookupReachesScenesAndCharactersFromItsSecondApplication) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto setting = std::make_shared<QvPerSceneSettingScriptableObject>("Field");
  setting->surfaceLutTexture = {"lut_LobbyWarm"};
  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  scene->sceneSetting = setting;
  // The strip is set while the shares are still 0 the first time: nothing is built yet.
  scene->ApplyPerSceneSettingToScene();
  // The shares left by the first application are in place by now, so the strip survives its
  // evaluation and both cubes are built.
  scene->ApplyPerSceneSettingToScene();
  ASSERT_TRUE(envi->convertedEnviSurfaceColor3DLutTex());
  ASSERT_TRUE(chars->convertedCharSurfaceColor3DLutTex());
  // The test sets neither share itself: both values come from applying the scene setting.
  EXPECT_FLOAT_EQ(envi->EnviShaderBaseColorLutUsePercentage(), 1.0f);
  EXPECT_FLOAT_EQ(chars->CharShaderBaseColorLutUsePercentage(), 0.5f);

  // The side is the square root of the strip's width: 1024 gives 32.
  EXPECT_EQ(envi->convertedEnviSurfaceColor3DLutTex()->width(), 32) << "the shipped 1024 x 32 strip";
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalEnviSurface3DLutColorCorrect_ON"));

  // A scene without a strip, or naming one the content lacks, releases both.
  for (const char* id : {"", "lut_Nowhere"}) {
    setting->surfaceLutTexture = {id};
    scene->ApplyPerSceneSettingToScene();
    EXPECT_FALSE(envi->convertedEnviSurfaceColor3DLutTex()) << id;
    EXPECT_FALSE(chars->convertedCharSurfaceColor3DLutTex()) << id;
    EXPECT_FALSE(Shader::IsKeywordEnabled("globalCharSurface3DLutColorCorrect_ON")) << id;
  }
  // The root is shared by the whole process, so it is put back for the tests that follow.
  engine::Resources::SetRoot("");
}

}  // namespace
