/*
 * Checks the resolver against the sample bundles: which ids give a clip or a texture, how a
 * missing one is reported, and whether the shipped presentation templates name assets that the
 * bundles really hold. Bundle assets have to be preloaded before Clip or Texture can see them,
 * while built-in packages answer at once. Each test sets its own resources root, and TearDown
 * resets it together with the caches.
 */
#include "assets/CAssetResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "assets/CAssetLoader.h"
#include "assets/bundles/BundleTestFixture.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "lobby/stages/CL_ShowChapterUnlockPage.h"
#include "lobby/stages/CL_ShowDiffUnlockPage.h"
#include "lobby/stages/CL_ShowExploreUnlockPage.h"
#include "lobby/team/CL_UserLevelUpPage.h"
#include "ui/presentations/CL_FunctionUnlockPage.h"
#include "ui/presentations/CL_GetNewBlueprintPage.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"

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
    // Cached assets are released while the bundle front end is still up; the base fixture takes it
    // down last.
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    FrontEndTest::TearDown();
  }
};

TEST_F(AssetResolverTest, ClipsAndTexturesComeFromTheBuiltInPackagesOrThePreloadedBundlesAndAbsentOnesStayQuiet) {
  engine::TempDir builtIn;
  {
    // The inner scope closes the stream, so the package is complete on disk before the first
    // lookup reads it.
    std::ofstream out(builtIn.path() + "/click_builtin.asset", std::ios::binary);
    out << engine::Resources::Encode(CAssetPackage::ToDataAsset("click_builtin", engine::AssetKind::AudioClip, "length: 0.2\n"));
  }
  engine::Resources::SetRoot(builtIn.path());
  // Clearing after the root changes keeps lookups made under an earlier root from answering here.
  engine::Resources::ClearCache();

  engine::LogCapture log;
  auto builtInClip = CAssetResolver::Clip("click_builtin");
  ASSERT_TRUE(builtInClip);
  EXPECT_EQ(builtInClip->name, "click_builtin");
  EXPECT_FLOAT_EQ(builtInClip->length, 0.2f);
  EXPECT_FALSE(CAssetResolver::Clip("bgm_battle_boss")) << "a bundle's clip is not in memory before it is loaded";

  // The list holds a clip and a texture from bundles, an id found nowhere and a built-in package,
  // so the single warning expected below must come from sfx_nowhere.
  ASSERT_TRUE(Run(CAssetResolver::Preload({"bgm_battle_boss", "mapHideColor4KRes", "sfx_nowhere", "click_builtin"},
                                          "the test's template")));
  auto clip = CAssetResolver::Get(engine::AssetRef<engine::AudioClip>{"bgm_battle_boss"});
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "bgm_battle_boss");
  EXPECT_FLOAT_EQ(clip->length, 72.0f);
  auto texture = CAssetResolver::Get(engine::AssetRef<engine::Texture2D>{"mapHideColor4KRes"});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 144);
  EXPECT_EQ(texture->height(), 256);
  EXPECT_FALSE(CAssetResolver::Clip("mapHideColor4KRes")) << "an asset of another kind is no clip";
  EXPECT_FALSE(CAssetResolver::Texture("bgm_battle_boss"));
  EXPECT_FALSE(CAssetResolver::Clip("sfx_nowhere"));
  // An empty id gives null like an absent one, and the error count below shows that it logs
  // nothing either.
  EXPECT_FALSE(CAssetResolver::Clip(""));

  EXPECT_EQ(log.Count(LogType::Error), 0u);
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "sfx_nowhere"), 1u);
  // Together the three counts show that there is one warning and that it names both the missing id
  // and the user passed to Preload.
  EXPECT_EQ(log.Count(LogType::Warning, "the test's template"), 1u);
}

TEST_F(AssetResolverTest, EverySoundAndPatternTheShippedPresentationsNameIsInTheSampleBundles) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  const char* templates[] = {CL_GetNewUnitPage::kTemplateId,        CL_GetNewItemPage::kTemplateId,
                             CL_GetNewBlueprintPage::kTemplateId,   CL_FunctionUnlockPage::kTemplateId,
                             CL_ShowChapterUnlockPage::kTemplateId, CL_ShowDiffUnlockPage::kTemplateId,
                             CL_ShowExploreUnlockPage::kTemplateId, CL_UserLevelUpPage::kTemplateId,
                             "_StageSelect_StageDetail"};
  for (const char* id : templates) {
    // Adds the template id to failure messages, since the checks in the loop look the same for
    // each template.
    SCOPED_TRACE(id);
    auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    ASSERT_TRUE(tpl);
    // Without this check, a template that names no assets would pass the loop below without
    // testing anything.
    ASSERT_FALSE(tpl->assetIds().empty()) << "the presentation names its sounds";
    // The capture starts anew for each template and after its lookup, so the counts cover the
    // preload alone.
    engine::LogCapture log;
    ASSERT_TRUE(Run(CAssetResolver::Preload(tpl->assetIds(), id)));
    EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
    for (const std::string& asset : tpl->assetIds())
      EXPECT_TRUE(CAssetResolver::Clip(asset) || CAssetResolver::Texture(asset)) << asset;
  }
  auto unit = CAssetLoader::GetAsset<engine::ObjectTemplate>(CL_GetNewUnitPage::kTemplateId);
  // The loop above proves that whatever the template names exists; this one proves that the unit
  // page still names these particular sounds and patterns.
  for (const char* id : {"sfx_unit_open_3star", "sfx_unit_open_4star", "sfx_unit_open_5star", "sfx_unit_star_show",
                         "sfx_unit_cutin_5star", "unit_pattern_sr", "unit_pattern_ssr"})
    EXPECT_NE(std::find(unit->assetIds().begin(), unit->assetIds().end(), id), unit->assetIds().end()) << id;
}

}  // namespace
