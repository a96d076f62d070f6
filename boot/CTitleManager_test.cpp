// The title against the local login and game servers: the default server, Enter's checks, the
// outcomes of a failed login, the saved-battle questions, the back key, and the road to the lobby.
#include <gtest/gtest.h>

#include "boot/CT_ServerList_Btn.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WebImageCache.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/app/CGlobalManager_Scene.h"
#include "core/app/GlobalTestSupport.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "core/cson/CSON.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/pages/CNewsPage.h"
#include "net/WantedBoss.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "boot/CTitleLoginHooks.h"
#include "boot/CTitleManager.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishKit_NoPublish.h"
#include "publish/kits/CPublishManager.h"
#include "server/ContentServer.h"
#include "server/GameApiServer.h"
#include "engine/base/Debug.h"
#include "engine/native/RuntimePermissions.h"
#include "lobby/store/CPurchaseManager.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/TASDKHelper.h"
#include "services/audio/CB_BGMControl.h"
#include "lobby/settings/CUI_GameSetting.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using server::GameApiServer;
using ServerData = CTitleManager::ServerData;

// A server entry of the list.
IPublishKit::CGameServerData Server(std::string id, std::string name = "", std::string url = "", std::string status = "",
                                    bool recommend = false) {
  // The five arguments fill in the entry and its other fields keep their defaults. The bare
  // entries made with it are meant for choosing from a list, not for logging in: Server("b") has
  // no address at all.
  IPublishKit::CGameServerData s;
  s.Id = std::move(id);
  s.Name = std::move(name);
  s.Url = std::move(url);
  s.Status = std::move(status);
  s.Recommend = recommend;
  return s;
}


// ChooseDefaultServer is static and works from its two arguments alone, so this test needs no
// booted game and stays a plain TEST without the fixture.
TEST(TitleDefaultServer, LastServerElseFirstRecommendedOutOfMaintenanceElseFirst) {
  // Being both recommended and under maintenance, "a" tells the rules apart. In {a, b, c} with the
  // unknown id "zz" it is passed over for "c", although it stands first. In {a, b} nothing
  // recommended is usable, so "a" comes back through the last rule, as the first entry.
  const ServerData a = Server("a", "", "", "maintain", true);
  const ServerData b = Server("b");
  const ServerData c = Server("c", "", "", "", true);
  struct Case {
    const char* what;
    std::vector<ServerData> list;
    const char* last;
    const char* chosen;  // "" for none
  };
  const Case cases[] = {
      {"last server in the list", {a, b, c}, "b", "b"},
      {"last server under maintenance is still taken", {a, b, c}, "a", "a"},
      {"stale last server", {a, b, c}, "zz", "c"},
      {"no last server", {a, b, c}, "", "c"},
      {"only recommended one under maintenance", {a, b}, "", "a"},
      {"nothing recommended", {b}, "", "b"},
      {"empty list", {}, "b", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::optional<ServerData> got = CTitleManager::ChooseDefaultServer(k.list, k.last);
    // No choice is turned into an empty string so that the empty list fits the same comparison.
    // That is unambiguous because none of the entries has an empty id.
    EXPECT_EQ(got ? got->Id : std::string(), k.chosen);
  }
}

// The code is put into the JSON text without escaping, so pass plain codes without quotes or
// backslashes. ErrorReply("LOGIN_REFUSED") gives {"err":"LOGIN_REFUSED","mess":{}}.
GameApiServer::Reply ErrorReply(const std::string& err) {
  GameApiServer::Reply reply;
  reply.json = R"({"err":")" + err + R"(","mess":{}})";
  return reply;
}

// Gives each test a booted game with its database loaded and a local server that plays both the
// login and the game role. Tests that walk through a table of cases call TearDown() and SetUp()
// themselves to get a fresh game per case, so both must bear being run repeatedly on one fixture
// object. The pairs still match: the framework's SetUp meets the first TearDown of the loop, and
// the loop's last SetUp meets the framework's TearDown.
class TitleTest : public client_testing::GlobalManagerFixture {
 protected:
  // The order matters. The server must run before its base addresses go into the list, and the kit
  // override and the edition must be in place before Boot(), so that the booted game works with
  // the local list.
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    IUI_Button::EditorStaticReset();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    ServerListIns::Clear();
    ASSERT_TRUE(game_.Start());
    engine::WebRequest::SetTrustedCaFile(server::TestCertificates::Shared().caCert);
    // The first row of gameServerList names the columns and the rows after it are servers, so this
    // list holds one server, "1". It is recommended and not under maintenance, which makes it the
    // default when no earlier choice is stored.
    game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) +
                        R"(","gameServerList":[["id","name","url","gameId","recommend"],["1","Local",")" +
                        game_.BaseUrl(GameApiServer::Role::Game) + R"(","vostrel",true]]})");
    const std::string list = game_.ServerListUrl();
    // The factory keeps this function after SetUp has returned, so the address is captured by
    // value. Each call builds a new kit; a test that wants to watch one particular kit installs
    // its own override.
    CPublishKitFactory::Override(CPublisher::NoPublisher, [list] {
      auto kit = std::make_shared<CPublishKit_NoPublish>();
      kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
      kit->PublishKitData->GameServerListURL = list;
      return kit;
    });
    CPublishManager::SetEdition(CPublisher::NoPublisher);
    gm_ = Boot();
    ASSERT_NE(gm_, nullptr);
    // Loading runs as a coroutine that moves on with the frames, so it has to be pumped to its end
    // before a test body makes a title.
    gm_->StartCoroutine(gm_->LoadDatabase());
    Pump([&] { return gm_->IsDatabaseReady(); });
  }
  void TearDown() override {
    game_.Stop();
    engine::Resources::SetRoot("");
    IUI_Button::EditorStaticReset();
    GlobalManagerFixture::TearDown();
  }

  // Steps frames until the condition holds or the real-time limit runs out. The condition is tried
  // before the first frame, so one that already holds costs no frame, and once more at the end, so
  // it must not have side effects. A timeout is a non-fatal failure and the test runs on, which is
  // why callers assert a pointer before they use it. The short sleep leaves the local servers'
  // threads time to answer.
  void Pump(const std::function<bool()>& done, int seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_TRUE(done());
  }

  // A title whose start-up has run: SDK login, server list, default server.
  CTitleManager* MakeTitle(bool agreed = true) {
    // Start-up spans many frames, so the title is handed out once it is set up and has a default
    // server. With an empty list or a cancelled SDK login no server is chosen and this wait would
    // time out; such tests create the title themselves. The colour of the server's light can still
    // be open on return.
    CTitleManager* title = engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
    Pump([&] { return title->setup && title->serverData().has_value(); });
    title->SetPrivateAgree(agreed);
    return title;
  }

  CUI_Utility* Ui() { return CGlobalManager::UIUtility(); }
  // Takes the last of the open boxes as the top one and gives null when none is open, so it
  // doubles as the check for whether a box is showing.
  CUI_MessageBox* TopBox() {
    std::vector<CUI_MessageBox*> boxes = Ui()->OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }
  // A question is told from a plain OK box by its Yes button being active. The box is dereferenced
  // unchecked, so callers test TopBox() for null first.
  static bool IsYesNo(CUI_MessageBox* box) { return box->Yes && box->Yes->gameObject()->activeSelf(); }
  // Waits until the box takes presses, then presses.
  void Answer(CUI_MessageBox* box, CUI_MessageBox::Result result) {
    // Frames pass while waiting for the box to take presses, and the box may be destroyed in them.
    // The reference turns empty in that case, which ends the wait at once and fails the assertion
    // before the raw pointer is used.
    engine::Ref<CUI_MessageBox> ref(box);
    Pump([&] { return !ref || ref->canPress(); });
    ASSERT_TRUE(ref);
    IUI_Button* button = result == CUI_MessageBox::Result::YES ? box->Yes.Get()
                         : result == CUI_MessageBox::Result::NO ? box->No.Get()
                                                                 : box->Ok.Get();
    ASSERT_NE(button, nullptr);
    button->SimulateClickOnce();
    // One more frame lets whatever waits for the answer notice it before the caller looks at the
    // result.
    Step();
  }
  bool LobbyLoaded() { return engine::SceneManager::GetActiveScene().name() == "Lobby"; }
  int LoginRequests() {
    int n = 0;
    // Adds one for each matching request. The role and the exact path both have to fit, so the
    // game server's own login, "user/API_login" with a small u, is not counted.
    for (const auto& r : game_.Requests()) n += r.role == GameApiServer::Role::Login && r.path == "User/API_login";
    return n;
  }
  // What a title must look like after a login that failed or was given up: both login flags down,
  // the Enter group back in its place, the connecting sign hidden, the exit button shown and the
  // animator in its failed state. A title missing one of these would be partly unusable to the
  // player.
  static void ExpectRestored(CTitleManager* title) {
    EXPECT_FALSE(title->isEnteringServer());
    EXPECT_FALSE(title->lockLogin());
    EXPECT_TRUE(title->startAtOn);
    EXPECT_FALSE(title->connecting->activeSelf());
    EXPECT_TRUE(title->exitBtn->activeSelf());
    EXPECT_EQ(title->animState, "ServerList_Failed");
  }

  // Must stay declared before game_, which is built from this folder's path. Members are destroyed
  // in reverse order, so the server also goes before its folder does.
  engine::TempDir serverDir_;
  GameApiServer game_{serverDir_.path()};
  CGlobalManager* gm_ = nullptr;
};

