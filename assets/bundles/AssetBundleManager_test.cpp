/*
 * Runs the bundle manager, its handles and the front end built on it against a test content
 * server, judging the outcome by reference counts, the number of requests per bundle and the
 * bundles still loaded. The BundleTest cases call AssetBundleManager directly, while the
 * FrontEndTest cases go through CAssetBundleManager, whose loads end up as references in the same
 * manager. Bundles are published before a successful initialization, because the CRC map and the
 * manifest are read there. Downloads and deferred unloads advance as frames are stepped, so a test
 * checks the state right after a call and again after RunUntil or Step.
 */
#include "assets/bundles/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/CAssetPackage.h"
#include "assets/bundles/AssetAssetBundleAsync.h"
#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/LevelAssetBundleAsync.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TempDir.h"
#include "publish/kits/CPublishManager.h"
#include "server/ContentNetwork.h"
#include "server/ContentServer.h"
#include "services/analytics/TASDKHelper.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using server::Fault;
using Status = BundleStatus;
using bundletest::Bundle;
using bundletest::BundleTest;
using bundletest::FrontEndTest;
using bundletest::Host;

// The manifest also lists font/f as a dependency of atlas/a, so font/f is reachable from ui/main
// by two paths. The counts below pin down that it is still fetched once and counted once.
TEST_F(BundleTest, DependenciesLoadFirstEqualRequestsMergeAndReferencesBalanceOverHandles) {
  net.AddBundle("ui/main", Bundle({"atlas/a", "font/f"}, "main"), {"atlas/a", "font/f"});
  net.AddBundle("atlas/a", Bundle({}, "atlas"), {"font/f"});
  net.AddBundle("font/f", Bundle({}, "font"));
  net.Publish();
  AssetBundleManager& core = Core();

  // Both requests are made before a frame runs, so the second meets the first in progress and
  // joins it instead of starting another fetch.
  auto first = core.GetBundleAsync("ui/main");
  auto second = core.GetBundleAsync("ui/main");
  EXPECT_TRUE(core.IsDownloading("ui/main"));
  ASSERT_TRUE(RunUntil([&] { return first->IsDone() && second->IsDone(); }));
  ASSERT_TRUE(first->AssetBundle());
  EXPECT_EQ(first->AssetBundle(), second->AssetBundle());
  EXPECT_FALSE(first->Failed());
  // The two handles hold one reference each on ui/main, but its dependencies are counted once for
  // the loaded bundle, not once per handle. Being loaded as a dependency, atlas/a adds no second
  // reference to font/f.
  EXPECT_EQ(core.References("ui/main"), 2);
  EXPECT_EQ(core.References("atlas/a"), 1);
  EXPECT_EQ(core.References("font/f"), 1);
  for (const char* name : {"ui/main", "atlas/a", "font/f"}) EXPECT_EQ(Requests(name), 1) << name;

  // An asset handle on the loaded bundle: the right type, then another type gives none.
  auto asset = core.LoadAssetAsync("ui/main", "note");
  // The handle is polled by hand here: MoveNext returns true while there is still work, so the
  // wait ends when it returns false.
  ASSERT_TRUE(RunUntil([&] { return !asset->MoveNext(); }));
  // The asset handle takes its own reference on the bundle, 2 + 1 = 3, and gives it back in Unload
  // below. The wrong asset type does not change that count.
  EXPECT_EQ(core.References("ui/main"), 3);
  EXPECT_EQ(asset->GetAsset<engine::BinaryFile>(), nullptr);
  ASSERT_NE(asset->GetAsset<engine::TextFile>(), nullptr);
  EXPECT_EQ(asset->GetAsset<engine::TextFile>()->text(), "main");
  asset->Unload();

  first->Unload();
  // The count was back at 2 after the asset handle's release, so this leaves 1 and the
  // dependencies stay held until the second handle goes.
  EXPECT_EQ(core.References("ui/main"), 1);
  second->Unload();
  // Zero is not the same as none: the bundle is still recorded and loaded, waiting for its turn to
  // be unloaded. References returns an empty optional once the record is gone.
  EXPECT_EQ(core.References("ui/main"), 0);
  EXPECT_EQ(core.References("font/f"), 0);
  EXPECT_TRUE(core.IsWaitingForUnload("atlas/a"));
  // Taken back while it waits: no new fetch, one reference.
  auto again = core.GetBundleAsync("font/f");
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(core.References("font/f"), 1);
  // Three bundles are recorded and two of them are still to go, since font/f was taken back. The
  // recorded count therefore runs 3, 2, 1 over the next two steps.
  Step();
  EXPECT_EQ(core.CacheABNum(), 2);  // one bundle a frame
  Step();
  EXPECT_EQ(core.CacheABNum(), 1);
  // font/f had reached 0 references before it was taken back, so further frames are run to show
  // that its earlier place among the waiting bundles does not unload it.
  StepFrames(3);
  EXPECT_EQ(core.References("font/f"), 1);
  again->Unload();
  FramesUntilUnloaded(core);
  EXPECT_EQ(core.CacheABNum(), 0);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  // One request over the whole test: taking the bundle back reused the loaded copy.
  EXPECT_EQ(Requests("font/f"), 1);
}

