#include "assets/bundles/CDownloadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/BundleTestFixture.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "services/CLocalizationManager.h"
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
    dm = CGlobalManager::Download();
    ASSERT_NE(dm, nullptr);
  }
  int32_t InFlight(int bundles) {
    int32_t n = 0;
    for (int i = 0; i < bundles; ++i) n += AssetBundleManager::Instance().IsDownloading(Name(i)) ? 1 : 0;
    return n;
  }
  CDownloadManager* dm = nullptr;
};

TEST_F(DownloadManagerTest, EveryMissingBundleIsFetchedThirtyAtATimeIntoTheDiskCache) {
  Publish(70);
  dm->CacheAllBundle();
  EXPECT_GT(dm->CacheAllBundles(), 70) << "the listed bundles that are not cached";
  Step();
  EXPECT_EQ(InFlight(70), CDownloadManager::kParallelFetches) << "the first thirty start in the first frame";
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
  engine::LogCapture log;
  EXPECT_TRUE(dm->SetDownloadList({"TitleNote", "", "NoSuchId"}).empty());
  EXPECT_EQ(log.Count(LogType::Warning, "Cannot get bundle name for assetId NoSuchId"), 1u);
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

TEST_F(DownloadManagerTest, BundlesThatKeepFailingAreRetriedThreeTimesThenAfterEachConfirmation) {
  Publish(2, {"bad/a", "bad/b"});
  auto job = gm->StartCoroutine(dm->DownloadBundlesByName({Name(0), "bad/a", Name(1), "bad/b"}));
  auto boxOpen = [] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); };
  ASSERT_TRUE(RunUntil(boxOpen, 0.05));
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes()[0]->MessageText(),
            CLocalizationManager::GetString(std::string_view(CDownloadManager::kFailedTipsKey)));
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
