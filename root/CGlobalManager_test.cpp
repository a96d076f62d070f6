/*
 * Boots the global manager through a shared fixture and steps frames by hand, so that a test
 * decides how much game time passes before it looks. The tests follow the manager from having no
 * instance through boot, publish start-up, exit and the loading of static data to its destruction.
 * Results are read through its static accessors and through state kept outside it, such as the
 * bundle map, the resource root and the table database. Tests that change the resource root put it
 * back at their end, because later tests share it.
 */
#include "core/app/CGlobalManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/tasks/CB_Coroutine.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/device/CInputManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/device/CScreenshotCapture.h"
#include "core/app/GlobalTestSupport.h"
#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/transfer/ReDoMainReq.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/TASDKHelper.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/app/Screen.h"
#include "engine/testing/TempDir.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using engine::Application;
using engine::NetworkReachability;

// A publish kit whose exit asks nothing: its request takes two frames and ends with the error
// the test chose.
class ScriptedKit : public CPublishKit_NoPublish {
 public:
  // The operation holds a bare pointer to its kit, so the kit must live until Request has ended.
  // Keeping it in the manager's publishKit sees to that.
  class Operation : public ISimpleOperation {
   public:
    explicit Operation(ScriptedKit* kit) : kit_(kit) {}
    engine::IEnumerator Request() override {
      ++kit_->requests;
      co_yield nullptr;
      co_yield nullptr;
      // The error is copied in the last step, not when the request starts, so what counts is the
      // value exitError holds two frames later. The exit test gets true for an empty error and
      // false for "Cancelled".
      err = kit_->exitError;
    }

   private:
    ScriptedKit* kit_;
  };
  std::string BuildVersion() override { return "1.0.0"; }
  std::shared_ptr<ISimpleOperation> Exit() override {
    ++exits;
    return std::make_shared<Operation>(this);
  }
  std::shared_ptr<ISimpleOperation> Logout() override { return std::make_shared<Operation>(this); }

  int exits = 0;
  int requests = 0;
  std::string exitError;
};

class CGlobalManagerTest : public client_testing::GlobalManagerFixture {};

TEST_F(CGlobalManagerTest, AccessorsAreNoneWithoutAnInstance) {
  EXPECT_EQ(CGlobalManager::Instance(), nullptr);
  EXPECT_FALSE(CGlobalManager::IsInstanceExist());
  EXPECT_EQ(CGlobalManager::UIUtility(), nullptr);
  EXPECT_EQ(CGlobalManager::Coroutine(), nullptr);
  EXPECT_EQ(CGlobalManager::Title(), nullptr);
  EXPECT_EQ(CGlobalManager::Database(), nullptr);
}

