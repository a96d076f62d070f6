/*
 * Builds the persistent object that carries the client's managers and gives static access to them.
 * CreatePersistentObject assembles the object while it is inactive and then activates it; Awake
 * makes the first one the global instance and destroys later carriers. The static getters read
 * through that instance and give null without one. Start leads to the wait for the publish kit and
 * then to the heartbeat, while LateUpdate watches the network. Static data loading, publish
 * start-up and quitting are coroutines that other code sets off.
 */
#include "core/app/CGlobalManager.h"

#include "core/device/CScreenshotCapture.h"

#include <chrono>
#include <cstdio>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/transfer/ReDoMainReq.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/device/CDefaultInputActions.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/device/CInputManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/input/PlayerInput.h"
#include "engine/app/Screen.h"
#include "lobby/arena/CBattlePassManager.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CLobbyBannerManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/weapons/accessories/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CSaveManager.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/TASDKHelper.h"
#include "services/audio/CAudioManager.h"
#include "services/device/CNotificationManager.h"
#include "services/device/CReviewManager.h"
#include "services/device/CShareManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A time span as the managed runtime writes it: [-][d.]hh:mm:ss[.fffffff].
std::string TimeSpanText(std::chrono::nanoseconds span) {
  // Works in ticks of 100 ns, 10,000,000 to the second; a remainder below one tick is dropped. For
  // example, 90,061.5 s is one day plus 3,661.5 s and gives 1.01:01:01.5000000.
  bool negative = span.count() < 0;
  int64_t ticks = (negative ? -span.count() : span.count()) / 100;
  int64_t fraction = ticks % 10000000;
  int64_t seconds = ticks / 10000000;
  int64_t days = seconds / 86400;
  seconds %= 86400;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%s", negative ? "-" : "");
  if (days) n += std::snprintf(buf + n, sizeof buf - n, "%lld.", static_cast<long long>(days));
  n += std::snprintf(buf + n, sizeof buf - n, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                     static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  // The fraction is left out when zero and otherwise padded to seven digits: 1234 ticks give
  // .0001234.
  if (fraction) std::snprintf(buf + n, sizeof buf - n, ".%07lld", static_cast<long long>(fraction));
  return buf;
}

}  // namespace

// The scene objects are created with the manager, so their getters give null only when there is no
// instance.
CGlobalManager::CGlobalManager()
    : battle(std::make_unique<CBattleScene>()),
      battleresult(std::make_unique<CBattleResultScene>()),
      lobby(std::make_unique<CLobbyScene>()),
      lottery(std::make_unique<CLotteryScene>()),
      story(std::make_unique<CStoryScene>()),
      title(std::make_unique<CTitleScene>()),
      prepare(std::make_unique<CPrepareScene>()),
      simpleScene(std::make_unique<CSimpleScene>()) {}

// Defaulted here, where CGlobalManager_Scene.h is included, because unique_ptr needs the complete
// scene types to delete them.
CGlobalManager::~CGlobalManager() = default;

