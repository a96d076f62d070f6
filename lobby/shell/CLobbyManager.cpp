/*
 * Runs the lobby's navigation. Start launches load, which brings in the 3D scene, fills the page
 * registry and replays the last address. An address under the lobby passes through Go: callbacks
 * may refuse it, the history records it, the shell and the camera follow its UrlConfig, and its
 * page is reused from subPages or built by loadPage. _PageQueue keeps the keys in order of use and
 * decides which page gives way when the cache is full. initPage ties the two coroutines together:
 * load does not set _Ready until it is true.
 */
#include "lobby/shell/CLobbyManager.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/math/CTransformExtension.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/app/Application.h"
#include "engine/assets/ObjectTemplate.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/events/CL_EventPage.h"
#include "lobby/events/missions/CL_MissionPage.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "lobby/pages/CL_InstructionPage.h"
#include "lobby/pages/CL_ItemInventoryPage.h"
#include "lobby/pages/CL_MessagePage.h"
#include "lobby/pages/CL_NewsPage.h"
#include "lobby/pages/CL_WarehousePage.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/chat/CL_ChatPage.h"
#include "lobby/social/friends/CL_FriendPage.h"
#include "lobby/social/guild/CL_GuildPage.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/store/CL_FirstTimeIAPPage.h"
#include "lobby/store/bundle/CBundleStoreView.h"
#include "lobby/store/CL_ShopPage.h"
#include "lobby/store/CL_StorePage.h"
#include "lobby/team/CL_TeamEditPage.h"
#include "lobby/team/CL_TeamPage.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "lobby/weapons/forge/CL_ForgePage.h"
#include "net/CGameServer.h"
#include "net/CUserGameSession.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/audio/CB_BGMControl.h"
#include "lobby/settings/CL_SettingPage.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using EPageName = CL_Tarnwick_CameraControl::EPageName;

bool IsBlank(const std::string& s) {
  // True for an empty string too, so Go treats an empty key as the lobby home. The unsigned char
  // parameter keeps isspace from getting a negative value, which would be undefined.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The home spot of a lobby area; none for NOT_SET.
std::optional<EPageName> AreaSpot(CLobbyManager::EMenuPage page) {
  switch (page) {
    case CLobbyManager::EMenuPage::ENTRANCE:
      return EPageName::Entrance;
    case CLobbyManager::EMenuPage::STUDIO:
      return EPageName::Studio;
    case CLobbyManager::EMenuPage::OFFICE:
      return EPageName::Boss;
    case CLobbyManager::EMenuPage::NOT_SET:
      break;
  }
  return std::nullopt;
}

// Keys whose page has a spot of its own.
std::optional<EPageName> OwnSpot(std::string_view key) {
  // Shop shares the Boss spot with the OFFICE area. A key named neither here nor in KeepsArea
  // sends the camera to the area of the page just left.
  if (key == "Shop") return EPageName::Boss;
  if (key == "Team") return EPageName::Team;
  if (key == "StageSelect") return EPageName::Map;
  if (key == "Forge") return EPageName::Forge;
  if (key == "Lottery") return EPageName::Lottery;
  if (key == "WeaponInventory") return EPageName::WeaponList;
  if (key == "ItemInventory" || key == "Warehouse") return EPageName::ItemList;
  if (key == "Friend") return EPageName::Friend;
  return std::nullopt;
}

// Keys drawn over the area the player was in.
bool KeepsArea(std::string_view key) {
  // Full pages such as Store, BundleStore, Setting and PlayerInfo are listed as well: this
  // concerns the camera, not whether other pages are closed.
  for (std::string_view k :
       {"Mission", "Chat", "Store", "BundleStore", "Instruction", "Setting", "FirstTimeIAP", "PlayerInfo", "News", "Event"})
    if (key == k) return true;
  return false;
}

}  // namespace

CLobbyManager::CLobbyManager() {
  // Until the registry is filled every key gets a full shell.
  DefualtUrlConfig = UrlConfig();
}

CGlobalManager::CLobbyScene::CLobbyUrlHistory* CLobbyManager::History() {
  CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
  // Null when there is no lobby scene object; the methods here check for it.
  return scene ? &scene->UrlHistory : nullptr;
}

void CLobbyManager::Awake() { CSingleton<CLobbyManager>::Awake(); }

void CLobbyManager::Start() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) {
    // The callback holds a Ref, so a call after the manager is destroyed does nothing. The second
    // argument, this, is the key with which OnDestroy takes the callback back.
    engine::Ref<CLobbyManager> self(this);
    ui->AddBackCallback(
        [self] {
          if (CLobbyManager* manager = self.Get()) manager->OnBackKey();
        },
        this);
    backCallbackAdded_ = true;
  }
  StartCoroutine(load());
}