// One dependency is loaded beforehand and the other cannot be fetched, so the request has already
// taken a reference by the time it fails and has something to give back.
TEST_F(BundleTest, AFailedDependencyFailsTheMainRequestAndGivesBackTheReferencesItTook) {
  net.AddBundle("ui/main", Bundle({"atlas/a", "font/f"}, "main"), {"atlas/a", "font/f"});
  net.AddBundle("atlas/a", Bundle({}, "atlas"));
  net.AddBundle("font/f", Bundle({}, "font"));
  net.Publish();
  srv.SetFault(-1, net.Path("font/f"), Fault{Fault::Kind::Error500, 0, 1, 0, -1});
  AssetBundleManager& core = Core();
  // This handle keeps one reference of its own on atlas/a, which makes the failing request visible
  // as a rise from 1 to 2 and a return to 1.
  auto atlas = core.GetBundleAsync("atlas/a");
  ASSERT_TRUE(RunUntil([&] { return atlas->IsDone(); }));

  engine::LogCapture log;
  auto main = core.GetBundleAsync("ui/main");
  // The reference on an already loaded dependency is taken inside the call, before the outcome of
  // font/f is known.
  EXPECT_EQ(core.References("atlas/a"), 2);
  // Five attempts a second of real time apart, each a request of three tries.
  ASSERT_TRUE(RunUntil([&] { return main->IsDone(); }, 0.25));
  EXPECT_TRUE(main->Failed());
  EXPECT_EQ(main->AssetBundle(), nullptr);
  // 5 attempts with 3 tries each make 15 requests. ui/main has none, because the main bundle is
  // fetched after its dependencies have succeeded.
  EXPECT_EQ(Requests("font/f"), 15);
  EXPECT_EQ(Requests("ui/main"), 0);
  EXPECT_EQ(core.References("atlas/a"), 1);
  // A failed main bundle leaves no record at all, not one with 0 references.
  EXPECT_FALSE(core.References("ui/main").has_value());
  EXPECT_EQ(log.Count(engine::LogType::Error, "Force failing the main bundle!"), 1u);
  main->Unload();
  atlas->Unload();
  FramesUntilUnloaded(core);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Uses the manifest asset inside a bundle instead of the client's own dependency document, then
// initializes again to show that bundles stored on disk outlive Dispose.
TEST_F(BundleTest, EngineManifestModeAndTheDiskCacheServeASecondInitializationWithoutDownloads) {
  net.SetManifestMode(server::ContentNetwork::ManifestMode::Engine);
  net.AddBundle("ui/main", Bundle({"atlas/a"}, "main"), {"atlas/a"});
  net.AddBundle("atlas/a", Bundle({}, "atlas"));
  net.Publish();
  AssetBundleManager& core = Core(false);
  EXPECT_EQ(core.PrimaryManifest(), AssetBundleManager::PrimaryManifestType::Remote);
  // The stored manifest version is the CRC listed under the platform name. The preference holds a
  // signed integer, so a CRC of 0x80000000 is compared as -2147483648; the cast keeps the bits the
  // same on both sides.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AssetBundleManager::kManifestVersionKey),
            static_cast<int32_t>(core.CrcMap.Get(net.platform())));
  auto main = core.GetBundleAsync("ui/main");
  ASSERT_TRUE(RunUntil([&] { return main->IsDone(); }));
  ASSERT_TRUE(main->AssetBundle());
  EXPECT_EQ(core.References("atlas/a"), 1);
  main->Unload();
  FramesUntilUnloaded(core);
  // The stores finish on the cache's worker and are recorded by the global manager's late update.
  ASSERT_TRUE(RunUntil([] { return AssetBundleDownloader::Cacher->PendingStores() == 0; }));
  Step();
  // This holds after the store has been written and recorded; asking right after the load could
  // still miss it.
  EXPECT_TRUE(core.IsVersionCached("ui/main", true));
  EXPECT_EQ(core.GetBundleDownloadSize("ui/main"), 0);

  core.Dispose();
  // Clearing the log makes the zero counts below cover the second initialization alone. They
  // concern the two bundles, not the CRC map or the manifest.
  srv.ClearRequests();
  Run(core.InitializeAsync(false));
  auto cached = core.GetBundleAsync("ui/main");
  ASSERT_TRUE(RunUntil([&] { return cached->IsDone(); }));
  ASSERT_TRUE(cached->AssetBundle());
  EXPECT_EQ(Requests("ui/main"), 0);
  EXPECT_EQ(Requests("atlas/a"), 0);
  cached->Unload();
  FramesUntilUnloaded(core);
}

