/*
 * Tests the kit without an outside account service in two settings. One fixture boots the global
 * manager, takes the kit that the publish manager created and checks its properties, analytics
 * events, server choice, exit and web addresses against the running game objects. The other builds
 * a bare kit on a plain engine host and checks that its steps still end, with an error or without
 * effect. Requests are coroutines, so both fixtures start one, step a limited number of frames and
 * then read the result from the operation.
 */
#include "publish/kits/CPublishKit_NoPublish.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "core/base/CUtility.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "net/CGameServer.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/testing/EngineFixture.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class CPublishKitNoPublishTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    gm_ = Boot();
    // The manager's Init has to finish inside StartCoroutine, since no frame is stepped before the
    // check. The kit pointer is read only after that.
    auto init = gm_->StartCoroutine(CGlobalManager::Publish()->Init());
    ASSERT_TRUE(init.IsDone());
    // The cast gives null when another kit was installed. The fatal check below then fails SetUp,
    // and gtest skips the test body, so no test uses a null kit_.
    kit_ = std::dynamic_pointer_cast<CPublishKit_NoPublish>(CGlobalManager::Publish()->publishKit);
    ASSERT_NE(kit_, nullptr);
  }
  // Runs a request to its end within ten frames. The caller's shared_ptr keeps the operation alive
  // meanwhile and lets the test read err afterwards. A failed ASSERT here leaves only this helper,
  // not the calling test.
  template <class Op>
  void Run(Op& op) {
    auto task = gm_->StartCoroutine(op.Request());
    for (int i = 0; i < 10 && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
  }
  CGlobalManager* gm_ = nullptr;
  std::shared_ptr<CPublishKit_NoPublish> kit_;
};

TEST_F(CPublishKitNoPublishTest, PropertyTable) {
  auto account = CGlobalManager::PlayerInfo()->AccountInfo();
  account->PlayerId = "p42";
  account->PlayerName("名前");
  account->PlayerExp(900);
  // The level follows from the experience through the level table.
  const int32_t level = account->PlayerLevel();
  // The host number feeds two answers below: the end of role_id ("p42" and 3 give "p42_3") and the
  // integer form of "server". The text form of "server" comes from the stored LastServerId
  // instead, hence "1003" there and 3 here.
  kit_->HostNum(3);
  kit_->HostName("Server Three");
  engine::Screen::SetResolution(1280, 720);
  engine::PlayerPrefs::SetString("LastServerId", "1003");

  struct Text {
    const char* id;
    std::string value;
  };
  for (const Text& c : {Text{"account_id", "p42"}, Text{"old_accountid", "p42"}, Text{"role_id", "p42_3"},
                        Text{"role_name", "名前"}, Text{"server", "1003"}, Text{"server_name", "Server Three"},
                        Text{"app_ver", engine::Application::version()}, Text{"country_code", "CN"},
                        Text{"channel", "Dovrel"}, Text{"app_channel", "Dovrel"}, Text{"pay_channel", "Dovrel"},
                        Text{"imei", ""}, Text{"mac_addr", ""}, Text{"ipv6", ""}, Text{"last_operation", ""},
                        // Ids of the integer table come through it in decimal; unknown ones are empty.
                        Text{"role_level", std::to_string(level)}, Text{"role_exp", "900"}, Text{"device_width", "1280"},
                        Text{"vip_level", "0"}, Text{"aid", ""}})
    EXPECT_EQ(kit_->GetPropString(c.id), c.value) << c.id;
  // Compared with the utility's own answer, so the check holds on whichever system runs the test.
  EXPECT_EQ(kit_->GetPropString("os_name"), CUtility::GetOSName());
  // The time changes from run to run, so only its presence can be checked.
  EXPECT_FALSE(kit_->GetPropString("time").empty());

  struct Number {
    const char* id;
    int32_t value;
  };
  // An id without an integer value, such as "is_root", answers INT32_MIN, which keeps it apart
  // from a real zero such as "vip_level".
  for (const Number& c : {Number{"server", 3}, Number{"device_height", 720}, Number{"device_width", 1280},
                          Number{"role_level", level}, Number{"role_exp", 900}, Number{"vip_level", 0},
                          Number{"money_sum", 0}, Number{"exp_sum", 0}, Number{"is_root", INT32_MIN}})
    EXPECT_EQ(kit_->GetPropInt(c.id), c.value) << c.id;

  // The coordinates are text, not numbers. For another id the kit still returns an object, just
  // without these keys: the line that asks for "other" dereferences the result directly, so a null
  // answer would crash there.
  CSON::CSONPtr location = kit_->GetPropCSON("location");
  EXPECT_EQ(location->GetString("longitude"), "0.0");
  EXPECT_EQ(location->GetString("latitude"), "0.0");
  EXPECT_FALSE(kit_->GetPropCSON("other")->GetString("longitude").has_value());

  // The word review of this edition accepts everything.
  EXPECT_TRUE(kit_->ReviewNickname("x", "user name", "y"));
  EXPECT_EQ(kit_->ReviewWordsDetailed("any").first, ReviewStatus::Pass);
  EXPECT_FALSE(kit_->ReviewWordsSensitiveCheck("bad"));
  // Starts as "-" so that a callback that never ran can be told from one that received the empty
  // text for missing words.
  std::string replaced = "-";
  kit_->ReviewWordsDetailedCallback(std::nullopt, [&replaced](std::string w) { replaced = w; });
  EXPECT_EQ(replaced, "");
  EXPECT_TRUE(kit_->GetProductList().empty());
  EXPECT_FALSE(kit_->PlayerIsGuest());
  EXPECT_EQ(kit_->DefaultGameId(), "vostrel");
}

