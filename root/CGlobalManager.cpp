#include "core/app/CGlobalManager.h"

#include "core/device/CScreenshotCapture.h"

#include <chrono>
#include <cstdio>

#include "assets/bundles/AssetBundleDownloader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "ui/popups/CDownloadOverlay.h"
#include "assets/transfer/ReDoMainReq.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/device/CDefaultInputActions.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/app/CGlobalManager_Scene.h"
#include "root/PlayerHooks.h"
#include "core/device/CInputManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/events/QvGlobalEventManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/input/PlayerInput.h"
#include "engine/app/Screen.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "graphics/settings/QvGraphicsSettingForPlayerPresets.h"
#include "lobby/arena/CBattlePassManager.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/arena/CWantedBossEventManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CLobbyBannerManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/SocketDataCache.h"
#include "net/CGameServer.h"
#include "net/CLoginServer.h"
#include "net/ServerListIns.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CSaveManager.h"
#include "publish/kits/CPublishManager.h"
#include "root/AssetsDataHooks.h"
#include "root/PublishAndServicesHooks.h"
#include "root/GraphicsHooks.h"
#include "root/CoreHooks.h"
#include "root/PresentationHooks.h"
#include "root/NetHooks.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/QvCollectPlayDataFromUser.h"
#include "services/analytics/TASDKHelper.h"
#include "services/audio/CAudioManager.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "services/device/CNotificationManager.h"
#include "services/device/CReviewManager.h"
#include "services/device/CShareManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A time span as the start-up log writes it: [-][d.]hh:mm:ss[.fffffff].
std::string TimeSpanText(std::chrono::nanoseconds span) {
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
  if (fraction) std::snprintf(buf + n, sizeof buf - n, ".%07lld", static_cast<long long>(fraction));
  return buf;
}

}  // namespace

template <class T>
T* CGlobalManager::CreateManager(engine::GameObject* go) {
  return go->AddComponent<T>();
}

// The input manager drives the player input component that it finds beside it, made first with
// the client's default actions.
template <>
CInputManager* CGlobalManager::CreateManager<CInputManager>(engine::GameObject* go) {
  auto* playerInput = go->AddComponent<engine::PlayerInput>();
  playerInput->defaultActionMap(CDefaultInputActions::DefaultActionMap);
  playerInput->actions(CDefaultInputActions::Create());
  auto* manager = go->AddComponent<CInputManager>();
  manager->DefaultPlayerInput = playerInput;
  return manager;
}

// The download overlay hangs below the persistent object, so downloads started from any scene show
// their progress.
template <>
CDownloadManager* CGlobalManager::CreateManager<CDownloadManager>(engine::GameObject* go) {
  auto* manager = go->AddComponent<CDownloadManager>();
  manager->_downloadOverlay = CDownloadOverlay::Create(go->transform());
  return manager;
}

// The hardware report goes out once, from the analytics manager's object, when it starts; the
// frame-rate measurement lives beside it.
template <>
CAnalyticsManager* CGlobalManager::CreateManager<CAnalyticsManager>(engine::GameObject* go) {
  go->AddComponent<QvCollectHardwareInfoOnAppStart>();
  go->AddComponent<QvCollectPlayDataFromUser>();
  return go->AddComponent<CAnalyticsManager>();
}

// The audio manager owns the game's mixer; its effect and voice sources send to their groups, as
// the mixer asset wires them. The lip sync that moves a speaking unit's mouth lives beside it.
template <>
CAudioManager* CGlobalManager::CreateManager<CAudioManager>(engine::GameObject* go) {
  go->AddComponent<Qv_ConvertAudioClipToMouthAnimation>();
  auto* manager = go->AddComponent<CAudioManager>();
  manager->audioMixer = CAudioManager::CreateDefaultMixer();
  manager->SetMatchGroup(&manager->audioSource, CAudioManager::kSFXGroup);
  manager->SetMatchGroup(&manager->audioSource_Voice, CAudioManager::kVoiceGroup);
  // The sounds of the interface itself (the error line's refusal) come from the built-in board.
  if (auto board = engine::Resources::Load<CB_UnitSoundboard>(CAudioManager::DEFAULT_SOUNDBOARD_ID)) manager->DefaultSound = *board;
  return manager;
}

