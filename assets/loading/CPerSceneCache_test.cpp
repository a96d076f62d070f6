/*
 * Tests the cache with small fixed limits and the queue helper with real asset files in a
 * temporary folder. The fixture boots the global manager, writes three assets and adds a cache
 * whose limits it then overwrites. Since the work runs in coroutines, tests step frames between
 * starting something and checking it. Checks made with no frame between them show what has to
 * happen inside the call itself. The last tests cover the set-up with and without game settings,
 * and the static forms once no cache is left.
 */
#include "assets/loading/CPerSceneCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/GlobalTestSupport.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/base/Debug.h"
#include "engine/app/Resources.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A built-in asset kind of the tests: made from a data asset of that name.
struct Pic {
  std::string name;
  // Keeps the asset's name so that a callback can tell which asset it was given.
  static std::shared_ptr<Pic> FromDataAsset(const engine::DataAsset& data) {
    auto p = std::make_shared<Pic>();
    p->name = data.name;
    return p;
  }
};
// A second asset kind; its type differs from Pic, which is what getObject compares.
struct Voice {
  static std::shared_ptr<Voice> FromDataAsset(const engine::DataAsset&) { return std::make_shared<Voice>(); }
};

class CPerSceneCacheTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    engine::Resources::SetRoot(resources_.path());
    // Drops assets remembered from another root, so that requests are answered from the temporary
    // folder.
    engine::Resources::ClearCache();
    for (const char* name : {"pic_a", "pic_b", "pic_c"}) {
      engine::DataAsset asset;
      asset.name = name;
      asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"p", "x"}));
      std::ofstream(resources_.path() + "/" + name + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
    }
    engine::LogCapture quiet;  // no game settings here: the cache says so and keeps its defaults
    engine::GameObject* go = engine::GameObject::Create("SceneCache");
    cache_ = go->AddComponent<CPerSceneCache>();
    // AddComponent has already run Awake, which filled in the default limits, so the test's own
    // values have to be set afterwards.
    cache_->DEF_ASSET_SIZE = 100;
    cache_->UNLOAD_ASSET_SIZE_LIMIT = 1'000'000;
    cache_->ASSET_SIZE_RATIO = 1.0f;
    cache_->REMOVE_RATIO = 0.25f;
    cache_->MaxLoadingCount = 2;
  }
  void TearDown() override {
    engine::Resources::ClearCache();
    GlobalManagerFixture::TearDown();
  }

  // The pass yields once at most, so two frames are enough to finish it; the check catches a pass
  // that waits longer.
  void RunPass() {
    auto task = CGlobalManager::Instance()->StartCoroutine(cache_->CheckCacheExceedLimit());
    StepFrames(2);
    EXPECT_TRUE(task.IsDone());
  }
  void Put(const std::string& id) { cache_->setObject<Pic>(id, std::make_shared<Pic>(Pic{id})); }
  std::vector<std::string> Ids(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("id" + std::to_string(i));
    return out;
  }

  engine::TempDir resources_;
  CPerSceneCache* cache_ = nullptr;
};

