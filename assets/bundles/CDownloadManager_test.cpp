#include "assets/bundles/CDownloadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using engine::LogType;

std::string Name(int i) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "b/%02d", i);
  return buffer;
}

// A content network of many small bundles beside the id list.
class DownloadManagerTest : public bundletest::FrontEndTest {
 protected:
  void Publish(int bundles, const std::vector<std::string>& failing = {}) {
    for (int i = 0; i < bundles; ++i) net.AddBundle(Name(i), bundletest::Bundle({}, "body of " + Name(i)));
    for (const auto& name : failing) net.AddBundle(name, bundletest::Bundle({}, name));
    PublishWithIdList(net);
    for (const auto& name : failing) srv.SetFault(-1, net.Path(name), server::Fault{server::Fault::Kind::Error500});
    ASSERT_TRUE(Run(abm->Initialize(true)));
    SettleStores();
    dm = CGlobalManager::Download();
    ASSERT_NE(dm, nullptr);
  }
  int32_t InFlight(int bundles) {
    int32_t n = 0;
    for (int i = 0; i < bundles; ++i) n += AssetBundleManager::Instance().IsDownloading(Name(i)) ? 1 : 0;
    return n;
  }
  // Fetches begun: running, or (on a quick peer) already answered in the frame that began them,
  // stored in the disk cache or waiting for its worker to store them.
  int32_t Started(int bundles) {
    int32_t n = 0;
    for (int i = 0; i < bundles; ++i)
      n += AssetBundleManager::Instance().IsDownloading(Name(i)) || abm->IsBundleCached(Name(i), true) ? 1 : 0;
    const auto& cacher = AssetBundleDownloader::Cacher;
    return n + (cacher ? static_cast<int32_t>(cacher->PendingStores()) : 0);
  }
  // Lets the disk cache's worker store what the start-up fetched, so a job's list does not depend
  // on how quickly a busy machine ran that worker.
  void SettleStores() {
    const auto& cacher = AssetBundleDownloader::Cacher;
    ASSERT_TRUE(RunUntil([&] {
      if (cacher) cacher->PollStores();
      return !cacher || cacher->PendingStores() == 0;
    }));
  }
  CDownloadManager* dm = nullptr;
};

TEST_F(DownloadManagerTest, EveryMissingBundleIsFetchedThirtyAtATimeIntoTheDiskCache) {
  Publish(70);
  dm->CacheAllBundle();
  EXPECT_GT(dm->CacheAllBundles(), 70) << "the listed bundles that are not cached";
  Step();
  EXPECT_EQ(Started(70), CDownloadManager::kParallelFetches) << "the first thirty start in the first frame";
  int32_t most = 0;
  auto waiter = host->StartCoroutine(dm->WaitForCacheAll());
  ASSERT_TRUE(RunUntil([&] {
    most = std::max(most, InFlight(70));
    return dm->CacheAllBundles() == 0 && waiter.IsDone();
  }));
  EXPECT_LE(most, CDownloadManager::kParallelFetches);
  for (const std::string& name : abm->GetAllBundles()) EXPECT_TRUE(abm->IsBundleCached(name, true)) << name;
  EXPECT_EQ(AssetBundleManager::Instance().CacheABNum(), 0) << "fetched into the cache only, nothing loaded";
  EXPECT_EQ(Requests(Name(0)), 1);

  // Everything cached: the missing list is empty and a second job fetches nothing.
  // An id of no bundle is warned of, unless the built-in resources hold it.
  engine::TempDir builtIn;
  engine::Resources::SetRoot(builtIn.path());
  std::ofstream(builtIn.path() + "/BuiltInBoard.asset", std::ios::binary)
      << engine::Resources::Encode(engine::DataAsset{"BuiltInBoard", {}});
  engine::LogCapture log;
  EXPECT_TRUE(dm->SetDownloadList({"TitleNote", "", "NoSuchId", "BuiltInBoard"}).empty());
  EXPECT_EQ(log.Count(LogType::Warning, "Cannot get bundle name for assetId NoSuchId"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning, "Cannot get bundle name for assetId BuiltInBoard"), 0u);
  engine::Resources::SetRoot("");
  EXPECT_TRUE(dm->SetDownloadListByName(abm->GetAllBundles()).empty());
  dm->CacheAllBundle();
  EXPECT_EQ(dm->CacheAllBundles(), 0);
  auto immediate = dm->WaitForCacheAll();
  EXPECT_FALSE(immediate.MoveNext());

  // Progress entries: every entry finished means nothing is downloading.
  dm->DownloadDictionary.clear();
  dm->SetProgress("x", 10, 0.5f, false);
  Step();
  EXPECT_TRUE(dm->IsDownloading());
  dm->SetProgress("x", 20, 1.0f, true);
  Step();
  EXPECT_FALSE(dm->IsDownloading());
}