// The title is created by hand rather than with MakeTitle() so that the name and the light are
// attached before the start-up chooses a server. The start-up itself then has to fill them in.
TEST_F(TitleTest, TheServerButtonShowsTheChosenServerAndItsLightsPicture) {
  CTitleManager* title = engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
  auto* name = engine::GameObject::CreateUI("Name")->AddComponent<engine::Text>();
  auto* light = engine::GameObject::CreateUI("Light")->AddComponent<engine::Image>();
  title->mainServerName = engine::Ref<engine::Text>(name);
  title->mainServerLight = engine::Ref<engine::Image>(light);
  Pump([&] { return title->MainServerStatus == "UI_TitlePage_GreenLight"; });
  EXPECT_EQ(name->text(), "Local");
  ASSERT_NE(light->sprite(), nullptr);
  EXPECT_EQ(light->color(), engine::Color::white());
  // Each light has its own picture; a status without one hides the lamp.
  auto green = light->sprite();
  // The two other lights are set by hand and drawn with RefreshServerButton(), since the local
  // server shows green. Comparing each sprite with the green one catches a light that falls back
  // to the same picture.
  for (const char* other : {CT_ServerList_Btn::kRedLight, CT_ServerList_Btn::kGreyLight}) {
    title->MainServerStatus = other;
    title->RefreshServerButton();
    ASSERT_NE(light->sprite(), nullptr) << other;
    EXPECT_NE(light->sprite(), green) << other;
  }
  // The lamp is hidden through the alpha of its colour, so that is what is checked, not the active
  // state of its object.
  title->MainServerStatus = "";
  title->RefreshServerButton();
  EXPECT_EQ(light->color().a, 0.0f);
}