// The events are checked in the order of the calls. The count is a fatal check because the lines
// after it index the list.
TEST_F(CPublishKitNoPublishTest, AnalyticsHooksSendTheirEvents) {
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId = "p1";
  kit_->OnLogEvent_LoginUIReached();
  // Null parameters are allowed: the login event still carries the server name and the player id,
  // which the kit fills in itself.
  kit_->OnLogEvent_Logined(nullptr);
  kit_->OnLogEvent_NameModified("new", "user name", true, "old");
  const auto& events = CGlobalManager::Analytics()->SentEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].first, CAnalyticsEventType::LoginUI);
  EXPECT_TRUE(events[0].second->GetString("reach_login_time").has_value());
  EXPECT_EQ(events[1].first, CAnalyticsEventType::Login);
  EXPECT_EQ(events[1].second->GetString("server_name"), "DevelopmentServer");
  EXPECT_EQ(events[1].second->GetString("user_id"), "p1");
  EXPECT_EQ(events[2].first, CAnalyticsEventType::Rename);
  EXPECT_EQ(events[2].second->GetString("before_name"), "old");
  // The second argument of OnLogEvent_NameModified arrives as "reason", the last one as
  // "before_name".
  EXPECT_EQ(events[2].second->GetString("reason"), "user name");
}

TEST_F(CPublishKitNoPublishTest, ServerChoice) {
  auto entry = [](const char* id, const char* url) {
    IPublishKit::CGameServerData d;
    d.Id = id;
    d.Url = url;
    return d;
  };
  // Fills the inner list directly, in place of a download. The id "2" appears twice on purpose.
  kit_->GameServerList->GameServerList = {entry("1", "https://a/"), entry("2", "https://b/"), entry("2", "https://c/")};
  {
    auto op = kit_->SetGameServer("");
    Run(*op);
    EXPECT_EQ(op->err, "Invalid server id");
    EXPECT_EQ(kit_->GameServerURL(), "");
  }
  {  // two entries share an id: the earlier is chosen and remembered as the last server
    auto op = kit_->SetGameServer("2");
    Run(*op);
    EXPECT_FALSE(op->isError());
    EXPECT_EQ(kit_->GameServerURL(), "https://b/");
    EXPECT_EQ(CPlayerSetting::LastServerId(), "2");
    // Choosing a server also points the game server object at the new address, so later requests
    // and GameServerURL() agree.
    EXPECT_EQ(CGlobalManager::GameServer()->Domain(), "https://b/");
  }
  {  // an id not in the list keeps the earlier choice
    auto op = kit_->SetGameServer("9");
    Run(*op);
    // Unlike the empty id, an unlisted one is not reported as an error; only the unchanged address
    // shows that it had no effect.
    EXPECT_FALSE(op->isError());
    EXPECT_EQ(kit_->GameServerURL(), "https://b/");
  }
}

TEST_F(CPublishKitNoPublishTest, ExitAsksThePlayerAndQuitsOnlyOnYes) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::vector<bool> answers;
  // NO comes first: after a YES the quit request would already stand, and the NO round could no
  // longer show that a refusal requests nothing.
  for (auto [answer, quits] : {std::pair{CUI_MessageBox::Result::NO, false}, std::pair{CUI_MessageBox::Result::YES, true}}) {
    gm_->Exit([&answers](bool ok) { answers.push_back(ok); });
    Step();
    auto boxes = ui->OpenBoxes();
    // In the second round this also proves that the first box was closed by its answer.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->MessageText(), CPublishKit_NoPublish::kExitText);
    StepFrames(20);  // the box takes answers 0.3 s after it opened
    (answer == CUI_MessageBox::Result::YES ? boxes[0]->Yes : boxes[0]->No)->SimulateClickOnce();
    // Gives the waiting exit coroutine frames in which to notice the answer and finish.
    StepFrames(2);
    EXPECT_EQ(engine::Application::IsQuitRequested(), quits);
    EXPECT_FALSE(ui->IsLoadingBoxShown());
  }
  // The callback ran exactly once for each Exit call, with the player's decision.
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(CPublishKitNoPublishTest, WebAddressesOpenOnlyWhenSecure) {
  kit_->OpenWebView("https://help.example/page");
  kit_->OpenWebView("http://plain.example/");
  kit_->OpenWebView("file:///etc/passwd");
  // Comparing the whole list shows both that the https address was opened and that the http and
  // file addresses were dropped.
  EXPECT_EQ(engine::Application::OpenedURLs(), (std::vector<std::string>{"https://help.example/page"}));
}