void CLobbyManager::OnDestroy() {
  if (backCallbackAdded_)
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->RemoveBackCallback(this);
  backCallbackAdded_ = false;
  CSingleton<CLobbyManager>::OnDestroy();
}

// The comparison is strict: a device with exactly kLowMemoryMb gets 4.
int32_t CLobbyManager::PageQueueMaxCount() { return engine::SystemInfo::systemMemorySize() < kLowMemoryMb ? 2 : 4; }

CLobbyPageBase* CLobbyManager::getPage(const std::string& key) const {
  auto it = subPages.find(key);
  // A stored Ref can outlive its page, so null means either not loaded or destroyed since.
  return it == subPages.end() ? nullptr : it->second.Get();
}

const CLobbyManager::UrlConfig& CLobbyManager::ConfigOf(const std::string& key) const {
  auto it = UrlConfigMap.find(key);
  return it == UrlConfigMap.end() ? DefualtUrlConfig : it->second;
}

// ---- Callbacks

bool CLobbyManager::IsPageChangeAllowed(const std::string& url, const std::shared_ptr<CSON>& cson) {
  auto callbacks = _prePageChangeCallback;  // a callback may add or remove callbacks
  // The first refusal ends the walk, so the callbacks after it are not asked.
  for (auto& [handle, callback] : callbacks)
    if (callback && !callback(url, cson)) return false;
  return true;
}

void CLobbyManager::OnPageChanged(const std::string& targetURL, const std::shared_ptr<CSON>& cson) {
  // Callbacks added during the walk wait for the next change, and one removed during it is still
  // called this time. CLobbyLoginEvent relies on the first part: it registers again from inside
  // its own callback without being called twice for one address.
  auto callbacks = _postPageChangeCallback;
  for (auto& [handle, callback] : callbacks)
    if (callback) callback(targetURL, cson);
}

int32_t CLobbyManager::AddPrePageChangeCallback(DPrePageChangeCallback callback) {
  // Pre and post callbacks draw from one counter, so a handle is unique over both lists but has to
  // go back to the matching remove method.
  _prePageChangeCallback.emplace_back(nextCallbackHandle_, std::move(callback));
  return nextCallbackHandle_++;
}

void CLobbyManager::RemovePrePageChangeCallback(int32_t handle) {
  auto it = std::find_if(_prePageChangeCallback.begin(), _prePageChangeCallback.end(),
                         [handle](const auto& entry) { return entry.first == handle; });
  if (it != _prePageChangeCallback.end()) _prePageChangeCallback.erase(it);
}

int32_t CLobbyManager::AddPostPageChangeCallback(DPostPageChangeCallback callback) {
  _postPageChangeCallback.emplace_back(nextCallbackHandle_, std::move(callback));
  return nextCallbackHandle_++;
}

void CLobbyManager::RemovePostPageChangeCallback(int32_t handle) {
  auto it = std::find_if(_postPageChangeCallback.begin(), _postPageChangeCallback.end(),
                         [handle](const auto& entry) { return entry.first == handle; });
  if (it != _postPageChangeCallback.end()) _postPageChangeCallback.erase(it);
}

// ---- Registry

namespace {
// The bundle store's template: a page drawn over the area like the store's.
const std::string kBundleStorePrefabId = "Lobby_BundleStorePage";
}  // namespace