engine::GameObject* CGlobalManager::CreatePersistentObject() {
  engine::GameObject* go = engine::GameObject::Create("CGlobalManager");
  // Kept inactive during assembly, so no component wakes before its siblings are added and the
  // fields below are set.
  go->SetActive(false);
  auto* gm = go->AddComponent<CGlobalManager>();
  // A later carrier only wakes to find the first instance and leave; its managers would be
  // thrown away unused.
  if (IsInstanceExist()) {
    // Activation runs Awake, which destroys this object, so the caller must not hold on to the
    // returned pointer.
    go->SetActive(true);
    return go;
  }
  // Every manager is stored in its field as it is added, because the static getters read the
  // fields and do not search the object. A manager added without this step would leave its getter
  // returning null.
  gm->_Coroutine = go->AddComponent<CB_Coroutine>();
  gm->_UIOverlay = go->AddComponent<CUI_OverlayManager>();
  gm->_UIUtility = go->AddComponent<CUI_Utility>();
  gm->_AssetBundleManager = go->AddComponent<CAssetBundleManager>();
  gm->_download = go->AddComponent<CDownloadManager>();
  gm->_Publish = go->AddComponent<CPublishManager>();
  gm->_Analytics = go->AddComponent<CAnalyticsManager>();
  gm->_SaveManager = go->AddComponent<CSaveManager>();
  gm->_PlayerInfo = go->AddComponent<CPlayerInfo>();
  gm->_GameProgress = go->AddComponent<CGameProgressManager>();
  gm->_GameServer = go->AddComponent<CGameServer>();
  gm->_LoginServer = go->AddComponent<CLoginServer>();
  gm->_AudioManager = go->AddComponent<CAudioManager>();
  gm->_IAPManager = go->AddComponent<CPurchaseManager>();
  gm->_Mission = go->AddComponent<CMissionManager>();
  gm->_WantedBossEventManager = go->AddComponent<CWantedBossEventManager>();
  gm->_PVPSeasonManager = go->AddComponent<CPVPSeasonManager>();
  gm->_BattlePassManager = go->AddComponent<CBattlePassManager>();
  gm->_NotificationManager = go->AddComponent<CNotificationManager>();
  gm->_ReviewManager = go->AddComponent<CReviewManager>();
  gm->_SocketIO = go->AddComponent<CSocketIOManager>();
  gm->_share = go->AddComponent<CShareManager>();
  gm->_gameEvent = go->AddComponent<CGameEventManager>();
  gm->_gacha = go->AddComponent<CGachaManager>();
  gm->_lobbyBanner = go->AddComponent<CLobbyBannerManager>();
  gm->_languageManager = go->AddComponent<CLanguageManager>();
  gm->database = go->AddComponent<CDatabase>();
  gm->_socketDataCache = go->AddComponent<::SocketDataCache>();
  gm->_accessoryDataCache = go->AddComponent<::AccessoryDataCache>();
  // The action map and actions are set while the object is inactive, so PlayerInput wakes with
  // them in place.
  auto* playerInput = go->AddComponent<engine::PlayerInput>();
  playerInput->defaultActionMap(CDefaultInputActions::DefaultActionMap);
  playerInput->actions(CDefaultInputActions::Create());
  gm->_inputManager = go->AddComponent<CInputManager>();
  gm->_inputManager->DefaultPlayerInput = playerInput;
  gm->_Loading = CLoadingScreen::Create(go->transform());
  // Player-scoped keys follow the signed-in account from now on.
  CPlayerPrefs::SetAccountSource([](std::optional<std::string>& playerId) {
    // Looked up on each call and not captured, so the callback holds no stale pointer once the
    // instance is gone. In that case it returns false and leaves playerId untouched.
    CPlayerInfo* info = PlayerInfo();
    if (!info) return false;
    playerId = info->AccountInfo()->PlayerId;
    return true;
  });
  // Awake runs now and sets g_instance; until then the static getters do not see the managers
  // added above.
  go->SetActive(true);
  return go;
}

CGlobalManager* CGlobalManager::Instance() { return g_instance.Get(); }

engine::GameObject* CGlobalManager::InstanceGameObject() {
  // The object is looked up on first use and again whenever the cached reference is empty, so a
  // null result is not remembered for good.
  if (!g_gameObject) {
    CGlobalManager* instance = g_instance.Get();
    g_gameObject = instance ? instance->gameObject() : nullptr;
  }
  return g_gameObject.Get();
}

// An instance that has no game object counts as absent.
bool CGlobalManager::IsInstanceExist() {
  CGlobalManager* instance = g_instance.Get();
  return instance != nullptr && instance->gameObject() != nullptr;
}

// Drops only the two static references. The carrier itself is not destroyed, and the next carrier
// to wake becomes the instance.
void CGlobalManager::_editor_CleanCache() {
  g_instance.Reset();
  g_gameObject.Reset();
}

template <class T>
T* CGlobalManager::Get(engine::Ref<T> CGlobalManager::*field) {
  // Taking a pointer to member lets the manager getters share one null rule: the result is null
  // without an instance and also when the field is empty.
  CGlobalManager* instance = g_instance.Get();
  return instance ? (instance->*field).Get() : nullptr;
}