TEST_F(CPerSceneCacheTest, SizesComeFromTheBundleListOnceAndEvictionTakesTheLeastRecentlyUsedShare) {
  auto ids = std::make_shared<CAssetBundleIdList>();
  CGlobalManager::AssetBundleManager()->AssetBundleIdList = ids;
  ids->Set("big", {"b", "big", 5000});
  Put("big");
  Put("small");
  // 5000 from the list for "big", plus the default of 100 for "small", which the list does not
  // know yet.
  EXPECT_EQ(cache_->_TotalSize, 5100);
  ids->Set("small", {"b", "small", 9999});
  Put("small");  // inserted again: the size first counted stays
  EXPECT_EQ(cache_->_TotalSize, 5100);
  // "small" was inserted twice but is queued once.
  EXPECT_EQ(cache_->CacheQueue, (std::vector<std::string>{"big", "small"}));
  cache_->ClearCache();

  struct Case {
    float ratio;
    int64_t limit;
    size_t left;
  };
  // 10 entries of 100 bytes: 1000 in all.
  for (Case c : {Case{0.25f, 1000, 8}, Case{0.05f, 1000, 9}, Case{0.25f, 1001, 10}, Case{0.0f, 0, 9}}) {
    SCOPED_TRACE(c.ratio);
    cache_->ClearCache();
    cache_->REMOVE_RATIO = c.ratio;
    cache_->UNLOAD_ASSET_SIZE_LIMIT = c.limit;
    for (auto& id : Ids(10)) Put(id);
    // Without this call id0 would be the first to go. Now the queue begins with id1 and id2.
    cache_->UpdateKeyPriority("id0");  // the oldest becomes the most recent
    RunPass();
    // 10 × 0.25 rounds down to 2 evicted, leaving 8. 0.05 gives 0, raised to 1, leaving 9. A limit
    // of 1001 is not reached, leaving 10. A ratio of 0 still evicts one.
    EXPECT_EQ(cache_->EntryCount(), c.left);
    EXPECT_EQ(cache_->CacheCount, static_cast<int32_t>(c.left));
    EXPECT_EQ(cache_->_TotalSize, static_cast<int64_t>(c.left) * 100);
    EXPECT_TRUE(cache_->contain("id0"));
    if (c.left == 8) {
      EXPECT_FALSE(cache_->contain("id1") || cache_->contain("id2"));
    }
  }

  // After a clear only the new ids are candidates, oldest first.
  cache_->ClearCache();
  // The two entries below add up to exactly 200, which reaches the limit, and half of two entries
  // is one eviction.
  cache_->UNLOAD_ASSET_SIZE_LIMIT = 200;
  cache_->REMOVE_RATIO = 0.5f;
  Put("n1");
  Put("n2");
  RunPass();
  // A queue that still held ids from before the clear would spend the eviction on one of them and
  // keep n1.
  EXPECT_FALSE(cache_->contain("n1"));
  EXPECT_TRUE(cache_->contain("n2"));
}

TEST_F(CPerSceneCacheTest, QueueingFollowsTheLoadsInFlight) {
  struct Case {
    bool useQueue;
    int32_t loading;
    bool queue;
  };
  // With 2 slots, 2 loads do not queue but 3 do. Turning queueing off overrides the count, and -4
  // is stored as 0.
  for (Case c : {Case{true, 2, false}, Case{true, 3, true}, Case{false, 3, false}, Case{true, -4, false}}) {
    cache_->UseQueue(c.useQueue);
    cache_->LoadingCount(c.loading);
    EXPECT_EQ(cache_->Queue(), c.queue);
    EXPECT_GE(cache_->LoadingCount(), 0);
  }
}

TEST_F(CPerSceneCacheTest, LoadingSlotsAdaptToTheFrameTimeAndResetWhenIdle) {
  // Fixes the threshold at 1.05 / 60 s, which is 17.5 ms.
  engine::Application::targetFrameRate(60);
  cache_->LoadingCount(1);
  cache_->MaxLoadingCount = 3;
  StepFrames(3, 0.02f);  // slower than 17.5 ms
  // Three slow frames take the count from 3 to 2 to 1 and then hold it at 1, so loading never
  // stops altogether.
  EXPECT_EQ(cache_->MaxLoadingCount, 1);
  StepFrames(30, 0.016f);
  // 15 fast frames climb from 1 to 16; the other 15 show that it goes no higher.
  EXPECT_EQ(cache_->MaxLoadingCount, CPerSceneCache::MAX_MAX_LOADING_COUNT);
  cache_->LoadingCount(0);
  // 4.0 s of real time is short of the 5 idle seconds needed. The 1.5 s added next makes 5.5 and
  // resets the count to 2.
  Step(0.016f, 4.0);
  EXPECT_EQ(cache_->MaxLoadingCount, CPerSceneCache::MAX_MAX_LOADING_COUNT);
  Step(0.016f, 1.5);
  EXPECT_EQ(cache_->MaxLoadingCount, 2);
}