// Fills the registry from one table. A row's overlay flag settles the parent canvas, whether other
// pages close and whether the back button shows; the row itself gives the top menu, the bar, the
// area and the title. load calls this before it replays the address, because until then Go finds
// no page for a key.
void CLobbyManager::_PageSetting() {
  struct Row {
    const char* key;
    DPreSetUp preSetUp;
    const std::string* prefabId;
    bool overlay;
    bool showTopMenu;
    bool showTopBaseBar;
    EMenuPage menuPage;
    std::optional<std::vector<std::string>> title;
  };
  using T = std::vector<std::string>;
  const auto none = std::nullopt;
  const Row rows[] = {
      {"Forge", &CL_ForgePage::PreSetUp, &ForgePagePrefabId, false, true, true, EMenuPage::STUDIO,
       T{"Lobby", "Weapon", "Title"}},
      {"StageSelect", &CL_StageSelectPage::PreSetUp, &StageSelectPagePrefabId, false, false, false,
       EMenuPage::ENTRANCE, T{"Lobby", "StageSelect", "StageSelect"}},
      {"TeamEdit", &CL_TeamEditPage::PreSetUp, &TeamEditPagePrefabId, false, true, true, EMenuPage::ENTRANCE,
       T{"Lobby", "TeamSelect", "TeamEdit"}},
      {"Team", &CL_TeamPage::PreSetUp, &TeamPagePrefabId, false, true, true, EMenuPage::ENTRANCE,
       T{"Lobby", "TeamFormation", "Title"}},
      {"Lottery", &CL_LotteryPage::PreSetUp, &LotteryPagePrefabId, false, true, true, EMenuPage::OFFICE,
       T{"Lobby", "Lottery", "Lottery"}},
      {"Warehouse", &CL_WarehousePage::PreSetUp, &WarehousePrefabId, false, true, true, EMenuPage::STUDIO,
       T{"Lobby", "Warehouse", "Warehouse"}},
      {"Arena", &CL_ArenaPage::PreSetUp, &ArenaPagePrefabId, false, true, true, EMenuPage::ENTRANCE,
       T{"Lobby", "Arena", "Title"}},
      {"Shop", &CL_ShopPage::PreSetUp, &ShopPagePrefabId, false, true, true, EMenuPage::OFFICE,
       T{"Lobby", "Store", "Store"}},
      {"ItemInventory", &CL_ItemInventoryPage::PreSetUp, &ItemInventoryPrefabId, false, true, true,
       EMenuPage::STUDIO, T{"Lobby", "Inventory", "Inventory"}},
      {"WeaponInventory", &CL_WeaponInventoryPage::PreSetUp, &WeaponInventoryPrefabId, false, true, true,
       EMenuPage::STUDIO, none},
      {"Friend", &CL_FriendPage::PreSetUp, &FriendPagePrefabId, false, true, true, EMenuPage::OFFICE,
       T{"Lobby", "Friend", "Title"}},
      {"Setting", &CL_SettingPage::PreSetUp, &SettingPagePrefabId, false, true, true, EMenuPage::OFFICE,
       T{"Lobby", "Setting", "Setting"}},
      {"Mission", &CL_MissionPage::PreSetUp, &MissionPagePrefabId, true, false, true, EMenuPage::NOT_SET, none},
      {"Chat", &CL_ChatPage::PreSetUp, &ChatPagePrefabId, true, false, true, EMenuPage::NOT_SET, none},
      {"Message", &CL_MessagePage::PreSetUp, &MessagePagePrefabId, true, false, true, EMenuPage::ENTRANCE, none},
      {"Store", &CL_StorePage::PreSetUp, &StorePagePrefabId, false, true, true, EMenuPage::NOT_SET,
       T{"Lobby", "Store", "Store"}},
      {"BundleStore", &CBundleStoreView::PreSetUp, &kBundleStorePrefabId, false, true, true, EMenuPage::NOT_SET,
       T{"Lobby", "Store", "BundleStore"}},
      {"News", &CL_NewsPage::PreSetUp, &NewsPagePrefabId, true, false, true, EMenuPage::NOT_SET, none},
      {"FirstTimeIAP", &CL_FirstTimeIAPPage::PreSetUp, &FirstTimeIAPPrefabId, true, false, true,
       EMenuPage::NOT_SET, none},
      {"LoginEvent", &CL_LoginEventPage::PreSetUp, &LoginEventPrefabId, true, false, true, EMenuPage::NOT_SET,
       none},
      {"PlayerInfo", &CL_PlayerInfoPage::PreSetUp, &PlayerInfoPrefabId, false, false, true, EMenuPage::NOT_SET,
       T{"Lobby", "PlayerInfo", "PlayerInfo"}},
      {"Guild", &CL_GuildPage::PreSetUp, &GuildPagePrefabId, false, true, true, EMenuPage::OFFICE,
       T{"Lobby", "Guild", "Title"}},
      {"Event", &CL_EventPage::PreSetUp, &EventPrefabId, true, false, true, EMenuPage::NOT_SET, none},
      {"Instruction", &CL_InstructionPage::PreSetUp, &InstructionPrefabId, true, false, true, EMenuPage::NOT_SET,
       none},
  };
  UrlConfigMap.clear();
  for (const Row& row : rows) {
    UrlConfig c;
    c.PerfabId = *row.prefabId;
    c.PerSetUp = row.preSetUp;
    c.ShowTopMenu = row.showTopMenu;
    c.ShowTopBaseBar = row.showTopBaseBar;
    c.ShowBottomMenuBtn = true;
    c.MenuPage = row.menuPage;
    c.TitleName = row.title;
    if (row.overlay) {
      c.Parent = UpperCanvasWrap;
      c.CloseOthersPages = false;
      c.ShowBottomMenu = false;
      c.ShowTopPlayerInfo = false;
      c.ShowBackBtn = false;
      c.EnableCameraControl = false;
    } else {
      c.Parent = CanvasWrap;
      c.CloseOthersPages = true;
      c.ShowBottomMenu = false;
      c.ShowTopPlayerInfo = false;
      c.ShowBackBtn = true;
      c.EnableCameraControl = false;
    }
    UrlConfigMap[row.key] = std::move(c);
  }
  // The home shell, also used for unregistered keys. It sets no PerfabId or Parent, because Go
  // returns before loading when a key has no row.
  UrlConfig home;
  home.CloseOthersPages = true;
  home.ShowTopMenu = false;
  home.ShowBottomMenu = true;
  home.ShowBottomMenuBtn = true;
  home.ShowTopPlayerInfo = true;
  home.ShowTopBaseBar = false;
  home.ShowBackBtn = false;
  home.EnableCameraControl = true;
  home.MenuPage = EMenuPage::NOT_SET;
  DefualtUrlConfig = std::move(home);
}