// Scene 0 carries a manager of its own. Leaving it and coming back makes a second manager wake
// while the first still lives, and the two frames give the surplus one time to go.
TEST_F(CGlobalManagerTest, ASecondCarrierSceneLeavesTheFirstManagerWithItsManagers) {
  CGlobalManager* first = Boot();
  ASSERT_NE(first, nullptr);
  engine::GameObject* firstObject = CGlobalManager::InstanceGameObject();
  CB_Coroutine* scheduler = CGlobalManager::Coroutine();
  CInputManager* input = CGlobalManager::InputManager();
  ASSERT_NE(scheduler, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(CB_Coroutine::Instance(), scheduler);
  EXPECT_EQ(CInputManager::Instance(), input);
  EXPECT_NE(input->DefaultPlayerInput.Get(), nullptr);
  EXPECT_EQ(first->page, CGlobalManager::Page::Battle);

  engine::SceneManager::LoadScene("Other");
  Step();
  engine::SceneManager::LoadScene(0);  // a second carrier
  StepFrames(2);

  EXPECT_EQ(CGlobalManager::Instance(), first);
  EXPECT_EQ(CGlobalManager::InstanceGameObject(), firstObject);
  EXPECT_EQ(CGlobalManager::Coroutine(), scheduler);
  EXPECT_EQ(CB_Coroutine::Instance(), scheduler);
  EXPECT_EQ(CInputManager::Instance(), input);
  int managers = 0;
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      managers += static_cast<int>(root->GetComponentsInChildren<CGlobalManager>(true).size());
  EXPECT_EQ(managers, 0) << "the second carrier's manager is gone; the first lives outside the scenes";
  // Every controller and manager of the accessor table is reachable.
  EXPECT_NE(CGlobalManager::Battle(), nullptr);
  EXPECT_NE(CGlobalManager::SimpleScene(), nullptr);
  EXPECT_NE(CGlobalManager::Loading(), nullptr);
  EXPECT_NE(CGlobalManager::Database(), nullptr);
  EXPECT_NE(CGlobalManager::AccessoryDataCache(), nullptr);
}

TEST_F(CGlobalManagerTest, FirstFrameSetsThePlatformAndClearsTheServerList) {
  // A server list is put in first, so that the check for an empty one below passes only if
  // start-up cleared it. The old instance is kept to show that it is replaced, not emptied in
  // place.
  ServerListIns::Instance()->server = std::make_shared<ServerListIns::ServerList>();
  auto before = ServerListIns::Instance();
  Boot();
  Step();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_NE(ServerListIns::Instance(), before);
  EXPECT_FALSE(ServerListIns::Instance()->server);
  EXPECT_TRUE(AssetBundleDownloader::Cacher->IsInitialized());
  EXPECT_TRUE(ReDoMainReq::IsReady());
}

// The beat is timed from the frame that first sees a kit, not from boot. With steps of 0.5 s, 18
// and then 3 frames give 9 and 10.5 s, on either side of the first beat at 10 s. The second is due
// at 10 + 180 = 190 s, between the checks at 188.5 and 190.5 s.
TEST_F(CGlobalManagerTest, HeartbeatWaitsForThePublishKitThenComesAtTenSecondsAndEvery180) {
  Boot();
  StepFrames(100, 0.5f);  // 50 s without a kit
  EXPECT_EQ(TASDKHelper::InitCount(), 0);
  EXPECT_EQ(TASDKHelper::LiveCount(), 0);

  CGlobalManager::Publish()->publishKit = std::make_shared<ScriptedKit>();
  Step(0.5f);  // the waiting task sees the kit
  EXPECT_EQ(TASDKHelper::InitCount(), 1);
  StepFrames(18, 0.5f);  // +9 s
  EXPECT_EQ(TASDKHelper::LiveCount(), 0);
  StepFrames(3, 0.5f);  // +10.5 s
  EXPECT_EQ(TASDKHelper::LiveCount(), 1);
  StepFrames(356, 0.5f);  // +188.5 s
  EXPECT_EQ(TASDKHelper::LiveCount(), 1);
  StepFrames(4, 0.5f);  // +190.5 s
  EXPECT_EQ(TASDKHelper::LiveCount(), 2);
  StepFrames(360, 0.5f);
  EXPECT_EQ(TASDKHelper::LiveCount(), 3);
  EXPECT_EQ(TASDKHelper::InitCount(), 1);
}

TEST_F(CGlobalManagerTest, StartUpInitInitialisesThePublishManagerOnce) {
  CGlobalManager* gm = Boot();
  CPublishManager* publish = CGlobalManager::Publish();
  int made = 0;
  CPublishKitFactory::Override(CPublishManager::Edition(), [&made] {
    ++made;
    auto kit = std::make_shared<CPublishKit_NoPublish>();
    kit->PublishKitData = std::make_shared<CPublishKitData>();
    return kit;
  });
  // Two runs overlap, as both start before a frame passes, and a third begins a frame later. They
  // must end up sharing a single kit.
  gm->StartCoroutine(gm->StartUpInit());
  gm->StartCoroutine(gm->StartUpInit());
  Step();
  gm->StartCoroutine(gm->StartUpInit());
  StepFrames(2);
  EXPECT_EQ(made, 1);
  EXPECT_NE(publish->publishKit, nullptr);
}

TEST_F(CGlobalManagerTest, ExitCalledThreeTimesRunsOneOperationAndOneCallback) {
  CGlobalManager* gm = Boot();
  auto kit = std::make_shared<ScriptedKit>();
  CGlobalManager::Publish()->publishKit = kit;
  std::vector<bool> answers;
  auto onExit = [&answers](bool ok) { answers.push_back(ok); };
  // The second and third call come while the first is still running. They are dropped together
  // with their callbacks, so answers holds one entry and not three.
  gm->Exit(onExit);
  gm->Exit(onExit);
  gm->Exit(onExit);
  StepFrames(4);
  EXPECT_EQ(kit->exits, 1);
  EXPECT_EQ(kit->requests, 1);
  EXPECT_EQ(answers, std::vector<bool>{true});

  // A declined exit reports false and frees the lock for the next one.
  kit->exitError = "Cancelled";
  gm->Exit(onExit);
  StepFrames(4);
  gm->Exit(onExit);
  StepFrames(4);
  // One exit from the first round and one from each of the two declined ones make three. A lock
  // left up after an error would have stopped the count at two.
  EXPECT_EQ(kit->exits, 3);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

TEST_F(CGlobalManagerTest, NoNetworkBoxFollowsTheNetworkWhileBundlesAreKnown) {
  Boot();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGlobalManager* gm = CGlobalManager::Instance();

  // No network, but no local bundle map: no box.
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  StepFrames(3);
  EXPECT_TRUE(gm->IsNetworkNotReachable);
  EXPECT_EQ(gm->CurrentNoNetworkBox(), nullptr);
  EXPECT_TRUE(ui->OpenBoxes().empty());

  // One known bundle brings up the box although the network went away several frames before: the
  // condition is tested anew each frame, not only when reachability changes.
  AssetBundleDownloader::LocalMap->Set("bundle_a", 1, 1);
  Step();
  ASSERT_NE(gm->CurrentNoNetworkBox(), nullptr);
  EXPECT_EQ(gm->CurrentNoNetworkBox()->MessageText(), CGlobalManager::kNoNetworkText);
  EXPECT_EQ(ui->OpenBoxes().size(), 1u);
  StepFrames(3);
  EXPECT_EQ(ui->OpenBoxes().size(), 1u) << "one box at a time";

  // The player closes it: it is back the next frame.
  StepFrames(20);  // the box takes answers 0.3 s after it opened
  gm->CurrentNoNetworkBox()->Ok->SimulateClickOnce();
  EXPECT_EQ(gm->CurrentNoNetworkBox(), nullptr);
  Step();
  EXPECT_NE(gm->CurrentNoNetworkBox(), nullptr);

  // The network returns: the box goes within one frame.
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  Step();
  EXPECT_FALSE(gm->IsNetworkNotReachable);
  EXPECT_EQ(gm->CurrentNoNetworkBox(), nullptr);
  Step();
  EXPECT_TRUE(ui->OpenBoxes().empty());
}

TEST_F(CGlobalManagerTest, LowMemoryCollectsAndUnloadsUntilTheManagerIsGone) {
  Boot();
  int collects = engine::GC::CollectCount();
  int unloads = engine::Resources::UnloadUnusedAssetsCount();
  Application::NotifyLowMemory();
  EXPECT_EQ(engine::GC::CollectCount(), collects + 1);
  EXPECT_EQ(engine::Resources::UnloadUnusedAssetsCount(), unloads + 1);

  // DestroyImmediate takes the object away before the next line, so the second notification finds
  // no manager. A handler still registered would raise the collect count to two above the start.
  engine::Object::DestroyImmediate(CGlobalManager::InstanceGameObject());
  Application::NotifyLowMemory();
  EXPECT_EQ(engine::GC::CollectCount(), collects + 1);
}

// A page that asks for a capture and goes away meanwhile: the capture itself runs on the manager.
TEST_F(CGlobalManagerTest, AScreenshotCaptureOutlivesThePageThatAskedForIt) {
  Boot();
  engine::Screen::SetResolution(4, 4);
  auto& capture = CScreenshotCapture::Instance();
  capture.FileName("page_capture.png");
  auto* page = engine::GameObject::Create("Page")->AddComponent<engine::MonoBehaviour>();
  // The coroutine belongs to the page, so destroying the page two frames later ends it. The file
  // can still appear only because the capture's own work hangs on the manager.
  page->StartCoroutine(capture.CoTakeScreenshot(false, false));
  Step();
  Step();
  engine::Object::DestroyImmediate(page->gameObject());
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(std::filesystem::is_regular_file(capture.SavedPath()));
  EXPECT_FALSE(capture.Failed());
  engine::Screen::ResetForTests();
}

TEST_F(CGlobalManagerTest, PlayerScopedKeysFollowThePlayerInfoAccount) {
  Boot();
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId = "P100";
  CPlayerPrefs::SetPlayerPrefs("Battle", "Key", std::string("v"));
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("Battle", "Key", std::string()), "v");
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId = "P200";
  // The default "none" differs from the stored "v", so the answer tells a missing key from a found
  // one. Going back to P100 finds the value again: the change of player hid it without erasing it.
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("Battle", "Key", std::string("none")), "none");
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId = "P100";
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs("Battle", "Key", std::string("none")), "v");
}

