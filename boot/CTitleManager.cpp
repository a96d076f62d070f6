/*
 * Runs the title screen from start-up to the hand-over to the lobby, the opening or a saved
 * battle. Start launches StartUp, whose SDK login leads to Enter and SetupMainServerData, which
 * fetch the server list and settle on a server. A press on the enter button goes through
 * OnEnterPressed to EnterServer and Sequence, the long login proper. Many of these steps are
 * coroutines that can outlive the title, so they hold it by engine::Ref and test the handle after
 * waits. The flags _buttonLocked, _lockLogin, _isEnteringServer and logining keep presses and
 * sequences from overlapping.
 */
#include "boot/CTitleManager.h"

#include <nlohmann/json.hpp>

#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/widgets/IUI_Button.h"
#include "assets/bundles/AssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/base/CUtility.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/NumberText.h"
#include "engine/app/Application.h"
#include "engine/app/CrashReportHandler.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/native/RuntimePermissions.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/WebImageCache.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CLobbyBannerManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/pages/CNewsPage.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CLobbyLoginEvent.h"
#include "lobby/store/CPurchaseManager.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "boot/CT_ServerList.h"
#include "boot/CT_ServerList_Btn.h"
#include "boot/CTitleLoginHooks.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/SDKConstData.h"
#include "net/ServerListIns.h"
#include "player/CPlayerInfo_CInventory.h"
#include "publish/kits/TASDKConst.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/TASDKHelper.h"
#include "services/audio/CB_BGMControl.h"
#include "lobby/settings/CUI_GameSetting.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// PressEnter shows this when the localisation tables have no text of their own; it asks the player
// to tick the box for the user agreement and the privacy policy.
constexpr const char* kAgreeDefault = "请勾选下方的用户协议以及隐私政策同意按钮";

// Gives null when there is no publish manager or it has no kit, so callers test the result. The
// shared pointer keeps the kit alive for a coroutine that holds it across its waits.
std::shared_ptr<IPublishKit> Kit() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish ? publish->publishKit : nullptr;
}

// A text of the localisation tables, with the built-in text where the tables have none.
std::string TextOr(std::string_view id, const char* fallback) {
  std::string text = CLocalizationManager::GetString(id);
  return text.empty() ? std::string(fallback) : text;
}
// A path without a text comes back joined by dots: Title and Version give Title.Version, so a
// missing entry shows its key on the screen rather than a blank.
std::string TextOf(std::vector<std::string> path) {
  std::string text = CLocalizationManager::GetString(path);
  if (text.empty()) {
    for (size_t i = 0; i < path.size(); ++i) text += (i ? "." : "") + path[i];
  }
  return text;
}

void WarnStep(const std::string& line) { CLog::Warn(line, CTitleManager::kCategory); }

// The publisher SDK's last login's user, as the analytics events carry it; none without one.
TASDKValues PublisherUid() {
  if (SDKConstData::loginModel && !SDKConstData::loginModel->uid.empty()) return {{"uid", SDKConstData::loginModel->uid}};
  return {};
}

// The role of the logged-in player on the chosen server, keys in this order, every value a text
// but "isNewPlayer".
nlohmann::ordered_json RoleJson(IPublishKit& kit, const IPublishKit::CGameServerData& serverData) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CGameServer* game = CGlobalManager::GameServer();
  // Without player info the id and the name go out empty, and without a game server isNewPlayer is
  // false, so the report keeps its full set of keys.
  return nlohmann::ordered_json{{"roleId", info ? info->AccountInfo()->PlayerId : std::string()},
                                {"serverId", serverData.Id},
                                {"roleName", info ? info->AccountInfo()->PlayerName() : std::string()},
                                {"roleLevel", std::to_string(kit.GetPropInt("role_level"))},
                                {"serverName", serverData.Name},
                                {"isNewPlayer", game && game->isNewPlayer}};
}

// The role's analytics values: the role, and the first game server's address of the server list
// when it names one.
TASDKValues RoleEventValues(const nlohmann::ordered_json& role) {
  TASDKValues values;
  for (const auto& [key, value] : role.items()) values[key] = TASDKHelper::FromJson(value);
  std::shared_ptr<ServerListIns> list = ServerListIns::Instance();
  // The emptiness test has to come before front(), which is undefined on an empty vector.
  if (list && list->server && !list->server->gameServerList.empty() && !list->server->gameServerList.front().url.empty())
    values["gameUrl"] = list->server->gameServerList.front().url;
  return values;
}

std::string Fixed3(double value) {
  // Gives three decimals, rounded: 1.23456 becomes 1.235. snprintf stops at the buffer's size, so
  // a huge value is cut short instead of running over the end.
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// An empty handle is passed over, so callers can switch views that the canvas does not have
// without testing each one.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

engine::GameObject* MakeChild(engine::GameObject* parent, const char* name, bool active) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->SetActive(active);
  return go;
}

// Runs an operation's request, keeping the operation alive as long as it runs.
engine::IEnumerator RunHeld(std::shared_ptr<IPublishKit::ISimpleOperation> op) { co_yield op->Request(); }

// Text that is not a number counts as 0. A missing recommended version therefore never exceeds the
// build's own, and no update is offered for it.
int32_t VersionNumber(const std::string& text) { return numbertext::ParseInt32(text).value_or(0); }

}  // namespace

// Chooses in three steps: the server used last, then the first recommended one that is not under
// maintenance, then the first of the list. With A recommended but under maintenance and B
// recommended, an empty last id gives B, while a last id of A gives A, since the player's own
// choice is not tested for maintenance. The result is empty only for an empty list.
std::optional<CTitleManager::ServerData> CTitleManager::ChooseDefaultServer(const std::vector<ServerData>& list,
                                                                           const std::string& lastServerId) {
  if (list.empty()) return std::nullopt;
  if (!lastServerId.empty()) {
    for (const ServerData& s : list)
      if (s.Id == lastServerId) return s;
  }
  for (const ServerData& s : list)
    if (s.Recommend && s.Status != kMaintain) return s;
  return list.front();
}

// Makes plain objects so that the switching code has something to work on before, or without, a
// canvas. BindCanvas puts the real views in their place. The start area, the list panel and the
// management page get no plain object and stay empty until then.
void CTitleManager::Awake() {
  engine::GameObject* root = gameObject();
  // Two fields differ only in the case of their first letter: serverList is the object of the
  // button that opens the list, and ServerList is the component that holds the server buttons.
  serverList = MakeChild(root, "serverList", false);
  connecting = MakeChild(root, "connecting", false);
  exitBtn = MakeChild(root, "exitBtn", true);
  healthNotice = MakeChild(root, "healthNotice", true);
  ageTip = MakeChild(root, "ageTip", true);
  ManagementPage_EnterBtn = MakeChild(root, "ManagementPage_EnterBtn", true);
  CustomerServiceBtn = MakeChild(root, "CustomerServiceBtn", false);
  ServerList = MakeChild(root, "ServerList", true)->AddComponent<CT_ServerList>();
}