// ---- Navigation

void CLobbyManager::ApplyShell(const UrlConfig& config, bool animated) {
  if (CL_BottomMenu* bottom = BottomMenu.Get()) {
    bottom->SetOpened(config.ShowBottomMenu, animated);
    bottom->ShowMenuButton(config.ShowBottomMenuBtn, animated);
    // The bottom menu counts the areas as 0, 1 and 2; NOT_SET leaves its page as it was.
    switch (config.MenuPage) {
      case EMenuPage::ENTRANCE:
        bottom->SetPage(0);
        break;
      case EMenuPage::STUDIO:
        bottom->SetPage(1);
        break;
      case EMenuPage::OFFICE:
        bottom->SetPage(2);
        break;
      case EMenuPage::NOT_SET:
        break;
    }
  }
  if (CL_TopMenu* top = TopMenu.Get()) {
    top->Show(config.ShowTopMenu, animated);
    top->ShowBar(config.ShowTopBaseBar, animated);
    top->SetTitle(config.TitleName);
    if (auto* info = top->PlayerInfo.Get()) info->Show(config.ShowTopPlayerInfo, animated);
    if (auto* back = top->BackButton.Get()) back->Show(config.ShowBackBtn, animated);
    // Switched off at each navigation, before the page's own Go runs, so one page's setting does
    // not carry over to the next.
    top->ShowInstructionBtn(false);
  }
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->EnableControl(config.EnableCameraControl);
  if (CL_TopMenu* top = TopMenu.Get())
    if (auto* bar = top->ResourcesBar.Get()) {
      bar->SetDefaultResources();
      bar->UpdateResourcesBarCount();
    }
}

// Moves the camera to fit the key and reports whether its spot changed, which makes loadPage wait
// for the move. _lastPage still holds the area of the previous address here: going from Forge
// (STUDIO) to the lobby home, which has no spot of its own, AreaSpot(STUDIO) sends the camera to
// Studio.
bool CLobbyManager::SetCameraSpot(const std::string& key, const UrlConfig& config) {
  auto* camera = CL_Tarnwick_CameraControl::Instance();
  // Without the 3D scene there is no camera; before and after are then equal and the result is
  // false.
  const int32_t before = camera ? camera->CurrentPage() : _lastCameraPage;
  auto set = [&](int32_t spot) {
    if (camera) camera->CurrentPage(spot);
  };
  if (auto own = OwnSpot(key)) {
    set(static_cast<int32_t>(*own));
  } else if (KeepsArea(key)) {
    // From Forge to Mission the last area is STUDIO, so the camera keeps the Forge spot. From the
    // home, whose area is NOT_SET, the page's own area decides; Mission has none, so nothing
    // moves.
    if (_lastPage != EMenuPage::NOT_SET)
      set(_lastCameraPage);
    else if (auto area = AreaSpot(config.MenuPage))
      set(static_cast<int32_t>(*area));
  } else {
    if (auto area = AreaSpot(_lastPage)) set(static_cast<int32_t>(*area));
    // These addresses do not hold up the lobby entry: load may go on without waiting for a page.
    initPage = true;
  }
  const int32_t after = camera ? camera->CurrentPage() : before;
  // Updated only after the spot is chosen, since the choice above reads the previous values.
  _lastPage = config.MenuPage;
  _lastCameraPage = after;
  return after != before;
}

