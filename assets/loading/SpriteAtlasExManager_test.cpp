#include "assets/loading/SpriteAtlasExManager.h"

#include <gtest/gtest.h>

#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/base/Debug.h"
#include "engine/loop/Task.h"

namespace {

// The sample game's bundles as the packer built them, served by the local content server.
class SpriteAtlasExManagerTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    ASSERT_TRUE(abm->IsInitialized());
    atlases = SpriteAtlasExManager::Instance();
  }
  int AtlasRequests() { return srv.RequestCount("1android/" + net.platform() + "/atlas/common"); }

  std::shared_ptr<SpriteAtlasExManager> atlases;
};

TEST_F(SpriteAtlasExManagerTest, SingleSpriteAtlasesLoadAtStartAndStayWhileCountsFallBelowZero) {
  ASSERT_TRUE(atlases->Single() && atlases->ItemAtlas() && atlases->SpriteAtlasObjectMapOfAtlases());
  ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("common") && atlases->IsStatic("MenuAtlas"); }));
  EXPECT_TRUE(atlases->IsStatic("common"));
  EXPECT_TRUE(atlases->IsStatic("MenuAtlas"));
  EXPECT_EQ(atlases->RefCount("common"), 0);

  SpriteAtlasExManager::SpritePtr sprite;
  EXPECT_TRUE(atlases->GetSingleSprite("common", "icon_gold", sprite));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(atlases->RefCount("common"), 1);
  // A picture sprite of the atlas's bundle is stored singly for the atlas, with its pixels.
  EXPECT_TRUE(atlases->GetSingleSprite("common", "UI_LobbyIcon_Guild", sprite));
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->texture) << "the picture's pixels come with it";
  atlases->CleanForAtlas("common", 1);
  EXPECT_FALSE(atlases->GetSingleSprite("common", "no_such_sprite", sprite));
  EXPECT_EQ(sprite, nullptr);
  std::vector<std::string>* deps = nullptr;
  EXPECT_FALSE(atlases->TryGetSingleDeps("no/such/asset", deps));

  atlases->CleanForAtlas("common", 5);
  EXPECT_EQ(atlases->RefCount("common"), -4);
  EXPECT_NE(atlases->GetAb("common"), nullptr) << "a static atlas stays";
  EXPECT_EQ(AtlasRequests(), 1);
  EXPECT_NE(atlases->SpInfo().find("common:-4;"), std::string::npos) << atlases->SpInfo();
}

TEST_F(SpriteAtlasExManagerTest, ANonStaticAtlasLoadsOnceAndGoesWithItsLastReference) {
  ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("common"); }));
  atlases->ClearInstance();  // as a forced re-initialisation does: nothing is static any more
  EXPECT_FALSE(atlases->IsCacheAtlas("common"));
  SpriteAtlasExManager::SpritePtr sprite;
  EXPECT_TRUE(atlases->GetSingleSprite("common", "icon_gold", sprite));
  EXPECT_EQ(sprite, nullptr) << "a single sprite whose atlas is not loaded";
  EXPECT_FALSE(atlases->RefCount("common").has_value());

  auto first = host->StartCoroutine(atlases->LoadAtlas("common"));
  auto second = host->StartCoroutine(atlases->LoadAtlas("common"));
  ASSERT_TRUE(RunUntil([&] { return first.IsDone() && second.IsDone(); }));
  EXPECT_EQ(atlases->RefCount("common"), 0);
  const int32_t coreRefs = AssetBundleManager::Instance().References("atlas/common").value_or(0);
  for (int i = 0; i < 3; ++i) atlases->GetSingleSprite("common", "icon_gold", sprite);
  ASSERT_NE(sprite, nullptr);
  atlases->CleanForAtlas("common", 3);
  EXPECT_FALSE(atlases->IsCacheAtlas("common"));
  EXPECT_EQ(AssetBundleManager::Instance().References("atlas/common").value_or(0), coreRefs - 1);

  engine::LogCapture log;
  ASSERT_TRUE(Run(atlases->LoadAtlas("nowhere")));
  EXPECT_EQ(log.Count(engine::LogType::Error, "缺少图集: nowhere"), 1u);
  EXPECT_FALSE(atlases->IsItemSprite(""));
  SpriteAtlasExManager::SpritePtr item = std::make_shared<engine::Sprite>();
  ASSERT_TRUE(Run(atlases->LoadItemSprite("not_an_item", [&](SpriteAtlasExManager::SpritePtr s) { item = s; })));
  EXPECT_EQ(item, nullptr);
}

TEST_F(SpriteAtlasExManagerTest, AFailedAtlasIsNotRecordedAndTheNextRequestTriesAgain) {
  atlases->m_SpriteAtlasObject->SpriteNameToSinglePath["ghost"] = "Assets/Res/Atlas/Ghost";
  const std::string path = "1android/" + net.platform() + "/atlas/ghost";
  ASSERT_TRUE(Run(atlases->LoadAtlas("ghost"), 0.25));
  EXPECT_FALSE(atlases->IsCacheAtlas("ghost"));
  const int first = srv.RequestCount(path);
  EXPECT_GT(first, 0);
  ASSERT_TRUE(Run(atlases->LoadAtlas("ghost"), 0.25));
  // How many tries one load makes depends on the retries' timing, so only a new fetch is asked.
  EXPECT_GT(srv.RequestCount(path), first);
}

engine::Task<> AwaitAtlasHandle(SpriteAtlasExManager::LoadAtlasAwaiter* handle, std::shared_ptr<engine::SpriteAtlas>* out) {
  *out = co_await *handle;
}

