/*
 * Tests the scene controllers by stepping frames on a booted global manager and comparing what was
 * observed with what each change should produce. The fixture subscribes to the unload, scene, load
 * and report events and appends a line for each to log_, so a single vector shows both which
 * events came and in what order. A test calls load, checks what holds at once, runs frames until
 * the controller is idle and then checks the rest. Code before the first wait of a routine runs
 * inside load itself, which is why some checks come before any frame is stepped.
 */
#include "battle/core/CGlobalManager_BattleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/bundles/AssetBundleManager.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "data/CB_UnitData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/loop/Time.h"
#include "lobby/CUI_URL.h"
#include "lobby/lottery/scene/CLotterySceneManager.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CGameProgressManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_Utility.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "engine/base/Debug.h"

namespace {

using Page = CGlobalManager::Page;

// A kit whose logout fails with a code.
class FailingLogoutKit : public CPublishKit_NoPublish {
 public:
  // The error is set inside Request, so it appears only once the operation has been run, and it is
  // there by the time the routine ends.
  class Failed : public ISimpleOperation {
   public:
    engine::IEnumerator Request() override {
      err = "E_LOGOUT";
      co_return;
    }
  };
  std::string BuildVersion() override { return "1"; }
  std::shared_ptr<ISimpleOperation> Exit() override { return std::make_shared<Failed>(); }
  // Logout is the call the controllers make; each call returns a fresh operation, so one failure
  // does not carry over into the next.
  std::shared_ptr<ISimpleOperation> Logout() override { return std::make_shared<Failed>(); }
};

// Boots the manager and records the events of a scene change for the tests below.
class SceneControllerTest : public client_testing::GlobalManagerFixture {
 protected:
  void RegisterScenes() override {
    GlobalManagerFixture::RegisterScenes();
    // Builds the character lottery scene with its manager object, so that the lottery test can
    // enter it without a bundle and later find the manager by the name "LotteryScene".
    engine::SceneManager::RegisterScene(CGlobalManager::CLotteryScene::CharScene, [](engine::Scene) {
      engine::GameObject::Create("LotteryScene")->AddComponent<CLotterySceneManager>();
    });
  }

  void SetUp() override {
    GlobalManagerFixture::SetUp();
    gm_ = Boot();
    ASSERT_NE(gm_, nullptr);
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    // The prepare scene's set-up of the UI utility: the box templates are loaded.
    CUI_Utility* ui = CGlobalManager::UIUtility();
    ui->StartCoroutine(ui->Setup());
    // Every observable step of a change, in order.
    gm_->OnSceneUnloaded.Add([this] { log_.push_back("unloaded@" + Active()); });
    // The name after the @ is the active scene when the event fires, not the one being loaded. An
    // additive load therefore logs the old scene here.
    gm_->OnSceneLoaded.Add([this] { log_.push_back("loaded@" + Active()); });
    engine::SceneManager::sceneLoaded().Add(
        [this](engine::Scene s, engine::LoadSceneMode) { log_.push_back("scene:" + s.name()); });
    CGlobalManager::Analytics()->OnGameLoadingFinished.Add(
        [this](const std::string& scene, const std::string& type) { log_.push_back("report:" + scene + "/" + type); });
  }

  static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }

  // Steps until the controller is idle (or the frame budget is spent); the frames it took.
  int RunUntilIdle(const CGlobalManager::IScene& controller, int budget = 200) {
    int frames = 0;
    // The budget stops a stuck change from hanging the run. Reaching it does not fail by itself,
    // so a test that depends on the end checks IsLoading or the log afterwards.
    while (controller.IsLoading() && frames < budget) {
      Step();
      ++frames;
    }
    return frames;
  }