// Navigates to url below parent. With parent "Lobby" and url "Team/Upgrade" the combined address
// is "Lobby/Team/Upgrade", the key "Team" picks the config and the page, and that page receives
// "Lobby/Team" as its parent and "Upgrade" as the rest.
void CLobbyManager::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  const std::string combined = CUI_URL::CombineUrl(parent, url);
  // A refusal comes before any change, so history, shell and camera stay as they were.
  if (!IsPageChangeAllowed(combined, cson)) return;
  // Recorded before the post callbacks, so they find the new address as the current one.
  if (auto* history = History()) history->AddHistory(CUI_URL::URL(combined, cson));
  OnPageChanged(combined, cson);

  const bool animated = cson->GetBoolean("Animated", false);
  auto [key, rest] = CUI_URL::UrlSeparateFirst(url);
  const UrlConfig config = ConfigOf(key);  // a copy: callbacks may change the registry
  const bool registered = UrlConfigMap.count(key) > 0;

  ApplyShell(config, animated);
  const bool cameraMoved = SetCameraSpot(key, config);

  // The home and the full pages hide whatever else is open; an overlay skips this and leaves
  // currentFullPage_ naming the page beneath it.
  if (IsBlank(key) || (registered && config.CloseOthersPages)) {
    for (auto& [other, page] : subPages)
      if (other != key)
        if (CLobbyPageBase* p = page.Get()) p->Show(false, true);
    QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(kBlurFadeOutSeconds);
    currentFullPage_ = registered ? key : std::string();
  }
  if (!registered) return;

  // Moving the key to the back keeps the queue free of duplicates and in order of use, with the
  // least recently used page in front.
  _PageQueue.erase(std::remove(_PageQueue.begin(), _PageQueue.end(), key), _PageQueue.end());
  _PageQueue.push_back(key);

  const std::string pageParent = CUI_URL::CombineUrl(parent, key);
  if (CLobbyPageBase* page = getPage(key)) {
    page->Go(pageParent, rest, cson);
    return;
  }
  StartCoroutine(loadPage(key, pageParent, rest, cson, cameraMoved));
}

std::optional<std::string> CLobbyManager::EvictionCandidate(const std::string& loadingKey, const UrlConfig& config) {
  // loadingKey is already in the queue and counts. With a limit of 4 and a queue of Team, Forge,
  // Shop, Arena, loading Arena makes Team the candidate. With a limit of 2, Team open and Mission
  // loading over it, both are passed over and nothing is evicted.
  if (static_cast<int32_t>(_PageQueue.size()) < PageQueueMaxCount()) return std::nullopt;
  // An overlay is drawn over the full page the player was on: that page stays.
  const bool overlay = !config.CloseOthersPages;
  for (const std::string& candidate : _PageQueue) {
    if (candidate == loadingKey) continue;
    if (overlay && candidate == currentFullPage_) continue;
    return candidate;
  }
  return std::nullopt;
}

void CLobbyManager::DropFailedLoad(const std::string& key, std::optional<int32_t> loadingBox) {
  // Undoes what Go and loadPage noted for the key, so a later Go can load it again. initPage is
  // set even on failure, because load waits for it and the lobby would otherwise not become ready.
  engine::Debug::LogError("[CLobbyMgr] the page " + key + " could not be loaded");
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(loadingBox);
  loadingInfo.erase(key);
  _PageQueue.erase(std::remove(_PageQueue.begin(), _PageQueue.end(), key), _PageQueue.end());
  initPage = true;
}

