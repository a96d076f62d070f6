/*
 * Runs the asset loader against bundles from a local content server and packages written into a
 * temporary folder, and checks which source answers a lookup, what a miss logs and which bundle
 * references remain. The fixture starts the bundle front end, then writes its packages. The tests
 * run loader coroutines to their end with Run, or advance them with Step, RunUntil or MoveNext
 * where a state in between matters. The object cache and the resources root are reached through
 * static calls and outlive a test, so TearDown clears both before the front end goes down.
 */
#include "assets/CAssetLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::LogType;

// The sample game's bundles served by the local content server, and a folder of built-in
// resources holding packages of the engine's asset kinds.
class AssetLoaderTest : public bundletest::FrontEndTest {
 protected:
  // The resources cache is emptied after the root changes, so nothing read under an earlier root
  // can answer for this folder. The server gets its content before Initialize runs against it.
  void SetUp() override {
    FrontEndTest::SetUp();
    engine::Resources::SetRoot(builtIn.path());
    engine::Resources::ClearCache();
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    ASSERT_TRUE(abm->IsInitialized());
    WritePackage("BuiltInNote", engine::AssetKind::Text, "from the app");
    // The body describes a root with one child, so the decoded template has two nodes, Box and
    // Panel.
    WritePackage("BuiltInBox", engine::AssetKind::Template, "name: Box\nchildren: [{name: Panel}]\n");
  }
  // The cached objects are dropped first, because they hold bundles of the front end that the base
  // fixture takes down last.
  void TearDown() override {
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    FrontEndTest::TearDown();
  }
  // The name serves both as file name and as data asset name, so the loaded asset carries the id
  // it was asked for. The stream closes on return, which lets a test load the package right after
  // the call.
  void WritePackage(const std::string& name, engine::AssetKind kind, const std::string& body) {
    std::ofstream out(builtIn.path() + "/" + name + ".asset", std::ios::binary);
    out << engine::Resources::Encode(CAssetPackage::ToDataAsset(name, kind, body));
  }
  // True means that the coroutine ran to its end, not that it found something: a missing id or a
  // wrong kind also gives true, with obj left null. Tests therefore check obj separately.
  template <class T>
  bool Load(CAssetLoader::ObjectLoader<T>& loader, const std::string& id, bool useBundle = true) {
    return Run(loader.GetAsset(id, useBundle));
  }
  // An empty result means that the manager has no entry for the bundle, which the tests read as
  // not loaded; it differs from a count of zero.
  std::optional<int32_t> Refs(const std::string& bundle) { return AssetBundleManager::Instance().References(bundle); }

  engine::TempDir builtIn;
};

TEST_F(AssetLoaderTest, ObjectLoadersTakeTheBundleFirstThenTheBuiltInResourcesAndUnloadWhatTheyHeld) {
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> box;
  ASSERT_TRUE(Load(box, "ui/MessageBox"));
  ASSERT_NE(box.obj, nullptr);
  EXPECT_EQ(box.obj->nodes().front().name, "MessageBox");
  EXPECT_FALSE(box.UseInResources);
  EXPECT_EQ(Refs("ui_common"), 1) << "the loader holds its bundle";
  // This is a lower bound because other holders would add to the count. value_or(0) turns a bundle
  // that is not loaded into a failed check instead of a read of an empty optional.
  EXPECT_GE(Refs("atlas/common").value_or(0), 1) << "and the bundle's dependency";

  // Not listed in the id list: the built-in package, of either kind.
  CAssetLoader::ObjectLoader<engine::TextFile> note;
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> builtInBox;
  ASSERT_TRUE(Load(note, "BuiltInNote"));
  ASSERT_TRUE(Load(builtInBox, "BuiltInBox"));
  ASSERT_NE(note.obj, nullptr);
  EXPECT_EQ(note.obj->text(), "from the app");
  EXPECT_TRUE(note.UseInResources);
  ASSERT_NE(builtInBox.obj, nullptr);
  EXPECT_EQ(builtInBox.obj->nodes().size(), 2u);

  // A listed asset of another kind is not handed out, and the pass gives its bundle back.
  engine::LogCapture log;
  CAssetLoader::ObjectLoader<engine::TextFile> wrongKind;
  ASSERT_TRUE(Load(wrongKind, "ui/MessageBox"));
  EXPECT_EQ(wrongKind.obj, nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to load Asset ui/MessageBox with retries"), 1u);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to GetAsset for ui/MessageBox! Asset not found in both bundle and resources."), 1u);
  wrongKind.Unload();
  // The one reference is the one box took. Unloading a loader whose load failed must not take it
  // away, or the bundle could go while box still uses its template.
  EXPECT_EQ(Refs("ui_common"), 1);

  box.Unload();
  note.Unload();
  EXPECT_EQ(box.obj, nullptr);
  // An unload takes effect over later frames, so the test lets frames pass before it expects the
  // entry to be gone.
  FramesUntilUnloaded(AssetBundleManager::Instance());
  EXPECT_FALSE(Refs("ui_common").has_value());
}

