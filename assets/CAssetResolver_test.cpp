#include "assets/CAssetResolver.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/CAssetLoader.h"
#include "assets/bundles/BundleTestFixture.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::LogType;

// The sample game's bundles served by the local content server, with the bundle front end up.
class AssetResolverTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    ASSERT_TRUE(abm->IsInitialized());
  }
  void TearDown() override {
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    FrontEndTest::TearDown();
  }
};

TEST_F(AssetResolverTest, ClipsAndTexturesComeFromTheBuiltInPackagesOrThePreloadedBundlesAndAbsentOnesStayQuiet) {
  engine::TempDir builtIn;
  {
    std::ofstream out(builtIn.path() + "/click_builtin.asset", std::ios::binary);
    out << engine::Resources::Encode(CAssetPackage::ToDataAsset("click_builtin", engine::AssetKind::AudioClip, "length: 0.2\n"));
  }
  engine::Resources::SetRoot(builtIn.path());
  engine::Resources::ClearCache();

  engine::LogCapture log;
  auto builtInClip = CAssetResolver::Clip("click_builtin");
  ASSERT_TRUE(builtInClip);
  EXPECT_EQ(builtInClip->name, "click_builtin");
  EXPECT_FLOAT_EQ(builtInClip->length, 0.2f);
  EXPECT_FALSE(CAssetResolver::Clip("bgm_battle_boss")) << "a bundle's clip is not in memory before it is loaded";

  ASSERT_TRUE(Run(CAssetResolver::Preload({"bgm_battle_boss", "mapHideColor4KRes", "sfx_nowhere", "click_builtin"},
                                          "the test's template")));
  auto clip = CAssetResolver::Get(engine::AssetRef<engine::AudioClip>{"bgm_battle_boss"});
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "bgm_battle_boss");
  EXPECT_FLOAT_EQ(clip->length, 72.0f);
  auto texture = CAssetResolver::Get(engine::AssetRef<engine::Texture2D>{"mapHideColor4KRes"});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 256);
  EXPECT_EQ(texture->height(), 128);
  EXPECT_FALSE(CAssetResolver::Clip("mapHideColor4KRes")) << "an asset of another kind is no clip";
  EXPECT_FALSE(CAssetResolver::Texture("bgm_battle_boss"));
  EXPECT_FALSE(CAssetResolver::Clip("sfx_nowhere"));
  EXPECT_FALSE(CAssetResolver::Clip(""));

  EXPECT_EQ(log.Count(LogType::Error), 0u);
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "sfx_nowhere"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "the test's template"), 1u);
}

}  // namespace