// A kit on its own, without the global manager that installs the game's answers, acts as the
// game without its servers, account and tables: each server step ends with the network error or
// does nothing, and no step waits for an answer that cannot come.
class KitWithoutTheGameHost : public engine::MonoBehaviour {};

class KitWithoutTheGameTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Coroutines are started on a behaviour, so a bare one stands in for the global manager.
    host_ = engine::GameObject::Create("KitHost")->AddComponent<KitWithoutTheGameHost>();
    // The kit derives from enable_shared_from_this, so it has to be owned by a shared_ptr before
    // shared_from_this can work.
    kit_ = std::make_shared<CPublishKit_NoPublish>();
  }
  // True when the step ended within a few frames.
  bool Ends(engine::IEnumerator step) {
    auto task = host_->StartCoroutine(std::move(step));
    for (int i = 0; i < 5 && !task.IsDone(); ++i) Step();
    return task.IsDone();
  }
  KitWithoutTheGameHost* host_ = nullptr;
  std::shared_ptr<CPublishKit_NoPublish> kit_;
};

TEST_F(KitWithoutTheGameTest, ServerStepsFailWithTheNetworkErrorOrDoNothing) {
  // The operations have different Request signatures, so each case wraps its call in a function
  // and reads err through the common base. The request starts only when the loop calls it, one
  // case after another; the captured shared_ptr keeps its operation alive.
  struct Case {
    const char* step;
    std::shared_ptr<COperationResult> op;
    std::function<engine::IEnumerator()> request;
    std::string err;
  };
  auto login = kit_->Login();
  auto game = kit_->LoginGameServer();
  auto logout = kit_->Logout();
  auto list = kit_->GetGameServerList();
  auto exit = kit_->Exit();
  const std::vector<Case> cases{
      {"login", login, [login] { return login->Request(LoginOperationParam(false, "1", "vostrel")); }, "ERROR_NETWORK"},
      {"game server login", game, [game] { return game->Request("u", "p"); }, "ERROR_NETWORK"},
      {"logout", logout, [logout] { return logout->Request(); }, ""},
      {"server list", list, [list] { return list->Request(); }, "ERROR_NETWORK"},
      // No box can ask the player: the exit is refused.
      {"exit", exit, [exit] { return exit->Request(); }, "Cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ASSERT_TRUE(Ends(c.request()));
    EXPECT_EQ(c.op->err, c.err);
  }
  // A failed request leaves the results at their empty defaults.
  EXPECT_EQ(login->UserId(), "");
  EXPECT_TRUE(list->Respond().GameServerList.empty());
  EXPECT_FALSE(engine::Application::IsQuitRequested());

  // A listed server is still chosen; there is no game server to set up again.
  IPublishKit::CGameServerData server;
  server.Id = "1";
  server.Url = "https://game.example/";
  kit_->GameServerList->GameServerList = {server};
  auto choose = kit_->SetGameServer("1");
  ASSERT_TRUE(Ends(choose->Request()));
  EXPECT_FALSE(choose->isError());
  EXPECT_EQ(kit_->GameServerURL(), "https://game.example/");

  // The new-version link cannot be fetched, and nothing opens.
  engine::LogCapture log;
  // The log capture has to exist before the step runs: DownloadNewVersion returns a bare coroutine
  // with no operation to hold err, so the failure shows only in the log.
  kit_->AppDownloadUrl = "https://apps.example/list.json";
  ASSERT_TRUE(Ends(kit_->DownloadNewVersion()));
  EXPECT_TRUE(log.Contains("Get download list error: ERROR_NETWORK"));
  EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(KitWithoutTheGameTest, NoAccountNoTextsAndTheServersAddressesStillApply) {
  for (const char* id : {"account_id", "old_accountid", "role_name"}) EXPECT_EQ(kit_->GetPropString(id), "") << id;
  // The role id is the account id, "_" and the host number; with no account and host number 0 only
  // "_0" remains.
  EXPECT_EQ(kit_->GetPropString("role_id"), "_0");
  // These ids are known to the integer table, so without an account they answer 0 and not
  // INT32_MIN.
  EXPECT_EQ(kit_->GetPropInt("role_level"), 0);
  EXPECT_EQ(kit_->GetPropInt("role_exp"), 0);
  EXPECT_EQ(CPublishKit_NoPublish::ExitText(), CPublishKit_NoPublish::kExitText);
  // Reports go nowhere, and nothing breaks.
  kit_->OnLogEvent_LoginUIReached();
  kit_->OnLogEvent_Logined(nullptr);
  kit_->OnCreateRole(CSON::New());

  IPublishKit::CGameServerData server;
  server.Languages = std::vector<std::string>{"en"};
  server.LoginServer = "https://login.example/";
  server.NewsList = "https://news.example/";
  kit_->ApplyServerData(server);
  EXPECT_EQ(kit_->NewsListUrl, "https://news.example/");
}

}  // namespace