// The text of the note asset tells which copy was loaded: "packaged" from the local file, "remote"
// from the server.
TEST_F(BundleTest, PackagedCopiesLoadInsideTheRequestOnlyWithTheListedCrcAndCacheOnlyLoadsNothing) {
  auto packedBytes = Bundle({}, "packaged");
  net.AddBundle("local/same", packedBytes);
  net.AddBundle("local/old", Bundle({}, "remote"));
  net.Publish();
  for (const char* name : {"local/same", "local/old"}) {
    // Both names get the same packaged bytes. For local/same they equal the published bundle,
    // while for local/old the server has different content.
    std::filesystem::create_directories(std::filesystem::path(packaged.path()) / "local");
    std::ofstream(std::filesystem::path(packaged.path()) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(packedBytes.data()), static_cast<std::streamsize>(packedBytes.size()));
  }
  AssetBundleManager& core = Core();
  // The local map decides whether a packaged file may be used: its CRC must equal the one in the
  // remote map. local/same is given the remote value, and local/old a different one, so its file
  // is passed over although it exists.
  AssetBundleDownloader::LocalMap->Set("local/same", core.CrcMap.Get("local/same"), 1);
  AssetBundleDownloader::LocalMap->Set("local/old", 12345, 1);

  auto same = core.GetBundleAsync("local/same");
  EXPECT_TRUE(same->IsDone());  // completed before the request returned
  ASSERT_TRUE(same->AssetBundle());
  EXPECT_EQ(same->AssetBundle()->LoadAsset<engine::TextFile>("note")->text(), "packaged");
  auto old = core.GetBundleAsync("local/old");
  // With the packaged copy passed over, the bundle has to come from the server, so the handle is
  // still pending when the call returns.
  EXPECT_FALSE(old->IsDone());
  ASSERT_TRUE(RunUntil([&] { return old->IsDone(); }));
  EXPECT_EQ(old->AssetBundle()->LoadAsset<engine::TextFile>("note")->text(), "remote");
  EXPECT_EQ(Requests("local/same"), 0);
  EXPECT_EQ(Requests("local/old"), 1);
  same->Unload();
  old->Unload();
  FramesUntilUnloaded(core);

  // A cache-only request (as the download manager sends) comes back empty and records nothing.
  net.AddBundle("cache/only", Bundle({}, "cached"));
  net.Publish();
  // The running manager read its CRC map and manifest before cache/only was published, so it has
  // to be disposed and initialized again to learn of the new bundle.
  core.Dispose();
  Run(core.InitializeAsync(true));
  std::optional<Status> result;
  // Starts as true so that false afterwards proves the completion ran and was passed no bundle.
  // The completion writes to these locals by reference, so they must live until it has run.
  bool gotBundle = true;
  AssetBundleManager::DownloadOptions options;
  options.SkipDependencies = true;
  options.onlyCache = true;
  core.GetBundle("cache/only", [&](AssetBundleManager::BundlePtr b, Status s) {
    gotBundle = b != nullptr;
    result = s;
  }, options);
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, Status::Succeed);
  EXPECT_FALSE(gotBundle);
  EXPECT_EQ(core.CacheABNum(), 0);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// What the download manager asks for (bundles into the disk cache only) beside what the game
