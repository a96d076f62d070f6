#pragma once
// Test support for the bundle code: a booted global manager with a fresh data folder and disk
// cache, a local content server with a content network published on it, a packaged-data folder,
// and frame pumping with real time under the test's control.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/ContentNetwork.h"
#include "server/ContentServer.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace bundletest {

inline std::vector<uint8_t> Bundle(const std::vector<std::string>& deps, const std::string& text,
                                   std::vector<engine::AssetBundle::PackedAsset> more = {}) {
  more.push_back({"note", engine::AssetKind::Text, text});
  std::string bytes = engine::AssetBundle::Pack(deps, more);
  return {bytes.begin(), bytes.end()};
}

class Host : public engine::MonoBehaviour {};

class BundleTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    engine::PlayerPrefs::Reload();
    AssetBundleCacher::PermissionSource = [] { return true; };
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    RuntimeServices::Install();
    ASSERT_TRUE(srv.Start(1));
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    engine::Application::SetStreamingAssetsPath(packaged.path());
    AssetBundleDownloader::ResetForTests();  // the disk cache in this test's data folder
    gm = Boot();
    ASSERT_NE(gm, nullptr);
    RunUntil([] { return AssetBundleDownloader::Cacher->IsInitialized(); });
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    AssetBundleCacher::PermissionSource = nullptr;
    AssetBundleCacher::Permission = AssetBundleCacher::PermissionType::None;
    engine::PlayerPrefs::Reload();
    GlobalManagerFixture::TearDown();
  }

  // Steps frames (real time advancing by realStep a frame) until the condition holds.
  template <class F>
  bool RunUntil(F done, double realStep = 0.0, int seconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step(0.016f, realStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Run(engine::IEnumerator routine, double realStep = 0.0) {
    auto task = host->StartCoroutine(std::move(routine));
    return RunUntil([&] { return task.IsDone(); }, realStep);
  }
  // The loading core against the published network.
  AssetBundleManager& Core(bool sbp = true) {
    AssetBundleManager& core = AssetBundleManager::Instance();
    core.SetBaseUri(srv.BaseUrl() + net.version());
    EXPECT_TRUE(Run(core.InitializeAsync(sbp)));
    EXPECT_TRUE(core.Initialized());
    return core;
  }
  int Requests(const std::string& name) { return srv.RequestCount(net.Path(name)); }
  // Steps until every released bundle is unloaded; the number of frames that took.
  int FramesUntilUnloaded(AssetBundleManager& core) {
    int frames = 0;
    while (core.CacheABNum() > 0 && frames < 100) {
      Step();
      ++frames;
    }
    return frames;
  }

  server::ContentServer srv;
  server::ContentNetwork net{srv};
  engine::TempDir packaged;
  CGlobalManager* gm = nullptr;
  Host* host = nullptr;
};

// The front end of the global manager, with the edition kit pointing at the local server.
class FrontEndTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    CPublishKitFactory::Override(CPublisher::NoPublisher, [url = srv.BaseUrl()]() -> std::shared_ptr<IPublishKit> {
      auto kit = std::make_shared<CPublishKit_NoPublish>();
      kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
      kit->PublishKitData->AssetBundleURL = url;
      kit->PublishKitData->AssetBundlePatchVersionURL = url + "{1}.json";
      kit->PublishKitData->AssetBundlePatchVersionName = "patch_version";
      return kit;
    });
    gm->StartCoroutine(CGlobalManager::Publish()->Init());
    Step();
    abm = CGlobalManager::AssetBundleManager();
  }
  void PublishWithIdList(server::ContentNetwork& network) {
    CAssetBundleIdList::AssetBundleData title{"scenes/title", "Arena", 10, "Arena",
                                              CAssetBundleIdList::EAssetBundleDataType::SCENE};
    CAssetBundleIdList::AssetBundleData note{"scenes/title", "note", 1, "TitleNote"};
    network.AddBundle(CAssetBundleManager::FirstAbName,
                      Bundle({}, "ids", {{CAssetBundleManager::kIdListAsset, engine::AssetKind::Text,
                                          CAssetBundleIdList::ToText({title, note})}}));
    network.AddBundle("scenes/title", Bundle({}, "t", {{"Arena", engine::AssetKind::Scene, "objects:\n  - name: Floor\n"}}));
    network.Publish();
  }
  // Answers the open retry box once its opening is over.
  bool PressOkOnRetryBox() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    if (boxes.empty()) return false;
    for (int i = 0; i < 60 && !boxes[0]->canPress(); ++i) Step();
    boxes[0]->Ok->SimulateClickOnce();
    return true;
  }
  CAssetBundleManager* abm = nullptr;
};

}  // namespace bundletest