// Finds the views by their path in the canvas. A path that is not found leaves an object field as
// it was but empties a button field. It has to run before WireButtons, which reads the button
// fields once and does not look again.
void CTitleManager::BindCanvas(engine::GameObject* canvas) {
  if (!canvas) return;
  engine::Transform* root = canvas->transform();
  auto object = [root](const char* path) -> engine::GameObject* {
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject() : nullptr;
  };
  // A view of the canvas takes the place of the plain object made at creation.
  auto take = [&object](engine::Ref<engine::GameObject>& field, const char* path) {
    engine::GameObject* go = object(path);
    if (!go) return;
    // The comparison with the new object matters when the same canvas is bound twice: without it
    // the second call would destroy the view it has just found.
    if (engine::GameObject* plain = field.Get(); plain && plain != go) engine::Object::Destroy(plain);
    field = go;
  };
  auto button = [&object](const char* path) -> engine::Ref<IUI_Button> {
    engine::GameObject* go = object(path);
    return engine::Ref<IUI_Button>(go ? go->GetComponent<IUI_Button>() : nullptr);
  };
  take(serverList, "ServerButton");
  take(connecting, "Connecting");
  take(exitBtn, "ExitBtn");
  take(healthNotice, "HealthNotice");
  take(ageTip, "AgeTip");
  take(ManagementPage_EnterBtn, "ManagementPage_EnterBtn");
  take(CustomerServiceBtn, "CustomerServiceBtn");
  take(start, "Start");
  take(serverListPanel, "ServerListPanel");
  take(managementPage, "ManagementPage");
  if (engine::GameObject* list = object("ServerListPanel/Window/List"))
    if (CT_ServerList* buttons = list->GetComponent<CT_ServerList>()) {
      // The whole object goes, not just the component, because Awake made that object for nothing
      // but the list.
      if (CT_ServerList* plain = ServerList.Get(); plain && plain != buttons) engine::Object::Destroy(plain->gameObject());
      ServerList = buttons;
    }
  enterBtn = button("Start/TapToStart");
  serverListBtn = button("ServerButton");
  blackButton = button("ServerListPanel/BlackButton");
  currentServerButton = button("ServerListPanel/Window/CurrentServer");
  ManagementPage_BackBtn = button("ManagementPage/ManagementPage_BackBtn");
  AccountManagementBtn = button("ManagementPage/AccountManagementBtn");
  AnnouncementBtn = button("ManagementPage/AnnouncementBtn");
  LogoutBtn = button("ManagementPage/LogoutBtn");
  ClearCacheBtn = button("ManagementPage/ClearCacheBtn");
  GameSettingBtn = button("ManagementPage/GameSettingBtn");
  if (engine::GameObject* box = object("PrivateAgree/Box")) privateAgreeToggle = box->GetComponent<engine::Toggle>();
  if (engine::GameObject* name = object("ServerButton/Name")) mainServerName = name->GetComponent<engine::Text>();
  if (engine::GameObject* light = object("ServerButton/Light")) mainServerLight = light->GetComponent<engine::Image>();
  if (engine::GameObject* name = object("ServerListPanel/Window/CurrentServer/Name")) currentServerName = name->GetComponent<engine::Text>();
  if (engine::GameObject* light = object("ServerListPanel/Window/CurrentServer/Light"))
    currentServerLight = light->GetComponent<engine::Image>();
  // The position found here is the one MoveStart returns to, so the canvas has to be bound while
  // the start area is in its visible place.
  if (start)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(start->transform())) {
      startOn_ = rect->anchoredPosition();
      startOnKnown_ = true;
    }
  // Set without notification, because the box only follows the flag here; a change event would
  // report the title's own value back to it.
  if (engine::Toggle* box = privateAgreeToggle.Get()) box->SetIsOnWithoutNotify(privateAgreeBtn);
  RefreshServerButton();
}

void CTitleManager::WireButtons() {
  // A second wiring would run each handler twice per press. For the management page that means
  // opening and closing it at once, so the button would seem dead.
  if (buttonsWired_) return;
  buttonsWired_ = true;
  engine::Ref<CTitleManager> self(this);
  // Passes over buttons the canvas lacks and notes the id of each handler for OnDestroy. The press
  // functions capture nothing and get the title as an argument, so the only tie to it is the Ref,
  // which is empty once the title is gone.
  auto wire = [this, self](IUI_Button* button, void (*press)(CTitleManager&)) {
    if (!button) return;
    const int id = button->OnPressed.Add([self, press](IUI_Button*) {
      if (CTitleManager* title = self.Get()) press(*title);
    });
    pressHandlers_.emplace_back(engine::Ref<IUI_Button>(button), id);
  };
  auto on = [](const engine::Ref<engine::GameObject>& go) -> IUI_Button* { return go ? go->GetComponent<IUI_Button>() : nullptr; };
  wire(enterBtn.Get(), [](CTitleManager& t) { t.PressEnter(); });
  wire(serverListBtn.Get(), [](CTitleManager& t) { t.PressServerList(); });
  wire(blackButton.Get(), [](CTitleManager& t) { t.PressServerListClose(); });
  // A press on the current server keeps it, so it does no more than close the panel, just as a
  // press on the dark area around it does.
  wire(currentServerButton.Get(), [](CTitleManager& t) { t.PressServerListClose(); });
  wire(on(ManagementPage_EnterBtn), [](CTitleManager& t) { t.ToggleManagementPage(); });
  wire(ManagementPage_BackBtn.Get(), [](CTitleManager& t) { t.ToggleManagementPage(); });
  wire(AccountManagementBtn.Get(), [](CTitleManager& t) { t.PressAccountManagement(); });
  // Logging out has no path of its own: both buttons open the publish kit's account page.
  wire(LogoutBtn.Get(), [](CTitleManager& t) { t.PressAccountManagement(); });
  wire(AnnouncementBtn.Get(), [](CTitleManager& t) { t.PressAnnouncement(); });
  wire(ClearCacheBtn.Get(), [](CTitleManager& t) { t.PressClearCache(); });
  wire(GameSettingBtn.Get(), [](CTitleManager& t) { t.PressGameSetting(); });
  wire(on(ageTip), [](CTitleManager& t) { t.PressAgeTip(); });
  wire(on(exitBtn), [](CTitleManager& t) { t.PressExit(); });
  wire(on(CustomerServiceBtn), [](CTitleManager&) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->OnBtnCustomerService();
  });
  // This handler is not listed in pressHandlers_; its Ref makes it do nothing once the title is
  // gone.
  if (engine::Toggle* box = privateAgreeToggle.Get())
    box->onValueChanged.Add([self](bool on) {
      if (CTitleManager* title = self.Get()) title->SetPrivateAgree(on);
    });
}

// Works in both directions: a tick by the player arrives here through the toggle's event, and a
// stored answer arrives from StartUp and is passed on to the box. The box is touched only when it
// differs.
void CTitleManager::SetPrivateAgree(bool on) {
  privateAgreeBtn = on;
  if (engine::Toggle* box = privateAgreeToggle.Get(); box && box->isOn() != on) box->SetIsOnWithoutNotify(on);
}

void CTitleManager::PlayAnim(const std::string& state) {
  animState = state;
  // The exact name is tested before the prefix, since every other state beginning with ServerList_
  // closes the panel: off, Failed and Enter all end in the second branch. A state that matches no
  // branch is only remembered in animState.
  if (state == "ServerList_on") SetActive(serverListPanel, true);
  else if (state.rfind("ServerList_", 0) == 0) SetActive(serverListPanel, false);
  else if (state == "ManagementPage_on") SetActive(managementPage, true);
  else if (state == "ManagementPage_off") SetActive(managementPage, false);
}

// Moves the start area out of sight without deactivating it. Both positions are worked out from
// the stored visible one and not from the present one, so repeated calls do not add up: with a
// visible y of 120, off is -3880 however often it is asked for.
void CTitleManager::MoveStart(bool on) {
  startAtOn = on;
  if (!start || !startOnKnown_) return;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(start->transform()))
    rect->anchoredPosition(on ? startOn_ : engine::Vector2(startOn_.x, startOn_.y - 4000.0f));
}

void CTitleManager::SetEnterEnabled(bool on) {
  enterBtnEnabled = on;
  if (IUI_Button* button = enterBtn.Get()) button->SetEnable(on);
}

// PressServerList tests the flag itself, so the list stays shut during a login even where there is
// no bound button to disable.
void CTitleManager::SetServerListEnabled(bool on) {
  serverListBtnEnabled = on;
  if (IUI_Button* button = serverListBtn.Get()) button->SetEnable(on);
}

void CTitleManager::Start() { StartCoroutine(StartUp(engine::Ref<CTitleManager>(this))); }

// The publish manager and the UI utility are not part of the title, so the callbacks they hold for
// it are taken back here. The buttons are reached through Refs because the views may have been
// destroyed before the title.
void CTitleManager::OnDestroy() {
  for (auto& [button, id] : pressHandlers_)
    if (IUI_Button* b = button.Get()) b->OnPressed.Remove(id);
  pressHandlers_.clear();
  if (CPublishManager* publish = CGlobalManager::Publish()) publish->OnChangeShowCustomBtn.Remove(showCustomBtnHandler_);
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RemoveBackCallback(this);
}

// ---- start-up

bool CTitleManager::LobbySceneAvailable() {
  // Scenes of the build are looked at first and settle the question without the bundles. The
  // bundles can answer only once they are initialised and their id list exists; until then the
  // scene counts as absent.
  for (int32_t i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == kLobbySceneName) return true;
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  return bundles && bundles->IsInitialized() && bundles->AssetBundleIdList &&
         bundles->AssetBundleIdList->GetAssetBundleName(kLobbySceneName);
}