TEST_F(TitleTest, EnterLogsInLoadsThePlayerAndEntersTheLobbyOnce) {
  CTitleManager* title = MakeTitle();
  EXPECT_EQ(title->serverData()->Id, "1");
  EXPECT_EQ(title->MainServerText, "Local");
  Pump([&] { return title->MainServerStatus == "UI_TitlePage_GreenLight"; });
  // Caches of an earlier server entry: a mission that was done and a wanted-boss board.
  CPlayerInfo::CInventory::SavedItem flag;
  flag.InvId = "inv_done";
  flag.ItemId = "_Mission_Earlier";
  flag.Quantity = 1;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(flag, CPlayerInfo::CInventory::EItemType::flag,
                                                       CPlayerInfo::CInventory::EInventoryType::REGULAR);
  // The mission is set up from a definition with the id "_Mission_Earlier", the same id as the
  // flag item cached above. That match is what makes it count as done.
  auto earlier = CMission::GetMission("Login");
  auto definition = CSON::FromJSON(R"({"Id":"_Mission_Earlier"})");
  earlier->SetUp(*definition);
  ASSERT_TRUE(earlier->isDone());
  // The flag leaves the inventory here, before the login. A mission that still counted as done at
  // the end could therefore not owe it to this item, but to something it had remembered itself.
  CGlobalManager::PlayerInfo()->Inventory()->CleanCache();
  CGlobalManager::Mission()->AllMission = std::make_shared<CMissionManager::MissionList>(CMissionManager::MissionList{earlier});
  CGlobalManager::WantedBossEventManager()->StoreLeaderBoard(
      2, CWantedBossEventManager::ELeaderBoardType::IndividualTop, std::make_shared<CWantedBossEventManager::LeaderBoard>());
  // The title is destroyed on the way to the lobby, so the raw pointer must not be used after the
  // wait below. The reference turns empty and can still be asked.
  engine::Ref<CTitleManager> ref(title);
  title->PressEnter();
  // A second press while the sequence runs starts nothing.
  title->PressEnter();
  // The presses cover two moments: the second comes in the same frame as the first, before
  // anything could run in between, and the third a frame later, with the sequence under way. One
  // login request in total shows that both were turned away.
  Step();
  title->PressEnter();
  Pump([&] { return LobbyLoaded(); });
  EXPECT_FALSE(ref) << "the title is gone once the lobby loads";
  EXPECT_EQ(LoginRequests(), 1);
  EXPECT_TRUE(CGlobalManager::Publish()->IsLogined);
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId.empty());
  EXPECT_FALSE(engine::SceneManager::GetSceneByName("Title").IsValid());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CTitleManager::kAgreeKey, -1), 1);
  EXPECT_FALSE(earlier->isDone()) << "the login cleared the mission caches";
  EXPECT_FALSE(CGlobalManager::WantedBossEventManager()->HasLeaderBoards());
}

// What the login reports: the role to the analytics service when the player is in (and again at
// the progress check), the store's catalogue marked for loading anew, and, once the game has
// loaded, the GameLoaded event under the player's account with the user's properties.
TEST_F(TitleTest, TheLoginReportsTheRoleResetsTheStoreAndTheFirstLoadSendsGameLoaded) {
  // The banner list never comes while its server runs: the login waits there, after the
  // game-server login, long enough for the store to load its catalogue.
  server::ContentServer banners;
  ASSERT_TRUE(banners.Start());
  banners.PutFile("banner_list.json", std::string(R"({"banners":[]})"));
  banners.SetFault(-1, "banner_list.json", server::Fault{});
  game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) + R"(","bannerList":")" +
                      banners.BaseUrl() + R"(banner_list.json","gameServerList":[["id","name","url","gameId","recommend"],["1","Local",")" +
                      game_.BaseUrl(GameApiServer::Role::Game) + R"(","vostrel",true]]})");
  GameApiServer::Reply catalogue;
  catalogue.encrypt = true;
  // The store's product request is answered by this scripted reply, which is what lets Init()
  // finish further down while the login is being held.
  game_.Script(GameApiServer::Role::Game, "UserPurchase/API_fetchProduct", {catalogue});
  CPurchaseManager* store = CGlobalManager::IAPManager();
  ASSERT_NE(store, nullptr);
  CTitleManager* title = MakeTitle();
  // Capturing starts after the title's start-up and before the press, so the lines used below as
  // progress marks come from this login.
  engine::LogCapture log;
  title->PressEnter();
  Pump([&] { return log.Contains("Fetching lobby banner..."); });
  // The store is initialised while the login hangs at the banner list. The order is the point of
  // the test: had the store been ready only after the reset, its flag would be up at the end and
  // say nothing about the login.
  gm_->StartCoroutine(store->Init(std::vector<std::string>{"Event"}));
  Pump([&] { return store->IsInitialized(); });
  // Proves that the reset is still to come. The flag found down later was therefore up first and
  // was taken down by the login.
  ASSERT_FALSE(log.Contains("Reset iap init flag..."));
  // Stopping the server ends the hanging request and the login goes on. By the check for a
  // previous battle the reset has to have happened.
  banners.Stop();
  Pump([&] { return log.Contains("Checking previous battle..."); });
  EXPECT_FALSE(store->IsInitialized()) << "the login resets the store's init flag";
  Pump([&] { return LobbyLoaded(); });
  // The analytics user is set when the first load is reported, which may come after the lobby
  // scene has become active, so it gets its own wait.
  Pump([&] { return !CGlobalManager::Analytics()->UserID().empty(); });

  const std::string playerId = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  // Keyed by name, so of several events with the same name the values of the last one remain. How
  // often an event was sent cannot be read from this map; GameLoaded is counted separately from
  // the analytics manager's list.
  std::map<std::string, TASDKHelper::Values> events;
  for (const auto& [name, values] : TASDKHelper::Events()) events[name] = values;
  // Without a publisher SDK login the waiting time carries no user.
  ASSERT_TRUE(events.count("wait_load_db"));
  EXPECT_TRUE(events["wait_load_db"].empty());
  EXPECT_TRUE(events.count("click_enter"));
  for (const char* name : {"role", "tutorial_check"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(events.count(name));
    TASDKHelper::Values& role = events[name];
    EXPECT_EQ(role["roleId"], playerId);
    EXPECT_EQ(role["serverId"], "1");
    EXPECT_EQ(role["roleName"], CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName());
    EXPECT_EQ(role["roleLevel"], std::to_string(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel()));
    EXPECT_EQ(role["serverName"], "Local");
    EXPECT_EQ(role["isNewPlayer"], TASDKValue(true)) << "a truth value, not a text";
    EXPECT_EQ(role["gameUrl"], game_.BaseUrl(GameApiServer::Role::Game));
  }

  CAnalyticsManager* analytics = CGlobalManager::Analytics();
  CSON::CSONPtr loaded;
  int gameLoaded = 0;
  for (const auto& [type, params] : analytics->SentEvents())
    if (type == CAnalyticsEventType::GameLoaded) {
      loaded = params;
      ++gameLoaded;
    }
  EXPECT_EQ(gameLoaded, 1) << "sent once, for the first load";
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetString("account_id"), playerId);
  EXPECT_EQ(loaded->GetString("old_accountid"), playerId);
  const nlohmann::json times = nlohmann::json::parse(loaded->ToJsonString());
  // The defaults are chosen to fail when a value is missing. The load time may truly be 0, because
  // the login's completion is kept in whole seconds and a local load can take less than one, so
  // its default is -1. The time to reach the game must be above 0, so there 0 serves.
  EXPECT_GE(times.value("load_time_long", int64_t{-1}), 0);
  EXPECT_GT(times.value("reach_game_time", int64_t{0}), 0);
  EXPECT_EQ(analytics->UserID(), playerId);
  EXPECT_EQ(analytics->UserProperties().at("player_level"), std::to_string(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel()));
  // These user properties are sent as text with a capital letter, unlike isNewPlayer above, which
  // is a real truth value.
  EXPECT_EQ(analytics->UserProperties().at("is_in_guild"), "False");
  EXPECT_EQ(analytics->UserProperties().at("is_month_card"), "False");
  EXPECT_TRUE(log.Contains("Title: the first game load after the login (scene \"Lobby\") took "));
  EXPECT_TRUE(log.Contains("Lobby: entered"));
}