CSaveManager* CGlobalManager::SaveManager() { return Get(&CGlobalManager::_SaveManager); }
CPlayerInfo* CGlobalManager::PlayerInfo() { return Get(&CGlobalManager::_PlayerInfo); }
CAudioManager* CGlobalManager::AudioManager() { return Get(&CGlobalManager::_AudioManager); }
CLoadingScreen* CGlobalManager::Loading() { return Get(&CGlobalManager::_Loading); }
CUI_OverlayManager* CGlobalManager::UIOverlay() { return Get(&CGlobalManager::_UIOverlay); }
CUI_Utility* CGlobalManager::UIUtility() { return Get(&CGlobalManager::_UIUtility); }
CGameServer* CGlobalManager::GameServer() { return Get(&CGlobalManager::_GameServer); }
CLoginServer* CGlobalManager::LoginServer() { return Get(&CGlobalManager::_LoginServer); }
CAssetBundleManager* CGlobalManager::AssetBundleManager() { return Get(&CGlobalManager::_AssetBundleManager); }
CPurchaseManager* CGlobalManager::IAPManager() { return Get(&CGlobalManager::_IAPManager); }
CB_Coroutine* CGlobalManager::Coroutine() { return Get(&CGlobalManager::_Coroutine); }
CGameProgressManager* CGlobalManager::GameProgress() { return Get(&CGlobalManager::_GameProgress); }
CMissionManager* CGlobalManager::Mission() { return Get(&CGlobalManager::_Mission); }
CWantedBossEventManager* CGlobalManager::WantedBossEventManager() {
  return Get(&CGlobalManager::_WantedBossEventManager);
}
CPVPSeasonManager* CGlobalManager::PVPManager() { return Get(&CGlobalManager::_PVPSeasonManager); }
CBattlePassManager* CGlobalManager::BattlePass() { return Get(&CGlobalManager::_BattlePassManager); }
CNotificationManager* CGlobalManager::Notification() { return Get(&CGlobalManager::_NotificationManager); }
CReviewManager* CGlobalManager::Review() { return Get(&CGlobalManager::_ReviewManager); }
CPublishManager* CGlobalManager::Publish() { return Get(&CGlobalManager::_Publish); }
CDatabase* CGlobalManager::Database() { return Get(&CGlobalManager::database); }
CAnalyticsManager* CGlobalManager::Analytics() { return Get(&CGlobalManager::_Analytics); }
CSocketIOManager* CGlobalManager::SocketIO() { return Get(&CGlobalManager::_SocketIO); }
CShareManager* CGlobalManager::Share() { return Get(&CGlobalManager::_share); }
CGameEventManager* CGlobalManager::GameEvent() { return Get(&CGlobalManager::_gameEvent); }
CGachaManager* CGlobalManager::Gacha() { return Get(&CGlobalManager::_gacha); }
CLobbyBannerManager* CGlobalManager::LobbyBanner() { return Get(&CGlobalManager::_lobbyBanner); }
CDownloadManager* CGlobalManager::Download() { return Get(&CGlobalManager::_download); }
::SocketDataCache* CGlobalManager::SocketDataCache() { return Get(&CGlobalManager::_socketDataCache); }
::AccessoryDataCache* CGlobalManager::AccessoryDataCache() { return Get(&CGlobalManager::_accessoryDataCache); }
CInputManager* CGlobalManager::InputManager() { return Get(&CGlobalManager::_inputManager); }
CLanguageManager* CGlobalManager::Language() { return Get(&CGlobalManager::_languageManager); }