engine::IEnumerator CTitleManager::LoadLobbyScene() {
  // Searches in the same order as LobbySceneAvailable, so a scene found in the build is not sought
  // in the bundles as well.
  for (int32_t i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::GetSceneNameByBuildIndex(i) == kLobbySceneName) {
      // A scene of the build needs no bundle: it loads without waiting for the bundles.
      auto op = engine::SceneManager::LoadSceneAsync(kLobbySceneName, engine::LoadSceneMode::Additive);
      if (op) co_yield op;
      co_return;
    }
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (!bundles) co_return;
  // Kept in a local of the coroutine, so that what GetSceneLoader returned is held until the load
  // has ended.
  auto loader = bundles->GetSceneLoader();
  co_yield loader->LoadAsync(kLobbySceneName, CAssetBundleManager::ELoadLevelType::ADDITIVE);
}

// Brings the title up in a fixed order: global start-up, button wiring, the lobby's 3D scene, the
// fade-out of the loading screen, and last the SDK login. The title comes in as a Ref because it
// can be destroyed during any of these waits, and the coroutine then ends at the next test of the
// handle.
engine::IEnumerator CTitleManager::StartUp(engine::Ref<CTitleManager> self) {
  const float started = engine::Time::realtimeSinceStartup();
  CLog::Debug("[TitleMgr] Start .... " + std::to_string(started));
  std::shared_ptr<IPublishKit> kit = Kit();
  self->version = CUI_Utility::FormatText(TextOf({"Title", "Version"}),
                                          {engine::Application::version() + "(" + (kit ? kit->BuildVersion() : "") + ")"});
  if (CGlobalManager* gm = CGlobalManager::Instance()) co_yield gm->StartCoroutine(gm->StartUpInit());
  if (!self) co_return;
  if (CPublishManager* publish = CGlobalManager::Publish()) {
    engine::Ref<CTitleManager> weak = self;
    // The old registration is removed first, so that one change of the setting does not call the
    // title twice.
    publish->OnChangeShowCustomBtn.Remove(self->showCustomBtnHandler_);
    self->showCustomBtnHandler_ = publish->OnChangeShowCustomBtn.Add([weak] {
      if (weak) weak->OnChangeShowCustomBtn();
    });
  }
  self->WireButtons();
  // The event tells only of later changes, so the present setting is applied once by hand.
  self->OnChangeShowCustomBtn();
  // The value -1 means that no answer was ever stored, and the box then keeps the state it has. A
  // stored 1 ticks it, and another value clears it.
  const int32_t agreed = engine::PlayerPrefs::GetInt(kAgreeKey, -1);
  if (agreed != -1) self->SetPrivateAgree(agreed == 1);
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    engine::Ref<CTitleManager> weak = self;
    // The title's pointer goes along as the key under which OnDestroy, LobbyEntry and the end of
    // Sequence remove the callback again.
    ui->AddBackCallback([weak] { if (weak) weak->_BackBtnCallback(); }, self.Get());
  }
  // 3. The lobby's 3D scene comes in behind the title.
  if (!engine::SceneManager::GetSceneByName(kLobbySceneName).IsValid()) {
    if (LobbySceneAvailable()) {
      engine::IEnumerator load = LoadLobbyScene();
      co_yield CB_Coroutine::StartSeamlessCoroutine(std::move(load));
      if (!self) co_return;
      const float now = engine::Time::realtimeSinceStartup();
      CLog::Debug("[TitleMgr] Start , Load Scene : " + std::to_string(now - started) + ", " + std::to_string(now));
    } else {
      CLog::Debug(std::string("[TitleMgr] No lobby scene ") + kLobbySceneName + " in this build or its bundles");
    }
  }
  // 4.
  if (CLocalization_AtlasSpriteAssigner* logo = self->logo.Get()) logo->UpdateSprite();
  // The camera control is looked up after the scene load, since it may have come in with that
  // scene.
  if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance()) camera->SetCameraAnimation("TarnwickLoop");
  // PressEnter and PressServerList do nothing before this is set. It comes before the fade-out, so
  // the buttons already answer when the title becomes visible.
  self->setup = true;
  if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  if (!self) co_return;
  CLog::Info("Title ready");
  // 5.
  if (CB_BGMControl* music = CB_BGMControl::Instance()) music->Play();
  // Started on the UI utility and not waited for, so the SDK login below begins at once.
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->StartCoroutine(ui->LoadBeforeEnter());
  // Looked up again, because the kit read before the start-up wait may have been none or a
  // different one.
  kit = Kit();
  if (!kit) {
    CLog::Error("Title: no publish kit");
    co_return;
  }
  kit->OnLogEvent_LoginUIReached();
  auto op = kit->LoginSdk();
  engine::Ref<CTitleManager> weak = self;
  // Callbacks are built outside the yield expression: the compiler's coroutine lowering must not
  // be trusted with temporaries that own handles.
  std::function<void(bool)> onLogin = [weak, kit](bool done) {
    // A failed or cancelled login is not reported here. The player can press the enter button, and
    // OnEnterPressed then asks the SDK again.
    if (!done || !weak) return;
    kit->OnLogEvent_Logined(std::make_shared<CSON>());
    // Enter gets no follow-up here, so the title only shows the servers and its default choice;
    // logging in to a game server waits for a press.
    weak->StartCoroutine(weak->Enter(nullptr));
  };
  engine::IEnumerator login = op->Request(onLogin);
  co_yield std::move(login);
  CLog::Debug("[TitleMgr] Start , loginSdkOperation : " + std::to_string(engine::Time::realtimeSinceStartup() - started));
}

void CTitleManager::OnChangeShowCustomBtn() {
  CPublishManager* publish = CGlobalManager::Publish();
  SetActive(CustomerServiceBtn, publish && publish->ShowCustomBtn);
}

// ---- SDK login, server list, default server

engine::IEnumerator CTitleManager::SdkLoginRequest(std::function<void()> successCb) {
  CLog::Warn("Doing SDK login request..., " + std::to_string(engine::Time::realtimeSinceStartup()), kCategory);
  engine::Ref<CTitleManager> self(this);
  // Blocks the buttons for two seconds from the request, not until the SDK answers, so an SDK that
  // never answers cannot lock the title for good.
  _buttonLocked = true;
  if (std::shared_ptr<IPublishKit> kit = Kit()) {
    auto op = kit->LoginSdk();
    CGlobalManager* gm = CGlobalManager::Instance();
    // The request runs on the global manager and does not end with the title. The local op goes
    // out of scope before the wait below, so the copy in the callback is what keeps the operation
    // for its answer.
    if (gm) gm->StartCoroutine(op->Request([kit, successCb, op](bool done) {
      if (!done) return;
      kit->OnLogEvent_Logined(std::make_shared<CSON>());
      if (successCb) successCb();
    }));
  }
  co_yield engine::WaitForSeconds(2.0f);
  if (self) _buttonLocked = false;
}

// Fetches the server list, fills the list's buttons and, the first time, settles on a default
// server. The callback gets true if this was the first list that arrived and false for a later
// one; it is not called after an error, with an empty list and no server chosen yet, or when the
// title is gone.
engine::IEnumerator CTitleManager::Enter(std::function<void(bool)> cb) {
  engine::Ref<CTitleManager> self(this);
  if (CLoadingScreen* loading = CGlobalManager::Loading()) loading->ShowDownloadingText = true;
  // Disabled while the list is on its way, so that a second press cannot start a second request.
  // The error branch and the normal way both enable it again.
  SetEnterEnabled(false);
  std::shared_ptr<IPublishKit> kit = Kit();
  if (!kit) co_return;
  auto list = kit->GetGameServerList();
  co_yield list->Request();
  if (!self) co_return;
  if (CLoadingScreen* loading = CGlobalManager::Loading()) loading->ShowDownloadingText = false;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (list->isError()) {
    engine::Debug::Log("Get Server List Error");
    if (ui) ui->MessageBoxErrorCode(list->err);
    CloseLoginUI();
    SetEnterEnabled(true);
    co_return;
  }
  GameServerList = list->Respond().GameServerList;
  // Read before the flag is set on the next line, as the callback needs the state from before this
  // list.
  const bool first = !_serverListInited;
  _serverListInited = true;
  // With a single server there is nothing to choose, so the button that opens the list stays
  // hidden.
  SetActive(serverList, GameServerList.size() > 1);
  if (CT_ServerList* buttons = ServerList.Get())
    buttons->SetUp(GameServerList, [self](const ServerData& data, const std::string& light) {
      if (self) self->OnServerChosen(data, light);
    });
  SetEnterEnabled(true);
  // A default is picked once. Later lists refresh the buttons but leave the chosen server alone,
  // so opening the list does not undo the player's choice.
  if (_setDefaultServerData) {
    if (cb) cb(first);
    co_return;
  }
  // ChooseDefaultServer returns nothing only for an empty list. This test therefore has to stand
  // before its result is dereferenced below.
  if (GameServerList.empty()) {
    CLog::Error("getserverListOp.Respond.GameServerList.Count is less than 0!");
    if (ui) ui->MessageBoxErrorCode("NO_AVAILABLE_SERVER");
    CloseLoginUI();
    co_return;
  }
  // OnServerChosen stores this id. A server picked by default is not stored, so a new
  // recommendation can still reach a player who never chose.
  const std::string last = CPlayerPrefs::GetDevicePrefs("Title", "LastServerId", std::string());
  if (!last.empty()) engine::Debug::Log("Found LastServer ID: " + last);
  co_yield SetupMainServerData(*ChooseDefaultServer(GameServerList, last));
  if (self && cb) cb(first);
}