TEST_F(CGlobalManagerTest, EnteringTheGameWaitsForTheCachesAndLeavesTheStaticDataLoadingBehind) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // The root is set before anything is read. Cache, settings and tables are then renewed or
  // dropped, so that nothing left by an earlier test makes the database look ready too soon.
  engine::Resources::ClearCache();
  CGameSetting::Init();
  CDatabase::UnloadAll();
  CGlobalManager* gm = Boot();
  auto* socket = CGlobalManager::SocketDataCache();
  auto* accessory = CGlobalManager::AccessoryDataCache();
  int socketLoads = socket->LoadCount(), accessoryLoads = accessory->LoadCount();
  engine::LogCapture capture;

  auto entering = gm->StartCoroutine(gm->LoadAssetOnEnteringGame());
  // The tables' load is started and left behind; the socket configuration is an asset that takes
  // a frame or two to come.
  EXPECT_FALSE(gm->IsDatabaseReady());
  for (int i = 0; i < 300 && !entering.IsDone(); ++i) Step();
  ASSERT_TRUE(entering.IsDone());
  EXPECT_EQ(socket->LoadCount(), socketLoads + 1);
  EXPECT_EQ(accessory->LoadCount(), accessoryLoads + 1);
  EXPECT_TRUE(socket->Initialized() && accessory->Initialized());

  // The tables decode on worker threads: frames go on while they run, as long as they take.
  for (int i = 0; i < 600 && !gm->IsDatabaseReady(); ++i) {
    // Step moves game frames, but the workers need real time. The inner loop waits for them in
    // sleeps of 1 ms, at most 10000 a frame, and the next Step lets the manager take up their
    // results.
    Step();
    for (int wait = 0; wait < 10000 && engine::BackgroundWorker::Running() > 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(gm->IsDatabaseReady());
  EXPECT_EQ(CGlobalManager::Database()->maxAsyncNum, 5);
  EXPECT_TRUE(capture.Contains("[LoadDatabase] over: "));
  EXPECT_TRUE(CDatabase::FailedTables().empty());
  EXPECT_NE(CDatabase::Unit().GetData("_Unit_Aria"), nullptr);

  // Entering again reloads; the flag stays up all along.
  gm->StartCoroutine(gm->LoadAssetOnEnteringGame());
  // Checked without a frame in between: starting the reload must not lower the flag, or code that
  // asks for it would take the database for gone.
  EXPECT_TRUE(gm->IsDatabaseReady());
  for (int i = 0; i < 10; ++i) Step();
  // No worker of the reload may outlive the test (it would decode into a torn-down process).
  for (int i = 0; i < 5000 && engine::BackgroundWorker::Running() > 0; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  CDatabase::UnloadAll();
  CGameSetting::Init();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

// Start-up names what it could not read: corrupt game settings and texts as much as a table.
TEST_F(CGlobalManagerTest, StartUpReportsUnreadableSettingsTextsAndTables) {
  // The resources are copied and spoiled in a temporary directory. It lives to the end of the
  // test, past the point where the root is set back, so the root does not point into a deleted
  // directory.
  engine::TempDir resources;
  std::filesystem::copy(CLIENT_RESOURCES_DIR, resources.path(), std::filesystem::copy_options::recursive);
  for (const char* id : {"_db_gamesetting", "_db_localization", "_db_recipe"}) {
    engine::DataAsset asset;
    asset.name = id;
    // The asset itself is well formed, with a part named for example "_db_recipe_0"; only the
    // part's content is no table. The failure therefore comes from decoding the table, not from
    // reading the asset.
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{std::string(id) + "_0", "not a table part"}));
    std::ofstream(resources.path() + "/" + id + ".asset", std::ios::binary | std::ios::trunc) << engine::Resources::Encode(asset);
  }
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  CGameSetting::Init();
  CDatabase::UnloadAll();
  CGlobalManager* gm = Boot();
  engine::LogCapture capture;
  gm->StartCoroutine(gm->LoadAssetOnEnteringGame());
  // Ready must come even though three tables fail: it means that loading has ended, not that each
  // table was read. What went wrong is told by FailedTables and the log line, both in the same
  // order.
  for (int i = 0; i < 5000 && !gm->IsDatabaseReady(); ++i) {
    Step();
    if (engine::BackgroundWorker::Running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(gm->IsDatabaseReady());
  EXPECT_EQ(CDatabase::FailedTables(), (std::vector<std::string>{"CGameSetting", "CB_Database_Localization", "CB_Database_Recipe"}));
  EXPECT_TRUE(capture.Contains("Static data incomplete, tables failed to load: CGameSetting, CB_Database_Localization, CB_Database_Recipe"));
  CDatabase::UnloadAll();
  CGameSetting::Init();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

}  // namespace