// loads: a cache-only fetch holds no reference, on the bundle or on its dependencies, and a
// request for the bundle itself that meets one still gets its bundle.
TEST_F(BundleTest, ACacheOnlyFetchHoldsNoReferenceAndARequestMeetingOneStillGetsItsBundle) {
  // ui/main and ui/other share atlas/a, so a reference wrongly taken through either of them would
  // show in the count of atlas/a.
  net.AddBundle("ui/main", Bundle({"atlas/a"}, "main"), {"atlas/a"});
  net.AddBundle("atlas/a", Bundle({}, "atlas"));
  net.AddBundle("ui/other", Bundle({"atlas/a"}, "other"), {"atlas/a"});
  net.Publish();
  AssetBundleManager& core = Core();
  AssetBundleManager::DownloadOptions cacheOnly;
  cacheOnly.onlyCache = true;

  // A dependency the game holds is not counted again by a cache-only fetch of its dependant.
  auto atlas = core.GetBundleAsync("atlas/a");
  ASSERT_TRUE(RunUntil([&] { return atlas->IsDone(); }));
  ASSERT_EQ(core.References("atlas/a"), 1);
  std::optional<Status> fetched;
  // This fetches the dependant while its dependency is already loaded. Success must leave atlas/a
  // at the 1 reference its own handle holds.
  core.GetBundle("ui/other", [&](AssetBundleManager::BundlePtr, Status s) { fetched = s; }, cacheOnly);
  ASSERT_TRUE(RunUntil([&] { return fetched.has_value(); }));
  EXPECT_EQ(fetched, Status::Succeed);
  EXPECT_EQ(core.References("atlas/a"), 1);
  EXPECT_FALSE(core.References("ui/other")) << "fetched to the disk, not loaded";

  // A game request meeting a cache-only fetch of the same bundle gets the bundle, one reference.
  std::optional<Status> cachedOnly;
  bool cacheOnlyGotBundle = true;
  core.GetBundle("ui/main", [&](AssetBundleManager::BundlePtr b, Status s) {
    cacheOnlyGotBundle = b != nullptr;
    cachedOnly = s;
  }, cacheOnly);
  // An assertion rather than an expectation: unless the cache-only fetch is still running, the
  // next request would not meet it and the case would go untested.
  ASSERT_TRUE(core.IsDownloading("ui/main"));
  // This request cannot simply join the running fetch, which brings no bundle back. It is set
  // aside and asked again when that fetch ends, so the two completions get different results: none
  // for the first, the bundle for this one.
  auto wanted = core.GetBundleAsync("ui/main");
  ASSERT_TRUE(RunUntil([&] { return cachedOnly.has_value() && wanted->IsDone(); }));
  EXPECT_FALSE(cacheOnlyGotBundle);
  ASSERT_TRUE(wanted->AssetBundle());
  // The cache-only fetch of the same bundle added nothing, so the one reference is that of the
  // wanted handle.
  EXPECT_EQ(core.References("ui/main"), 1);
  EXPECT_EQ(core.References("atlas/a"), 2) << "the game's own hold and the loaded dependant's";

  // A cache-only fetch of a loaded bundle, or one riding along a game request, counts nothing.
  std::optional<Status> loadedAlready;
  core.GetBundle("ui/main", [&](AssetBundleManager::BundlePtr b, Status s) {
    EXPECT_EQ(b, nullptr);
    loadedAlready = s;
  }, cacheOnly);
  // No frame is run in between: for a recorded bundle the completion runs inside the call. It
  // reports success but passes no bundle, since a caller given one would hold it without a
  // reference.
  EXPECT_EQ(loadedAlready, Status::Succeed);
  EXPECT_EQ(core.References("ui/main"), 1);

  // Releasing ui/main also gives back its hold on atlas/a, 2 to 1, and the atlas handle then takes
  // that to 0.
  wanted->Unload();
  atlas->Unload();
  FramesUntilUnloaded(core);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, HandlesGivenUpEarlyReleaseAtCompletionAndRefusedHandlesAreDoneAndFailed) {
  {
    engine::LogCapture log;
    // The manager is not initialized yet. A refused request still returns a handle, already done
    // and failed, so a caller waiting on it ends at once and needs no null check.
    auto refused = AssetBundleManager::Instance().GetBundleAsync("x");
    EXPECT_TRUE(refused->IsDone() && refused->Failed());
    auto level = AssetBundleManager::Instance().LoadLevelAssetBundleAsync("x", "X", 0);
    EXPECT_TRUE(level->IsDone() && level->Failed());
    // One error for each of the two calls; the level handle does not log a second one for the
    // bundle request beneath it.
    EXPECT_EQ(log.Count(engine::LogType::Error, "must be initialized"), 2u);
  }
  net.AddBundle("scene/s", Bundle({}, "scene", {{"Arena", engine::AssetKind::Scene, "objects:\n  - name: Floor\n"}}));
  net.AddBundle("plain", Bundle({}, "plain"));
  net.Publish();
  AssetBundleManager& core = Core();

  auto early = core.GetBundleAsync("plain");
  // Given up before the bundle has arrived. The handle cannot release a reference it does not have
  // yet, so it does so on completion and then shows no bundle.
  early->Unload();
  ASSERT_TRUE(RunUntil([&] { return early->IsDone(); }));
  EXPECT_EQ(early->AssetBundle(), nullptr);
  FramesUntilUnloaded(core);
  EXPECT_FALSE(core.References("plain").has_value());  // released at its completion, then unloaded
  EXPECT_EQ(engine::AssetBundle::Find("plain"), nullptr);

  auto noCache = core.GetBundleNoCacheAsync("scene/s");
  // A pending handle already reads as failed, and the same handle reads as not failed once loaded.
  // Failed therefore means something only after the handle is done.
  EXPECT_TRUE(noCache->Failed());
  // With NONE the level handle waits for the bundle and starts no scene load, which is why it has
  // no operation to offer although it succeeded.
  auto onlyBundle = std::make_shared<LevelAssetBundleAsync>(core.GetBundleAsync("scene/s"), "Arena",
                                                            LevelAssetBundleAsync::ELoadLevelType::NONE);
  ASSERT_TRUE(RunUntil([&] { return !onlyBundle->MoveNext(); }));
  EXPECT_FALSE(onlyBundle->Failed());
  EXPECT_EQ(onlyBundle->LoadLevelAsyncOperation(), nullptr);
  EXPECT_FALSE(noCache->Failed());

  auto level = core.LoadLevelAssetBundleAsync("scene/s", "Arena", 1);
  ASSERT_TRUE(RunUntil([&] { return !level->MoveNext(); }));
  EXPECT_FALSE(level->Failed());
  EXPECT_TRUE(engine::SceneManager::GetSceneByName("Arena").isLoaded());
  // One reference each for the no-cache handle, the bundle-only level handle and the scene-loading
  // one, all served by a single request.
  EXPECT_EQ(core.References("scene/s"), 3);  // the level handles keep theirs
  EXPECT_EQ(Requests("scene/s"), 1);
  noCache->Unload();
  // Finishing the level handles released nothing, so their two references are given back by name:
  // 3 - 1 - 2 = 0.
  for (int i = 0; i < 2; ++i) core.UnloadBundle("scene/s", true);
  FramesUntilUnloaded(core);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(FrontEndTest, InitializationReadsThePatchVersionAndTheIdListAndOpensBundleScenes) {
  server::ContentNetwork versioned{srv, "123abc"};  // published under the patch version "123abc"
  PublishWithIdList(versioned);
  ASSERT_TRUE(Run(abm->Initialize(true)));
  EXPECT_TRUE(abm->IsInitialized());
  EXPECT_TRUE(abm->useSbp);
  // The version "123abc" is split after its leading digits into the number 123 and the platform
  // "abc". The number is also kept in the device preferences.
  EXPECT_EQ(abm->PatchVersionNumber(), 123);
  EXPECT_EQ(abm->PatchVersionPlatform(), "abc");
  EXPECT_EQ(CPlayerPrefs::GetDevicePrefs("CAssetBundleManager", "TargetPatchVersionNumber", 0), 123);
  ASSERT_TRUE(abm->GetAssetBundleIdList());
  // "Arena" is an id, not a bundle name: the id list leads to scenes/title, and the size comes
  // from that bundle's entry in the CRC map.
  EXPECT_EQ(abm->GetAssetIdDownloadSize("Arena"), AssetBundleManager::Instance().CrcMap.GetSize("scenes/title"));
  EXPECT_EQ(AssetBundleManager::Instance().baseUri().front(), versioned.BaseUrl());
  StepFrames(2);
  EXPECT_EQ(AssetBundleManager::Instance().CacheABNum(), 0);  // the id-list bundle was given back

  ASSERT_TRUE(Run(abm->GetSceneLoader()->LoadAsync("Arena", CAssetBundleManager::ELoadLevelType::ADDITIVE)));
  EXPECT_TRUE(engine::SceneManager::GetSceneByName("Arena").isLoaded());
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 1);
  engine::LogCapture log;
  // An unknown id logs an error and lets the task finish, so a caller waiting on the scene load is
  // not left hanging.
  ASSERT_TRUE(Run(abm->GetSceneLoader()->LoadAsync("Nowhere", CAssetBundleManager::ELoadLevelType::ADDITIVE)));
  EXPECT_EQ(log.Count(engine::LogType::Error, "assetBundleName is null!"), 1u);
}