// The sample game's texts, read through the localisation table as the client reads them.
struct SampleTexts {
  SampleTexts() {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    auto table = CB_Database_Localization::Get();
    if (table) table->LoadPackages();
    CLocalizationManager::RefreshCache(table);
  }
  ~SampleTexts() {
    CLocalizationManager::RefreshCache(nullptr);
    engine::Resources::SetRoot("");
  }
};

TEST_F(DownloadManagerTest, BundlesThatKeepFailingAreRetriedThreeTimesThenAfterEachConfirmation) {
  SampleTexts texts;
  Publish(2, {"bad/a", "bad/b"});
  auto job = gm->StartCoroutine(dm->DownloadBundlesByName({Name(0), "bad/a", Name(1), "bad/b"}));
  auto boxOpen = [] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); };
  ASSERT_TRUE(RunUntil(boxOpen, 0.05));
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes()[0]->MessageText(), "部分资源下载失败，请检查网络后点击确定重试。")
      << "the sample content's text in the default language";
  const int afterThreePasses = Requests("bad/a");
  EXPECT_GE(afterThreePasses, 3);
  const int fetched = Requests(Name(0));
  EXPECT_TRUE(abm->IsBundleCached(Name(0), true));
  EXPECT_EQ(dm->CacheAllBundles(), 2);

  // Confirmed while still failing: one more pass, then the box again.
  ASSERT_TRUE(PressOkOnRetryBox());
  ASSERT_TRUE(RunUntil([&] { return Requests("bad/a") > afterThreePasses && boxOpen(); }, 0.05));
  srv.ClearFaults();
  for (int confirmations = 0; confirmations < 3 && !job.IsDone(); ++confirmations) {
    ASSERT_TRUE(PressOkOnRetryBox());
    ASSERT_TRUE(RunUntil([&] { return job.IsDone() || boxOpen(); }, 0.05));
  }
  ASSERT_TRUE(job.IsDone());
  EXPECT_EQ(Requests(Name(0)), fetched) << "fetched bundles are not asked again";
  EXPECT_EQ(dm->CacheAllBundles(), 0);
  EXPECT_TRUE(abm->IsBundleCached("bad/a", true));
  EXPECT_TRUE(abm->IsBundleCached("bad/b", true));
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty());
}

}  // namespace