  CGlobalManager* gm_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(SceneControllerTest, ChangesFollowTheSequenceAndPassThroughTheIntermediateSceneWhereTheTableSays) {
  // One row of the table: how to start the change, which controller to watch, the page it must set
  // and the exact log it must leave.
  struct Case {
    const char* name;
    std::function<void()> load;
    std::function<CGlobalManager::IScene*()> controller;
    Page page;
    std::vector<std::string> expected;
  };
  // The rows share one manager and depend on their order, since each starts in the scene the row
  // before left behind: the title row ends in "Title", so the prepare row begins with
  // "unloaded@Title". The battle result row loads nothing and ends in "InterScene", which is what
  // the simple scene row then unloads.
  std::vector<Case> cases = {
      {"title", [] { CGlobalManager::Title()->load(false, nullptr); }, [] { return CGlobalManager::Title(); },
       Page::Title, {"unloaded@Carrier", "scene:Title", "loaded@Title"}},
      {"prepare", [] { CGlobalManager::Prepare()->load(false, nullptr); }, [] { return CGlobalManager::Prepare(); },
       Page::Prepare, {"unloaded@Title", "scene:InterScene", "scene:Prepare", "loaded@Prepare"}},
      {"lobby", [] { CGlobalManager::Lobby()->load(false); }, [] { return CGlobalManager::Lobby(); }, Page::Lobby,
       {"unloaded@Prepare", "scene:InterScene", "scene:Lobby", "loaded@Lobby", "report:Lobby/Lobby"}},
      {"battle result (no bundle holds the scene)", [] { CGlobalManager::BattleResult()->load(); },
       [] { return CGlobalManager::BattleResult(); }, Page::BattleResult,
       // Nothing is loaded: the load event comes before the intermediate scene replaces the old one.
       {"unloaded@Lobby", "loaded@Lobby", "scene:InterScene"}},
      {"simple scene, built in", [] {
         CGlobalManager::SimpleScene()->param.SceneName = "Other";
         CGlobalManager::SimpleScene()->param.LoadingScreenMode = static_cast<int32_t>(CLoadingScreen::EMode::LIGHT);
         CGlobalManager::SimpleScene()->load();
       },
       [] { return CGlobalManager::SimpleScene(); }, Page::None,
       {"unloaded@InterScene", "scene:InterScene", "scene:Other", "loaded@Other", "report:Other/Scene"}},
      {"story (no bundle holds the scene)", [] { CGlobalManager::Story()->load(); },
       [] { return CGlobalManager::Story(); }, Page::None,
       {"unloaded@Other", "loaded@Other", "scene:InterScene", "report:Story/Story"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Leaves something for the clean-up to undo: a halved time scale, a back callback and an open
    // loading box. Without them the checks after the change would pass even if nothing were reset.
    engine::Time::timeScale(0.5f);
    CGlobalManager::UIUtility()->AddBackCallback([] {});
    CGlobalManager::UIUtility()->ShowLoadingBox(CUI_LoadingBox::EMode::Instant);
    int cleans = CUI_SpriteAtlasCache::CleanCount();
    c.load();
    // Checked before any frame is stepped: the flag, the page and the loading screen must all be
    // set by the load call itself.
    EXPECT_TRUE(c.controller()->IsLoading());
    EXPECT_EQ(gm_->page, c.page);
    EXPECT_TRUE(CGlobalManager::Loading()->IsShowing());
    RunUntilIdle(*c.controller());
    EXPECT_FALSE(c.controller()->IsLoading());
    EXPECT_EQ(log_, c.expected);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(CGlobalManager::UIUtility()->BackCallbackCount(), 0u);
    EXPECT_FALSE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
    // Compared with the count taken before the load, because earlier rows have already raised it.
    // Exactly one clean is expected per change.
    EXPECT_EQ(CUI_SpriteAtlasCache::CleanCount(), cleans + 1);
    // The new scene's manager takes the loading screen away; no controller does.
    EXPECT_TRUE(CGlobalManager::Loading()->IsShowing());
  }
}

TEST_F(SceneControllerTest, ASecondLoadWhileTheControllerLoadsIsDroppedWithItsCallback) {
  int first = 0, second = 0;
  // Both loads are issued in the same frame, so the second meets a controller that is still
  // loading.
  CGlobalManager::Title()->load(false, [&] { ++first; });
  CGlobalManager::Title()->load(false, [&] { ++second; });
  RunUntilIdle(*CGlobalManager::Title());
  // Gives a wrongly queued second load or callback some frames in which to show itself.
  StepFrames(5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "scene:Title"), 1);
}

TEST_F(SceneControllerTest, ControllersDoNotGuardEachOther) {
  CGlobalManager::Title()->load(false, nullptr);
  CGlobalManager::Lobby()->load(true);
  EXPECT_TRUE(CGlobalManager::Title()->IsLoading());
  EXPECT_TRUE(CGlobalManager::Lobby()->IsLoading());
  // The later call wins the page, even though the title load is still running.
  EXPECT_EQ(gm_->page, Page::Lobby);
  RunUntilIdle(*CGlobalManager::Title());
  RunUntilIdle(*CGlobalManager::Lobby());
}

TEST_F(SceneControllerTest, TheChangeStopsTheSchedulersTasksButNotItself) {
  int ticks = 0;
  // The counter is passed as a parameter and not captured, because a coroutine copies its
  // parameters into its own frame while a capture would live in the lambda object.
  auto ticker = [](int* t) -> engine::IEnumerator {
    while (true) {
      ++*t;
      co_yield nullptr;
    }
  };
  CB_Coroutine::StartNewCoroutine(ticker(&ticks));
  CGlobalManager::Title()->load(false, nullptr);
  RunUntilIdle(*CGlobalManager::Title());
  // The loop has no end of its own, so a count that stays the same over three more frames shows
  // that the clean-up stopped it.
  int after = ticks;
  StepFrames(3);
  EXPECT_EQ(ticks, after);
  EXPECT_EQ(Active(), "Title");
}

TEST_F(SceneControllerTest, AdditiveLobbyKeepsTheOldSceneAndOpensALoadingBox) {
  CGlobalManager::Title()->load(false, nullptr);
  RunUntilIdle(*CGlobalManager::Title());
  CLoadingScreen* screen = CGlobalManager::Loading();
  // The title load leaves the loading screen up, so it is faded out first; otherwise the check
  // that an additive load does not show it would mean nothing.
  gm_->StartCoroutine(screen->FadeOut());
  StepFrames(20);
  ASSERT_FALSE(screen->IsShowing());

  log_.clear();
  auto* lobby = CGlobalManager::Lobby();
  lobby->stageSceneName = "Other";  // built in: nothing to unload
  lobby->load(true);
  auto box = lobby->param.EnterSceneLoadingBoxId;
  ASSERT_TRUE(box.has_value());
  // The value -1 is reserved for a load without a box, so a real box id has to differ from it.
  EXPECT_NE(*box, -1);
  EXPECT_TRUE(CGlobalManager::UIUtility()->IsLoadingBoxShown());
  EXPECT_FALSE(screen->IsShowing());
  RunUntilIdle(*lobby);
  // There is no "unloaded" line because the clean-up is skipped, and the load event names "Title"
  // because the additive scene does not become the active one.
  EXPECT_EQ(log_, (std::vector<std::string>{"scene:Lobby", "loaded@Title", "report:Lobby/Lobby"}));
  EXPECT_TRUE(engine::SceneManager::GetSceneByName("Title").isLoaded());
  EXPECT_TRUE(engine::SceneManager::GetSceneByName("Lobby").isLoaded());
  // The name is used up even though a built-in scene has no bundle to unload.
  EXPECT_FALSE(lobby->stageSceneName.has_value());
  EXPECT_EQ(::AssetBundleManager::Instance().CacheABNum(), 0);

  lobby->load(false);
  // A single-mode load overwrites the box id left by the additive one.
  EXPECT_EQ(lobby->param.EnterSceneLoadingBoxId, std::optional<int32_t>(-1));
  RunUntilIdle(*lobby);
}

TEST_F(SceneControllerTest, LotteryIntoTheActiveSceneReArmsItAndLoadsNothing) {
  auto* lottery = CGlobalManager::Lottery();
  lottery->param.LotteryButtonData.outcomeType = 0;
  RuntimeServices::Install();  // the player-loop runner that steps atlas loads
  engine::LogCapture atlasLog;
  lottery->load();
  EXPECT_EQ(gm_->page, Page::None);
  // The pause is set before the routine's first wait, so it already holds when load returns.
  EXPECT_TRUE(CGlobalManager::GameProgress()->IsPaused());
  RunUntilIdle(*lottery);
  ASSERT_EQ(Active(), CGlobalManager::CLotteryScene::CharScene);
  EXPECT_FALSE(CGlobalManager::GameProgress()->IsPaused());
  // The character presentation asks for its atlas; this content has no atlas map, so the ask
  // ends with the missing-atlas line instead of waiting.
  EXPECT_EQ(atlasLog.Count(engine::LogType::Error, "缺少图集: UnitDetail"), 1u);

  log_.clear();
  // The character scene is active now, so this load takes the re-arm branch: the log holds the
  // load event alone, with no unload and no new scene.
  lottery->load();
  RunUntilIdle(*lottery);
  EXPECT_EQ(log_, std::vector<std::string>{"loaded@LotteryCharacterPage"});
  auto* manager = engine::GameObject::Find("LotteryScene")->GetComponent<CLotterySceneManager>();
  // The count is 1 and not 2 because the first load built the scene, and only the second one
  // re-armed it.
  EXPECT_EQ(manager->ReAwakeCount(), 1);
  EXPECT_FALSE(CGlobalManager::GameProgress()->IsPaused());

  // An outcome that names no scene still completes.
  log_.clear();
  // Neither 0 nor 1, so no scene is chosen; the load must still clear its flag and resume progress
  // instead of waiting for something.
  lottery->param.LotteryButtonData.outcomeType = 7;
  lottery->load();
  RunUntilIdle(*lottery);
  EXPECT_FALSE(lottery->IsLoading());
  EXPECT_EQ(log_, std::vector<std::string>{"loaded@LotteryCharacterPage"});
  EXPECT_EQ(gm_->page, Page::None);
}

TEST_F(SceneControllerTest, PrepareCleansPopupsSingletonsAndChatAndLogsAFailedLogout) {
  CGlobalManager::Publish()->publishKit = std::make_shared<FailingLogoutKit>();
  CGlobalManager::Publish()->IsLogined = true;
  // A promotion box sits on the overlay, among the objects that survive scene loads.
  engine::GameObject::CreateUI("Promo", CGlobalManager::UIOverlay()->Root())->AddComponent<CUI_PackPromoBox>();
  auto* chat = engine::GameObject::Create("Chat")->AddComponent<CChatPage>();
  chat->Channel = "guild";
  engine::GameObject::Create("Team")->AddComponent<CTeamSelectPage>();
  // A baseline, so that the check below counts only the logout made by this load.
  int chatLogouts = CGlobalManager::SocketIO()->LogoutCount();
  engine::LogCapture capture;

  CGlobalManager::Prepare()->load(true, nullptr);
  // The channel has to be read now, because the chat page itself is destroyed some frames later.
  EXPECT_EQ(chat->Channel, "default");
  EXPECT_EQ(CGlobalManager::SocketIO()->LogoutCount(), chatLogouts + 1);
  EXPECT_FALSE(CGlobalManager::Publish()->IsLogined);
  // The promotion box is still there right after the call: it goes only once the loading screen
  // has faded in.
  EXPECT_NE(engine::GameObject::Find("Promo"), nullptr);
  StepFrames(15);  // the screen is shown: popups and page singletons go before the old scene does
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Carrier");
  EXPECT_EQ(engine::GameObject::Find("Promo"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Chat"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Team"), nullptr);
  EXPECT_FALSE(CChatPage::IsInstanceExist());
  EXPECT_TRUE(capture.Contains("Error during logout: E_LOGOUT"));
  // On the prepare path a failed logout goes to the log and must not open a message box.
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty());
  RunUntilIdle(*CGlobalManager::Prepare());

  // On the title path the failure is shown.
  CGlobalManager::Publish()->IsLogined = true;
  // Same failing kit, but this path passes showError as true, so the error opens one box. The flag
  // was set again above because the first logout had cleared it.
  CGlobalManager::Title()->load(true, nullptr);
  EXPECT_FALSE(CGlobalManager::Publish()->IsLogined);
  ASSERT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u);
  // No error-code table in this test: the unknown-error form with the code.
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes()[0]->MessageText(), "\n E_LOGOUT");
  RunUntilIdle(*CGlobalManager::Title());
}

