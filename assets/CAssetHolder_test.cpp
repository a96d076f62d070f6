/*
 * Checks that shader warm-up replaces its collections, that variant texts parse or are refused,
 * and that a holder keeps assets alive. The fixture tests start from a loaded content folder and
 * an initialized bundle manager, while the parsing test builds its texts in memory.
 */
#include "assets/CAssetHolder.h"

#include <gtest/gtest.h>

#include "assets/bundles/BundleTestFixture.h"
#include "engine/object/GameObject.h"
#include "engine/render/ShaderVariantCollection.h"

namespace {

// The sample game's bundles as the packer built them, served by the local content server.
class ShaderWarmUpTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    // A fatal failure here makes gtest skip the test body, so the tests can rely on an initialized
    // manager.
    ASSERT_TRUE(Run(abm->Initialize(true)));
  }
};

TEST_F(ShaderWarmUpTest, EveryCollectionOfTheShaderBundleIsWarmedUpInOrderAndTheBundleStays) {
  ASSERT_TRUE(Run(abm->WarmUpShaderVars()));
  const auto& collections = abm->ShaderVariants();
  // Fatal, because the checks below index elements 0 and 1.
  ASSERT_EQ(collections.size(), 2u);
  for (const auto& c : collections) EXPECT_TRUE(c->isWarmedUp()) << c->name();
  EXPECT_EQ(collections[0]->name(), "Assets/Res/Shaders/Battle.shadervariants");
  EXPECT_EQ(collections[1]->variantCount(), 3);
  EXPECT_EQ(collections[1]->shaderCount(), 2);
  // Warming up again replaces what it holds rather than adding to it.
  ASSERT_TRUE(Run(abm->WarmUpShaderVars()));
  EXPECT_EQ(abm->ShaderVariants().size(), 2u);
}

TEST(ShaderVariantCollection, ReadsOnlyTextsOfItsSuffixAndNamesABadRecord) {
  engine::TextFile good("a.shadervariants", "variants:\n  - {shader: S, keywords: [K]}\n");
  engine::TextFile other("a.txt", "variants: []\n");
  engine::TextFile bad("b.shadervariants", "variants: 5\n");
  std::string error;
  auto c = engine::ShaderVariantCollection::FromAsset(good, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->variants().at(0).keywords, std::vector<std::string>{"K"});
  EXPECT_FALSE(c->isWarmedUp());
  EXPECT_FALSE(engine::ShaderVariantCollection::FromAsset(other, error));
  // The suffix is right but variants is a number, not a list, so the result is null and the error
  // names the asset.
  EXPECT_FALSE(engine::ShaderVariantCollection::FromAsset(bad, error));
  EXPECT_NE(error.find("b.shadervariants"), std::string::npos) << error;
}

TEST_F(ShaderWarmUpTest, AHolderKeepsItsAssetsAliveUntilItGoes) {
  std::weak_ptr<const engine::Asset> watched;
  engine::GameObject* go = engine::GameObject::Create("Holder");
  {
    // The local pointer ends with this block, leaving the component's Holder as the owner that the
    // weak pointer observes.
    auto asset = std::make_shared<engine::TextFile>("kept", "text");
    watched = asset;
    go->AddComponent<CAssetHolder>()->Holder.push_back(asset);
  }
  Step();
  EXPECT_FALSE(watched.expired());
  engine::Object::Destroy(go);
  Step();
  EXPECT_TRUE(watched.expired());
}

}  // namespace