TEST_F(TitleTest, TheLobbySceneMusicAndCameraLoopComeWithTheTitleAndStopForTheLogin) {
  // The title loads the lobby's 3D scene only where that scene is available. Registering it under
  // the expected name before the title is created makes it so, and its camera gives the test
  // something to watch.
  engine::SceneManager::RegisterScene(CTitleManager::kLobbySceneName, [](engine::Scene) {
    engine::GameObject::Create("Camera")->AddComponent<CL_Tarnwick_CameraControl>();
  });
  CB_BGMControl* music = engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
  music->SetBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"BGM_Title", 60.0f}));
  engine::Ref<CB_BGMControl> musicRef(music);
  CTitleManager* title = MakeTitle();
  EXPECT_TRUE(engine::SceneManager::GetSceneByName(CTitleManager::kLobbySceneName).IsValid()) << "loaded behind the title";
  ASSERT_NE(CL_Tarnwick_CameraControl::Instance(), nullptr);
  EXPECT_EQ(CL_Tarnwick_CameraControl::Instance()->CameraAnimation(), "TarnwickLoop");
  EXPECT_TRUE(music->IsPlaying());
  Pump([&] { return Ui()->IsReadyEnter(); });

  title->PressEnter();
  // The sequence raises the lock while the title still exists, so this is a point at which the
  // camera can be checked in the middle of a login.
  Pump([&] { return title->lockLogin(); });
  EXPECT_EQ(CL_Tarnwick_CameraControl::Instance()->CameraAnimation(), "") << "the camera holds while logging in";
  Pump([&] { return LobbyLoaded(); });
  // Either outcome is right by now: the music object may have gone with the title, or it is still
  // there and fading towards volume 0. The reference has to be asked first, because the object may
  // no longer exist.
  EXPECT_TRUE(!musicRef || musicRef->ToVolume == 0.0f) << "the title's music fades before the lobby";
  EXPECT_TRUE(engine::SceneManager::GetSceneByName(CTitleManager::kLobbySceneName).IsValid());
}

TEST_F(TitleTest, WithoutTheAgreementEnterShowsOnlyTheAgreementBox) {
  CTitleManager* title = MakeTitle(false);
  title->PressEnter();
  // Something that must not happen cannot be waited for. The frames give a wrongly started login,
  // or a second box, time to show itself before the checks.
  for (int i = 0; i < 100; ++i) Step();
  ASSERT_EQ(Ui()->OpenBoxes().size(), 1u);
  EXPECT_FALSE(IsYesNo(TopBox()));
  EXPECT_EQ(TopBox()->MessageText(), "请勾选下方的用户协议以及隐私政策同意按钮") << "the given text while the tables have none";
  EXPECT_FALSE(title->isEnteringServer());
  EXPECT_EQ(LoginRequests(), 0);
  // The default of -1 tells "nothing stored" from a stored 0 or 1, so this also shows that leaving
  // the box unticked writes no answer.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CTitleManager::kAgreeKey, -1), -1);
}