// The loading screen is an object of its own below the persistent one.
template <>
CLoadingScreen* CGlobalManager::CreateManager<CLoadingScreen>(engine::GameObject* go) {
  return CLoadingScreen::Create(go->transform());
}

CGlobalManager::CGlobalManager() {
#define CGLOBALMANAGER_MAKE_SCENE(Type, Accessor) Accessor##_ = std::make_unique<Type>();
  CGLOBALMANAGER_SCENES(CGLOBALMANAGER_MAKE_SCENE)
#undef CGLOBALMANAGER_MAKE_SCENE
}

CGlobalManager::~CGlobalManager() = default;

engine::GameObject* CGlobalManager::CreatePersistentObject() {
  engine::GameObject* go = engine::GameObject::Create("CGlobalManager");
  go->SetActive(false);
  auto* gm = go->AddComponent<CGlobalManager>();
  // A later carrier only wakes to find the first instance and leave; its managers would be
  // thrown away unused.
  if (IsInstanceExist()) {
    go->SetActive(true);
    return go;
  }
#define CGLOBALMANAGER_CREATE(Type, Accessor) gm->Accessor##_ = CreateManager<::Type>(go);
  CGLOBALMANAGER_MANAGERS(CGLOBALMANAGER_CREATE)
#undef CGLOBALMANAGER_CREATE
  // The graphics quality levels start with the other persistent managers.
  if (auto presets = engine::Resources::Load<engine::ObjectTemplate>(QvGraphicsSettingForPlayerPresets::kTemplateId))
    presets->Instantiate(go->transform());
  // The global event bus lives as long as the game: the scenes' broadcasters and listeners find it
  // whichever scene is loaded.
  if (!QvGlobalEventManager::IsInstanceExist()) go->AddComponent<QvGlobalEventManager>();
  // So do the game's mouth shapes, which battle sequences and talking units name.
  if (auto mouths = engine::Resources::Load<engine::ObjectTemplate>("CharFaceMouthData")) mouths->Instantiate(go->transform());
  // Player-scoped keys follow the signed-in account from now on.
  CPlayerPrefs::SetAccountSource([](std::optional<std::string>& playerId) {
    CPlayerInfo* info = PlayerInfo();
    if (!info) return false;
    const std::string& id = info->AccountInfo()->PlayerId;
    if (id.empty())
      playerId.reset();
    else
      playerId = id;
    return true;
  });
  go->SetActive(true);
  return go;
}

CGlobalManager* CGlobalManager::Instance() { return g_instance.Get(); }

engine::GameObject* CGlobalManager::InstanceGameObject() {
  if (!g_gameObject) {
    CGlobalManager* instance = g_instance.Get();
    g_gameObject = instance ? instance->gameObject() : nullptr;
  }
  return g_gameObject.Get();
}

bool CGlobalManager::IsInstanceExist() {
  CGlobalManager* instance = g_instance.Get();
  return instance != nullptr && instance->gameObject() != nullptr;
}

void CGlobalManager::_editor_CleanCache() {
  g_instance.Reset();
  g_gameObject.Reset();
}

#define CGLOBALMANAGER_DEFINE_ACCESSOR(Type, Accessor) \
  ::Type* CGlobalManager::Accessor() {                 \
    CGlobalManager* instance = g_instance.Get();       \
    return instance ? instance->Accessor##_.Get() : nullptr; \
  }
CGLOBALMANAGER_MANAGERS(CGLOBALMANAGER_DEFINE_ACCESSOR)
#undef CGLOBALMANAGER_DEFINE_ACCESSOR

IMessageBoxes* CGlobalManager::MessageBoxes() { return UIUtility(); }

#define CGLOBALMANAGER_DEFINE_ACCESSOR(Type, Accessor)            \
  CGlobalManager::Type* CGlobalManager::Accessor() {              \
    CGlobalManager* instance = g_instance.Get();                  \
    return instance ? instance->Accessor##_.get() : nullptr;      \
  }
CGLOBALMANAGER_SCENES(CGLOBALMANAGER_DEFINE_ACCESSOR)
#undef CGLOBALMANAGER_DEFINE_ACCESSOR