engine::IEnumerator CTitleManager::EnterServerList() {
  engine::Ref<CTitleManager> self(this);
  co_yield Enter(nullptr);
  if (self) PlayAnim("ServerList_on");
}

// A press on a server under maintenance changes nothing and leaves the panel open. Otherwise the
// light of the pressed button is taken over at once, so the title need not show an old light while
// SetupMainServerData probes the server again.
void CTitleManager::OnServerChosen(const ServerData& serverData, const std::string& light) {
  if (serverData.Status == kMaintain) return;
  MainServerStatus = CurrentServerStatus = light;
  RefreshServerButton();
  StartCoroutine(SetupMainServerData(serverData));
  CPlayerPrefs::SetDevicePrefs("Title", "LastServerId", serverData.Id);
  PlayAnim("ServerList_off");
}

void CTitleManager::SetLights(const std::string& light) {
  MainServerStatus = CurrentServerStatus = light;
  RefreshServerButton();
}

// Writes the kept texts and lights into whatever views exist. BindCanvas calls it as well, so
// values that were set before the canvas came are shown then.
void CTitleManager::RefreshServerButton() {
  if (engine::Text* name = mainServerName.Get()) name->text(MainServerText);
  if (engine::Text* name = currentServerName.Get()) name->text(currentServerText);
  // The lights are built-in pictures: the title shows before any bundle.
  auto show = [](engine::Image* lamp, const std::string& light) {
    if (!lamp) return;
    // No light is known before the first probe, and an empty name is not worth an asset search;
    // the lamp is then made transparent.
    auto sprite = light.empty() ? nullptr : CAssetLoader::GetAsset<engine::SpriteAsset>(light);
    if (sprite && sprite->sprite()) {
      lamp->sprite(sprite->sprite());
      lamp->color(engine::Color::white());
    } else {
      lamp->color(engine::Color(1, 1, 1, 0));
    }
  };
  show(mainServerLight.Get(), MainServerStatus);
  show(currentServerLight.Get(), CurrentServerStatus);
}

// Takes the server by value, since the coroutine goes on after the caller's copy may have gone.
// The name, the kit and _serverData are all set before the first wait, so a press on the enter
// button does not have to wait for the probe.
engine::IEnumerator CTitleManager::SetupMainServerData(ServerData serverData) {
  engine::Ref<CTitleManager> self(this);
  MainServerText = currentServerText = serverData.Name;
  RefreshServerButton();
  if (std::shared_ptr<IPublishKit> kit = Kit()) {
    kit->HostName(serverData.Name);
    kit->ServerData = serverData;
    kit->ApplyServerData(serverData);
  }
  _serverData = serverData;
  _setDefaultServerData = true;
  CLog::Info("Title: server \"" + serverData.Name + "\" chosen");
  // The list already says that the server is down, so it gets the grey light without a probe.
  if (serverData.Status == kMaintain) {
    SetLights(CT_ServerList_Btn::kGreyLight);
    co_return;
  }
  auto light = std::make_shared<std::string>();
  co_yield CT_ServerList_Btn::ProbeLight(serverData.Url, light);
  if (self) SetLights(*light);
}

// ---- Enter and the server-list button

void CTitleManager::PressEnter() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Consent is asked for before all else, so a press without the tick explains itself even while
  // the title is still starting.
  if (!privateAgreeBtn) {
    if (ui) ui->MessageBoxOk(TextOr("Title.PrivateAgreeRequired", kAgreeDefault));
    return;
  }
  // Stored before the tests below, so the consent is kept for the next start even if this press
  // leads nowhere.
  engine::PlayerPrefs::SetInt(kAgreeKey, 1);
  // These three refuse silently: start-up has not finished, a login has already gone through, or
  // an SDK request was made within the last two seconds.
  if (!setup || logining || _buttonLocked) return;
  if (_lockLogin) {
    CLog::Warn("Login button locked");
    return;
  }
  OnEnterPressed();
  TASDKHelper::eventCustom(TASDKConst::taEventClickEnter, PublisherUid());
}

// Takes the shortest way that the state allows. With a server chosen, the login sequence starts;
// with only the SDK login done, the list is fetched first; with neither, the SDK login runs and
// then the list.
void CTitleManager::OnEnterPressed() {
  CGlobalManager* gm = CGlobalManager::Instance();
  CPublishManager* publish = CGlobalManager::Publish();
  if (!gm) return;
  engine::Ref<CTitleManager> self(this);
  // After a first list the press ends with the default server on show, and the player presses
  // again to enter it. If a list had come before, the callback gets false and goes straight into
  // the chosen server.
  auto afterList = [self](bool first) {
    CGlobalManager* g = CGlobalManager::Instance();
    if (!first && self && g && self->_serverData) g->StartCoroutine(self->EnterServer(*self->_serverData));
  };
  if (_serverData) {
    // Run on the global manager, because the sequence destroys the title near its end and still
    // has work to do after that.
    gm->StartCoroutine(EnterServer(*_serverData));
  } else if (publish && publish->IsSdkLoginDone) {
    StartCoroutine(Enter(afterList));
  } else {
    gm->StartCoroutine(SdkLoginRequest([self, afterList] {
      if (self) self->StartCoroutine(self->Enter(afterList));
    }));
  }
}

// Fetches the list anew on each accepted press, so that the panel can show changes in a server's
// status since the title came up. Without an SDK login, that login comes first.
void CTitleManager::PressServerList() {
  if (!setup || logining || _buttonLocked || !serverListBtnEnabled) return;
  CPublishManager* publish = CGlobalManager::Publish();
  if (publish && publish->IsSdkLoginDone) {
    StartCoroutine(EnterServerList());
  } else if (CGlobalManager* gm = CGlobalManager::Instance()) {
    engine::Ref<CTitleManager> self(this);
    gm->StartCoroutine(SdkLoginRequest([self] {
      if (self) self->StartCoroutine(self->EnterServerList());
    }));
  }
}

void CTitleManager::PressServerListClose() { PlayAnim("ServerList_off"); }

// ---- the login sequence

engine::IEnumerator CTitleManager::EnterServer(ServerData serverData) {
  // The title is handed over as a Ref and not as the this pointer, so the sequence can notice that
  // it has gone.
  return Sequence(engine::Ref<CTitleManager>(this), std::move(serverData));
}

// Polls once per frame for an answer that the box's callback writes. A box that was never made,
// for want of a UI utility, is an empty handle and gives NO at once, so callers need no case of
// their own for it.
engine::IEnumerator CTitleManager::WaitAnswer(std::shared_ptr<std::optional<bool>> answer, engine::Ref<engine::Object> box) {
  // A box that goes away unanswered counts as NO.
  while (!answer->has_value() && box) co_yield nullptr;
  if (!answer->has_value()) *answer = false;
}

// Gives the title back after a failed attempt in Enter or Sequence: it undoes the connecting view
// and frees the login button. It leaves _isEnteringServer alone, so an exit from Sequence that
// allows another attempt has to clear that flag too.
void CTitleManager::CloseLoginUI() {
  CLog::Debug("Close login UI and unlock Login button");
  _lockLogin = false;
  SetServerListEnabled(true);
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
  // The conditional turns a missing list into an empty handle, which SetActive passes over.
  SetActive(engine::Ref<engine::GameObject>(ServerList ? ServerList->gameObject() : nullptr), true);
  MoveStart(true);
  SetActive(connecting, false);
  SetActive(exitBtn, true);
  SetActive(healthNotice, true);
  SetActive(ageTip, true);
  // The state begins with ServerList_ and so closes the list panel as well.
  PlayAnim("ServerList_Failed");
}

