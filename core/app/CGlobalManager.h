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

// The long-lived managers on the persistent object, in the order they are created: the class and
// the name of its static accessor. This one list declares the accessors and the references the
// global manager holds, and CreatePersistentObject walks it.
#define CGLOBALMANAGER_MANAGERS(X)                 \
  X(CB_Coroutine, Coroutine)                       \
  X(CUI_OverlayManager, UIOverlay)                 \
  X(CUI_Utility, UIUtility)                        \
  X(CAssetBundleManager, AssetBundleManager)       \
  X(CDownloadManager, Download)                    \
  X(CPublishManager, Publish)                      \
  X(CAnalyticsManager, Analytics)                  \
  X(CSaveManager, SaveManager)                     \
  X(CPlayerInfo, PlayerInfo)                       \
  X(CGameProgressManager, GameProgress)            \
  X(CGameServer, GameServer)                       \
  X(CLoginServer, LoginServer)                     \
  X(CAudioManager, AudioManager)                   \
  X(CPurchaseManager, IAPManager)                  \
  X(CMissionManager, Mission)                      \
  X(CWantedBossEventManager, WantedBossEventManager) \
  X(CPVPSeasonManager, PVPManager)                 \
  X(CBattlePassManager, BattlePass)                \
  X(CNotificationManager, Notification)            \
  X(CReviewManager, Review)                        \
  X(CSocketIOManager, SocketIO)                    \
  X(CShareManager, Share)                          \
  X(CGameEventManager, GameEvent)                  \
  X(CGachaManager, Gacha)                          \
  X(CLobbyBannerManager, LobbyBanner)              \
  X(CLanguageManager, Language)                    \
  X(CDatabase, Database)                           \
  X(SocketDataCache, SocketDataCache)              \
  X(AccessoryDataCache, AccessoryDataCache)        \
  X(CInputManager, InputManager)                   \
  X(CLoadingScreen, Loading)

// The scene controllers (nested classes of the global manager, defined in
// core/app/CGlobalManager_Scene.h, the battle's two in battle/core/CGlobalManager_BattleScene.h)
// and their accessors.
#define CGLOBALMANAGER_SCENES(X)      \
  X(CBattleScene, Battle)             \
  X(CBattleResultScene, BattleResult) \
  X(CLobbyScene, Lobby)               \
  X(CLotteryScene, Lottery)           \
  X(CStoryScene, Story)               \
  X(CTitleScene, Title)               \
  X(CPrepareScene, Prepare)           \
  X(CSimpleScene, SimpleScene)

#define CGLOBALMANAGER_DECLARE_CLASS(Type, Accessor) class Type;
CGLOBALMANAGER_MANAGERS(CGLOBALMANAGER_DECLARE_CLASS)
class CUI_MessageBox;
class ILoadAssetOnEnteringGame;
class IMessageBoxes;

class CGlobalManager : public engine::MonoBehaviour {
 public:
  enum class Page : int32_t { None = 0, Title = 1, Lobby = 2, Battle = 3, BattleResult = 4, Prepare = 5 };
  // What the global manager loads when the game is entered (the database registry implements it).
  using ILoadAssetOnEnteringGame = ::ILoadAssetOnEnteringGame;

  class IScene;
  CGLOBALMANAGER_SCENES(CGLOBALMANAGER_DECLARE_CLASS)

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

  // Each manager of the persistent object; none when no live instance exists.
#define CGLOBALMANAGER_DECLARE_ACCESSOR(Type, Accessor) static ::Type* Accessor();
  CGLOBALMANAGER_MANAGERS(CGLOBALMANAGER_DECLARE_ACCESSOR)
#undef CGLOBALMANAGER_DECLARE_ACCESSOR
  // The box helper as the rooms below the interface see it (the same object as UIUtility()).
  static IMessageBoxes* MessageBoxes();
  // Each scene controller of the live instance.
#define CGLOBALMANAGER_DECLARE_ACCESSOR(Type, Accessor) static Type* Accessor();
  CGLOBALMANAGER_SCENES(CGLOBALMANAGER_DECLARE_ACCESSOR)
#undef CGLOBALMANAGER_DECLARE_ACCESSOR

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

  // Adds the manager of that class to the persistent object (a few need more than AddComponent).
  template <class T>
  static T* CreateManager(engine::GameObject* go);

#define CGLOBALMANAGER_DECLARE_MEMBER(Type, Accessor) engine::Ref<::Type> Accessor##_;
  CGLOBALMANAGER_MANAGERS(CGLOBALMANAGER_DECLARE_MEMBER)
#undef CGLOBALMANAGER_DECLARE_MEMBER
#define CGLOBALMANAGER_DECLARE_MEMBER(Type, Accessor) std::unique_ptr<Type> Accessor##_;
  CGLOBALMANAGER_SCENES(CGLOBALMANAGER_DECLARE_MEMBER)
#undef CGLOBALMANAGER_DECLARE_MEMBER

  bool isDatabaseReady_ = false;
  bool startInit = false;
  bool exitLock = false;
  engine::Ref<CUI_MessageBox> curMsgBox;
  int lowMemoryHandler_ = 0;
  bool firstInstance_ = false;

  inline static engine::Ref<CGlobalManager> g_instance;
  inline static engine::Ref<engine::GameObject> g_gameObject;
};

#undef CGLOBALMANAGER_DECLARE_CLASS