void CGlobalManager::Awake() {
  if (!g_instance) {
    RealAwake();
    g_instance = this;
    g_gameObject.Reset();
    firstInstance_ = true;
    // Every room below the top learns here what it asks of the rooms above it (the stage detail's
    // entry and the title's saved-battle question reach the battle controller, and so on).
    CBattleScene::InstallHooks();
    AssetsDataHooks::Install();
    PublishAndServicesHooks::Install();
    GraphicsHooks::Install();
    CoreHooks::Install();
    PresentationHooks::Install();
    PlayerHooks::Install();
    NetHooks::Install();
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
  lowMemoryHandler_ = engine::Application::AddLowMemoryHandler([this] { OnLowMemory(); });
  if (AssetBundleDownloader::_useNewCache && AssetBundleDownloader::Cacher)
    co_yield AssetBundleDownloader::Cacher->Init();
}

void CGlobalManager::Start() {
  if (firstInstance_) StartCoroutine(BeforeFirstFrame());
}

engine::IEnumerator CGlobalManager::BeforeFirstFrame() {
  engine::Application::targetFrameRate(60);
  engine::Screen::sleepTimeout(engine::Screen::NeverSleep);
  ServerListIns::Clear();
  while (true) {
    CPublishManager* publish = Publish();
    if (publish && publish->publishKit) break;
    co_yield nullptr;
  }
  TASDKHelper::initTA();
  StartCoroutine(Heartbeat());
  co_yield nullptr;
}

engine::IEnumerator CGlobalManager::Heartbeat() {
  co_yield engine::WaitForSeconds(10.0f);
  while (true) {
    TALive();
    co_yield engine::WaitForSeconds(180.0f);
  }
}

void CGlobalManager::LateUpdate() {
  if (!firstInstance_) return;
  if (AssetBundleDownloader::Cacher) AssetBundleDownloader::Cacher->LateUpdate();
  IsNetworkNotReachable = engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
  auto& localMap = AssetBundleDownloader::LocalMap;
  if (!IsNetworkNotReachable || !localMap || localMap->Count() == 0) {
    if (CUI_MessageBox* box = curMsgBox.Get()) {
      box->Dismiss();
      curMsgBox.Reset();
    }
    return;
  }
  if (curMsgBox && !curMsgBox->isDismissed()) return;
  CUI_Utility* ui = UIUtility();
  if (!ui) return;
  curMsgBox = ui->MessageBox(kNoNetworkText, CUI_MessageBox::MessageBoxType::OK, [this](CUI_MessageBox* box, CUI_MessageBox::Result) {
    box->Dismiss();
    curMsgBox.Reset();
  });
}

CUI_MessageBox* CGlobalManager::CurrentNoNetworkBox() const {
  CUI_MessageBox* box = curMsgBox.Get();
  return box && !box->isDismissed() ? box : nullptr;
}

void CGlobalManager::OnDestroy() {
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
  isDatabaseReady_ = true;
  auto failed = CDatabase::FailedTables();
  if (!failed.empty()) {
    std::string names;
    for (const auto& n : failed) names += (names.empty() ? "" : ", ") + n;
    CLog::Error("Static data incomplete, tables failed to load: " + names);
  }
}

engine::IEnumerator CGlobalManager::LoadAssetOnEnteringGame() {
  StartCoroutine(LoadDatabase());
  if (::SocketDataCache* socket = SocketDataCache()) co_yield socket->Init(true);
  if (::AccessoryDataCache* accessory = AccessoryDataCache()) co_yield accessory->Init(true);
}

engine::IEnumerator CGlobalManager::StartUpInit() {
  if (startInit) co_return;
  startInit = true;
  if (CPublishManager* publish = Publish()) co_yield publish->Init();
}

void CGlobalManager::Exit(std::function<void(bool)> onExit) {
  if (exitLock) return;
  StartCoroutine(CoExit(std::move(onExit)));
}

engine::IEnumerator CGlobalManager::CoExit(std::function<void(bool)> onExit) {
  if (exitLock) co_return;
  exitLock = true;
  CPublishManager* publish = Publish();
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  if (!kit) {
    // Without a publish kit there is nothing that could end the application.
    exitLock = false;
    if (onExit) onExit(false);
    co_return;
  }
  auto operation = kit->Exit();
  if (operation) co_yield operation->Request();
  exitLock = false;
  if (onExit) onExit(operation && !operation->isError());
}

void CGlobalManager::TALive() { TASDKHelper::Live(); }

namespace {
const engine::ResetRegistry::Registration kReset_CGlobalManager{"CGlobalManager", &CGlobalManager::_editor_CleanCache};
}  // namespace