// The whole login, from the wait for the static data to the entry into the lobby. Only one runs at
// a time: a second start finds _isEnteringServer set and ends at once. The exits that hand the
// title back clear the flag, while those that leave the title behind, such as an expired bundle
// version, a new client or a resumed battle, keep it set. The server comes by value, so a change
// of choice on the title does not touch a sequence under way.
engine::IEnumerator CTitleManager::Sequence(engine::Ref<CTitleManager> self, ServerData serverData) {
  if (!self || self->_isEnteringServer) co_return;
  self->_isEnteringServer = true;
  const double started = engine::Time::realtimeSinceStartupAsDouble();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CPublishManager* publish = CGlobalManager::Publish();
  std::shared_ptr<IPublishKit> kit = Kit();
  if (!kit || !publish) {
    CLog::Error("No publish kit: the login cannot start");
    self->_isEnteringServer = false;
    co_return;
  }
  // 2. The static data and the UI utility.
  while (CGlobalManager::IsInstanceExist() &&
         (!CGlobalManager::Instance()->IsDatabaseReady() || (CGlobalManager::UIUtility() && !CGlobalManager::UIUtility()->IsReadyEnter())))
    co_yield nullptr;
  if (!self) co_return;
  WarnStep("Entering Server: " + serverData.Url + ",  wait:" + std::to_string(engine::Time::realtimeSinceStartupAsDouble() - started));
  {
    TASDKValues waited = PublisherUid();
    // The waiting time is added only to a known user; without one the event goes out with no
    // values at all.
    if (!waited.empty()) waited["costTime"] = Fixed3(engine::Time::realtimeSinceStartupAsDouble() - started);
    TASDKHelper::eventCustom(TASDKConst::taEventWaitLoadDb, std::move(waited));
  }

  std::optional<int32_t> loginBox;
  // One pass is one login attempt, and success breaks out of the loop. A retry does not log in
  // within its second pass: the failure has cleared IsSdkLoginDone, so that pass gets as far as
  // the SDK test, asks the SDK again and ends, and the SDK's answer starts a fresh sequence.
  for (;;) {
    // 3. The server list.
    // A maintenance message kept from the last list is asked again: the check reads the current
    // state, so the end of a maintenance never needs a restart.
    const bool maintenanceKept = !kit->MaintenanceMessage.empty();
    if (self->GameServerList.empty() || maintenanceKept) {
      if (maintenanceKept)
        if (std::shared_ptr<ServerListIns> cached = ServerListIns::Instance()) cached->server.reset();
      WarnStep("Getting Server List...");
      std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
      auto list = kit->GetGameServerList();
      co_yield list->Request();
      // Dismissed before the title is tested, so that the box does not stay on the screen when the
      // title went away during the request.
      if (ui) ui->DismissLoadingBox(box);
      if (!self) co_return;
      if (list->isError()) {
        CLog::Error("Get Server List Error!!");
        if (ui) ui->MessageBoxErrorCode(list->err);
        self->CloseLoginUI();
        self->_isEnteringServer = false;
        co_return;
      }
      self->GameServerList = list->Respond().GameServerList;
    }
    WarnStep("Checking MaintenanceMessage...");
    if (!kit->MaintenanceMessage.empty()) {
      if (ui) ui->MessageBoxOk(kit->MaintenanceMessage);
      self->CloseLoginUI();
      self->_isEnteringServer = false;
      co_return;
    }
    WarnStep("Checking serverData...");
    // An entry with neither id nor address stands for no server; one with either of them goes on.
    if (serverData.Id.empty() && serverData.Url.empty()) {
      CLog::Error("serverData is null!");
      self->CloseLoginUI();
      self->_isEnteringServer = false;
      co_return;
    }
    // 4, 5.
    WarnStep("Applying server data setting...");
    kit->ApplyServerData(serverData);
    WarnStep("Checking SDK login...");
    if (!publish->IsSdkLoginDone) {
      // Released first: the SDK may answer at once, and its answer starts the next sequence.
      self->_isEnteringServer = false;
      engine::Ref<CTitleManager> weak = self;
      // The server of this attempt is captured by value and entered once the SDK has answered, so
      // the player need not press again.
      self->StartCoroutine(self->SdkLoginRequest([weak, serverData] {
        if (CGlobalManager* gm = CGlobalManager::Instance(); gm && weak) gm->StartCoroutine(weak->EnterServer(serverData));
      }));
      co_return;
    }
    // 6. Committed: the title shows that it connects.
    WarnStep("Locking Login button...");
    // From here on PressEnter refuses until CloseLoginUI releases the lock on one of the failure
    // paths.
    self->_lockLogin = true;
    if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance()) camera->SetCameraAnimation();
    WarnStep("Show connecting ui...");
    SetActive(self->connecting, true);
    SetActive(self->exitBtn, false);
    SetActive(self->healthNotice, false);
    SetActive(self->ageTip, false);
    self->SetServerListEnabled(false);
    // The id is kept so that the failure paths can close just this box. After a success
    // DismissAllLoadingBox takes it down.
    loginBox = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
    self->MoveStart(false);
    // Leaves the connecting view on the screen for a second before the requests begin, however
    // quickly they are answered.
    co_yield engine::WaitForSeconds(1.0f);
    if (!self) co_return;
    // 7, 8. The login server.
    WarnStep("Setting GameServer...");
    {
      auto choose = kit->SetGameServer(serverData.Id);
      co_yield choose->Request();
    }
    WarnStep("Cleaning Game Progress Cache...");
    CTitleLoginHooks::CleanGameProgressCache();
    WarnStep("Logging in to Login server");
    auto login = kit->Login();
    co_yield login->Request(LoginOperationParam(false, serverData.Id, serverData.GameId));
    if (!self) co_return;
    // A crash report names the server and the account it happened with.
    engine::CrashReportHandler::SetUserMetadata("serverData.Id", serverData.Id);
    engine::CrashReportHandler::SetUserMetadata("serverData.GameId", serverData.GameId);
    engine::CrashReportHandler::SetUserMetadata("loginOp.UserId", login->UserId());
    WarnStep("Checking Login server error...");
    // Cancelling is the player's own decision, so neither an error box nor the retry question
    // follows; the title simply comes back.
    if (login->err == IPublishKit::ILoginOperation::ERROR_LOGIN_CANCEL) {
      CLog::Error("Login Cancel");
      if (ui) ui->DismissLoadingBox(loginBox);
      self->CloseLoginUI();
      self->_isEnteringServer = false;
      co_return;
    }
    // 11, 12. The game server.
    WarnStep("Logging in to Game server");
    // Takes the error of whichever server failed, so the branches below serve both. After an error
    // from the login server the game server is not asked at all.
    std::string error;
    if (!login->err.empty()) {
      CLog::Warn("LoginServer Error: " + login->err);
      error = login->err;
    } else {
      auto game = kit->LoginGameServer();
      co_yield game->Request(login->UserId(), login->LoginPass());
      if (!self) co_return;
      error = game->err;
    }
    if (!error.empty()) CLog::Warn("Gameserver Error: " + error);
    WarnStep("Checking game server error...");
    if (error.empty()) break;
    // 13. The bundles are out of date: the game-server client's box leads back to the boot.
    if (error == "BundleVersionExpire") {
      if (ui) ui->DismissLoadingBox(loginBox);
      self->CloseLoginUI();
      // Set after CloseLoginUI, which has just cleared it. With _isEnteringServer still set as
      // well, this title starts no further login.
      self->_lockLogin = true;
      co_return;
    }
    // A test for the beginning of the text: only codes that start with ERROR_ get a box of their
    // own, and other errors go straight to the retry question.
    if (error.rfind("ERROR_", 0) == 0 && ui) {
      auto ok = std::make_shared<std::optional<bool>>();
      engine::Ref<engine::Object> box(ui->MessageBoxErrorCode(error, std::nullopt, [ok](CUI_MessageBox* b, CUI_MessageBox::Result) {
        *ok = true;
        if (b) b->Dismiss();
      }));
      co_yield WaitAnswer(ok, box);
      if (!self) co_return;
    }
    // 14. The retry question.
    publish->IsSdkLoginDone = false;
    auto retry = std::make_shared<std::optional<bool>>();
    engine::Ref<engine::Object> box(
        ui ? ui->MessageBox(TextOf({"Title", "LoginFailedRetry"}), CUI_MessageBox::MessageBoxType::YES_NO,
                            [retry](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                              *retry = r == CUI_MessageBox::Result::YES;
                              if (b) b->Dismiss();
                            })
           : nullptr);
    co_yield WaitAnswer(retry, box);
    if (!self) co_return;
    self->_isEnteringServer = false;
    // Either way the title is given back first, so that a retry starts from a usable screen.
    if (ui) ui->DismissLoadingBox(loginBox);
    self->CloseLoginUI();
    // NO, a vanished box and a missing UI utility all end here, with the title usable again.
    if (!retry->value_or(false)) co_return;
    // Taken back because the loop goes on in this same sequence; the flag was cleared above only
    // for the case that the player declines.
    self->_isEnteringServer = true;
  }

  // 15-17. Logged in.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  const std::string playerId = info ? info->AccountInfo()->PlayerId : std::string();
  // An empty id is not written, so missing player info does not wipe out the id of the last login.
  if (!playerId.empty()) CPlayerPrefs::SetDevicePrefs("Game", "LastPlayerId", playerId);
  {
    using engine::CrashReportHandler;
    CrashReportHandler::SetUserMetadata("Channel", kit->Channel());
    CrashReportHandler::SetUserMetadata("AppChannel", kit->AppChannel());
    CrashReportHandler::SetUserMetadata("PayChannel", kit->PayChannel());
    CrashReportHandler::SetUserMetadata("RoleLevel", std::to_string(kit->GetPropInt("role_level")));
    if (info) {
      auto account = info->AccountInfo();
      CrashReportHandler::SetUserMetadata("PlayerLevel", std::to_string(account->PlayerLevel()));
      CrashReportHandler::SetUserMetadata("PlayerExp", std::to_string(account->PlayerExp()));
      CrashReportHandler::SetUserMetadata("PlayerId", account->PlayerId);
      CrashReportHandler::SetUserMetadata("PlayerName", account->PlayerName());
      CrashReportHandler::SetUserMetadata("GuildId", std::to_string(account->Guild));
    }
  }
  WarnStep("Checking recommended app version...");
  // The versions are compared as whole numbers: build 120 against a recommended 125 asks the
  // player, while 125 against 125 does not. The question does not block the login, as NO or a
  // vanished box goes on below.
  if (CGameServer* game = CGlobalManager::GameServer();
      game && VersionNumber(kit->BuildVersion()) < VersionNumber(game->RecommendedAppVersion)) {
    auto update = std::make_shared<std::optional<bool>>();
    engine::Ref<engine::Object> box(ui ? ui->MessageBox(TextOr("UI.NewAppVersionAvailableDialog", "UI.NewAppVersionAvailableDialog"),
                                                        CUI_MessageBox::MessageBoxType::YES_NO,
                                                        [update](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                                          *update = r == CUI_MessageBox::Result::YES;
                                                          // Only a refusal closes the box. After YES it stays
                                                          // up while the download of the new client begins.
                                                          if (r != CUI_MessageBox::Result::YES && b) b->Dismiss();
                                                        })
                                       : nullptr);
    co_yield WaitAnswer(update, box);
    if (!self) co_return;
    if (update->value_or(false)) {
      self->StartCoroutine(kit->DownloadNewVersion());
      // The player leaves for the new client; the sequence goes no further.
      co_return;
    }
  }
  if (CPlayerInfo* now = CGlobalManager::PlayerInfo())
    engine::CrashReportHandler::SetUserMetadata("GuildId", std::to_string(now->AccountInfo()->Guild));
  WarnStep("Completing server login...");
  // The start of the loading time that FirstGameLoaded reports; it is taken after the login, so
  // waiting for the servers or for the player's answers above does not count.
  self->_startLoadTime = CUtility::GetCurrentUnixTimeStamp();
  publish->IsLogined = true;
  {
    // The role report goes to the publisher's SDK whole; the log line leaves out who the player is.
    const nlohmann::ordered_json role = RoleJson(*kit, serverData);
    // A copy, because the full role is still needed for the SDK and the analytics event below.
    nlohmann::ordered_json logged = role;
    logged.erase("roleId");
    logged.erase("roleName");
    // The replace handler puts a substitute character where a text is not valid UTF-8. With the
    // library's default handler dump would throw there, and a damaged player name would break off
    // the login.
    CLog::Warn("jsonParams = " + logged.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    DVSDKHelper::SDKRoleInfo(role.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), [](const BaseModel& reply) {
      CLog::Debug("SDKRoleInfo reply: status " + std::to_string(reply.status), CTitleManager::kCategory);
    });
    TASDKHelper::eventCustom(TASDKConst::taEventRole, RoleEventValues(role));
  }
  // 19. The player's state.
  WarnStep("Updating login ui...");
  self->PlayAnim("ServerList_Enter");
  if (self->ServerList) self->ServerList->gameObject()->SetActive(false);
  SetActive(self->exitBtn, false);
  SetActive(self->healthNotice, false);
  // The tip comes back during the loading, except under an open management page, which hides it as
  // ToggleManagementPage does.
  SetActive(self->ageTip, !self->_managementPageOn);
  SetActive(self->connecting, true);
  self->MoveStart(false);
  SetActive(self->ManagementPage_EnterBtn, false);
  // From here PressEnter and PressServerList ignore the player, and the sequence does not set the
  // flag back.
  self->logining = true;
  if (ui) ui->DismissAllLoadingBox();
  WarnStep("Loading player info...");
  // The connecting view stays up for exactly this wait and is taken down right after it.
  if (info) co_yield info->Load();
  if (!self) co_return;
  SetActive(self->connecting, false);
  // 20-24. Caches.
  WarnStep("Initing accessory cache..");
  if (SocketDataCache* socket = CGlobalManager::SocketDataCache()) co_yield socket->Init(true);
  if (AccessoryDataCache* accessory = CGlobalManager::AccessoryDataCache()) co_yield accessory->Init(true);
  if (!self) co_return;
  WarnStep("Spawning team unit...");
  WarnStep("Cleaning mission cache");
  if (CMissionManager* missions = CGlobalManager::Mission()) missions->ClearCache();
  WarnStep("Cleaning WantedBossEventManager cache");
  if (CWantedBossEventManager* wantedBoss = CGlobalManager::WantedBossEventManager()) wantedBoss->ClearCache();
  WarnStep("Fetching game event...");
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    // Emptied before the fetch, so that events of an earlier login in the same run do not mix with
    // the new ones.
    events->CleanCache();
    // Built in a named local before the yield, for the reason given in StartUp.
    engine::IEnumerator fetch = events->CoFetchGameEvent();
    co_yield std::move(fetch);
  }
  if (!self) co_return;
  WarnStep("Setting up game event...");
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    engine::IEnumerator setUp = events->SetUp();
    co_yield std::move(setUp);
  }
  if (!self) co_return;
  WarnStep("Fetching lobby banner...");
  if (CLobbyBannerManager* banners = CGlobalManager::LobbyBanner()) {
    banners->CleanCache();
    engine::IEnumerator fetch = banners->CoFetchLobbyBanner();
    co_yield std::move(fetch);
  }
  // Tested again after each group of fetches, because the steps below read members of the title.
  if (!self) co_return;
  WarnStep("Reset iap init flag...");
  if (CPurchaseManager* purchases = CGlobalManager::IAPManager()) purchases->ResetInitFlag();
  WarnStep("Getting asset id list...");
  // Switched off until LobbyEntry switches it on, so a login that leads into a battle does not
  // leave the promotions armed.
  CLobbyLoginEvent::ShouldShow = false;
  WarnStep("Registering analytics callback...");
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    engine::Ref<CTitleManager> weak = self;
    // Copied out of the title, since the handler runs when the title no longer exists.
    const int64_t startLoad = self->_startLoadTime;
    // The handler needs its own id to remove itself, but the id is known only once Add has
    // returned. The shared int is filled in afterwards and the handler sees it; a plain int
    // captured by value would still be 0.
    auto id = std::make_shared<int>(0);
    // The title is gone by the time the game has loaded: the handler keeps what it needs.
    *id = analytics->OnGameLoadingFinished.Add([id, startLoad](const std::string& sceneName, const std::string&) {
      // Reports and then removes itself, so only the first load after this login is measured.
      FirstGameLoaded(startLoad, sceneName);
      if (CAnalyticsManager* a = CGlobalManager::Analytics()) a->OnGameLoadingFinished.Remove(*id);
    });
  }
  // 25. A saved battle.
  WarnStep("Checking previous battle...");
  auto state = std::make_shared<CTitleLoginHooks::EStageState>(CTitleLoginHooks::EStageState::NONE);
  co_yield CTitleLoginHooks::GetSavedBattleState(state);
  if (!self) co_return;
  // Only EXIST asks the player; NONE and NOT_EXIST go on to the lobby. Without a UI utility the
  // question cannot be put, and the saved battle is left as it is.
  if (*state == CTitleLoginHooks::EStageState::EXIST && ui) {
    auto resume = std::make_shared<std::optional<bool>>();
    engine::Ref<engine::Object> box(ui->MessageBox(TextOf({"Title", "ResumeBattle"}), CUI_MessageBox::MessageBoxType::YES_NO,
                                                   [resume](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                                     *resume = r == CUI_MessageBox::Result::YES;
                                                     if (b) b->Dismiss();
                                                   }));
    co_yield WaitAnswer(resume, box);
    if (!self) co_return;
    bool resumeIt = resume->value_or(false);
    if (!resumeIt) {
      auto giveUp = std::make_shared<std::optional<bool>>();
      engine::Ref<engine::Object> second(ui->MessageBox(TextOf({"_Battle_Mess", "ConfrimGiveUp"}),
                                                        CUI_MessageBox::MessageBoxType::YES_NO,
                                                        [giveUp](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                                          *giveUp = r == CUI_MessageBox::Result::YES;
                                                          if (b) b->Dismiss();
                                                        }));
      co_yield WaitAnswer(giveUp, second);
      if (!self) co_return;
      // The second question asks about giving up, so its answer is turned round. YES to resuming,
      // or NO followed by NO, resumes the battle; only NO followed by YES clears it. A second box
      // that vanishes counts as NO, so the battle is not dropped without the player's word.
      resumeIt = !giveUp->value_or(false);
      if (!resumeIt) CTitleLoginHooks::ClearSavedGameState();
    }
    if (resumeIt) {
      CTitleLoginHooks::ResumeSavedBattle();
      // The battle takes over from here, so the progress check and the lobby entry are passed
      // over.
      co_return;
    }
  }
  // 26-28. Progress and the lobby.
  CB_BGMControl::FadeOutCurrentBGM();
  WarnStep("Checking flag...");
  // Runs before the check, so that the prologue flags it records are already there when the check
  // looks at the player's progress.
  co_yield CTitleLoginHooks::JumpOpening();
  TASDKHelper::eventCustom(TASDKConst::taEventTutorialCheck, RoleEventValues(RoleJson(*kit, serverData)));
  if (!self) co_return;
  // Handed to the check and run only if the player's progress leads nowhere else. The Ref lets
  // LobbyEntry cope with a title that has gone by then.
  std::function<void()> lobbyEntry = [self] { LobbyEntry(self); };
  engine::IEnumerator check = CTitleLoginHooks::CheckFlag(lobbyEntry);
  co_yield std::move(check);
  // 29. (The title is gone already when the check led to another scene.)
  if (CUI_Utility* u = CGlobalManager::UIUtility(); u && self) u->RemoveBackCallback(self.Get());
  WarnStep("Enter server complete");
}

