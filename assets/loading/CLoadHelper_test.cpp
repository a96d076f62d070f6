/*
 * Checks load helpers against the sample bundles: what the callback receives, which references a
 * load holds, and what stays silent after a load is given up. A typical test calls Load, steps
 * frames until IsFinish, reads what the callback captured and then calls Unload. SetUp has to
 * initialise the front end before it edits the atlas map, because that map is expected to be there
 * only afterwards.
 */
#include "assets/loading/CLoadHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::LogType;

// The sample game's bundles; the common atlas also serves as the item atlas, holding the item
// sprite "icon_gold".
class LoadHelperTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    engine::Resources::SetRoot(builtIn.path());
    engine::Resources::ClearCache();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    atlases = SpriteAtlasExManager::Instance();
    ASSERT_TRUE(atlases->SpriteAtlasObjectMapOfAtlases());
    const std::string atlasPath = atlases->SpriteAtlasObjectMapOfAtlases()->SpriteNameToSinglePath.at("common");
    // Two maps have to agree for an item sprite. This one leads from the item atlas's name to a
    // bundle path, and the one set below tells which sprite names count as items.
    atlases->SpriteAtlasObjectMapOfAtlases()->SpriteNameToSinglePath[SpriteAtlasExManager::ItemAtlasName] = atlasPath;
    auto items = std::make_shared<SpriteAtlasObject>();
    items->SpriteNameToSinglePath["icon_gold"] = atlasPath;
    atlases->SetItemObj(items);
    // The content "local" exists only in this file, so a test that reads it knows the built-in
    // folder answered.
    std::ofstream(builtIn.path() + "/BuiltInNote.asset", std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset("BuiltInNote", engine::AssetKind::Text, "local"));
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    FrontEndTest::TearDown();
  }
  // The real time added to each frame is passed on to RunUntil, which lets a test make a load look
  // slow without waiting.
  template <class T>
  bool Finish(CLoadHelper<T>& helper, double realStep = 0.0) {
    return RunUntil([&] { return helper.IsFinish(); }, realStep);
  }

  engine::TempDir builtIn;
  std::shared_ptr<SpriteAtlasExManager> atlases;
};

TEST_F(LoadHelperTest, HelpersHandTheirObjectOnceAndAnEmptyIdGetsNullInTheFirstStep) {
  std::vector<std::shared_ptr<engine::ObjectTemplate>> got;
  CLoadHelper<engine::ObjectTemplate> box("ui/MessageBox", [&](auto tpl) { got.push_back(tpl); });
  box.Load();
  EXPECT_FALSE(box.IsFinish());
  ASSERT_TRUE(Finish(box));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0]->nodes().front().name, "MessageBox");
  // One finished load holds exactly one reference to the bundle.
  EXPECT_EQ(AssetBundleManager::Instance().References("ui_common"), 1);
  box.Unload();
  // The bundle does not leave memory within Unload itself, so frames are stepped first. After that
  // References has no value at all, which differs from a count of zero.
  FramesUntilUnloaded(AssetBundleManager::Instance());
  EXPECT_FALSE(AssetBundleManager::Instance().References("ui_common").has_value());

  int calls = 0;
  bool wasNull = false;
  CLoadHelper<engine::TextFile> empty("", [&](auto text) {
    ++calls;
    wasNull = text == nullptr;
  });
  empty.Load();
  // One step is enough, since an empty id takes no wait: the callback and the end of the load fall
  // in the same step.
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(wasNull);
  EXPECT_TRUE(empty.IsFinish());

  std::string local;
  // Unlike Load, which starts its work on the runner, LoadInResources returns a routine that the
  // caller has to run.
  ASSERT_TRUE(Run(CLoadHelper<engine::TextFile>("BuiltInNote", [&](auto t) { local = t ? t->text() : "null"; }).LoadInResources()));
  EXPECT_EQ(local, "local");
}

