/*
 * Runs the downloader against a local content server that publishes three small bundles. The
 * fixture steps the engine by hand: RunUntil advances frames until a completion has written to its
 * Result. One test covers slots, queueing and the crc query; the other covers refused bodies,
 * cache-only commands and a damaged cache file.
 */
#include "assets/bundles/AssetBundleDownloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "server/ContentNetwork.h"
#include "server/ContentServer.h"

namespace {

using server::Fault;

// Packs a single text asset, so bundles made from different texts differ in their bytes.
std::vector<uint8_t> Bundle(const std::string& text) {
  std::string bytes = engine::AssetBundle::Pack({}, {{"note", engine::AssetKind::Text, text}});
  return {bytes.begin(), bytes.end()};
}

class DownloaderTest : public engine::testing::EngineFixture {
 protected:
  struct Result {
    int calls = 0;
    std::shared_ptr<engine::AssetBundle> bundle;
    // A start value that neither test expects, so a completion that never ran cannot pass for
    // Succeed or Failed.
    BundleStatus status = BundleStatus::AlreadyLoaded;
  };

  void SetUp() override {
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::Reload();
    AssetBundleCacher::PermissionSource = [] { return true; };
    AssetBundleDownloader::ResetForTests();
    auto init = AssetBundleDownloader::Cacher->Init();
    // Steps the cacher's start-up to its end here, before a test sends its first command.
    while (init.MoveNext()) {}
    ASSERT_TRUE(srv.Start(1));
    engine::WebRequest::SetTrustedCaFile(srv.Tls().caCert);
    for (const char* name : {"b/one", "b/two", "b/three"}) net.AddBundle(name, Bundle(name));
    net.Publish();
  }
  void TearDown() override {
    AssetBundleCacher::PermissionSource = nullptr;
    AssetBundleDownloader::ResetForTests();
    engine::PlayerPrefs::Reload();
    EngineFixture::TearDown();
  }
  uint32_t Crc(const std::string& name) { return engine::AssetBundle::Crc32(std::string(
      reinterpret_cast<const char*>(net.Published(name).data()), net.Published(name).size())); }
  AssetBundleDownloadCommand Command(const std::string& name, uint32_t crc, std::shared_ptr<Result> into,
                                     bool onlyCache = false) {
    AssetBundleDownloadCommand cmd;
    cmd.BundleName = name;
    cmd.CRC = crc;
    // Download uses the size as the limit for the body, so it has to be that of the published
    // bytes.
    cmd.size = static_cast<int32_t>(net.Published(name).size());
    cmd.onlyCache = onlyCache;
    // The lambda shares ownership of the Result, so writing to it stays valid however late the
    // completion runs. Counting the calls brings a repeated one to light.
    cmd.OnComplete = [into](std::shared_ptr<engine::AssetBundle> b, BundleStatus s) {
      ++into->calls;
      into->bundle = std::move(b);
      into->status = s;
    };
    return cmd;
  }
  template <class F>
  bool RunUntil(F done, double realStep = 0.0) {
    // The limit is wall time, so a completion that never comes fails the test after 30 seconds
    // instead of hanging it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Step(0.016f, realStep);
      // The transfers need real time, which stepping frames alone does not give them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  engine::TempDir dir;
  server::ContentServer srv;
  server::ContentNetwork net{srv};
};

TEST_F(DownloaderTest, AtMostTheSlotCountRunsTheRestQueuesAndEveryCompletionRunsOnce) {
  auto downloader = std::make_shared<AssetBundleDownloader>(net.BaseUrl());
  EXPECT_GE(downloader->MAX_SIMULTANEOUS_DOWNLOADS, 4);
  // Two slots for three commands: the third has to queue.
  downloader->MAX_SIMULTANEOUS_DOWNLOADS = 2;
  // Trickled answers keep the first two loads running for a while, so the third is seen waiting
  // for a slot.
  for (const char* name : {"b/one", "b/two"}) srv.SetFault(-1, net.Path(name), Fault{Fault::Kind::Trickle, 0, 64, 20, 1});
  std::vector<std::shared_ptr<Result>> results;
  for (const char* name : {"b/one", "b/two", "b/three"}) {
    results.push_back(std::make_shared<Result>());
    // The last one is unlisted (CRC 0): asked for without "?crc=".
    downloader->Handle(Command(name, std::string(name) == "b/three" ? 0 : Crc(name), results.back()));
  }
  EXPECT_EQ(downloader->ActiveDownloads(), 2);
  EXPECT_EQ(downloader->QueuedDownloads(), 1u);
  ASSERT_TRUE(RunUntil([&] { return results[2]->calls > 0; }));
  // Finish runs a completion before it frees the slot, so once the third has been answered, one of
  // the first two must have been answered earlier.
  EXPECT_GE(results[0]->calls + results[1]->calls, 1) << "the third starts only once a slot is free";
  ASSERT_TRUE(RunUntil([&] { return results[0]->calls && results[1]->calls; }));
  // A few more frames give a wrongly repeated completion the chance to show up in calls.
  StepFrames(3);
  for (const auto& r : results) {
    EXPECT_EQ(r->calls, 1);
    EXPECT_EQ(r->status, BundleStatus::Succeed);
    EXPECT_NE(r->bundle, nullptr);
  }
  EXPECT_EQ(downloader->ActiveDownloads(), 0);
  for (const auto& req : srv.Requests()) {
    if (req.path == "/" + net.Path("b/three")) EXPECT_EQ(req.query, "");
    if (req.path == "/" + net.Path("b/one")) EXPECT_EQ(req.query, "crc=" + std::to_string(Crc("b/one")));
  }
}

TEST_F(DownloaderTest, AWrongCrcFailsAfterFiveAttemptsAndACheckedCacheServesCacheOnlyCommands) {
  auto downloader = std::make_shared<AssetBundleDownloader>(net.BaseUrl());
  downloader->UseCalcCrc = true;
  auto wrong = std::make_shared<Result>();
  engine::LogCapture log;
  downloader->Handle(Command("b/one", Crc("b/one") + 1, wrong));
  // Four pauses of one second lie between the five attempts; at 0.05 seconds a step they take
  // about 80 steps.
  ASSERT_TRUE(RunUntil([&] { return wrong->calls > 0; }, 0.05));
  EXPECT_EQ(wrong->status, BundleStatus::Failed);
  EXPECT_EQ(wrong->bundle, nullptr);
  // Each attempt's body arrives and is refused; five attempts, a second of real time apart.
  EXPECT_EQ(log.Count(engine::LogType::Log, "[Download] error:"), 5u);
  EXPECT_GE(srv.RequestCount(net.Path("b/one")), 5);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Maybe CRC is mismatched!"), 1u);
  // The refused body must not have reached the disk cache.
  EXPECT_FALSE(AssetBundleDownloader::Cacher->IsFileExist("b/one"));

  // Downloaded once and stored; a cache-only command then completes from the cache file.
  auto first = std::make_shared<Result>();
  downloader->Handle(Command("b/two", Crc("b/two"), first));
  // Storing goes on in the background after the completion, so the test waits for both; looking at
  // the cache earlier could miss the entry.
  ASSERT_TRUE(RunUntil([&] {
    AssetBundleDownloader::Cacher->PollStores();  // the global manager's late update does it in the client
    return first->calls > 0 && AssetBundleDownloader::Cacher->PendingStores() == 0;
  }));
  ASSERT_TRUE(AssetBundleDownloader::Cacher->HasCache("b/two", Crc("b/two")));
  // Unloaded first, so that the Find below can show that the cache-only command left no bundle
  // loaded.
  first->bundle->Unload(true);
  auto cacheOnly = std::make_shared<Result>();
  downloader->Handle(Command("b/two", Crc("b/two"), cacheOnly, true));
  ASSERT_TRUE(RunUntil([&] { return cacheOnly->calls > 0; }));
  EXPECT_EQ(cacheOnly->status, BundleStatus::Succeed);
  EXPECT_EQ(cacheOnly->bundle, nullptr);
  EXPECT_EQ(engine::AssetBundle::Find("b/two"), nullptr);
  // Still the one request of the first download: the second command was served from the disk.
  EXPECT_EQ(srv.RequestCount(net.Path("b/two")), 1);

  // A cache file whose CRC does not match is not used: the download replaces it.
  std::ofstream(AssetBundleDownloader::Cacher->GetSavePath("b/three"), std::ios::binary) << "damaged";
  auto replaced = std::make_shared<Result>();
  downloader->Handle(Command("b/three", Crc("b/three"), replaced));
  ASSERT_TRUE(RunUntil([&] {
    AssetBundleDownloader::Cacher->PollStores();
    return replaced->calls > 0 && AssetBundleDownloader::Cacher->PendingStores() == 0;
  }));
  EXPECT_EQ(replaced->status, BundleStatus::Succeed);
  EXPECT_EQ(srv.RequestCount(net.Path("b/three")), 1);
  // The 7 bytes of "damaged" have given way to the published body.
  EXPECT_EQ(std::filesystem::file_size(AssetBundleDownloader::Cacher->GetSavePath("b/three")), net.Published("b/three").size());
  replaced->bundle->Unload(true);
}

}  // namespace