// Builds the page for key and navigates it once it is set up. The order is: make room, start the
// config's PerSetUp beside the template load, instantiate, set the page up, then call its Go. The
// new object is checked through a Ref after waits, since it can be destroyed in between.
engine::IEnumerator CLobbyManager::loadPage(std::string key, std::string pageParent, std::string rest,
                                            std::shared_ptr<CSON> cson, bool waitForCameraAnimation) {
  if (auto it = loadingInfo.find(key); it != loadingInfo.end()) {
    // The running load navigates to the latest request.
    it->second = LoadPageInfo{pageParent, rest, cson};
    co_return;
  }
  // The entry marks the load as running; a further request that reaches this coroutine lands in
  // the branch above and only swaps the target.
  loadingInfo[key] = LoadPageInfo{pageParent, rest, cson};
  const float start = engine::Time::timeSinceLevelLoad();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (initPage && ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  if (waitForCameraAnimation) co_yield engine::WaitForSeconds(kCameraWaitSeconds);
  if (initPage && (ui = CGlobalManager::UIUtility())) {
    // The old box is dismissed before its id is overwritten, or nothing here could close it any
    // more.
    ui->DismissLoadingBox(box);
    box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }

  const UrlConfig config = ConfigOf(key);
  if (static_cast<int32_t>(_PageQueue.size()) >= PageQueueMaxCount()) {
    if (auto evict = EvictionCandidate(key, config)) {
      _PageQueue.erase(std::remove(_PageQueue.begin(), _PageQueue.end(), *evict), _PageQueue.end());
      if (CLobbyPageBase* old = getPage(*evict)) {
        // The destroy may take several frames; the Ref turns null once the object is gone, and
        // only then is the entry dropped.
        engine::Ref<engine::GameObject> oldObject(old->gameObject());
        co_yield CTransformExtension::DestoryAsync(old->gameObject());
        while (oldObject) co_yield nullptr;
      }
      subPages.erase(*evict);
      ++loadCount;
      // Collecting and unloading are costly, so they run only once per UNLOAD_COUNT evictions.
      if (loadCount % UNLOAD_COUNT == 0) {
        engine::GC::Collect();
        engine::Resources::UnloadUnusedAssets();
      }
    }
  }
  // Measured from the start of the load, so time spent on the eviction counts towards the camera's
  // settling time.
  if (waitForCameraAnimation)
    while (engine::Time::timeSinceLevelLoad() - start < kCameraSettleSeconds) co_yield nullptr;

  // Shared with the wrapper coroutine, which sets ended; the template loads meanwhile, and both
  // have to finish before SetUp.
  auto preSetUp = std::make_shared<PreSetUpResult>();
  if (config.PerSetUp)
    StartCoroutine(PreSetUpWrapCoroutine(config.PerSetUp, preSetUp));
  else
    preSetUp->ended = true;

  CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
  co_yield loader.GetAsset(config.PerfabId, false);
  std::shared_ptr<engine::ObjectTemplate> tpl = loader.obj;
  // A config without a Parent puts the page under the manager's own transform.
  engine::Transform* parent = config.Parent ? config.Parent.Get() : transform();
  engine::GameObject* made = tpl ? tpl->Instantiate(parent) : nullptr;
  if (!made) {
    DropFailedLoad(key, box);
    co_return;
  }
  // Kept inactive until it has been moved far outside the view, so that its activation does not
  // show on screen.
  made->SetActive(false);
  engine::Ref<engine::GameObject> madeRef(made);
  co_yield nullptr;
  // After a wait, made may be used only while madeRef still holds the object.
  if (!madeRef) {
    DropFailedLoad(key, box);
    co_return;
  }
  made->transform()->localPosition(engine::Vector3(99999.0f, 99999.0f, 0.0f));
  co_yield nullptr;
  if (!madeRef) {
    DropFailedLoad(key, box);
    co_return;
  }
  made->SetActive(true);
  CLobbyPageBase* page = made->GetComponent<CLobbyPageBase>();
  if (!page) {
    // Destroyed here because no entry in subPages would lead to it later.
    engine::Object::Destroy(made);
    DropFailedLoad(key, box);
    co_return;
  }
  engine::Ref<CLobbyPageBase> pageRef(page);
  // Entered before SetUp, so getPage finds the page from here on; the failure path below has to
  // take it out again.
  subPages[key] = pageRef;
  made->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  made->transform()->localScale(engine::Vector3::one());
  made->transform()->localRotation(engine::Quaternion::identity());
  // There is no wait between the two calls, so the page goes through shown and hidden without a
  // frame in between.
  page->Show(true, false);
  page->Show(false, false);

  while (!preSetUp->ended) co_yield engine::WaitForEndOfFrame();
  if (pageRef) co_yield pageRef->SetUp();
  if (!pageRef) {
    subPages.erase(key);
    DropFailedLoad(key, box);
    co_return;
  }
  pageRef->Show(true, false);
  pageRef->Show(false, false);

  while (engine::Time::timeSinceLevelLoad() - start < kMinPageLoadSeconds) co_yield nullptr;
  co_yield engine::WaitForEndOfFrame();

  // Read only now, so the last target noted in loadingInfo wins: "Team/Upgrade" noted while "Team"
  // was loading opens Upgrade. Erasing the entry lets a later load of the key start.
  LoadPageInfo info = loadingInfo[key];
  loadingInfo.erase(key);
  if (CLobbyPageBase* p = pageRef.Get()) p->Go(info.parent, info.url, info.cson);
  if (initPage)
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  // Set at the very end: this releases load, which may be waiting to mark the lobby ready.
  initPage = true;
}

engine::IEnumerator CLobbyManager::PreSetUpWrapCoroutine(DPreSetUp preSetUp, std::shared_ptr<PreSetUpResult> result) {
  // ended is set even when there is no function to run, so a waiting loadPage is released.
  if (preSetUp) co_yield preSetUp();
  result->ended = true;
}

// ---- Back

void CLobbyManager::UrlBack() {
  auto* history = History();
  if (!history) return;
  CUI_URL::URL previous = history->LastUrl();
  CUI_URL::URL current = history->CurrentUrl();
  // Asked before the history is touched, so a refusal here leaves the page and its entry in place.
  if (!IsPageChangeAllowed(previous.url, previous.cson)) return;
  history->RemoveLast();
  bool reappended = false;
  // On these two pages, back first drops the chosen unit. With "Lobby/Team" then "Lobby/Team/Bred"
  // in the history and a unit set, the Bred entry returns with an empty UnitInvId and becomes the
  // target; the next back finds no unit and goes to "Lobby/Team".
  if ((current.url == "Lobby/Team/Bred" || current.url == "Lobby/Team/Upgrade") && current.cson) {
    auto unit = current.cson->GetString("UnitInvId");
    if (unit && !unit->empty()) {
      current.cson->SetString("UnitInvId", std::string());
      history->AddHistory(current);
      reappended = true;
    }
  }
  CUI_URL::URL target = history->CurrentUrl();
  // Go adds the target to the history again, so it is taken off here to avoid a double entry.
  history->RemoveLast();
  if (target.url.empty()) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    cson->SetString("_referer", current.url);
    cson->SetString("_navigationType", enumnames::Text(URLNavigationType::Back));
    CUI_URL::Go(URL, cson);
    return;
  }
  target.cson->SetString("_referer", current.url);
  // Empty when only the unit was dropped: the target is then the same page, not an earlier one.
  target.cson->SetString("_navigationType",
                         reappended ? std::string() : enumnames::Text(URLNavigationType::Back));
  CUI_URL::Go(target.url, target.cson);
}

