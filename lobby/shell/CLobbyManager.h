#pragma once
// The lobby scene's router. Every lobby screen is a page addressed by "Lobby/<key>/..."; the
// router keeps the registry of top-level pages by key, sets the shell around each page (menus,
// player info, back button, resources bar, camera spot), loads page templates on first use into a
// small cache with eviction, records every navigation in the address history, goes back, lets any
// component veto or follow page changes, and runs the lobby entry (3D scene, teammates, replay of
// the last address, session keep-alive).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CSingleton.h"
#include "core/cson/CSON.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"

class CL_TopMenu;
class CL_BottomMenu;
class CLobbyPageBase;
namespace engine {
class Camera;
}

class CLobbyManager : public CSingleton<CLobbyManager>, public IUI_URL {
 public:
  static constexpr const char* URL = "Lobby";
  static constexpr int32_t UNLOAD_COUNT = 6;
  static constexpr int32_t kLowMemoryMb = 2001;
  static constexpr float kSessionInterval = 210.0f;
  static constexpr float kMinPageLoadSeconds = 0.8f;
  static constexpr float kCameraWaitSeconds = 1.0f;
  static constexpr float kCameraSettleSeconds = 1.3f;
  static constexpr float kBlurFadeOutSeconds = 0.3f;

  enum class EMenuPage : int32_t { NOT_SET = 0, ENTRANCE = 1, STUDIO = 2, OFFICE = 3 };

  using DPreSetUp = std::function<engine::IEnumerator()>;
  using DPostPageChangeCallback = std::function<void(const std::string& url, const std::shared_ptr<CSON>& cson)>;
  using DPrePageChangeCallback = std::function<bool(const std::string& url, const std::shared_ptr<CSON>& cson)>;

  class UrlConfig {
   public:
    std::string PerfabId;
    DPreSetUp PerSetUp;
    bool CloseOthersPages = true;
    engine::Ref<engine::Transform> Parent;
    bool ShowTopMenu = true;
    bool ShowBottomMenu = true;
    bool ShowBottomMenuBtn = true;
    bool ShowTopPlayerInfo = true;
    bool ShowTopBaseBar = true;
    bool ShowBackBtn = true;
    bool EnableCameraControl = false;
    EMenuPage MenuPage = EMenuPage::NOT_SET;
    std::optional<std::vector<std::string>> TitleName;
  };

  class LoadPageInfo {
   public:
    std::string parent;
    std::string url;
    std::shared_ptr<CSON> cson;
  };

  class PreSetUpResult {
   public:
    bool ended = false;
  };

  // Shell and layers, set when the scene is built.
  engine::Ref<CL_TopMenu> TopMenu;
  engine::Ref<CL_BottomMenu> BottomMenu;
  engine::Ref<engine::Transform> CanvasWrap;
  engine::Ref<engine::Transform> UpperCanvasWrap;
  engine::Ref<engine::Camera> UICamera;
  engine::Ref<engine::Camera> UIUpperCamera;

  // Template ids of the top-level pages.
  std::string MissionPagePrefabId = "Lobby_MissionPage";
  std::string ChatPagePrefabId = "Lobby_ChatPage";
  std::string MessagePagePrefabId = "Lobby_MessagePage";
  std::string StorePagePrefabId = "Lobby_StorePage";
  std::string ShopPagePrefabId = "Lobby_ShopPage";
  std::string SettingPagePrefabId = "Lobby_SettingPage";
  std::string NewsPagePrefabId = "Lobby_NewsPage";
  std::string PlayerInfoPrefabId = "Lobby_PlayerInfoPage";
  std::string GuildPagePrefabId = "Lobby_GuildPage";
  std::string FirstTimeIAPPrefabId = "Lobby_FirstTimeIAPPage";
  std::string LoginEventPrefabId = "Lobby_LoginEventPage";
  std::string InstructionPrefabId = "Lobby_InstructionPage";
  std::string EventPrefabId = "Lobby_EventPage";
  std::string StageSelectPagePrefabId = "Lobby_StageSelectPage";
  std::string TeamEditPagePrefabId = "Lobby_TeamEditPage";
  std::string TeamPagePrefabId = "Lobby_TeamPage";
  std::string ForgePagePrefabId = "Lobby_ForgePage";
  std::string LotteryPagePrefabId = "Lobby_LotteryPage";
  std::string ArenaPagePrefabId = "Lobby_ArenaPage";
  std::string WarehousePrefabId = "Lobby_WarehousePage";
  std::string WeaponInventoryPrefabId = "Lobby_WeaponInventoryPage";
  std::string ItemInventoryPrefabId = "Lobby_ItemInventoryPage";
  std::string FriendPagePrefabId = "Lobby_FriendPage";