// The way back to the start drops the shared unit records, so none is handed out from old rows.
TEST_F(SceneControllerTest, PrepareEmptiesTheSharedUnitRecords) {
  // This test needs real design data, so it points the resources at a directory and empties the
  // caches, so that nothing loaded earlier is handed out.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  CDatabase::UnloadAll();
  CGameSetting::Init();
  CDatabase::CDatabase_Unit::ResetUnitDataCache();
  auto before = CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr);
  ASSERT_TRUE(before);
  // Two equal requests must give the same record. Without this the inequality below would prove
  // nothing, as it would also hold if a new record were built on every call.
  EXPECT_EQ(CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr), before);
  CGlobalManager::Prepare()->load(false, nullptr);
  // Asked before any frame is stepped, because the reset is part of the load call and not of the
  // coroutine.
  EXPECT_NE(CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr), before);
  RunUntilIdle(*CGlobalManager::Prepare());
  // Undoes the set-up so that later tests do not see rows, records or resources from this
  // directory.
  CDatabase::UnloadAll();
  CDatabase::CDatabase_Unit::ResetUnitDataCache();
  CGameSetting::Init();
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

TEST_F(SceneControllerTest, UrlHistoryAnswersEmptyUrlsWhenShort) {
  CGlobalManager::CLobbyScene::CLobbyUrlHistory h;
  EXPECT_EQ(h.CurrentUrl().url, "");
  EXPECT_EQ(h.LastUrl().url, "");
  // Removing from an empty history must do nothing.
  h.RemoveLast();
  EXPECT_TRUE(h.Urls.empty());
  h.AddHistory(CUI_URL::URL("Lobby/Main"));
  EXPECT_EQ(h.CurrentUrl().url, "Lobby/Main");
  // With a single entry there is a current URL but no earlier one, so the last URL is still empty.
  EXPECT_EQ(h.LastUrl().url, "");
  h.AddHistory(CUI_URL::URL("Lobby/StageSelect/Main"));
  EXPECT_EQ(h.CurrentUrl().url, "Lobby/StageSelect/Main");
  EXPECT_EQ(h.LastUrl().url, "Lobby/Main");
  // Takes off the newest entry, which makes the one before it current again.
  h.RemoveLast();
  EXPECT_EQ(h.CurrentUrl().url, "Lobby/Main");
  h.Clear();
  EXPECT_TRUE(h.Urls.empty());
}

}  // namespace