// The scene object belongs to the instance through a unique_ptr, so the returned pointer is valid
// only as long as the instance lives. The same holds for the scene getters below.
CGlobalManager::CBattleScene* CGlobalManager::Battle() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->battle.get() : nullptr;
}
CGlobalManager::CBattleResultScene* CGlobalManager::BattleResult() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->battleresult.get() : nullptr;
}
CGlobalManager::CLobbyScene* CGlobalManager::Lobby() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->lobby.get() : nullptr;
}
CGlobalManager::CLotteryScene* CGlobalManager::Lottery() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->lottery.get() : nullptr;
}
CGlobalManager::CStoryScene* CGlobalManager::Story() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->story.get() : nullptr;
}
CGlobalManager::CTitleScene* CGlobalManager::Title() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->title.get() : nullptr;
}
CGlobalManager::CPrepareScene* CGlobalManager::Prepare() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->prepare.get() : nullptr;
}
CGlobalManager::CSimpleScene* CGlobalManager::SimpleScene() {
  CGlobalManager* i = g_instance.Get();
  return i ? i->simpleScene.get() : nullptr;
}

void CGlobalManager::Awake() {
  // The first carrier to wake wins. RealAwake runs before g_instance is set, so code called from
  // there cannot use the static getters yet.
  if (!g_instance) {
    RealAwake();
    g_instance = this;
    // Forgets an object cached from an earlier instance; otherwise InstanceGameObject could go on
    // returning the old one.
    g_gameObject.Reset();
    // Start and LateUpdate test this flag, which keeps a duplicate carrier idle until its
    // destruction takes effect.
    firstInstance_ = true;
    engine::Object::DontDestroyOnLoad(gameObject());
    // Nested capture tasks run on this persistent object, so they outlive the page that asked.
    CScreenshotCapture::StepTaskHost(this);
    StartCoroutine(Init());
  } else if (g_instance.Get() != this) {
    engine::Object::Destroy(gameObject());
  }
}

void CGlobalManager::RealAwake() {
  CSON::PreCache();
  engine::GC::Collect();
}

engine::IEnumerator CGlobalManager::Init() {
  ReDoMainReq::Init();
  // The handler captures this, so OnDestroy has to remove it before the manager goes away.
  lowMemoryHandler_ = engine::Application::AddLowMemoryHandler([this] { OnLowMemory(); });
  if (AssetBundleDownloader::_useNewCache && AssetBundleDownloader::Cacher)
    co_yield AssetBundleDownloader::Cacher->Init();
}

void CGlobalManager::Start() {
  if (firstInstance_) StartCoroutine(BeforeFirstFrame());
}

engine::IEnumerator CGlobalManager::BeforeFirstFrame() {
  // These settings come before the wait below, so they apply even while no publish kit is present.
  engine::Application::targetFrameRate(60);
  engine::Screen::sleepTimeout(engine::Screen::NeverSleep);
  ServerListIns::Clear();
  // Checks once per frame and has no time limit: until a publish kit is set, analytics is not
  // initialised and no heartbeat starts.
  while (true) {
    CPublishManager* publish = Publish();
    if (publish && publish->publishKit) break;
    co_yield nullptr;
  }
  TASDKHelper::initTA();
  StartCoroutine(Heartbeat());
  co_yield nullptr;
}

// The first beat comes about 10 s after the start and the next ones 180 s apart, so at roughly 10,
// 190 and 370 s.
engine::IEnumerator CGlobalManager::Heartbeat() {
  co_yield engine::WaitForSeconds(10.0f);
  while (true) {
    TALive();
    co_yield engine::WaitForSeconds(180.0f);
  }
}

void CGlobalManager::LateUpdate() {
  if (!firstInstance_) return;
  // Runs ahead of the network check, because the branches below return early.
  if (AssetBundleDownloader::Cacher) AssetBundleDownloader::Cacher->LateUpdate();
  IsNetworkNotReachable = engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
  auto& localMap = AssetBundleDownloader::LocalMap;
  // The box is wanted only when the network is away and the local map has entries. With a
  // connection, or with a missing or empty map, an open box is closed instead.
  if (!IsNetworkNotReachable || !localMap || localMap->Count() == 0) {
    if (CUI_MessageBox* box = curMsgBox.Get()) {
      box->Dismiss();
      curMsgBox.Reset();
    }
    return;
  }
  // Keeps a single box on screen. One that was dismissed elsewhere no longer blocks a new one.
  if (curMsgBox && !curMsgBox->IsDismissed()) return;
  CUI_Utility* ui = UIUtility();
  if (!ui) return;
  // OK clears the reference, so a later LateUpdate opens a fresh box if the network is still away.
  curMsgBox = ui->MessageBox(kNoNetworkText, CUI_MessageBox::Type::OK, [this](CUI_MessageBox* box, CUI_MessageBox::Result) {
    box->Dismiss();
    curMsgBox.Reset();
  });
}