  CLobbyManager();

  // The lobby's address history (kept by the lobby scene controller, so it outlives the scene);
  // null without a global manager.
  static CGlobalManager::CLobbyScene::CLobbyUrlHistory* History();

  // Navigates to CombineUrl(parent, url) unless a pre-change callback vetoes it.
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void UrlBack();
  // Unloads every loaded page except the keys named.
  void CleanPageCache(const std::vector<std::string>& exincludes);

  bool IsPageChangeAllowed(const std::string& url, const std::shared_ptr<CSON>& cson);
  void OnPageChanged(const std::string& targetURL, const std::shared_ptr<CSON>& cson);
  // Each add returns the handle that removes that entry; the same callback may be added twice.
  int32_t AddPrePageChangeCallback(DPrePageChangeCallback callback);
  void RemovePrePageChangeCallback(int32_t handle);
  int32_t AddPostPageChangeCallback(DPostPageChangeCallback callback);
  void RemovePostPageChangeCallback(int32_t handle);

  // 2 on a device with less than 2001 MB of memory, else 4; counts the page being loaded.
  static int32_t PageQueueMaxCount();
  CLobbyPageBase* getPage(const std::string& key) const;
  void BackButtonAvailable(bool available) { _BackButtonAvailable = available; }
  bool BackButtonAvailable() const { return _BackButtonAvailable; }
  bool Ready() const { return _Ready; }
  bool InitPage() const { return initPage; }

  // The device back key's handling (registered with the UI service's back action at start).
  void OnBackKey();

  // The registry: filled at lobby entry, or by a test that builds its own shell.
  void _PageSetting();
  const UrlConfig& ConfigOf(const std::string& key) const;
  const std::vector<std::string>& PageQueue() const { return _PageQueue; }
  bool IsLoading(const std::string& key) const { return loadingInfo.count(key) > 0; }
  // Some page is still loading; it navigates to its address once loaded.
  bool IsAnyPageLoading() const { return !loadingInfo.empty(); }
  int32_t LoadCount() const { return loadCount; }
  EMenuPage LastPage() const { return _lastPage; }

  // The registry by page key, filled by _PageSetting; DefualtUrlConfig serves every other key.
  std::unordered_map<std::string, UrlConfig> UrlConfigMap;
  UrlConfig DefualtUrlConfig;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator load();
  engine::IEnumerator loadPage(std::string key, std::string pageParent, std::string rest, std::shared_ptr<CSON> cson,
                               bool waitForCameraAnimation);
  engine::IEnumerator PreSetUpWrapCoroutine(DPreSetUp preSetUp, std::shared_ptr<PreSetUpResult> result);
  engine::IEnumerator spawnTeamUnit();
  void ApplyShell(const UrlConfig& config, bool animated);
  // The camera spot of a key; true when the spot changed.
  bool SetCameraSpot(const std::string& key, const UrlConfig& config);
  // The key to evict for a load of loadingKey, or none.
  std::optional<std::string> EvictionCandidate(const std::string& loadingKey, const UrlConfig& config);
  void DropFailedLoad(const std::string& key, std::optional<int32_t> loadingBox);

  bool _BackButtonAvailable = true;
  bool _Ready = false;
  std::unordered_map<std::string, engine::Ref<CLobbyPageBase>> subPages;
  std::vector<std::string> _PageQueue;
  bool initPage = false;
  std::unordered_map<std::string, LoadPageInfo> loadingInfo;
  int32_t loadCount = 0;
  std::vector<std::pair<int32_t, DPostPageChangeCallback>> _postPageChangeCallback;
  std::vector<std::pair<int32_t, DPrePageChangeCallback>> _prePageChangeCallback;
  int32_t nextCallbackHandle_ = 1;
  EMenuPage _lastPage = EMenuPage::NOT_SET;
  int32_t _lastCameraPage = 0;
  // The registered full page the player sees under any overlay, empty on the lobby home.
  std::string currentFullPage_;
  bool backCallbackAdded_ = false;
  // The keep-alive request, held while the lobby lives.
  std::shared_ptr<void> session_;
};