TEST_F(FrontEndTest, BadPatchDocumentsAreRetriedAndForeignBundleAddressesRefused) {
  PublishWithIdList(net);
  srv.PutFile("patch_version.json", std::string("<html>not json</html>"));
  engine::LogCapture log;
  // Started as a coroutine because the initialization stops at the retry box until it is answered.
  // The test has to press the button while the task is still alive.
  auto task = gm->StartCoroutine(abm->Initialize(true));
  ASSERT_TRUE(RunUntil([&] { return !TASDKHelper::Events().empty() && !CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  EXPECT_EQ(TASDKHelper::Events().front().first, "req_patch_ver_err");
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes()[0]->MessageText(), "网络连接出错，是否重试？(GetVer)");
  EXPECT_FALSE(abm->IsInitialized());
  // Fixed on the server: the next round reads it; its foreign bundle address is refused.
  srv.PutFile("patch_version.json", std::string(R"({"version":"1android","bundleUrl":"https://elsewhere.example/","m":"sbp"})"));
  ASSERT_TRUE(PressOkOnRetryBox());
  ASSERT_TRUE(RunUntil([&] { return task.IsDone(); }, 0.1));
  EXPECT_TRUE(abm->IsInitialized());
  // Refusing the address does not fail the initialization: it goes on with the server's own base
  // address.
  EXPECT_EQ(log.Count(engine::LogType::Error, "bundleUrl refused"), 1u);
  EXPECT_EQ(CGlobalManager::Publish()->AssetBundleURL(), srv.BaseUrl());
  // Both the scheme and the host count. Plain http is refused even for the right host, while https
  // on that host is accepted with a different path.
  EXPECT_FALSE(CAssetBundleManager::IsAllowedBundleUrl("http://" + srv.Host() + "/"));
  EXPECT_TRUE(CAssetBundleManager::IsAllowedBundleUrl("https://" + srv.Host() + "/other/"));

  // A version without digits: number 0 and the parse error, the initialization goes on.
  srv.PutFile("patch_version.json", std::string(R"({"version":"android","bundleUrl":""})"));
  ASSERT_TRUE(Run(abm->GetPatchVersion()));
  // Compare "123abc", which gives 123 and "abc": without leading digits nothing is split off, so
  // the platform is empty too and not "android".
  EXPECT_EQ(abm->PatchVersionNumber(), 0);
  EXPECT_EQ(abm->PatchVersionPlatform(), "");
  EXPECT_GE(log.Count(engine::LogType::Error, "Failed to parse patchVersionNumber!"), 1u);
}

TEST_F(FrontEndTest, TheLobbyReleasesOnlyTheBundleOfAStageSceneFromBundles) {
  PublishWithIdList(net);
  ASSERT_TRUE(Run(abm->Initialize(true)));
  // Gives the stage scene an entry in the id list that leads to scenes/title, the bundle whose
  // references are watched below.
  abm->AssetBundleIdList->Set("StageForest", {"scenes/title", "Arena", 10, "StageForest"});
  // Two holders, so that the lobby's single release shows as 2 to 1 without the bundle being
  // unloaded.
  auto held = AssetBundleManager::Instance().GetBundleAsync("scenes/title");
  auto again = AssetBundleManager::Instance().GetBundleAsync("scenes/title");
  ASSERT_TRUE(RunUntil([&] { return held->IsDone() && again->IsDone(); }));
  ASSERT_EQ(AssetBundleManager::Instance().References("scenes/title"), 2);
  auto* lobby = CGlobalManager::Lobby();
  // Four names that must release nothing: no name, an empty one, the lobby itself and one that is
  // not in the id list.
  for (std::optional<std::string> name : {std::optional<std::string>(), std::optional<std::string>(""),
                                          std::optional<std::string>("Lobby"), std::optional<std::string>("Unknown")})
    lobby->UnloadStageScene(name);
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 2);
  lobby->UnloadStageScene("StageForest");
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 1);
  // Only this handle is unloaded: the lobby has already given back the other reference by bundle
  // name, and unloading held as well would be one release too many.
  again->Unload();
  for (int i = 0; i < 10 && AssetBundleManager::Instance().CacheABNum() > 0; ++i) Step();
  EXPECT_EQ(AssetBundleManager::Instance().CacheABNum(), 0);
}

// An asset loaded through the bundle map holds its bundle until its own unload; an unload with no
// load behind it, or one more than there were loads, gives back nothing, so another holder of the
// same bundle (a model still shown from it) keeps it.
TEST_F(FrontEndTest, AnAssetFromTheBundleMapGivesBackOnlyTheReferenceItsLoadTook) {
  PublishWithIdList(net);
  ASSERT_TRUE(Run(abm->Initialize(true)));
  ASSERT_TRUE(abm->proxyMap);
  const std::string path = "Assets/Poses/Own.prefab";
  // Maps the asset path to its bundle by hand, so that loading the path takes a reference on the
  // same bundle the shown handle holds.
  abm->proxyMap->Set(path, "scenes/title");
  auto shown = AssetBundleManager::Instance().GetBundleAsync("scenes/title");
  ASSERT_TRUE(RunUntil([&] { return shown->IsDone(); }));
  ASSERT_EQ(AssetBundleManager::Instance().References("scenes/title"), 1);
  abm->UnloadAssetFromAbMap(path);
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 1) << "nothing was loaded for the path";
  bool answered = false;
  ASSERT_TRUE(Run(abm->LoadAssetFromAbMap(path, [&](std::shared_ptr<engine::Asset>) { answered = true; })));
  // This checks that the callback ran, not that it was given an asset. The load is counted for the
  // path either way, and has to be paired with an unload.
  EXPECT_TRUE(answered);
  EXPECT_EQ(abm->AbMapReferences(path), 1);
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 2);
  // One unload more than there were loads. The first takes the path from 1 to 0 and the bundle
  // from 2 to 1; the second finds no load for the path and must leave the bundle at 1.
  for (int i = 0; i < 2; ++i) abm->UnloadAssetFromAbMap(path);
  EXPECT_EQ(abm->AbMapReferences(path), 0);
  // Unloading is deferred, so a few frames must pass before a reference wrongly given back would
  // show as a lost bundle.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 1) << "the other holder keeps the bundle";
  EXPECT_FALSE(AssetBundleManager::Instance().IsWaitingForUnload("scenes/title"));
  shown->Unload();
}