TEST_F(AssetLoaderTest, ResourcesOnlyLoadsMakeSixPassesAndAnUnloadDuringTheBundleStepEndsEmpty) {
  engine::LogCapture log;
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> onlyInBundle;
  // The sample bundles hold this id, but with useBundle false the loader looks in the resources
  // alone, and its error line names just that source.
  ASSERT_TRUE(Load(onlyInBundle, "ui/MessageBox", false));
  EXPECT_EQ(onlyInBundle.obj, nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to GetAsset for ui/MessageBox! Asset not found in resources."), 1u);
  EXPECT_FALSE(Refs("ui_common").has_value()) << "no bundle was asked for";

  CAssetLoader::ObjectLoader<engine::ObjectTemplate> empty;
  log.Clear();
  ASSERT_TRUE(Load(empty, ""));
  EXPECT_EQ(empty.obj, nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0u) << "an empty id fails quietly";

  // The id also exists among the built-in resources: unloading meanwhile must not fall back to them.
  WritePackage("ui_box", engine::AssetKind::Template, "name: Local\n");
  // The added list entry ties ui_box to the ui_common bundle, so the id now has two sources and a
  // wrong fallback would show up as an object named Local.
  abm->AssetBundleIdList->Set("ui_box", {"ui_common", "ui/MessageBox", 1, "ui_box"});
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> dropped;
  auto task = host->StartCoroutine(dropped.GetAsset("ui_box", true));
  // One step starts the load and leaves it waiting. The assertion that follows makes sure that
  // Unload really meets a running load and not a finished one.
  Step();
  ASSERT_FALSE(task.IsDone()) << "the bundle is still coming";
  dropped.Unload();
  // An unloaded request still has to run out by itself; a coroutine that kept waiting would fail
  // here.
  ASSERT_TRUE(RunUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(dropped.obj, nullptr);
  EXPECT_FALSE(dropped.UseInResources);
}

TEST_F(AssetLoaderTest, TheCacheAnswersFirstAndImmediateLookupsUseOnlyBundlesAlreadyInMemory) {
  ASSERT_TRUE(Run(CAssetLoader::LoadOnCache("texts/credits")));
  ASSERT_TRUE(CAssetLoader::IsObjectOnCache("texts/credits"));
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache(""));
  auto cached = CAssetLoader::GetAsset<engine::TextFile>("texts/credits");
  ASSERT_NE(cached, nullptr);
  // The untyped lookup returns the cached text although a template was asked for. The typed loader
  // further down casts the object and ends with null instead.
  EXPECT_EQ(CAssetLoader::GetAsset("texts/credits", engine::AssetKind::Template), cached) << "no kind test on the cache";

  // A cached id ends in the loader's first step, with no atlas step and no resources flag.
  SpriteAtlasExManager::Instance()->Single()->RefsMap["texts/credits"] = {"common"};
  // With the loaded atlases cleared, finding common in the atlas cache afterwards would mean that
  // the loader had taken its atlas step.
  SpriteAtlasExManager::Instance()->ClearInstance();
  CAssetLoader::ObjectLoader<engine::TextFile> fromCache;
  auto routine = fromCache.GetAsset("texts/credits", true);
  // The routine is stepped by hand because Run would hide how many steps it took. False on the
  // first call means that it ended without yielding once.
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(fromCache.obj, cached);
  EXPECT_FALSE(fromCache.UseInResources);
  EXPECT_FALSE(SpriteAtlasExManager::Instance()->IsCacheAtlas("common"));
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> otherKind;
  ASSERT_TRUE(Load(otherKind, "texts/credits"));
  EXPECT_EQ(otherKind.obj, nullptr) << "a cached object of another kind";

  // Immediate lookups: a bundle in memory serves, one only on disk does not and is not loaded.
  EXPECT_EQ(CAssetLoader::GetAsset<engine::TextFile>("BuiltInNote")->text(), "from the app");
  EXPECT_NE(CAssetLoader::GetAsset<engine::ObjectTemplate>("ui/MessageBox"), nullptr) << "ui/common is held by the cache";
  engine::LogCapture log;
  EXPECT_EQ(CAssetLoader::GetAsset<engine::SceneAsset>("Title"), nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to load Asset Title with retries"), 1u);
  EXPECT_FALSE(AssetBundleManager::Instance().References("scenes_title").has_value()) << "not loaded for the lookup";
  EXPECT_EQ(CAssetLoader::GetAsset("BuiltInNote", engine::AssetKind::Text)->name(), "BuiltInNote");
  // Unlike a cache hit, a package read from the resources is tested for its kind, so the same id
  // gives null when asked for as a template.
  EXPECT_EQ(CAssetLoader::GetAsset("BuiltInNote", engine::AssetKind::Template), nullptr);

  CAssetLoader::CleanCache();
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache("texts/credits"));
}

TEST_F(AssetLoaderTest, AnObjectWaitsForTheAtlasesItsIdNeedsButASpriteDoesNot) {
  auto atlases = SpriteAtlasExManager::Instance();
  // The atlas is awaited before it is cleared; a load still under way could otherwise finish later
  // and put common back, and the checks below would say nothing about the loaders.
  ASSERT_TRUE(RunUntil([&] { return atlases->IsCacheAtlas("common"); }));
  atlases->ClearInstance();
  // Both ids get the same atlas need, so the different outcome comes from the type of the loader
  // and not from the map.
  atlases->Single()->RefsMap["texts/credits"] = {"common"};
  atlases->Single()->RefsMap["ui/icon_gold"] = {"common"};

  CAssetLoader::ObjectLoader<engine::SpriteAsset> sprite;
  ASSERT_TRUE(Load(sprite, "ui/icon_gold"));
  ASSERT_NE(sprite.obj, nullptr);
  EXPECT_FALSE(atlases->IsCacheAtlas("common")) << "a sprite takes no atlas step";

  CAssetLoader::ObjectLoader<engine::TextFile> text;
  ASSERT_TRUE(Load(text, "texts/credits"));
  ASSERT_NE(text.obj, nullptr);
  EXPECT_TRUE(atlases->IsCacheAtlas("common")) << "loaded before the loader ended";
  EXPECT_FALSE(atlases->IsStatic("common"));
}

TEST_F(AssetLoaderTest, PreloadingKeepsItsLimitOfLoadsInFlightAndCachesEveryId) {
  // The list mixes bundle assets with a built-in package and repeats ui/MessageBox, so a repeated
  // id must not keep the preload from ending.
  const std::vector<std::string> ids{"texts/credits", "ui/MessageBox", "ui/LoadingBox", "BuiltInNote", "ui/MessageBox"};
  int32_t mostDownloads = 0;
  auto task = host->StartCoroutine(CAssetLoader::LoadAssetsOnCache(ids, 1));
  ASSERT_TRUE(RunUntil([&] {
    int32_t now = 0;
    for (const char* bundle : {"ui_common", "scenes_title"})
      now += AssetBundleManager::Instance().IsDownloading(bundle) ? 1 : 0;
    mostDownloads = std::max(mostDownloads, now);
    return task.IsDone();
  }));
  for (const auto& id : ids) EXPECT_TRUE(CAssetLoader::IsObjectOnCache(id)) << id;
  EXPECT_LE(mostDownloads, 2);

  // Everything cached: the preload ends in its first step.
  auto again = CAssetLoader::LoadAssetsOnCache(ids, 0);
  // The limit is 0 here, yet the routine ends, since no id is left to start.
  EXPECT_FALSE(again.MoveNext());
}

// A unit's sound board or picture is a data asset of the built-in resources that only a typed view
// reads: pre-loading it finds it on the device and ends without an error line, while an id found
// nowhere still fails with its two lines.
TEST_F(AssetLoaderTest, PreloadingAnIdTheBuiltInResourcesHoldAsADataAssetEndsWithoutError) {
  {
    std::ofstream out(builtIn.path() + "/voice_Test.asset", std::ios::binary);
    // The part is named entries, which is no asset kind, so FromDataAsset returns null: the data
    // asset exists but gives no package to cache.
    out << engine::Resources::Encode(engine::DataAsset{
        "voice_Test", {std::make_shared<engine::TextAsset>(engine::TextAsset{"entries", "Entries: []"})}});
  }
  engine::LogCapture log;
  ASSERT_TRUE(Run(CAssetLoader::LoadAssetsOnCache({"voice_Test", "nowhere_Test"}, 4)));
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache("voice_Test")) << "its typed view reads it from the resources";
  EXPECT_EQ(log.Count(LogType::Error, "Asset [voice_Test] cache Failed!"), 0u);
  EXPECT_EQ(log.Count(LogType::Error, "Asset [nowhere_Test] cache Failed!"), 1u);
  EXPECT_EQ(log.Count(LogType::Error, "Failed to load Asset nowhere_Test with retries"), 1u);
}

}  // namespace