TEST_F(CPerSceneCacheTest, RequestsAreServedAtOnceFromTheCacheOrLoadedAndCached) {
  std::vector<std::string> got;
  auto onFinish = [&got](std::shared_ptr<Pic> p) { got.push_back(p ? p->name : "null"); };

  CPerSceneCacheQueueHelper<Pic> empty("", onFinish);
  empty.Load();
  EXPECT_TRUE(empty.IsLoadEnded());
  EXPECT_EQ(got, std::vector<std::string>{"null"});

  got.clear();
  CPerSceneCacheQueueHelper<Pic> a("pic_a", onFinish);
  a.Load();
  StepFrames(3);
  EXPECT_TRUE(a.IsLoadEnded());
  EXPECT_EQ(got, std::vector<std::string>{"pic_a"});
  // The slot taken for the load has been returned by the time the request has ended.
  EXPECT_EQ(cache_->LoadingCount(), 0);
  EXPECT_TRUE(CPerSceneCache::Contain("pic_a"));

  // A missing asset is cached as null and answered at once afterwards.
  got.clear();
  engine::LogCapture capture;
  CPerSceneCacheQueueHelper<Pic> missing("pic_zzz", onFinish);
  missing.Load();
  // More frames than for pic_a, because the loader retries a missing asset before giving up.
  StepFrames(12);
  EXPECT_TRUE(missing.IsLoadEnded());
  EXPECT_TRUE(capture.Contains("Failed to load Asset pic_zzz with retries"));
  CPerSceneCacheQueueHelper<Pic> again("pic_zzz", onFinish);
  again.Load();
  // No frame runs between Load and this check, so the answer came from the cached null entry and
  // not from another round of retries.
  EXPECT_TRUE(again.IsLoadEnded());
  EXPECT_EQ(got, (std::vector<std::string>{"null", "null"}));

  // A cached id becomes the most recently used.
  Put("other");
  CPerSceneCacheQueueHelper<Pic> b("pic_a", onFinish);
  b.Load();
  EXPECT_TRUE(b.IsLoadEnded());
  // "other" was the newest until the cache hit moved pic_a behind it.
  EXPECT_EQ(cache_->CacheQueue.back(), "pic_a");

  // An entry of another kind is a type error: logged, no callback, not ended.
  got.clear();
  CPerSceneCacheQueueHelper<Voice> wrong("pic_a", [&got](std::shared_ptr<Voice>) { got.push_back("voice"); });
  wrong.Load();
  // The exception leaves Load before the line that marks the end, and Load itself catches and logs
  // it.
  EXPECT_FALSE(wrong.IsLoadEnded());
  EXPECT_TRUE(got.empty());
  EXPECT_GE(capture.Count(engine::LogType::Exception), 1u);
}

TEST_F(CPerSceneCacheTest, AStoppedRequestCallsNothingButItsAssetIsCached) {
  // A missing asset: the loader retries over several frames.
  engine::LogCapture quiet;
  int calls = 0;
  CPerSceneCacheQueueHelper<Pic> a("pic_missing", [&calls](std::shared_ptr<Pic>) { ++calls; });
  a.Load();
  // The slot is taken inside Load, before any frame runs, so the Stop that follows meets a load
  // already in flight.
  ASSERT_EQ(cache_->LoadingCount(), 1);
  a.Stop();
  EXPECT_TRUE(a.IsLoadEnded());
  StepFrames(10);
  EXPECT_EQ(calls, 0);
  // The entry exists although it holds null: contain asks for the id, not for an asset.
  EXPECT_TRUE(cache_->contain("pic_missing"));
  EXPECT_EQ(cache_->LoadingCount(), 0);
}

TEST_F(CPerSceneCacheTest, RequestsWaitForASlotUnlessQueueingIsOff) {
  cache_->MaxLoadingCount = 1;
  // 2 loads against 1 slot make Queue() true, so the request has to wait.
  cache_->LoadingCount(2);  // loads of others in flight
  int calls = 0;
  CPerSceneCacheQueueHelper<Pic> waiting("pic_c", [&calls](std::shared_ptr<Pic>) { ++calls; });
  waiting.Load();
  // If fast frames raised the slot count to 2, then 2 > 2 would be false and the request would
  // start too early.
  StepFrames(5, 0.02f);  // slow frames keep the slot count at 1
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cache_->LoadingCount(), 2);
  // 1 > 1 is false, so the waiting request may start now.
  cache_->LoadingCount(1);
  StepFrames(5, 0.02f);
  EXPECT_EQ(calls, 1);
  // The request took the count to 2 and gave its own slot back; the 1 set by hand remains.
  EXPECT_EQ(cache_->LoadingCount(), 1);

  cache_->ClearCache();
  cache_->UseQueue(false);
  cache_->LoadingCount(5);
  engine::LogCapture quiet;
  CPerSceneCacheQueueHelper<Pic> direct("pic_missing", [&calls](std::shared_ptr<Pic>) { ++calls; });
  direct.Load();
  // 5 loads in flight would queue against 1 slot, but with queueing off the request adds itself
  // within Load.
  EXPECT_EQ(cache_->LoadingCount(), 6) << "started at once";
}