void CLobbyManager::OnBackKey() {
  // One key press does one thing, tried in this order: an overlay item keeps it, a page below the
  // lobby goes back, an open bottom menu closes, and only then is Exit called. At the home, where
  // the shell opens the bottom menu, the first press closes the menu and the second reaches Exit.
  if (!_BackButtonAvailable || !_Ready) return;
  if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay())
    if (overlay->HasOverlayItemThisFrame()) return;
  auto* history = History();
  if (history && !history->Urls.empty() && history->CurrentUrl().url != URL) {
    UrlBack();
    return;
  }
  if (CL_BottomMenu* bottom = BottomMenu.Get(); bottom && bottom->IsOpened()) {
    bottom->SetOpened(false, true);
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->Exit(nullptr);
}

void CLobbyManager::CleanPageCache(const std::vector<std::string>& exincludes) {
  // Gathered first, because erasing from subPages while walking it would break the loop.
  std::vector<std::string> keys;
  for (auto& [key, page] : subPages)
    if (std::find(exincludes.begin(), exincludes.end(), key) == exincludes.end()) keys.push_back(key);
  for (const std::string& key : keys) {
    if (CLobbyPageBase* page = getPage(key))
      if (engine::GameObject* go = page->gameObject()) engine::Object::DestroyImmediate(go);
    subPages.erase(key);
  }
  // The queue keeps its order but loses the keys without a page entry, so evictions do not pick
  // them.
  std::vector<std::string> queue;
  for (const std::string& key : _PageQueue)
    if (subPages.count(key)) queue.push_back(key);
  _PageQueue = std::move(queue);
}

// ---- Lobby entry