// Loads the lobby even if the title has already gone; only the steps that need the title are tied
// to the handle. The back callback is removed before the title is destroyed, so a press on the
// back button during the load no longer reaches it.
void CTitleManager::LobbyEntry(engine::Ref<CTitleManager> self) {
  CLog::Warn("Check flag done, preparing lobby load...", kCategory);
  if (self) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RemoveBackCallback(self.Get());
    engine::Object::Destroy(self->gameObject());
  }
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  WarnStep("Clearing lobby history...");
  if (lobby) lobby->UrlHistory.Clear();
  WarnStep("Loading lobby...");
  // The lobby plays its login promotions on this entry.
  CLobbyLoginEvent::ShouldShow = true;
  if (!lobby) return;
  lobby->load(true);
  // Runs on the global manager, since the title was given up for destruction above and could not
  // carry a coroutine to its end.
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->StartCoroutine(MakeLobbyCurrent());
}

engine::IEnumerator CTitleManager::MakeLobbyCurrent() {
  // Lets a frame pass before IsLoading is asked, so that the load just begun can show itself as
  // running.
  co_yield nullptr;
  while (CGlobalManager::Lobby() && CGlobalManager::Lobby()->IsLoading()) co_yield nullptr;
  // The lobby came in over the title; the title's scene has served its turn.
  engine::Scene lobby = engine::SceneManager::GetSceneByName("Lobby");
  // The lobby becomes the active scene before the title's is unloaded, so the active scene is not
  // the one being taken away.
  if (lobby.IsValid()) engine::SceneManager::SetActiveScene(lobby);
  if (engine::SceneManager::GetSceneByName("Title").IsValid()) engine::SceneManager::UnloadSceneAsync("Title");
}