TEST_F(CPerSceneCacheTest, ASceneChangeThatStopsALoadGivesItsSlotBack) {
  // The cache lives on a surviving object here, so it outlives the change.
  engine::Object::DontDestroyOnLoad(cache_->gameObject());
  engine::LogCapture quiet;
  int calls = 0;
  // The screen is shown already, so the change stops the scheduler while the load still retries.
  CGlobalManager::Instance()->StartCoroutine(CGlobalManager::Loading()->FadeIn(CLoadingScreen::EMode::FULL));
  StepFrames(15);
  CPerSceneCacheQueueHelper<Pic> a("pic_missing", [&calls](std::shared_ptr<Pic>) { ++calls; });
  a.Load();
  ASSERT_EQ(cache_->LoadingCount(), 1);
  CGlobalManager::Title()->load(false, nullptr);
  // The cap keeps a scene change that never finishes from hanging the test.
  for (int i = 0; i < 60 && CGlobalManager::Title()->IsLoading(); ++i) Step();
  EXPECT_EQ(calls, 0);
  // The coroutine was dropped while waiting for the loader, so it reached none of the lines that
  // mark the end.
  EXPECT_FALSE(a.IsLoadEnded());
  // Returned by SlotGuard, whose destructor runs when the stopped coroutine is destroyed. Without
  // it the surviving cache would count this load for good.
  EXPECT_EQ(cache_->LoadingCount(), 0);
  EXPECT_FALSE(cache_->Queue());
}

TEST_F(CPerSceneCacheTest, LowMemoryEmptiesTheCacheAndRunsOneCleanUpAtATime) {
  // No game settings came with this world, so the set-up ended before registering its handler.
  cache_->OnLowMemory();
  Put("x");
  // Read after the first signal, so only unloads from here on count against the bound below.
  int unloads = engine::Resources::UnloadUnusedAssetsCount();
  cache_->OnLowMemory();
  cache_->OnLowMemory();
  EXPECT_EQ(cache_->EntryCount(), 0u);
  StepFrames(3);
  // One clean-up unloads twice. If the two later signals each started their own, they would add
  // four and break the bound of 3.
  EXPECT_LE(engine::Resources::UnloadUnusedAssetsCount(), unloads + 3);
}

TEST_F(CPerSceneCacheTest, WithoutGameSettingsTheSetUpSaysSoAndKeepsItsDefaults) {
  engine::LogCapture capture;
  // The new cache becomes the current instance while the fixture's cache still exists.
  auto* fresh = engine::GameObject::Create("Another")->AddComponent<CPerSceneCache>();
  EXPECT_EQ(CPerSceneCache::Instance(), fresh);
  EXPECT_TRUE(capture.Contains("gameSetting is null!"));
  EXPECT_TRUE(capture.Contains("CPerSceneCache Awake: gameSetting is null!"));
  ASSERT_FALSE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().back()->MessageText(), "Data missing! Please check game data!");
  // The set-up returned before it would have lowered the count to 2, so the field's initial 16
  // remains.
  EXPECT_EQ(fresh->MaxLoadingCount, CPerSceneCache::MAX_MAX_LOADING_COUNT);
  // The default limits hold an entry instead of evicting it at once.
  fresh->setObject<Pic>("a", std::make_shared<Pic>(Pic{"a"}));
  CGlobalManager::Instance()->StartCoroutine(fresh->CheckCacheExceedLimit());
  StepFrames(2);
  // The entry counts as 1,000,000 bytes against a tenth of the device's memory, so the pass finds
  // nothing to evict.
  EXPECT_EQ(fresh->EntryCount(), 1u);
  // Its scene object goes: the earlier cache is current again.
  engine::Object::DestroyImmediate(fresh->gameObject());
  EXPECT_EQ(CPerSceneCache::Instance(), cache_);
}