TEST_F(FrontEndTest, AManifestThatFailsItsChecksLetsEveryWaitingLoadGiveUpAtOnce) {
  PublishWithIdList(net);
  // The manifest's body no longer matches the CRC the map lists for it.
  srv.PutFile(net.Path(net.platform()), std::string("not the manifest"));
  auto text = abm->GetObjectLoader<engine::TextFile>();
  auto byBundle = abm->GetObjectLoader<engine::TextFile>();
  // Loads asked before the initialisation wait for it, as they do when it succeeds.
  auto waiting = host->StartCoroutine(text->LoadAsync("TitleNote"));
  auto waitingByBundle = host->StartCoroutine(byBundle->LoadAsync("scenes/title", "note", false));
  bool mapAnswered = false;
  // Starts as a real asset so that null at the end proves the callback passed null.
  std::shared_ptr<engine::Asset> fromMap = std::make_shared<engine::TextFile>("x", "placeholder");
  host->StartCoroutine(abm->LoadAssetFromAbMap("Assets/Any.asset", [&](std::shared_ptr<engine::Asset> a) {
    mapAnswered = true;
    fromMap = std::move(a);
  }));
  engine::LogCapture log(false);
  // The task itself ends normally even though the manifest is rejected, so the outcome has to be
  // read from the two states: not initialized alone means loads wait, unavailable means they give
  // up.
  ASSERT_TRUE(Run(abm->Initialize(true)));
  EXPECT_FALSE(abm->IsInitialized());
  EXPECT_TRUE(abm->IsUnavailable());
  EXPECT_TRUE(log.Contains("bundles stay unavailable"));
  // Within a few frames, not after the two minutes a front end that never starts is given.
  ASSERT_TRUE(RunUntil([&] { return waiting.IsDone() && waitingByBundle.IsDone() && mapAnswered; }));
  EXPECT_EQ(text->LoadedObject(), nullptr);
  EXPECT_EQ(byBundle->LoadedObject(), nullptr);
  EXPECT_EQ(fromMap, nullptr);
  EXPECT_FALSE(log.Contains("bundles not ready after"));
  // A load asked after the failure ends too, without opening the scene.
  ASSERT_TRUE(Run(abm->GetSceneLoader()->LoadAsync("Arena", CAssetBundleManager::ELoadLevelType::ADDITIVE)));
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("Arena").isLoaded());

  // A good manifest on the next initialisation makes the bundles available again.
  net.Publish();
  ASSERT_TRUE(Run(abm->Initialize(true)));
  EXPECT_TRUE(abm->IsInitialized());
  EXPECT_FALSE(abm->IsUnavailable());
}