namespace {

// The base set leaves out the later stage scenes and what only they depend on; the first chapter's
// first five stages and everything a non-scene bundle shares stay in, cached bundles drop out.
TEST_F(DownloadManagerTest, TheBaseJobFetchesEveryBundleButTheLaterStageScenesAndTheirOwnDependencies) {
  using Type = CAssetBundleIdList::EAssetBundleDataType;
  const auto scene = [](const std::string& bundle, const std::string& id) {
    return CAssetBundleIdList::AssetBundleData{bundle, id, 10, id, Type::SCENE};
  };
  const std::vector<CAssetBundleIdList::AssetBundleData> records = {
      scene("stagescene/_stage_c2_1", "_stage_c2_1"), scene("stagescene/_stage_c1_3", "_stage_c1_3"),
      scene("stagescene/_stage_c1_7", "_stage_c1_7"), scene("stagescene/_stage_c1_10", "_stage_c1_10"),
      // A scene outside the stage folder is a bundle like any other.
      scene("scenes/title", "Arena"), CAssetBundleIdList::AssetBundleData{"ui/box", "Box", 1, "UiBox"}};
  net.AddBundle(CAssetBundleManager::FirstAbName,
                bundletest::Bundle({}, "ids", {{CAssetBundleManager::kIdListAsset, engine::AssetKind::Text,
                                                CAssetBundleIdList::ToText(records)}}));
  // Dependencies go into the bundle and into the manifest.
  const auto add = [&](const std::string& name, const std::vector<std::string>& deps) {
    net.AddBundle(name, bundletest::Bundle(deps, name), deps);
  };
  for (const char* stage : {"stagescene/_stage_c1_3", "stagescene/_stage_c1_7", "stagescene/_stage_c1_10"})
    add(stage, {"shared/tex"});
  add("stagescene/_stage_c2_1", {"stage/only", "shared/tex"});
  add("stage/only", {});
  add("shared/tex", {});
  add("ui/box", {"shared/tex"});
  net.AddBundle("ui/cached", bundletest::Bundle({}, "cached"));
  net.AddBundle("scenes/title", bundletest::Bundle({}, "t"));
  net.Publish();
  ASSERT_TRUE(Run(abm->Initialize(true)));
  dm = CGlobalManager::Download();
  bool cachedOk = false;
  ASSERT_TRUE(Run(dm->CacheBundle("ui/cached", [&](bool ok, std::string) { cachedOk = ok; })));
  ASSERT_TRUE(cachedOk);
  // A single fetch hands its bundle to the disk cache's worker thread: wait for it to be stored.
  ASSERT_TRUE(RunUntil([&] { return abm->IsBundleCached("ui/cached", true); }));

  const std::unordered_set<std::string> base = abm->GetAllBundlesExcludeScene();
  struct Case {
    const char* bundle;
    bool inBase;
  };
  for (const Case& c : {Case{"ui/box", true}, Case{"shared/tex", true}, Case{"scenes/title", true},
                        Case{"stagescene/_stage_c1_3", true}, Case{"stagescene/_stage_c1_7", false},
                        Case{"stagescene/_stage_c1_10", false}, Case{"stagescene/_stage_c2_1", false},
                        Case{"stage/only", false}, Case{"ui/cached", false}})
    EXPECT_EQ(base.count(c.bundle) == 1, c.inBase) << c.bundle;

  srv.ClearRequests();
  dm->CacheBaseBundle();
  EXPECT_EQ(dm->CacheAllBundles(), static_cast<int32_t>(base.size()));
  auto waiter = host->StartCoroutine(dm->WaitForCacheAll());
  ASSERT_TRUE(RunUntil([&] { return dm->CacheAllBundles() == 0 && waiter.IsDone(); }));
  for (const std::string& name : base) EXPECT_TRUE(abm->IsBundleCached(name, true)) << name;
  for (const char* left : {"stagescene/_stage_c1_7", "stagescene/_stage_c1_10", "stagescene/_stage_c2_1", "stage/only"}) {
    EXPECT_FALSE(abm->IsBundleCached(left, true)) << left;
    EXPECT_EQ(Requests(left), 0) << left;
  }
  EXPECT_EQ(Requests("ui/cached"), 0) << "already in the disk cache";
  EXPECT_EQ(AssetBundleManager::Instance().CacheABNum(), 0) << "fetched into the cache only, nothing loaded";
  EXPECT_TRUE(abm->GetAllBundlesExcludeScene().empty()) << "the base set is complete";
}

}  // namespace