TEST_F(TitleTest, AFailedLoginShowsItsBoxAndRetryQuestionOrNothingAndGivesTheTitleBack) {
  struct Case {
    GameApiServer::Role role;
    const char* path;
    const char* err;
    bool errorBox;  // an OK box of the code first
    bool retry;     // then the retry question
    bool locked;    // the title stays locked
  };
  const auto login = GameApiServer::Role::Login;
  // The code in the reply decides the way out. ERROR_SERVER_BUSY shows its own OK box and then the
  // retry question, while LOGIN_REFUSED, without the ERROR_ start, goes straight to the question.
  // ERROR_LOGIN_CANCEL ends silently in spite of that start. BundleVersionExpire keeps the title
  // locked. The last row fails one step later, at the game server, after the login server has
  // accepted.
  const Case cases[] = {
      {login, "User/API_login", "ERROR_LOGIN_CANCEL", false, false, false},
      {login, "User/API_login", "ERROR_SERVER_BUSY", true, true, false},
      {login, "User/API_login", "LOGIN_REFUSED", false, true, false},
      {login, "User/API_login", "BundleVersionExpire", false, false, true},
      {GameApiServer::Role::Game, "user/API_login", "ERROR_GAME_DOWN", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    TearDown();
    SetUp();
    // The server outlives the fixture's restart: only this case's script may answer.
    game_.Script(login, "User/API_login", {});
    game_.Script(c.role, c.path, {ErrorReply(c.err)});
    // The request log belongs to a server object shared by all the cases, so the counts are taken
    // relative to this one.
    const int before = LoginRequests();
    CTitleManager* title = MakeTitle();
    title->PressEnter();
    // Waits for the one login request and then for a visible outcome: a box, or a title that is
    // free again. The locked case offers neither, so there the request alone has to do, and the
    // frames after it let the reply take effect.
    Pump([&] { return LoginRequests() == before + 1 && (!Ui()->OpenBoxes().empty() || !title->isEnteringServer() || c.locked); });
    for (int i = 0; i < 30; ++i) Step();
    if (c.errorBox) {
      ASSERT_NE(TopBox(), nullptr);
      EXPECT_FALSE(IsYesNo(TopBox()));
      Answer(TopBox(), CUI_MessageBox::Result::OK);
      // The retry question opens after the OK box has been answered, so an OK box still on top
      // must not be taken for it; hence the test for the Yes button.
      Pump([&] { return TopBox() && IsYesNo(TopBox()); });
    }
    if (c.retry) {
      ASSERT_NE(TopBox(), nullptr);
      EXPECT_TRUE(IsYesNo(TopBox()));
      EXPECT_FALSE(CGlobalManager::Publish()->IsSdkLoginDone) << "a retry starts with a new SDK login";
      Answer(TopBox(), CUI_MessageBox::Result::NO);
    } else if (!c.locked) {
      EXPECT_TRUE(Ui()->OpenBoxes().empty());
    }
    for (int i = 0; i < 10; ++i) Step();
    if (c.locked) {
      EXPECT_TRUE(title->lockLogin());
      EXPECT_TRUE(title->isEnteringServer());
      title->PressEnter();
      for (int i = 0; i < 100; ++i) Step();
      EXPECT_EQ(LoginRequests(), before + 1) << "a locked title does not log in again";
    } else {
      // Reached by the cancelled login, which asked nothing, and by the refusals whose retry
      // question was answered with No. Both must leave the same usable title and no loading box.
      ExpectRestored(title);
      EXPECT_FALSE(Ui()->IsLoadingBoxShown());
    }
  }
}

TEST_F(TitleTest, YesToTheRetryQuestionLogsInAgainFromAUsableTitle) {
  game_.Script(GameApiServer::Role::Login, "User/API_login", {ErrorReply("LOGIN_REFUSED")});
  CTitleManager* title = MakeTitle();
  title->PressEnter();
  Pump([&] { return TopBox() && IsYesNo(TopBox()); });
  // The failure script is taken away before Yes is pressed, because the press starts the second
  // login at once. That login then gets the server's normal answer.
  game_.Script(GameApiServer::Role::Login, "User/API_login", {});
  Answer(TopBox(), CUI_MessageBox::Result::YES);
  Pump([&] { return LobbyLoaded(); });
  EXPECT_EQ(LoginRequests(), 2);
}

// The local edition's kit with an SDK login that the player cancels until told otherwise.
class CancellingSdkKit : public CPublishKit_NoPublish {
 public:
  class CancelledLogin : public ILoginSdkOperation {
   public:
    // Reports the refusal on the first resume, without waiting a frame. The co_return is what
    // makes the body a coroutine, which the interface's return type calls for.
    engine::IEnumerator Request(std::function<void(bool)> doneCallback) override {
      if (doneCallback) doneCallback(false);
      co_return;
    }
  };
  std::shared_ptr<ILoginSdkOperation> LoginSdk() override {
    // Counts how often an SDK login was asked for, whatever its outcome. The cancel flag is read
    // at that moment, so changing it affects the next attempt and not one already handed out.
    ++attempts;
    return cancel ? std::make_shared<CancelledLogin>() : CPublishKit_NoPublish::LoginSdk();
  }
  bool cancel = true;
  int attempts = 0;
};

TEST_F(TitleTest, ACancelledSdkLoginLeavesTheTitleUsable) {
  auto kit = std::make_shared<CancellingSdkKit>();
  kit->PublishKitData = CPublishKitFactory::DefaultData(CPublisher::NoPublisher);
  kit->PublishKitData->GameServerListURL = game_.ServerListUrl();
  CPublishKitFactory::Override(CPublisher::NoPublisher, [kit]() -> std::shared_ptr<IPublishKit> { return kit; });
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  // The game was booted with the fixture's kit, so the override above does not reach a kit the
  // manager already holds; that one is replaced directly. Clearing the flag below makes the
  // title's start-up log in again through this kit.
  if (publish->publishKit) publish->publishKit = kit;
  publish->IsSdkLoginDone = false;

  CTitleManager* title = engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
  title->SetPrivateAgree(true);
  Pump([&] { return title->setup && kit->attempts == 1; });
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_FALSE(title->serverData().has_value()) << "no list is fetched without the SDK login";

  // Enter asks the SDK again; the buttons wait out its 2 s, then the title takes presses again.
  title->PressEnter();
  title->PressEnter();
  // The start-up made the first attempt and the first press the second; the second press found the
  // buttons locked. No frame has passed since the presses, so the attempt is made within the press
  // itself.
  EXPECT_EQ(kit->attempts, 2);
  EXPECT_TRUE(title->buttonLocked());
  Pump([&] { return !title->buttonLocked(); });
  EXPECT_TRUE(Ui()->OpenBoxes().empty());
  EXPECT_FALSE(title->isEnteringServer());
  EXPECT_FALSE(title->lockLogin());

  kit->cancel = false;
  title->PressEnter();
  // Waits for the button lock as well as for the server. The next press would otherwise be
  // swallowed by the lock and the lobby would never come.
  Pump([&] { return title->serverData().has_value() && !title->buttonLocked(); });
  EXPECT_EQ(LoginRequests(), 0) << "the press that made the first list download only chooses the server";
  title->PressEnter();
  Pump([&] { return LobbyLoaded(); });
  EXPECT_EQ(LoginRequests(), 1);
}

TEST_F(TitleTest, SavedBattleAnswersResumeOrDropTheBattle) {
  using R = CUI_MessageBox::Result;
  struct Case {
    const char* what;
    std::vector<R> answers;
    bool resumed;
    bool cleared;
  };
  // The second question asks whether to give the battle up, so its No leads back to resuming. {NO,
  // NO} ends with one resume and no clear, {NO, YES} with one clear and the lobby.
  const Case cases[] = {
      {"resume", {R::YES}, true, false},
      {"no, then do not give up", {R::NO, R::NO}, true, false},
      {"no, then give up", {R::NO, R::YES}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    int resumed = 0, cleared = 0;
    // The three functions answer whether a saved battle exists, resume it and drop it. They are
    // set after the restart and before Enter, since the login asks them on its way.
    CTitleLoginHooks::SetSavedBattle({[] { return CTitleLoginHooks::EStageState::EXIST; }, [&] { ++resumed; }, [&] { ++cleared; }});
    CTitleManager* title = MakeTitle();
    title->PressEnter();
    for (R answer : c.answers) {
      Pump([&] { return TopBox() && IsYesNo(TopBox()); });
      Answer(TopBox(), answer);
    }
    // Dropping the battle goes on through the progress check against the server to the lobby;
    // resuming it never loads the lobby.
    if (c.resumed) {
      // A resumed battle must not lead to the lobby, and Pump() would report a failure for a
      // condition that rightly stays false. A fixed number of frames is run instead, ending early
      // if the lobby does appear.
      for (int i = 0; i < 200 && !LobbyLoaded(); ++i) Step();
    } else {
      Pump([&] { return LobbyLoaded(); });
    }
    EXPECT_EQ(resumed, c.resumed ? 1 : 0);
    EXPECT_EQ(cleared, c.cleared ? 1 : 0);
    EXPECT_EQ(LobbyLoaded(), !c.resumed);
  }
}

TEST_F(TitleTest, TheBackKeyGivesWayToOverlaysThenClosesThePanelThenAsksToQuit) {
  CTitleManager* title = MakeTitle();
  title->ToggleManagementPage();
  EXPECT_FALSE(title->healthNotice->activeSelf());
  Ui()->MessageBoxOk("an open box");
  Step();
  title->_BackBtnCallback();
  EXPECT_TRUE(title->_managementPageOn) << "an open overlay keeps the panel";
  Answer(TopBox(), CUI_MessageBox::Result::OK);
  Pump([&] { return Ui()->OpenBoxes().empty(); });
  // The list of open boxes can be empty a little before the overlay stops holding the back key, so
  // some frames pass before it is pressed again.
  for (int i = 0; i < 30; ++i) Step();

  // One press does one thing: this one closes the panel, brings the health notice back and opens
  // no box. The question about quitting is left to the next press.
  title->_BackBtnCallback();
  EXPECT_FALSE(title->_managementPageOn);
  EXPECT_TRUE(title->healthNotice->activeSelf());
  EXPECT_TRUE(Ui()->OpenBoxes().empty());

  title->_BackBtnCallback();
  Pump([&] { return TopBox() != nullptr; });
  EXPECT_EQ(TopBox()->MessageText(), CPublishKit_NoPublish::kExitText);
  Answer(TopBox(), CUI_MessageBox::Result::YES);
  Pump([&] { return engine::Application::IsQuitRequested(); });
}

TEST_F(TitleTest, AnEmptyListOrAServerInMaintenanceGivesItsBoxAndAUsableTitle) {
  struct Case {
    const char* what;
    std::string list;
  };
  const std::string login = game_.BaseUrl(GameApiServer::Role::Login);
  const Case cases[] = {
      {"no server", R"({"loginServer":")" + login + R"(","gameServerList":[["id","name","url"]]})"},
      {"maintenance", R"({"loginServer":")" + login + R"(","maintenanceMessage":"back at noon","gameServerList":[["id","name","url","status"],["1","Local",")" +
                          game_.BaseUrl(GameApiServer::Role::Game) + R"(","maintain"]]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Replaces the list set up by SetUp() before a title exists, so the title's first download
    // already gets this one.
    game_.SetServerList(c.list);
    const int before = LoginRequests();
    CTitleManager* title = engine::GameObject::Create("CTitleManager")->AddComponent<CTitleManager>();
    title->SetPrivateAgree(true);
    // serverListInited() tells that the list has been handled even when it held no server. Waiting
    // for serverData() would time out for the empty list.
    Pump([&] { return title->setup && title->serverListInited(); });
    // Enter: with no server the list is fetched again; under maintenance the message shows.
    title->PressEnter();
    Pump([&] { return TopBox() != nullptr; });
    for (int i = 0; i < 150; ++i) Step();
    ASSERT_NE(TopBox(), nullptr);
    EXPECT_FALSE(IsYesNo(TopBox()));
    EXPECT_EQ(LoginRequests(), before);
    EXPECT_FALSE(title->isEnteringServer());
    // The refusal comes before the login proper: no request has gone out, and neither flag may
    // stay up, or the next press would do nothing.
    EXPECT_FALSE(title->lockLogin());
    // The same again on the next Enter: the check is made on every press, not only with a new list.
    for (int box = 0; box < 5 && TopBox(); ++box) {
      Answer(TopBox(), CUI_MessageBox::Result::OK);
      for (int i = 0; i < 60; ++i) Step();
    }
    ASSERT_TRUE(Ui()->OpenBoxes().empty());
    title->PressEnter();
    Pump([&] { return TopBox() != nullptr; });
    EXPECT_EQ(LoginRequests(), before);
    EXPECT_FALSE(title->lockLogin());
    // The rest tries recovery, which is checked for the maintenance case alone.
    if (std::string(c.what) != "maintenance") continue;
    // Once the maintenance is over, the next Enter reads the new list and logs in.
    for (int box = 0; box < 5 && TopBox(); ++box) {
      Answer(TopBox(), CUI_MessageBox::Result::OK);
      for (int i = 0; i < 60; ++i) Step();
    }
    game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) + R"(","gameServerList":[["id","name","url","status"],["1","Local",")" +
                        game_.BaseUrl(GameApiServer::Role::Game) + R"(","ok"]]})");
    // The title still holds the entry marked as under maintenance, so a login request now proves
    // that the press fetched the list again instead of trusting the old entry.
    title->PressEnter();
    Pump([&] { return LoginRequests() > before; });
    EXPECT_GT(LoginRequests(), before);
  }
}

}  // namespace