TEST_F(FrontEndTest, ObjectLoadersHandOutTheAssetOrItsPackageAndKeepTheBundleUntilDisposed) {
  PublishWithIdList(net);
  // Three loaders ask for the same id with different types: the asset itself, a package around it,
  // and a type the asset does not have.
  auto text = abm->GetObjectLoader<engine::TextFile>();
  auto package = abm->GetObjectLoader<CAssetPackage>();
  auto atlas = abm->GetObjectLoader<engine::SpriteAtlas>();
  // Started before the front end is initialised: they wait for it and for the id list.
  auto t1 = host->StartCoroutine(text->LoadAsync("TitleNote"));
  ASSERT_TRUE(Run(abm->Initialize(true)));
  ASSERT_TRUE(RunUntil([&] { return t1.IsDone(); }));
  ASSERT_TRUE(Run(package->LoadAsync("TitleNote")));
  ASSERT_TRUE(Run(atlas->LoadAsync("TitleNote")));
  ASSERT_NE(text->LoadedObject(), nullptr);
  EXPECT_EQ(text->LoadedObject()->text(), "t");
  ASSERT_NE(package->LoadedObject(), nullptr);
  // The package wraps the very object the text loader holds, so the two share one loaded asset
  // instead of having a copy each.
  EXPECT_EQ(package->LoadedObject()->m_object, text->LoadedObject());
  EXPECT_EQ(atlas->LoadedObject(), nullptr);
  // The sprite atlas loader counts as well: its bundle loaded and only the type did not fit, so it
  // holds a reference until it is disposed, just like the two that got their asset.
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 3);

  auto unknown = abm->GetObjectLoader<engine::TextFile>();
  ASSERT_TRUE(Run(unknown->LoadAsync("NoSuchId")));
  EXPECT_EQ(unknown->LoadedObject(), nullptr);

  engine::LogCapture log;
  auto twice = abm->GetObjectLoader<engine::TextFile>();
  // The first request is left running when the second arrives on the same loader. The second logs
  // the repeat and takes over.
  host->StartCoroutine(twice->LoadAsync("scenes/title", "note", false));
  ASSERT_TRUE(Run(twice->LoadAsync("scenes/title", "note", true)));
  EXPECT_EQ(log.Count(engine::LogType::Error, "loader request repeat !"), 1u);
  // The abandoned request gives its reference back when it completes, so a few frames are needed
  // before the count settles at 3 + 1 = 4.
  StepFrames(2);
  EXPECT_EQ(AssetBundleManager::Instance().References("scenes/title"), 4);  // the first request was given up

  for (auto* loader : std::initializer_list<CAssetBundleManager::ObjectLoader<engine::TextFile>*>{text.get(), twice.get()})
    loader->Dispose();
  package->Dispose();
  atlas->Dispose();
  // The four loaders have returned their references, 4 to 0. The loop is bounded so that a leaked
  // reference fails the check below instead of running forever.
  for (int i = 0; i < 10 && AssetBundleManager::Instance().CacheABNum() > 0; ++i) Step();
  EXPECT_EQ(AssetBundleManager::Instance().CacheABNum(), 0);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

}  // namespace
