// Pictures that name their atlas, against the sample game's bundles served by the local content
// server: the atlas's bundle may arrive frames after a picture asked for its sprite.
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_SpriteAtlasSpriteAssigner.h"

namespace {

// A sprite's asset name is its path in the content; the picture asks by the file name.
bool NamesSprite(const std::string& assetName, const std::string& sprite) {
  // The slash keeps the match to whole file names: "art/icon_gem" matches "icon_gem", but
  // "art/big_icon_gem" does not.
  return assetName == sprite || (assetName.size() > sprite.size() && assetName.ends_with("/" + sprite));
}

// Leaves each test with a running bundle manager and a "common" atlas that is not cached, so the
// test itself decides when the atlas arrives, by calling LoadCommonAtlas.
class NamedAtlasArrivalTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    atlases = SpriteAtlasExManager::Instance();
    // The atlas has to be cached before it is cleared; otherwise a load still under way could
    // bring it back in the middle of a test.
    ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("common"); }));
    // The atlas is forgotten, as it is before its bundle has come: the pictures below ask first.
    atlases->ClearInstance();
    ASSERT_FALSE(atlases->IsCacheAtlas("common"));
  }

  // Makes no request for the sprite itself: the tests rely on the assigner asking on its own
  // during the steps that follow, by which time both names are set.
  engine::Image* MakePicture(const std::string& sprite, CUI_UGUINamedAtlasSpriteAssigner** assignerOut = nullptr) {
    auto* go = engine::GameObject::CreateUI("Picture");
    auto* image = go->AddComponent<engine::Image>();
    auto* assigner = go->AddComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    assigner->SelectedSpriteName = sprite;
    assigner->AtlasName = "common";
    if (assignerOut) *assignerOut = assigner;
    return image;
  }

  // A failed assertion in here leaves only this method; the calling test goes on to its own
  // checks.
  void LoadCommonAtlas() {
    auto load = host->StartCoroutine(atlases->LoadAtlas("common"));
    ASSERT_TRUE(RunUntil([&] { return load.IsDone(); }));
    ASSERT_TRUE(atlases->IsCacheAtlas("common"));
  }

  std::shared_ptr<SpriteAtlasExManager> atlases;
};

TEST_F(NamedAtlasArrivalTest, APictureAskedForBeforeItsAtlasCameIsDrawnOnceTheAtlasArrives) {
  struct Case {
    const char* sprite;
    bool drawn;
  };
  // The last name is missing from the atlas, which shows that the arrival alone does not put a
  // sprite on the image.
  const Case cases[] = {
      {"icon_gem", true},
      {"ExploreHouse_0", true},
      {"no_such_sprite", false},
  };
  std::vector<engine::Image*> images;
  for (const Case& c : cases) images.push_back(MakePicture(c.sprite));
  // Several frames pass, so the empty images below show a picture that has asked and is waiting,
  // not one that has yet to start.
  for (int i = 0; i < 5; ++i) Step();
  for (size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i]->sprite(), nullptr) << cases[i].sprite << ": no atlas yet";
  EXPECT_EQ(atlases->OnAtlasLoaded().size(), images.size()) << "each picture waits for its atlas";

  LoadCommonAtlas();
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(cases[i].sprite);
    ASSERT_EQ(images[i]->sprite() != nullptr, cases[i].drawn);
    if (cases[i].drawn) EXPECT_TRUE(NamesSprite(images[i]->sprite()->name, cases[i].sprite)) << images[i]->sprite()->name;
  }
  // This includes the picture whose sprite was not found: it gives up its wait too, and does not
  // stay for another atlas.
  EXPECT_EQ(atlases->OnAtlasLoaded().size(), 0u) << "once the atlas is there, no picture waits any more";
}

TEST_F(NamedAtlasArrivalTest, APictureGoneOrRenamedBeforeTheAtlasArrivesStopsWaiting) {
  CUI_UGUINamedAtlasSpriteAssigner* gone = nullptr;
  CUI_UGUINamedAtlasSpriteAssigner* renamed = nullptr;
  MakePicture("icon_gem", &gone);
  engine::Image* image = MakePicture("no_such_sprite", &renamed);
  Step();
  ASSERT_EQ(atlases->OnAtlasLoaded().size(), 2u);
  // Destroyed at once, so the wait must be gone without a frame step in between.
  engine::Object::DestroyImmediate(gone->gameObject());
  EXPECT_EQ(atlases->OnAtlasLoaded().size(), 1u);
  // The picture is already waiting under its first name. The new request must replace that wait,
  // so the count stays at 1 and does not rise to 2.
  renamed->SetSpriteByName("icon_gold");
  EXPECT_EQ(atlases->OnAtlasLoaded().size(), 1u) << "one wait per picture";

  LoadCommonAtlas();
  // Had the first name been used, the image would still be empty, since the atlas has no such
  // sprite.
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_TRUE(NamesSprite(image->sprite()->name, "icon_gold")) << "the name asked last is drawn, not " << image->sprite()->name;
}

// The scene sprite's assigner waits for its atlas the same way.
TEST_F(NamedAtlasArrivalTest, ASceneSpriteAskedForBeforeItsAtlasCameIsDrawnOnceTheAtlasArrives) {
  auto* go = engine::GameObject::Create("SceneSprite");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  auto* assigner = go->AddComponent<CUI_SpriteAtlasSpriteAssigner>();
  // This assigner is handed its cache directly; the cache is made over the atlas's name while the
  // atlas itself is not yet loaded.
  assigner->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>("common"));
  assigner->SelectedSpriteName = "icon_gem";
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(renderer->sprite(), nullptr) << "no atlas yet";

  LoadCommonAtlas();
  ASSERT_NE(renderer->sprite(), nullptr);
  EXPECT_TRUE(NamesSprite(renderer->sprite()->name, "icon_gem")) << renderer->sprite()->name;
  EXPECT_EQ(atlases->OnAtlasLoaded().size(), 0u);
}

}  // namespace