CUI_MessageBox* CGlobalManager::CurrentNoNetworkBox() const {
  // A dismissed box can stay referenced until LateUpdate replaces or clears it, hence the second
  // test.
  CUI_MessageBox* box = curMsgBox.Get();
  return box && !box->IsDismissed() ? box : nullptr;
}

void CGlobalManager::OnDestroy() {
  // Zero stands for no handler. A duplicate carrier never runs Init and so has nothing to remove.
  if (lowMemoryHandler_) engine::Application::RemoveLowMemoryHandler(lowMemoryHandler_);
  lowMemoryHandler_ = 0;
}

void CGlobalManager::OnLowMemory() {
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
}

engine::IEnumerator CGlobalManager::LoadDatabase() {
  auto start = std::chrono::steady_clock::now();
  if (CDatabase* db = Database()) {
    db->maxAsyncNum = 5;
    co_yield StartCoroutine(db->LoadAssetOnEnteringGame(true));
  }
  engine::Debug::Log("[LoadDatabase] over: " + TimeSpanText(std::chrono::steady_clock::now() - start));
  // Set once loading has ended, even if there is no database or some tables failed. The flag means
  // finished, not complete; failures are reported by the log entry below.
  isDatabaseReady_ = true;
  auto failed = CDatabase::FailedTables();
  if (!failed.empty()) {
    std::string names;
    // The separator goes before each name but the first: tables A and B give "A, B".
    for (const auto& n : failed) names += (names.empty() ? "" : ", ") + n;
    CLog::Error("Static data incomplete, tables failed to load: " + names);
  }
}

engine::IEnumerator CGlobalManager::LoadAssetOnEnteringGame() {
  // Started without waiting, so the database loads alongside the two caches, which are awaited one
  // after the other. The end of this coroutine does not mean that the database is ready.
  StartCoroutine(LoadDatabase());
  if (::SocketDataCache* socket = SocketDataCache()) co_yield socket->Init(true);
  if (::AccessoryDataCache* accessory = AccessoryDataCache()) co_yield accessory->Init(true);
}

engine::IEnumerator CGlobalManager::StartUpInit() {
  if (startInit) co_return;
  // Set before the first wait, so an overlapping call ends at once and does not initialise the kit
  // twice. Such a call may therefore finish before the first one does.
  startInit = true;
  if (CPublishManager* publish = Publish()) co_yield publish->Init();
}

void CGlobalManager::Exit(std::function<void(bool)> onExit) {
  // A request made during a running exit is dropped, and its callback is not called.
  if (exitLock) return;
  StartCoroutine(CoExit(std::move(onExit)));
}

engine::IEnumerator CGlobalManager::CoExit(std::function<void(bool)> onExit) {
  // Tested again in case another exit took the lock between the test in Exit and this point.
  if (exitLock) co_return;
  exitLock = true;
  CPublishManager* publish = Publish();
  // The shared_ptr copy keeps the kit alive across the wait below, even if the manager changes its
  // own.
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  if (!kit) {
    // Without a publish kit there is nothing that could end the application.
    exitLock = false;
    if (onExit) onExit(false);
    co_return;
  }
  auto operation = kit->Exit();
  if (operation) co_yield operation->Request();
  // Released before the callback, so the callback itself may ask for another exit.
  exitLock = false;
  // Reports true only for an operation that ended without error; a kit that returns no operation
  // counts as failure.
  if (onExit) onExit(operation && !operation->isError());
}

void CGlobalManager::TALive() { TASDKHelper::Live(); }