namespace {

TEST_F(TitleTest, PanelsFollowTheCustomerServiceFlagAndTheAgeTipEndsEvenWithoutItsTexts) {
  CTitleManager* title = MakeTitle();
  CPublishManager* publish = CGlobalManager::Publish();
  EXPECT_FALSE(title->CustomerServiceBtn->activeSelf());
  publish->ShowCustomBtn = true;
  // Setting the flag alone tells nobody; the title reacts to the event and reads the flag then.
  // The flag therefore has to be set before the event is raised.
  publish->OnChangeShowCustomBtn.Invoke();
  EXPECT_TRUE(title->CustomerServiceBtn->activeSelf());
  publish->ShowCustomBtn = false;
  publish->OnChangeShowCustomBtn.Invoke();
  EXPECT_FALSE(title->CustomerServiceBtn->activeSelf());

  // The tip shows one box, however often it is pressed while it opens (it waits a while for texts
  // the tables lack, then shows what it has).
  title->PressAgeTip();
  title->PressAgeTip();
  Pump([&] { return TopBox() != nullptr; });
  // A second box would open after the same wait for texts as the first, so many frames are run
  // before the boxes are counted.
  for (int i = 0; i < 400; ++i) Step();
  EXPECT_EQ(Ui()->OpenBoxes().size(), 1u) << "a second press while the tip opens does nothing";
  Answer(TopBox(), CUI_MessageBox::Result::OK);
  Pump([&] { return Ui()->OpenBoxes().empty(); });
  // Opening the tip again shows that the guard against double presses is released once the box has
  // been closed.
  title->PressAgeTip();
  Pump([&] { return TopBox() != nullptr; });
}

// A device whose player answers the storage question as the test says.
class TitleStoragePermissions : public engine::RuntimePermissions {
 public:
  bool HasUserAuthorizedPermission(const std::string& permission) override { return granted.count(permission) > 0; }
  // Records each request and, if told to, grants it on the spot. A refusal shows merely as the
  // permission still missing afterwards.
  void RequestUserPermission(const std::string& permission) override {
    requests.push_back(permission);
    if (grantOnRequest) granted.insert(permission);
  }
  std::set<std::string> granted;
  bool grantOnRequest = false;
  std::vector<std::string> requests;
};

TEST_F(TitleTest, TheStoragePromptsExplainAskAndQuitOnARefusal) {
  const std::string permission = CTitleManager::AndroidPermissionWriteExternalStorage;
  EXPECT_EQ(permission, "android.permission.WRITE_EXTERNAL_STORAGE");
  // Where the tables have no text for an id the id itself is expected, so the comparison works
  // with or without localized texts.
  const auto text = [](const char* id) {
    std::string t = CLocalizationManager::GetString(std::string_view(id));
    return t.empty() ? std::string(id) : t;
  };
  struct Case {
    const char* name;
    bool v2, heldBefore, grantOnRequest;
    bool explains, quits;
  };
  CTitleManager* title = MakeTitle();
  // One title and one application serve all the rows, so the order counts. The first form explains
  // and asks even with the permission held, and does not quit since it is still held afterwards.
  // The second form does nothing in that case.
  for (const auto& c : std::vector<Case>{
           {"second form, held already", true, true, false, false, false},
           {"first form, held already", false, true, false, true, false},
           {"second form, granted when asked", true, false, true, true, false},
           // Last: the application then stays asked to quit.
           {"second form, refused", true, false, false, true, true},
       }) {
    SCOPED_TRACE(c.name);
    auto device = std::make_shared<TitleStoragePermissions>();
    if (c.heldBefore) device->granted.insert(permission);
    device->grantOnRequest = c.grantOnRequest;
    engine::RuntimePermissions::Install(device);
    engine::Coroutine prompt = title->StartCoroutine(c.v2 ? title->AskPermissionV2() : title->AskPermission());
    Step();
    if (c.explains) {
      Pump([&] { return TopBox() != nullptr; });
      ASSERT_TRUE(TopBox());
      EXPECT_EQ(TopBox()->MessageText(), text("Title.AskStoragePermission"));
      // With the box still open no request may have been made: the player reads the reason before
      // the system asks.
      EXPECT_TRUE(device->requests.empty()) << "asked before the explanation was read";
      Answer(TopBox(), CUI_MessageBox::Result::OK);
    }
    if (c.quits) {
      Pump([&] { return TopBox() != nullptr; });
      ASSERT_TRUE(TopBox());
      EXPECT_EQ(TopBox()->MessageText(), text("Title.StoragePermissionNotGrantedError"));
      EXPECT_FALSE(engine::Application::IsQuitRequested()) << "quit before the refusal was read";
      Answer(TopBox(), CUI_MessageBox::Result::OK);
    }
    // The coroutine has to be finished before the requests and the quit flag are compared;
    // otherwise a late request would be missed or would fall into the next row.
    Pump([&] { return prompt.IsDone(); });
    EXPECT_EQ(device->requests, c.explains ? std::vector<std::string>{permission} : std::vector<std::string>{});
    EXPECT_EQ(engine::Application::IsQuitRequested(), c.quits);
    Pump([&] { return Ui()->OpenBoxes().empty(); });
  }
  // Takes the test's device out again, so that its answers do not carry over to whatever runs
  // next.
  engine::RuntimePermissions::Install(nullptr);
}

TEST_F(TitleTest, NewsFromTheServerListsAddressAndSettingsOpenOnceAndTheBackKeyHidesTheNewsFirst) {
  server::ContentServer content;
  ASSERT_TRUE(content.Start());
  content.LoadFolder(std::string(CLIENT_CONTENT_NETWORK_DIR) + "/lobby", "lobby/");
  const std::string news = content.BaseUrl() + "lobby/news_list.json";
  game_.SetServerList(R"({"loginServer":")" + game_.BaseUrl(GameApiServer::Role::Login) + R"(","newsList":")" + news +
                      R"(","gameServerList":[["id","name","url","gameId","recommend"],["1","Local",")" +
                      game_.BaseUrl(GameApiServer::Role::Game) + R"(","vostrel",true]]})");
  CTitleManager* title = MakeTitle();

  title->PressAnnouncement();
  title->PressAnnouncement();
  // Being shown is not enough: the panel gets its news over the network, so the wait also covers
  // the data that the tabs are checked against.
  Pump([&] { return title->NewPages && title->NewPages->IsShow() && title->NewPages->Data().has_value(); });
  CNewsPage* panel = title->NewPages.Get();
  EXPECT_EQ(panel->DefaultUrl(), news) << "the chosen server's list names the news";
  EXPECT_FALSE(panel->Tabs().empty());
  EXPECT_EQ(content.RequestCount("lobby/news_list.json"), 1) << "a second press while it loads does nothing";

  // Settings: a second press, or the age tip, while the page loads does nothing.
  title->PressGameSetting();
  title->PressGameSetting();
  title->PressAgeTip();
  Pump([&] { return title->GameSettingPage && title->GameSettingPage->IsShow(); });
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(Ui()->OpenBoxes().empty());
  // The title's own reference would hide a duplicate, since it names a single page. Counting the
  // pages among its direct children shows whether the second press loaded another one.
  int pages = 0;
  for (int i = 0; i < title->transform()->childCount(); ++i)
    pages += title->transform()->GetChild(i)->gameObject()->GetComponent<CUI_GameSetting>() != nullptr;
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(title->GameSettingPage->musicVolume && title->GameSettingPage->GameSettingScrollViewLayout)
      << "the panel is the one the lobby shows, with its sliders and rows";

  // Both the news and the management panel are now open, so the two back presses below show their
  // order: the news closes first and leaves the panel as it was.
  title->ToggleManagementPage();
  title->_BackBtnCallback();
  EXPECT_FALSE(panel->IsShow()) << "the news goes first";
  EXPECT_TRUE(title->_managementPageOn);
  title->_BackBtnCallback();
  EXPECT_FALSE(title->_managementPageOn);

  // Shown again, the panel is not set up a second time.
  title->PressAnnouncement();
  Pump([&] { return panel->IsShow(); });
  EXPECT_EQ(title->NewPages.Get(), panel);
  content.Stop();
}

// The cache a player clears is the whole of it: the downloaded pictures (banners, news) go with
// the bundles, and the game starts again from the prepare scene.
TEST_F(TitleTest, ClearingTheCacheDeletesTheDownloadedPicturesAndAlwaysEndsInThePrepareScene) {
  // The folder may not exist yet, and opening a file for writing does not create it; without this
  // the picture would silently not be written.
  std::filesystem::create_directories(engine::WebImageCache::CacheFolder());
  const std::string picture = engine::WebImageCache::CachePath("https://cdn.example/banner.png");
  // The unnamed stream closes at the end of the statement, so the file is complete on disk before
  // the title is made. The picture is never downloaded; lying at the path the cache uses for its
  // address is enough.
  std::ofstream(picture) << "png";
  CTitleManager* title = MakeTitle();
  title->PressClearCache();
  Pump([&] { return TopBox() && IsYesNo(TopBox()); });
  EXPECT_TRUE(std::filesystem::exists(picture)) << "nothing goes before the player says yes";
  Answer(TopBox(), CUI_MessageBox::Result::YES);
  Pump([&] { return engine::SceneManager::GetActiveScene().name() == "Prepare"; });
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
