#pragma once
// The one long-lived object of the application: a component on a scene object that survives every
// scene load. It holds the long-lived managers and the eight scene controllers and hands them out
// through static accessors (none when no live instance exists), runs the first start-up steps,
// keeps the current page, raises the scene-load events, watches the network once per frame, loads
// the static data when the game is entered and offers the application's exit.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/app/CLoadingScreen.h"
#include "engine/base/Event.h"
#include "engine/object/GameObject.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

class CSaveManager;
class CPlayerInfo;
class CAudioManager;
class CUI_OverlayManager;
class CUI_Utility;
class CUI_MessageBox;
class CGameServer;
class CLoginServer;
class CAssetBundleManager;
class CPurchaseManager;
class CB_Coroutine;
class CGameProgressManager;
class CMissionManager;
class CWantedBossEventManager;
class CPVPSeasonManager;
class CBattlePassManager;
class CNotificationManager;
class CReviewManager;
class CPublishManager;
class CDatabase;
class CAnalyticsManager;
class CSocketIOManager;
class CShareManager;
class CGameEventManager;
class CGachaManager;
class CLobbyBannerManager;
class CDownloadManager;
class SocketDataCache;
class AccessoryDataCache;
class CInputManager;
class CLanguageManager;
class ILoadAssetOnEnteringGame;

class CGlobalManager : public engine::MonoBehaviour {
 public:
  enum class Page : int32_t { None = 0, Title = 1, Lobby = 2, Battle = 3, BattleResult = 4, Prepare = 5 };
  // What the global manager loads when the game is entered (the database registry implements it).
  using ILoadAssetOnEnteringGame = ::ILoadAssetOnEnteringGame;

  // The scene controllers (their definitions: core/app/CGlobalManager_Scene.h).
  class IScene;
  class CBattleScene;
  class CBattleResultScene;
  class CLobbyScene;
  class CLotteryScene;
  class CStoryScene;
  class CTitleScene;
  class CPrepareScene;
  class CSimpleScene;

  // The text of the box that tells of the missing network.
  static constexpr const char* kNoNetworkText = "当前网络不可用，请检查网络";

  CGlobalManager();
  ~CGlobalManager() override;

  // Builds the persistent object of a carrier scene: the global manager first, then every
  // long-lived manager, wired to each other. Only the first object ever stays; a later one
  // destroys itself when it wakes.
  static engine::GameObject* CreatePersistentObject();

  static CGlobalManager* Instance();
  static engine::GameObject* InstanceGameObject();
  static bool IsInstanceExist();
  // Forgets the live instance and the cached scene object.
  static void _editor_CleanCache();

  static CSaveManager* SaveManager();
  static CPlayerInfo* PlayerInfo();
  static CAudioManager* AudioManager();
  static CLoadingScreen* Loading();
  static CUI_OverlayManager* UIOverlay();
  static CUI_Utility* UIUtility();
  static CGameServer* GameServer();
  static CLoginServer* LoginServer();
  static CAssetBundleManager* AssetBundleManager();
  static CPurchaseManager* IAPManager();
  static CB_Coroutine* Coroutine();
  static CGameProgressManager* GameProgress();
  static CMissionManager* Mission();
  static CWantedBossEventManager* WantedBossEventManager();
  static CPVPSeasonManager* PVPManager();
  static CBattlePassManager* BattlePass();
  static CNotificationManager* Notification();
  static CReviewManager* Review();
  static CPublishManager* Publish();
  static CDatabase* Database();
  static CAnalyticsManager* Analytics();
  static CSocketIOManager* SocketIO();
  static CShareManager* Share();
  static CGameEventManager* GameEvent();
  static CGachaManager* Gacha();
  static CLobbyBannerManager* LobbyBanner();
  static CDownloadManager* Download();
  static ::SocketDataCache* SocketDataCache();
  static ::AccessoryDataCache* AccessoryDataCache();
  static CInputManager* InputManager();
  static CLanguageManager* Language();
  static CBattleScene* Battle();
  static CBattleResultScene* BattleResult();
  static CLobbyScene* Lobby();
  static CLotteryScene* Lottery();
  static CStoryScene* Story();
  static CTitleScene* Title();
  static CPrepareScene* Prepare();
  static CSimpleScene* SimpleScene();