TEST_F(LoadHelperTest, UnloadBeforeTheEndCallsNothingAndSlowLoadsWriteOneLine) {
  // Keeps the bundle in memory, so the later loads take a frame or two and no download.
  CLoadHelper<engine::ObjectTemplate> holder("ui/MessageBox", nullptr);
  holder.Load();
  ASSERT_TRUE(Finish(holder));

  int calls = 0;
  CLoadHelper<engine::TextFile> dropped("texts/credits", [&](auto) { ++calls; });
  dropped.Load();
  Step();
  // Unload drops the callback but does not cancel the routine, so the helper still reaches
  // IsFinish and the test can wait for that before it counts calls.
  dropped.Unload();
  ASSERT_TRUE(Finish(dropped));
  EXPECT_EQ(calls, 0);

  engine::LogCapture log;
  CLoadHelper<engine::TextFile> slow("texts/credits", nullptr);
  slow.Load();
  ASSERT_TRUE(Finish(slow, 3.0));  // three seconds of real time a frame
  // The match stops after the minutes because the seconds depend on how many frames the load took.
  EXPECT_EQ(log.Count(LogType::Log, "[CLoadHelper] _Load : texts/credits 00:00:"), 1u);
  CLoadHelper<engine::TextFile> quick("BuiltInNote", nullptr);
  quick.Load();
  ASSERT_TRUE(Finish(quick, 0.01));  // a few frames, far under two seconds
  EXPECT_EQ(log.Count(LogType::Log, "[CLoadHelper] _Load : BuiltInNote"), 0u);
  // The dropped helper is left out because it was unloaded above. Releasing the holder last keeps
  // the bundle referenced until the others are done.
  for (auto* helper : std::initializer_list<ILoadHelper*>{&slow, &quick, &holder}) helper->Unload();

  // The last case is 86400 + 3600 + 60 + 1 seconds, one of each part, and shows the day written
  // before a dot. Whole seconds get no fraction.
  const std::vector<std::pair<double, std::string>> durations{
      {2.5, "00:00:02.5000000"}, {0.0, "00:00:00"}, {3661.25, "01:01:01.2500000"}, {90061.0, "1.01:01:01"}};
  for (const auto& [seconds, text] : durations) EXPECT_EQ(CLoadHelperDuration(seconds), text) << seconds;
}

TEST_F(LoadHelperTest, ItemSpritesComeFromTheItemAtlasOnlyForSpriteHelpers) {
  // Waits until the common atlas is cached, so its own load is over before the item atlas is asked
  // for from the same path.
  ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("common"); }));
  std::shared_ptr<engine::SpriteAsset> sprite;
  CLoadHelper<engine::SpriteAsset> icon("icon_gold", [&](auto s) { sprite = s; });
  icon.Load();
  ASSERT_TRUE(Finish(icon));
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->sprite(), nullptr);
  // The sprite load takes one reference and Unload returns it. A count of zero does not evict the
  // item atlas, as the check on the cache shows.
  EXPECT_EQ(atlases->RefCount(SpriteAtlasExManager::ItemAtlasName), 1);
  icon.Unload();
  EXPECT_EQ(atlases->RefCount(SpriteAtlasExManager::ItemAtlasName), 0);
  EXPECT_TRUE(atlases->IsCacheAtlas(SpriteAtlasExManager::ItemAtlasName)) << "the item atlas stays";

  // Not a sprite helper: the asset loader, which has no asset of that id.
  engine::LogCapture log;
  bool called = false;
  // The flag turns true only if the callback runs and its argument is null, so it covers both
  // conditions.
  CLoadHelper<engine::TextFile> text("icon_gold", [&](auto t) { called = t == nullptr; });
  text.Load();
  ASSERT_TRUE(Finish(text));
  EXPECT_TRUE(called);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to GetAsset for icon_gold"), 1u);
}

}  // namespace

namespace {

// A sprite the content lacks is reported by name once its load ends; a load the view gave up
// before it ended is not, since nobody asks for that sprite any more.
TEST_F(LoadHelperTest, ASpriteNotFoundIsReportedUnlessItsLoadWasGivenUp) {
  engine::LogCapture log;
  CLoadHelper<engine::SpriteAsset> givenUp("no_such_sprite_given_up", [](auto) {});
  givenUp.Load();
  // One frame puts the load under way, so Unload interrupts a running load and not one that has
  // yet to begin.
  Step();
  givenUp.Unload();
  // Starts as a real object, so finding null at the end proves that the callback ran.
  std::shared_ptr<engine::SpriteAsset> found = std::make_shared<engine::SpriteAsset>("placeholder", engine::Sprite{}, "");
  CLoadHelper<engine::SpriteAsset> missing("no_such_sprite", [&](auto s) { found = s; });
  missing.Load();
  ASSERT_TRUE(Finish(missing));
  // The given-up load is also run to its end before the warnings are read; otherwise a late report
  // could be missed.
  ASSERT_TRUE(Finish(givenUp));
  EXPECT_EQ(found, nullptr);
  const std::vector<std::string> warnings = log.Messages(LogType::Warning);
  // Whole messages are compared, because this name is also the beginning of the other one and a
  // prefix match would count both.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Sprite not found: no_such_sprite"), 1);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Sprite not found: no_such_sprite_given_up"), 0);
}

}  // namespace