// The handle is awaited as loading code awaits it: the load runs on the async runner, whose
// passes see a clock that stands still inside a frame while the bundle arrives frames later.
TEST_F(SpriteAtlasExManagerTest, TheAwaitableHandleLoadsItsAtlasOnTheRunnerAndAnUnloadMeanwhileDropsIt) {
  using Handle = SpriteAtlasExManager::LoadAtlasAwaiter;
  const auto& paths = atlases->SpriteAtlasObjectMapOfAtlases()->SpriteNameToSinglePath;
  ASSERT_EQ(paths.count("MenuAtlas"), 1u);
  const std::string path = paths.at("MenuAtlas");
  Handle handle(path, 3);
  EXPECT_EQ(handle.AssetName, path);
  EXPECT_EQ(handle.Priority, 3);
  std::vector<bool> finished;
  handle.OnFinish().Add([&](bool ok) { finished.push_back(ok); });
  std::shared_ptr<engine::SpriteAtlas> got;
  engine::Task<> task = AwaitAtlasHandle(&handle, &got);
  EXPECT_TRUE(handle.IsLoading());
  EXPECT_FALSE(handle.IsCompleted());
  ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got, handle.atlas());
  EXPECT_EQ(handle.GetResult(), got);
  EXPECT_TRUE(handle.IsCompleted());
  EXPECT_FALSE(handle.IsLoading());
  EXPECT_EQ(finished, std::vector<bool>{true});
  // A completed handle resumes its awaiter at once, without a second load.
  std::shared_ptr<engine::SpriteAtlas> again;
  engine::Task<> second = AwaitAtlasHandle(&handle, &again);
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_EQ(again, got);
  EXPECT_EQ(finished.size(), 1u);

  // Unloaded while its load runs: the load ends with the atlas dropped, but says it loaded.
  Handle dropped(path, 0);
  std::vector<bool> droppedFinished;
  dropped.OnFinish().Add([&](bool ok) { droppedFinished.push_back(ok); });
  std::shared_ptr<engine::SpriteAtlas> none = std::make_shared<engine::SpriteAtlas>("placeholder");
  engine::Task<> third = AwaitAtlasHandle(&dropped, &none);
  dropped.Unload();
  ASSERT_TRUE(RunUntil([&] { return third.IsCompleted(); }));
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(dropped.IsUnload());
  EXPECT_EQ(droppedFinished, std::vector<bool>{true});

  // An atlas whose bundle the network lacks finishes without one.
  Handle ghost("Assets/Res/Atlas/Ghost", 0);
  std::vector<bool> ghostFinished;
  ghost.OnFinish().Add([&](bool ok) { ghostFinished.push_back(ok); });
  std::shared_ptr<engine::SpriteAtlas> nothing;
  engine::Task<> fourth = AwaitAtlasHandle(&ghost, &nothing);
  ASSERT_TRUE(RunUntil([&] { return fourth.IsCompleted(); }, 0.25));
  EXPECT_EQ(nothing, nullptr);
  EXPECT_EQ(ghostFinished, std::vector<bool>{false});
}

// Views make their cache over just an atlas's name; such a cache finds the sprites packed in the
// atlas (not only those stored singly for it) once the atlas's bundle is loaded, and its clean-up
// gives back only the references the manager counted.
TEST_F(SpriteAtlasExManagerTest, ACacheOverAnAtlasNameFindsTheAtlasOwnSpritesOnceItsBundleIsLoaded) {
  ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("MenuAtlas") && atlases->IsCacheAtlas("common"); }));
  CUI_SpriteAtlasCache menu(std::make_shared<engine::SpriteAtlas>("MenuAtlas"));
  CUI_SpriteAtlasCache common(std::make_shared<engine::SpriteAtlas>("common"));
  const int32_t menuBefore = atlases->RefCount("MenuAtlas").value_or(0);
  const int32_t commonBefore = atlases->RefCount("common").value_or(0);
  struct Case {
    CUI_SpriteAtlasCache* cache;
    const char* sprite;
    bool found;
  };
  // Packed sprites, one stored singly, and a name the atlas lacks.
  for (const Case& c : {Case{&menu, "WeaponCard_Base_3", true}, Case{&menu, "BattleCard_Back", true},
                        Case{&common, "icon_gold", true}, Case{&menu, "no_such_sprite", false}}) {
    SCOPED_TRACE(c.sprite);
    auto sprite = c.cache->GetSprite(c.sprite);
    EXPECT_EQ(sprite != nullptr, c.found);
    if (sprite) EXPECT_TRUE(sprite->texture) << "the sprite comes with the atlas's pixels";
  }
  ASSERT_EQ(menu.spCache.count("WeaponCard_Base_3"), 1u);
  EXPECT_EQ(menu.GetSprite("WeaponCard_Base_3"), menu.spCache["WeaponCard_Base_3"].obj) << "remembered";
  EXPECT_EQ(atlases->RefCount("common"), commonBefore + 1);
  menu.ForceClean();
  common.ForceClean();
  EXPECT_EQ(atlases->RefCount("MenuAtlas"), menuBefore);
  EXPECT_EQ(atlases->RefCount("common"), commonBefore);
  EXPECT_TRUE(menu.spCache.empty());
  // Once the atlas's bundle is gone, a packed sprite is not found.
  atlases->ClearInstance();
  CUI_SpriteAtlasCache later(std::make_shared<engine::SpriteAtlas>("MenuAtlas"));
  EXPECT_EQ(later.GetSprite("WeaponCard_Base_3"), nullptr);
}
}  // namespace