  // The current page; Battle at construction.
  Page page = Page::Battle;
  // False until the first LoadDatabase has finished; never set back.
  bool IsDatabaseReady() const { return isDatabaseReady_; }
  // The device reported no network in the last frame.
  bool IsNetworkNotReachable = false;

  engine::Event<> OnSceneUnloaded;
  engine::Event<> OnSceneLoaded;

  // Step tasks that the caller runs on the global manager's object and waits for.
  engine::IEnumerator LoadDatabase();
  engine::IEnumerator LoadAssetOnEnteringGame();
  engine::IEnumerator StartUpInit();

  // Asks the publish kit to end the application; onExit gets true when the exit reported no
  // error. A call while an exit runs is ignored.
  void Exit(std::function<void(bool)> onExit);
  void TALive();
  void OnLowMemory();

  // The no-network box now shown (tests, diagnostics).
  CUI_MessageBox* CurrentNoNetworkBox() const;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void RealAwake();
  engine::IEnumerator Init();
  engine::IEnumerator BeforeFirstFrame();
  engine::IEnumerator Heartbeat();
  engine::IEnumerator CoExit(std::function<void(bool)> onExit);

  template <class T>
  static T* Get(engine::Ref<T> CGlobalManager::*field);

  engine::Ref<CSaveManager> _SaveManager;
  engine::Ref<CPlayerInfo> _PlayerInfo;
  engine::Ref<CAudioManager> _AudioManager;
  engine::Ref<CLoadingScreen> _Loading;
  engine::Ref<CUI_OverlayManager> _UIOverlay;
  engine::Ref<CUI_Utility> _UIUtility;
  engine::Ref<CGameServer> _GameServer;
  engine::Ref<CLoginServer> _LoginServer;
  engine::Ref<CAssetBundleManager> _AssetBundleManager;
  engine::Ref<CPurchaseManager> _IAPManager;
  engine::Ref<CB_Coroutine> _Coroutine;
  engine::Ref<CGameProgressManager> _GameProgress;
  engine::Ref<CMissionManager> _Mission;
  engine::Ref<CWantedBossEventManager> _WantedBossEventManager;
  engine::Ref<CPVPSeasonManager> _PVPSeasonManager;
  engine::Ref<CBattlePassManager> _BattlePassManager;
  engine::Ref<CNotificationManager> _NotificationManager;
  engine::Ref<CReviewManager> _ReviewManager;
  engine::Ref<CPublishManager> _Publish;
  engine::Ref<CDatabase> database;
  engine::Ref<CAnalyticsManager> _Analytics;
  engine::Ref<CSocketIOManager> _SocketIO;
  engine::Ref<CShareManager> _share;
  engine::Ref<CGameEventManager> _gameEvent;
  engine::Ref<CGachaManager> _gacha;
  engine::Ref<CLobbyBannerManager> _lobbyBanner;
  engine::Ref<CDownloadManager> _download;
  engine::Ref<::SocketDataCache> _socketDataCache;
  engine::Ref<::AccessoryDataCache> _accessoryDataCache;
  engine::Ref<CInputManager> _inputManager;
  engine::Ref<CLanguageManager> _languageManager;

  std::unique_ptr<CBattleScene> battle;
  std::unique_ptr<CBattleResultScene> battleresult;
  std::unique_ptr<CLobbyScene> lobby;
  std::unique_ptr<CLotteryScene> lottery;
  std::unique_ptr<CStoryScene> story;
  std::unique_ptr<CTitleScene> title;
  std::unique_ptr<CPrepareScene> prepare;
  std::unique_ptr<CSimpleScene> simpleScene;

  bool isDatabaseReady_ = false;
  bool startInit = false;
  bool exitLock = false;
  engine::Ref<CUI_MessageBox> curMsgBox;
  int lowMemoryHandler_ = 0;
  bool firstInstance_ = false;

  inline static engine::Ref<CGlobalManager> g_instance;
  inline static engine::Ref<engine::GameObject> g_gameObject;
};