// The same report for a title that still exists; it takes the start time from the member, where
// Sequence hands over a copy.
void CTitleManager::OnFirstGameLoadingFinished(const std::string& sceneName, const std::string&) {
  FirstGameLoaded(_startLoadTime, sceneName);
}

// Needs nothing of the title and so also works after its destruction. The times are whole seconds:
// a login finished at 1000 and a load finished at 1012 report a load time of 12. Without analytics
// or a kit nothing is sent.
void CTitleManager::FirstGameLoaded(int64_t startLoadTime, const std::string& sceneName) {
  CAnalyticsManager* analytics = CGlobalManager::Analytics();
  std::shared_ptr<IPublishKit> kit = Kit();
  if (!analytics || !kit) return;
  const int64_t now = CUtility::GetCurrentUnixTimeStamp();
  CLog::Info("Title: the first game load after the login (scene \"" + sceneName + "\") took " +
             std::to_string(now - startLoadTime) + " s");
  CSON::CSONPtr loaded = CSON::New();
  loaded->SetLong("reach_game_time", now);
  loaded->SetLong("load_time_long", now - startLoadTime);
  loaded->SetString("account_id", kit->GetPropString("account_id"));
  loaded->SetString("old_accountid", kit->GetPropString("old_accountid"));
  analytics->OnEvent(CAnalyticsEventType::GameLoaded, loaded);
  analytics->SetUserID(kit->GetPropString("account_id"));
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // The event and the user id above do not need the player; only the properties below do.
  if (!info) return;
  using Inventory = CPlayerInfo::CInventory;
  // The number of login days is the quantity of a flag item in the inventory. A player without
  // that item gets no such property, rather than a 0.
  if (auto days = info->Inventory()->GetItem("_Flag_Login", Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR))
    analytics->SetUserProperty("login_days", std::to_string(days->Quantity));
  auto account = info->AccountInfo();
  analytics->SetUserProperty("player_level", std::to_string(account->PlayerLevel()));
  analytics->SetUserProperty("is_in_guild", account->IsInAGuild() ? "True" : "False");
  analytics->SetUserProperty("is_month_card", account->IsMonthCard() ? "True" : "False");
}

// ---- panels

void CTitleManager::ToggleManagementPage() {
  PlayAnim(_managementPageOn ? "ManagementPage_off" : "ManagementPage_on");
  // Turned after the animation is chosen from the old value and before the lines below use the new
  // one. Opening plays ManagementPage_on, sets the flag and hides the notice and the tip; closing
  // does the reverse.
  _managementPageOn = !_managementPageOn;
  SetActive(healthNotice, !_managementPageOn);
  SetActive(ageTip, !_managementPageOn);
}

void CTitleManager::_BackBtnCallback() {
  // Closes the topmost thing first and does one step per press. An open overlay item ends the call
  // without any action by the title, then come the news panel and the management page, and only
  // with all of them closed does the press ask to leave the game.
  if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay(); overlay && overlay->HasOverlayItem()) return;
  if (CNewsPage* news = NewPages.Get(); news && news->IsShow()) {
    news->Show(false, true);
    return;
  }
  if (_managementPageOn) {
    ToggleManagementPage();
    return;
  }
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->Exit(nullptr);
}