// Game settings without the cache's entry, and with it, read from a settings asset.
TEST_F(CPerSceneCacheTest, TheSettingEntryIsReadOrItsAbsenceReportedWithDefaultLimits) {
  // Writes the constants as a settings asset and reads them back through CGameSetting. The
  // resource cache is cleared in between, so the second call does not get the asset loaded by the
  // first.
  auto writeSettings = [&](const CSON& constants) {
    engine::DataAsset asset;
    asset.name = CGameSetting::kAssetId;
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"_db_gamesetting", TablePartCodec::Encode(constants.ToStored(), "_db_gamesetting")}));
    std::ofstream(resources_.path() + "/_db_gamesetting.asset", std::ios::binary) << engine::Resources::Encode(asset);
    engine::Resources::ClearCache();
    CGameSetting::Init();
  };
  CSON constants;
  // The constants exist but lack the cache's entry, which is a different case from having no
  // settings at all.
  constants.SetInt("Unrelated", 1);
  writeSettings(constants);
  {
    engine::LogCapture capture;
    auto* fresh = engine::GameObject::Create("NoEntry")->AddComponent<CPerSceneCache>();
    EXPECT_TRUE(capture.Contains("Failed to get PreSceneCache game setting, object is null"));
    EXPECT_EQ(fresh->DEF_ASSET_SIZE, CPerSceneCache::kDefaultDefAssetSize);
    // The exact limit depends on the machine's memory, so only its sign is checked.
    EXPECT_GT(fresh->UNLOAD_ASSET_SIZE_LIMIT, 0);
    EXPECT_EQ(fresh->REMOVE_RATIO, CPerSceneCache::kDefaultRemoveRatio);
    fresh->setObject<Pic>("a", std::make_shared<Pic>(Pic{"a"}));
    CGlobalManager::Instance()->StartCoroutine(fresh->CheckCacheExceedLimit());
    StepFrames(2);
    EXPECT_EQ(fresh->EntryCount(), 1u);
    engine::Object::DestroyImmediate(fresh->gameObject());
  }
  auto entry = std::make_shared<CSON>();
  // Only two of the four keys are set; the absent memory ratio is what makes the limit 0 below.
  entry->SetInt("DefAssetSize", 4242);
  entry->SetFloat("RemoveRatio", 0.5f);
  constants.SetObject("PreSceneCache", entry);
  writeSettings(constants);
  {
    engine::LogCapture capture;
    auto* fresh = engine::GameObject::Create("WithEntry")->AddComponent<CPerSceneCache>();
    EXPECT_FALSE(capture.Contains("Failed to get PreSceneCache"));
    EXPECT_EQ(fresh->DEF_ASSET_SIZE, 4242);
    EXPECT_EQ(fresh->REMOVE_RATIO, 0.5f);
    EXPECT_EQ(fresh->UNLOAD_ASSET_SIZE_LIMIT, 0) << "a key missing from a present entry reads as 0";
    engine::Object::DestroyImmediate(fresh->gameObject());
  }
  // Removes the file and initializes the settings again, so that those written here do not stay
  // loaded for later tests.
  std::filesystem::remove(resources_.path() + "/_db_gamesetting.asset");
  engine::Resources::ClearCache();
  CGameSetting::Init();
}

TEST_F(CPerSceneCacheTest, StaticFormsActOnTheCurrentInstance) {
  CPerSceneCache::SetObject<Pic>("s", std::make_shared<Pic>(Pic{"s"}));
  EXPECT_EQ(CPerSceneCache::Count(), 1);
  EXPECT_EQ(CPerSceneCache::GetObject<Pic>("s")->name, "s");
  // Destroys the only cache at once, without a frame, so the forms below run with no current
  // instance. They answer false, 0 and null instead of failing.
  engine::Object::DestroyImmediate(cache_->gameObject());
  EXPECT_FALSE(CPerSceneCache::Contain("s"));
  EXPECT_EQ(CPerSceneCache::Count(), 0);
  EXPECT_EQ(CPerSceneCache::GetObject<Pic>("s"), nullptr);
}

}  // namespace