engine::IEnumerator CLobbyManager::load() {
  // Reset first: with a scale of 0 left over, timed waits such as the WaitForSeconds in loadPage
  // could stall.
  engine::Time::timeScale(1.0f);
  const float entered = engine::Time::realtimeSinceStartup();
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto session = server->UserSession()->API_session();
    session_ = session;
    StartCoroutine(session->Sync(engine::Ref<engine::GameObject>(gameObject()), kSessionInterval, true));
  }
  co_yield engine::WaitForEndOfFrame();

  const std::string scene3d = CGlobalManager::CLobbyScene::TarnwickSceneName;
  std::shared_ptr<CB_Coroutine::OnEndCoroutine> sceneLoad;
  std::shared_ptr<CAssetBundleManager::SceneLoader> sceneLoader;  // lives as long as its load
  if (!engine::SceneManager::GetSceneByName(scene3d).isLoaded())
    if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager(); !bundles || !bundles->IsInitialized()) {
      // The loader would wait for the bundles without end: enter without the 3D scene.
      engine::Debug::LogWarning("[CLobbyMgr] the bundles are not ready: the lobby enters without its 3D scene");
    } else {
      sceneLoader = bundles->GetSceneLoader();
      sceneLoad = std::make_shared<CB_Coroutine::OnEndCoroutine>(nullptr);
      sceneLoad->Run(sceneLoader->LoadAsync(scene3d, CAssetBundleManager::ELoadLevelType::ADDITIVE));
    }
  engine::Debug::Log("[CLobbyMgr] after LoadScene : " + std::to_string(engine::Time::realtimeSinceStartup() - entered) +
                     ", ");
  co_yield engine::WaitForEndOfFrame();

  if (CL_TopMenu* top = TopMenu.Get()) {
    top->Show(false, false);
    top->ShowBar(false, false);
  }
  _PageSetting();
  CL_ResourcesBar::UpdateResourcesCount();
  if (sceneLoad)
    while (!sceneLoad->isEnded()) co_yield nullptr;
  // The teammates load their models over the next frames while the lobby is entered.
  StartCoroutine(spawnTeamUnit());
  co_yield engine::WaitForEndOfFrame();

  CUI_URL::URL replay;
  if (auto* history = History()) {
    replay = history->CurrentUrl();
    // Go records the address again, so the entry is taken off first; otherwise the first back
    // would lead to the same page.
    history->RemoveLast();
  }
  replay.cson->SetBoolean("Animated", false);
  // An address outside the lobby may not come through Go here, so the wait below must not depend
  // on it.
  if (CUI_URL::UrlSeparateFirst(replay.url).first != URL) initPage = true;
  const float replayed = engine::Time::realtimeSinceStartup();
  CUI_URL::Go(replay.url, replay.cson);

  while (!initPage) co_yield nullptr;
  // From here OnBackKey answers and CLobbyLoginEvent goes on with its promotions. For a replayed
  // "Lobby/Shop" this point comes after the page has loaded or failed; the bare lobby address gets
  // here without that wait.
  _Ready = true;
  engine::Debug::Log("[CLobbyMgr] after Ready : " + std::to_string(engine::Time::realtimeSinceStartup() - replayed) +
                     ", " + std::to_string(engine::Time::realtimeSinceStartup() - entered) + ", ");
  if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->SetCameraAnimation();
  co_yield engine::WaitForEndOfFrame();

  // The address's parameters can keep the loading screen up by setting LobbyEntryFadeOutLoading to
  // false; without that entry it fades out.
  if (replay.cson->GetBoolean("LobbyEntryFadeOutLoading", true))
    if (CLoadingScreen* loading = CGlobalManager::Loading(); loading && loading->gameObject()->activeInHierarchy())
      loading->StartCoroutine(loading->FadeOut());
  if (CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby()) {
    const std::optional<int32_t> id = scene->param.EnterSceneLoadingBoxId;
    // No value and -1 both mean that there is no box to dismiss.
    if (id && *id != -1)
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
  }
  co_yield nullptr;
  if (CB_BGMControl* music = CB_BGMControl::Instance()) music->Play();
}

engine::IEnumerator CLobbyManager::spawnTeamUnit() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->TeamFormation()) co_return;
  std::vector<std::shared_ptr<CPlayerInfo::CTeamFormation::Team>> candidates;
  // Teams without members are left out; if none remains, nothing is spawned.
  for (auto& team : player->TeamFormation()->GetAllTeam())
    if (team && team->GetTeamMemberCount() > 0) candidates.push_back(team);
  if (candidates.empty()) co_return;
  // The upper bound of Range is not included: with 3 candidates the index is 0, 1 or 2.
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team =
      candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  CL_Tarnwick_TeammateManager* manager = CL_Tarnwick_TeammateManager::Instance();
  // The team on show stays the same from one lobby entry to the next.
  if (manager && manager->CurrentTeamIndex >= 0)
    if (auto shown = player->TeamFormation()->GetTeam(manager->CurrentTeamIndex)) team = shown;
  std::vector<std::shared_ptr<CB_UnitData>> units;
  for (const auto& place : team->Units) {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> owned = place ? place->GetInvUnit() : nullptr;
    // A place that gives no inventory unit is skipped, so units may hold fewer entries than the
    // team has places.
    if (!owned) continue;
    const CUnitLevel level = owned->GetLevel();
    // The record comes with the unit's accessories already put into its parameters.
    if (auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(owned->UnitId, owned.get(), &level, false))
      units.push_back(std::move(data));
  }
  // Without the lobby's 3D scene there is nowhere to stand.
  if (!manager) co_return;
  // The spawn runs on the teammate manager, so it stops if the 3D scene goes away under it.
  engine::IEnumerator spawn = manager->Spawn(std::move(units), team->Index());
  engine::Coroutine task = manager->StartCoroutine(std::move(spawn));
  co_yield task;
}