// This form explains and asks even if the permission is already there; the second form ends at
// once in that case.
engine::IEnumerator CTitleManager::AskPermission() { return AskStoragePermission(engine::Ref<CTitleManager>(this), false); }
engine::IEnumerator CTitleManager::AskPermissionV2() { return AskStoragePermission(engine::Ref<CTitleManager>(this), true); }

// Explains, asks the system, and ends the application if the player refuses. The title is tested
// up to the refusal box; after that box the application quits whether or not the title still
// exists.
engine::IEnumerator CTitleManager::AskStoragePermission(engine::Ref<CTitleManager> self, bool onlyWhenMissing) {
  const std::string permission = AndroidPermissionWriteExternalStorage;
  if (onlyWhenMissing && engine::RuntimePermissions::Current().HasUserAuthorizedPermission(permission)) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto explained = std::make_shared<std::optional<bool>>();
  engine::Ref<engine::Object> explanation(
      ui ? ui->MessageBoxOk(TextOf({"Title", "AskStoragePermission"}), std::nullopt,
                            [explained](CUI_MessageBox*, CUI_MessageBox::Result) { *explained = true; })
         : nullptr);
  // The wait serves only to let the player read. Without a box it ends at once, and the permission
  // is requested all the same.
  co_yield WaitAnswer(explained, explanation);
  if (!self) co_return;
  engine::RuntimePermissions::Current().RequestUserPermission(permission);
  // The system dialog holds the application while it shows: its answer is known on the next frame.
  co_yield nullptr;
  if (!self) co_return;
  if (engine::RuntimePermissions::Current().HasUserAuthorizedPermission(permission)) co_return;
  CLog::Warn("Storage permission refused", kCategory);
  // Looked up again after the waits, since the pointer from before them may no longer be good.
  ui = CGlobalManager::UIUtility();
  auto closed = std::make_shared<std::optional<bool>>();
  engine::Ref<engine::Object> refusal(
      ui ? ui->MessageBoxOk(TextOf({"Title", "StoragePermissionNotGrantedError"}), std::nullopt,
                            [closed](CUI_MessageBox*, CUI_MessageBox::Result) { *closed = true; })
         : nullptr);
  co_yield WaitAnswer(closed, refusal);
  // The game cannot keep its data without the storage: it ends, whatever became of the box.
  engine::Application::Quit();
}

void CTitleManager::PressExit() {
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->Exit(nullptr);
}

void CTitleManager::PressClearCache() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  engine::Ref<CTitleManager> self(this);
  ui->MessageBox(TextOf({"Lobby", "Setting", "ConfirmClearCache"}), CUI_MessageBox::MessageBoxType::YES_NO,
                 [self](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                   // Dismissed for either answer and before the reboot starts, so the question
                   // does not lie over the loading box.
                   if (b) b->Dismiss();
                   if (r == CUI_MessageBox::Result::YES && self) self->StartCoroutine(self->ClearCacheAndReboot());
                 });
}

engine::IEnumerator CTitleManager::ClearCacheAndReboot() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  // Gives the loading box time to appear before the deletion begins.
  co_yield engine::WaitForSeconds(1.0f);
  // The downloaded pictures (banners, news) are part of what a player clears.
  const int32_t pictures = engine::WebImageCache::ClearAll();
  if (pictures > 0) CLog::Debug("Deleted " + std::to_string(pictures) + " downloaded pictures.");
  const bool cleaned = ::AssetBundleManager::Instance().UnloadAllAssetBundleAndCleanCache(false, false);
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  if (cleaned) CLog::Debug("Successfully unloaded and cleaned assetbundle cache.");
  else CLog::Error("Failed to unloaded and cleaned assetbundle cache.");
  // Goes back to the prepare scene whether or not the cleaning succeeded; a failure is only
  // logged.
  if (CGlobalManager::CPrepareScene* prepare = CGlobalManager::Prepare()) prepare->load(true, nullptr);
}

void CTitleManager::PressAccountManagement() {
  // The button sits on the management page, so the page is open and the toggle closes it.
  ToggleManagementPage();
  if (std::shared_ptr<IPublishKit> kit = Kit()) {
    std::shared_ptr<IPublishKit::ISimpleOperation> op = kit->OpenAccountManagement();
    // RunHeld takes the shared pointer into its own coroutine, which keeps the operation alive
    // after this method has returned.
    StartCoroutine(RunHeld(std::move(op)));
  }
}

void CTitleManager::PressAnnouncement() { StartCoroutine(EnterNewsPage()); }

engine::IEnumerator CTitleManager::EnterNewsPage() {
  // A press while the panel loads or sets up does not start a second one.
  if (newsLoading_) co_return;
  // Set before the first wait, as that is when another press could come in. The early ends below
  // leave it set, which does no harm because the title is gone by then.
  newsLoading_ = true;
  engine::Ref<CTitleManager> self(this);
  if (!NewPages) {
    // One panel serves the title and the lobby; it is made here when the title comes first.
    CNewsPage* panel = CNewsPage::Instance();
    if (!panel) {
      panel = engine::GameObject::CreateUI("_Prefab_NewsPage", transform())->AddComponent<CNewsPage>();
    }
    NewPages = panel;
    // The panel's object comes in over a frame, as a loaded template does.
    co_yield nullptr;
    if (!self) co_return;
  }
  if (!_newsPageSetup && NewPages) {
    // Set up once per title; later presses show the same panel again without this wait.
    co_yield NewPages->SetUp();
    if (!self) co_return;
    _newsPageSetup = true;
  }
  if (CNewsPage* news = NewPages.Get()) news->Show(true, true);
  newsLoading_ = false;
}

void CTitleManager::PressGameSetting() {
  // The flag is shared with the age tip, so while one of the two is on its way a press on the
  // other does nothing.
  if (busy_) return;
  busy_ = true;
  StartCoroutine(OpenGameSetting());
}

engine::IEnumerator CTitleManager::OpenGameSetting() {
  engine::Ref<CTitleManager> self(this);
  if (!GameSettingPage) {
    // The panel the lobby's settings show; a client without its template still gets a bare panel.
    auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("_Prefab_GameSetting");
    engine::GameObject* made = tpl ? tpl->Instantiate(transform()) : nullptr;
    // A template without the CUI_GameSetting component is treated like a missing one, and the
    // object made from it is destroyed so that it does not stay under the title.
    CUI_GameSetting* panel = made ? made->GetComponent<CUI_GameSetting>() : nullptr;
    if (!panel) {
      if (made) engine::Object::Destroy(made);
      panel = engine::GameObject::CreateUI("_Prefab_GameSetting", transform())->AddComponent<CUI_GameSetting>();
    }
    GameSettingPage = panel;
    // The page comes in over a frame, as a loaded template does.
    co_yield nullptr;
    if (!self) co_return;
  }
  // Read through the handle again, because the panel can be destroyed during the frame of waiting.
  if (CUI_GameSetting* page = GameSettingPage.Get()) page->Show(true, true);
  busy_ = false;
}

void CTitleManager::PressAgeTip() {
  if (busy_) return;
  busy_ = true;
  StartCoroutine(OpenAgeTip());
}

engine::IEnumerator CTitleManager::OpenAgeTip() {
  engine::Ref<CTitleManager> self(this);
  // The tip's box comes in over a frame, as a loaded template does: a press meanwhile finds the
  // title busy.
  co_yield nullptr;
  if (!self) co_return;
  // Measured in real time, so that the limit does not depend on the frame rate.
  const double until = engine::Time::realtimeSinceStartupAsDouble() + kAgeTipTextTimeout;
  std::string title, content;
  for (;;) {
    title = CLocalizationManager::GetString(std::string_view("Title.AgeTips.Title"));
    content = CLocalizationManager::GetString(std::string_view("Title.AgeTips.Content"));
    // Waits until both texts are there, since the tables may still be loading when the player
    // presses. When the time is up, it goes on with whatever has arrived.
    if ((!title.empty() && !content.empty()) || engine::Time::realtimeSinceStartupAsDouble() >= until) break;
    co_yield nullptr;
    if (!self) co_return;
  }
  if (title.empty() && content.empty()) CLog::Error("The age tip has no texts");
  // Without a title the content stands alone, so the box does not begin with an empty line.
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(title.empty() ? content : title + "\n" + content);
  busy_ = false;
}
