/*
 * Shows the forge's running requests and carries out redeeming, boosting and slot purchases. Go
 * chooses between the item list and the panels for furnace level, request slots and history.
 * Redeeming and boosting run as coroutines that wait for the server, then refresh the slots
 * through SetRequestList; busy_ is held meanwhile and must be released on each way out. A redeem
 * that raises the furnace level plays the announcement first and the redeemed weapons after it.
 * Coroutines and callbacks hold a reference to the page and test it after a wait, because the page
 * can be destroyed in between.
 */
#include "lobby/weapons/forge/CL_ForgeRequest.h"

#include <charconv>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceHistory.h"
#include "lobby/weapons/forge/CL_ForgeRequest_FurnaceLevel.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestList.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItem.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CForge.h"
#include "net/CGameServer_Purchase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/device/CNotificationManager.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/presentations/QvForgeNewLevelUnlockedPrefab.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest);

namespace {
using PForge = CPlayerInfo::CForge;
// Under this group the preferences keep, by request id, the number of the notification scheduled
// for that request, written as text.
constexpr const char* kForgeNotificationPrefs = "Notification_Forge";
constexpr const char* kMagicBarAny = "_Item_Bar_MagicAny";

// Null while there is no player or the player has no forge, so callers test it. It is looked up
// anew after a wait instead of being kept across it.
PForge* TheForge() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->Forge().get() : nullptr;
}

}  // namespace

// Turns milliseconds into hours, minutes and seconds. 3,725,400 gives 3725 seconds and so
// 01:02:05. A time already past counts as zero, and the hours are not wrapped at a day: 90,000
// seconds read 25:00:00.
std::string CL_ForgeRequest::RemainingText(CTime::TimeSpan remaining) {
  const int64_t seconds = std::max<int64_t>(remaining.count() / 1000, 0);
  return CompositeFormat::Format("{0:00}:{1:00}:{2:00}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// The share of the needed time that has passed by the server's clock, from 0 to 1. With 600 needed
// and 150 passed it is 0.25; a start still ahead gives 0. A request that needs no time is
// complete, which also avoids dividing by zero.
float CL_ForgeRequest::Progress(const PForge::ForgeRequest& request) {
  const double need = static_cast<double>(request.TimeNeed.count());
  if (need <= 0) return 1.0f;
  const double done = static_cast<double>((CGameServer::ServerTime() - request.TimeStart).count());
  return static_cast<float>(std::clamp(done / need, 0.0, 1.0));
}

// A request of one hour turns finished after about 3564 seconds, some 36 seconds before its real
// end.
bool CL_ForgeRequest::Finished(const PForge::ForgeRequest& request) {
  // Within a hundredth of its time the request shows as done; the forge module still holds back
  // one whose end has not passed when it is redeemed.
  return Progress(request) >= 0.99f;
}

// The announcement is searched for while its reference is empty. That reference has to be kept:
// once a level-up has moved the announcement to the scene root, a search below this page would no
// longer find it.
void CL_ForgeRequest::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(Block, root, "Block");
  TemplateViews::Bind(ItemList, root, kItemListUrl);
  TemplateViews::Bind(furnaceHistory_, root, "FurnaceHistory");
  if (!RequestList)
    if (engine::Transform* t = root->Find("RequestList/Requests"))
      RequestList = engine::Ref<CL_ForgeRequest_RequestList>(t->gameObject()->GetComponent<CL_ForgeRequest_RequestList>());
  if (!levelUnlocked_)
    if (engine::Transform* t = root->Find("ForgeNewLevelUnlocked"))
      levelUnlocked_ = engine::Ref<QvForgeNewLevelUnlockedPrefab>(t->gameObject()->GetComponent<QvForgeNewLevelUnlockedPrefab>());
}

// Reduces the server's redeem records to what the history playback needs, in the same order: the
// weapon's inventory id and the experience gained per event.
std::vector<CL_ForgeRequest::ForgeCompleteInfo> CL_ForgeRequest::CompleteInfos(const std::vector<PForge::RedeemRespond>& records) {
  std::vector<ForgeCompleteInfo> out;
  out.reserve(records.size());
  for (const auto& r : records) {
    ForgeCompleteInfo info;
    info.WeaponInvId = r.weaponInvId;
    for (const auto& e : r.gainForgeExp) info.Exp.push_back({e.eventName, e.exp});
    out.push_back(std::move(info));
  }
  return out;
}

CL_ForgeRequest_FurnaceHistory* CL_ForgeRequest::FurnaceHistory() const { return furnaceHistory_.Get(); }
QvForgeNewLevelUnlockedPrefab* CL_ForgeRequest::ForgeNewLevelUnlockedPrefab() const { return levelUnlocked_.Get(); }

// The products of recipes at exactly this furnace level, not those of lower ones; category and
// type must both be "Furnace". The result is empty when no recipe fits.
std::vector<std::string> CL_ForgeRequest::FurnaceProductsOfLevel(int32_t level) {
  std::vector<std::string> out;
  for (const auto& r : CDatabase::Recipe().GetAllData())
    if (r && r->m_furnaceLevel == level && r->m_category.str() == "Furnace" && r->m_type.str() == "Furnace") out.push_back(r->m_product.str());
  return out;
}

void CL_ForgeRequest::OnEnable() {
  PForge* forge = TheForge();
  // An id of -1 means not subscribed. The test keeps a page that is enabled again from handling
  // one level-up twice, and a page enabled before the forge existed tries again next time.
  if (!forge || forgeLevelUpSub_ >= 0) return;
  engine::Ref<CL_ForgeRequest> self(this);
  forgeLevelUpSub_ = forge->OnForgeLevelUp.Add([self](int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots) {
    if (CL_ForgeRequest* p = self.Get()) p->OnForgeOnOnForgeLevelUp(prevLevel, newLevel, prevSlots, newSlots);
  });
}

// Takes back both subscriptions and drops a playback that still waits for the announcement.
void CL_ForgeRequest::OnDestroy() {
  if (PForge* forge = TheForge(); forge && forgeLevelUpSub_ >= 0) forge->OnForgeLevelUp.Remove(forgeLevelUpSub_);
  forgeLevelUpSub_ = -1;
  if (CLobbyManager* manager = CLobbyManager::Instance(); manager && pageChangeSub_ >= 0) manager->RemovePostPageChangeCallback(pageChangeSub_);
  pageChangeSub_ = -1;
  ReleaseLevelUpPlayback();
  // The announcement may have been moved to the scene root while it played.
  if (QvForgeNewLevelUnlockedPrefab* announcement = levelUnlocked_.Get()) engine::Object::Destroy(announcement->gameObject());
}

void CL_ForgeRequest::WatchPageChange() {
  CLobbyManager* manager = CLobbyManager::Instance();
  // One watch at a time: a second registration would overwrite the id needed to remove the first.
  if (!manager || pageChangeSub_ >= 0) return;
  engine::Ref<CL_ForgeRequest> self(this);
  pageChangeSub_ = manager->AddPostPageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>&) {
    CL_ForgeRequest* p = self.Get();
    if (!p) return;
    // The last segment decides. "Lobby/Weapon/ForgeRequest" stays on the page, while an address
    // that goes on to another segment below it counts as leaving.
    const size_t cut = url.find_last_of('/');
    if ((cut == std::string::npos ? url : url.substr(cut + 1)) == "ForgeRequest") return;
    // Leaving the requests stops the playback of the redeemed weapons.
    if (CL_ForgeRequest_FurnaceHistory* history = p->furnaceHistory_.Get()) history->Show(false, false);
    // A playback still running sees this flag and skips its remaining weapons; the zero delay
    // spares it further waits.
    p->_showHistory = false;
    p->_showHistoryDelay = 0.0f;
    // The watch ends with the first departure, and the next Go to the requests starts a new one.
    if (CLobbyManager* m = CLobbyManager::Instance()) m->RemovePostPageChangeCallback(p->pageChangeSub_);
    p->pageChangeSub_ = -1;
  });
}

// Unhooks the page from the announcement's end and forgets the playback waiting for it. Without a
// subscription it just clears the two members, so it can be called repeatedly.
void CL_ForgeRequest::ReleaseLevelUpPlayback() {
  if (QvForgeNewLevelUnlockedPrefab* announcement = levelUnlocked_.Get(); announcement && levelUpSub_ >= 0)
    announcement->OnAllFinished.Remove(levelUpSub_);
  levelUpSub_ = -1;
  _onLevelUpAnimationFinished = nullptr;
}

void CL_ForgeRequest::PlayForgeHistory(std::vector<ForgeCompleteInfo> completed) {
  auto task = CoPlayForgeHistory(engine::Ref<CL_ForgeRequest>(this), std::move(completed));
  // The playback outlives the page's panels.
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(std::move(task));
  else StartCoroutine(std::move(task));
}

// Adds the weapons to the history one by one with the delay after each, so three weapons at one
// second take about three seconds. The arguments are taken by value because the coroutine runs on
// after its caller has returned.
engine::IEnumerator CL_ForgeRequest::CoPlayForgeHistory(engine::Ref<CL_ForgeRequest> self, std::vector<ForgeCompleteInfo> completed) {
  for (const auto& weapon : completed) {
    if (!self) co_return;
    // Skipping instead of returning lets a stopped playback still reach the release at the end.
    if (!self->_showHistory) continue;
    if (CL_ForgeRequest_FurnaceHistory* history = self->furnaceHistory_.Get()) history->AddHistory(weapon);
    if (self->_showHistoryDelay > 0.001f) co_yield engine::WaitForSeconds(self->_showHistoryDelay);
  }
  if (self) self->ReleaseLevelUpPlayback();
}

// Plays the announcement for the new level, where the page has one, and reports the level-up to
// analytics in either case.
void CL_ForgeRequest::OnForgeOnOnForgeLevelUp(int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots) {
  if (QvForgeNewLevelUnlockedPrefab* announcement = levelUnlocked_.Get()) {
    engine::GameObject* go = announcement->gameObject();
    // An announcement that is switched off is moved to the scene root with a neutral position,
    // rotation and scale, so switching this page off does not take it along. One already active
    // keeps its place and just gets the new data.
    if (!go->activeSelf()) {
      go->transform()->SetParent(nullptr, true);
      go->transform()->position(engine::Vector3(0, 0, 0));
      go->transform()->localRotation(engine::Quaternion::identity());
      go->transform()->localScale(engine::Vector3(1, 1, 1));
      go->SetActive(true);
    }
    QvForgeNewLevelUnlockedPrefab::Data data;
    data.newestForgeLevel = newLevel;
    // A yes or no, not a count: growing from 2 slots to 3 and from 2 to 4 both give true.
    data.shouldIncreaseForgeSlotByOne = prevSlots < newSlots;
    data.weaponViewIDList = FurnaceProductsOfLevel(newLevel);
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    data.shouldShowTamsel = player && player->UnitInventory()->GetUnitByUnitId("_Unit_c0002", true) != nullptr;
    announcement->PlayNow(data);
  }
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetInt("b_forge_level", prevLevel);
    params->SetInt("forge_level", newLevel);
    params->SetString("reason", "Forge weapon");
    analytics->OnEvent(CAnalyticsEventType::ForgeLevelUp, params);
  }
}

// Loads the forge, fetches the running requests, then sets up the slots, the item list and the
// level display. The order matters: the slots are set up once the fetch has answered.
engine::IEnumerator CL_ForgeRequest::SetUp() {
  BindViews();
  engine::Ref<CL_ForgeRequest> self(this);
  if (PForge* forge = TheForge()) co_yield forge->Load();
  // The running requests live only in the server's replies: the page asks for them once.
  if (CGameServer* server = CGlobalManager::GameServer(); server && server->IsSetUp()) {
    auto fetch = server->Forge()->API_Fetch();
    co_yield fetch->Request();
    // A failed fetch is logged and the set-up goes on, so the page still opens.
    if (fetch->isError()) CLog::Warn("The forge's requests could not be fetched: " + fetch->err);
  }
  if (!self) co_return;
  if (CL_ForgeRequest_RequestList* rows = self->RequestList.Get()) {
    co_yield rows->SetUp(self.Get());
    if (!self) co_return;
  }
  if (CL_ForgeRequest_ItemList* list = self->ItemList.Get()) co_yield list->SetUp();
  if (self) self->SetForgeLevel();
}

// Looks the panel up on each call and adds its component when the template's object lacks it. Null
// means that the object itself is not there.
CL_ForgeRequest_FurnaceLevel* CL_ForgeRequest::FurnaceLevelPanel() {
  engine::Transform* t = transform()->Find("FurnaceLevel");
  if (!t) return nullptr;
  auto* level = t->gameObject()->GetComponent<CL_ForgeRequest_FurnaceLevel>();
  return level ? level : t->gameObject()->AddComponent<CL_ForgeRequest_FurnaceLevel>();
}

// Switches the three panels of the requests view together. The item list is not among them, since
// it takes their place and is handled by Show and Go.
void CL_ForgeRequest::ShowPanels(bool show, bool animated) {
  if (CL_ForgeRequest_FurnaceLevel* level = FurnaceLevelPanel()) level->Show(show, animated);
  // Showing the slot list rebuilds it.
  if (CL_ForgeRequest_RequestList* list = show ? PreparedList() : RequestList.Get()) list->Show(show, animated);
  if (CL_ForgeRequest_FurnaceHistory* history = furnaceHistory_.Get()) history->Show(show, animated);
}

// Showing switches on just the page and its block; which panels appear is decided by Go. Hiding
// takes down the panels and the item list, and then the page object itself.
void CL_ForgeRequest::Show(bool show, bool animated) {
  BindViews();
  // Numbers the calls so that a delayed switch-off can tell whether it is out of date. If hiding
  // is call 5 and the page is shown again as call 6, the coroutine holding 5 leaves the page on.
  ++shows_;
  if (show) {
    gameObject()->SetActive(true);
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Weapon", "Forge");
  } else {
    ShowPanels(false, animated);
    if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Show(false, animated);
    // An animated hide keeps the page object on until the panels have played out. An object that
    // is inactive in the scene cannot run that coroutine, so it is switched off directly.
    if (animated && gameObject()->activeInHierarchy())
      StartCoroutine(SwitchOffAfterPanels(shows_));
    else
      gameObject()->SetActive(false);
  }
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
}

// Waits frame by frame until the level panel, the slot list and the item list have switched
// themselves off, then switches off the page. The history panel is not waited for.
engine::IEnumerator CL_ForgeRequest::SwitchOffAfterPanels(int32_t shows) {
  auto playing = [this] {
    CL_ForgeRequest_FurnaceLevel* level = FurnaceLevelPanel();
    CL_ForgeRequest_RequestList* list = RequestList.Get();
    CL_ForgeRequest_ItemList* items = ItemList.Get();
    return (level && level->gameObject()->activeSelf()) || (list && list->gameObject()->activeSelf()) ||
           (items && items->gameObject()->activeSelf());
  };
  float waited = 0.0f;
  // The time limit keeps a panel that does not switch itself off from holding the page open. It
  // counts unscaled time, so a slowed or paused game clock does not stretch it.
  while (playing() && waited < CUI_AnimatorController::kSwitchOffBoundSeconds) {
    co_yield nullptr;
    waited += engine::Time::unscaledDeltaTime();
    if (shows_ != shows) co_return;
  }
  if (shows_ == shows) gameObject()->SetActive(false);
}

// Opens either the item list or the requests view. Both start from Show, which switches the page
// on, and each branch then hides what belongs to the other.
void CL_ForgeRequest::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  BindViews();
  const bool animated = _PageCson->GetBoolean("Animated", false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->UpdateResourcesBarCount();
      }
  Show(true, animated);
  // The item list covers the view: the panels go away and the rest of the address is handed on
  // with the page's options.
  if (first == kItemListUrl) {
    ShowPanels(false, animated);
    if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Go(CUI_URL::CombineUrl(parent, kItemListUrl), rest, _PageCson);
    return;
  }
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Forge"});
  if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance())
    camera->CurrentPage(static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Forge));
  ShowPanels(true, animated);
  // Started by the requests view alone, since the item list has returned above. The lobby's notice
  // for this very page ends in "ForgeRequest" and is ignored by the watch.
  WatchPageChange();
  if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Show(false, animated);
  SetForgeLevel();
}

void CL_ForgeRequest::SetForgeLevel() {
  PForge* forge = TheForge();
  CL_ForgeRequest_FurnaceLevel* level = forge ? FurnaceLevelPanel() : nullptr;
  if (level) level->SetForgeLevel();
}

// Redraws the slots and the furnace level; redeeming and boosting end here to show the new state.
void CL_ForgeRequest::SetRequestList() {
  BindViews();
  if (CL_ForgeRequest_RequestList* list = PreparedList()) list->SetRequestList();
  SetForgeLevel();
}

// The way to the slot list for callers that show or refresh it. Null when the template has no
// list.
CL_ForgeRequest_RequestList* CL_ForgeRequest::PreparedList() {
  BindViews();
  CL_ForgeRequest_RequestList* list = RequestList.Get();
  // Shown before its set-up has run, the list is set up first, so that the requests already
  // running do not play as new ones.
  if (list && !list->Prepared()) list->Prepare(this);
  return list;
}

bool CL_ForgeRequest::CanRedeemAny() const {
  CL_ForgeRequest_RequestList* list = RequestList.Get();
  return list && list->CanRedeemAny();
}

void CL_ForgeRequest::RedeemAllForgeRequests() {
  // A redeem, boost or purchase still under way holds busy_, and the press is dropped instead of
  // queued.
  if (busy_) return;
  if (CL_ForgeRequest_RequestList* list = RequestList.Get()) list->RedeemAllForgeRequests();
}

// Passes on the ids instead of the requests, so the coroutine does not depend on those objects
// during its wait. Null entries are left out, and with no id remaining nothing starts and busy_
// stays untouched.
void CL_ForgeRequest::RedeemForgeRequestList(const std::vector<std::shared_ptr<PForge::ForgeRequest>>& requests) {
  std::vector<std::string> ids;
  for (const auto& r : requests)
    if (r) ids.push_back(r->ForgeRequestId());
  if (ids.empty()) return;
  busy_ = true;
  CB_Coroutine::StartNewCoroutine(RedeemCor(engine::Ref<CL_ForgeRequest>(this), std::move(ids)));
}

// The slot's index travels to the item list in the page options under "ForgeRequest".
void CL_ForgeRequest::AddForgeRequest(int32_t slotIndex) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("ForgeRequest", slotIndex);
  GoToSubPage(kItemListUrl, cson);
  SetForgeLevel();
}

// Cancels the notification kept for a request and forgets it; a request without an entry is left
// alone.
void CL_ForgeRequest::CancelNotification(const std::string& requestId) {
  if (!CPlayerPrefs::HasPlayerPrefs(kForgeNotificationPrefs, requestId)) return;
  const std::string value = CPlayerPrefs::GetPlayerPrefs(kForgeNotificationPrefs, requestId, std::string());
  int32_t id = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
  // The whole text has to be a number: "42" cancels notification 42, while "42x" or an empty text
  // is logged and cancels nothing. The entry is deleted in both cases, so an unreadable one does
  // not come back.
  if (ec == std::errc() && end == value.data() + value.size()) {
    if (CNotificationManager* n = CGlobalManager::Notification()) n->CancelNotification(id);
  } else {
    CLog::Log("The forge notification of request " + requestId + " is no number: \"" + value + "\"; nothing is cancelled");
  }
  CPlayerPrefs::DeletePlayerPrefs(kForgeNotificationPrefs, requestId);
}

void CL_ForgeRequest::RedeemForgeRequest(const std::shared_ptr<PForge::ForgeRequest>& request) {
  if (!request) {
    CLog::Error("Can't redeem null forge request! Ignored.");
    return;
  }
  busy_ = true;
  CB_Coroutine::StartNewCoroutine(RedeemCor(engine::Ref<CL_ForgeRequest>(this), {request->ForgeRequestId()}));
}

// Sends the ids in one operation, then shows what came of it: error box, level-up announcement or
// weapon history. It works through a reference to the page, and the loading box is dismissed
// before that reference is tested, so the box does not stay behind when the page is gone.
engine::IEnumerator CL_ForgeRequest::RedeemCor(engine::Ref<CL_ForgeRequest> self, std::vector<std::string> ids) {
  if (self) {
    // Set before the request goes out, so that leaving the page during the wait can clear both and
    // keep the weapons from playing.
    self->_showHistoryDelay = 1.0f;
    self->_showHistory = true;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  PForge* forge = TheForge();
  if (!forge) {
    // Without a forge nothing was sent: the rows must take presses again.
    if (ui) ui->DismissLoadingBox(box);
    if (self) self->busy_ = false;
    co_return;
  }
  // Read before the request, because the level-up is recognised by comparing these with the values
  // after the reply.
  const int32_t levelBefore = forge->ForgeLevel();
  const int32_t slotsBefore = forge->MaxForgeRequest();
  auto op = forge->RedeemForgeMultiple();
  co_yield op->RedeemForgeMultiple(ids);
  if (ui) ui->DismissLoadingBox(box);
  if (!self) co_return;
  // Released ahead of the error test, so a failed redeem takes presses again as well.
  self->busy_ = false;
  if (op->isError()) {
    if (ui) ui->MessageBoxErrorCode(op->err);
    co_return;
  }
  // Replaced after a successful redeem; an error leaves the previous ids in place.
  self->lastRedeemed_.clear();
  std::vector<ForgeCompleteInfo> completed = op->Result ? CompleteInfos(*op->Result) : std::vector<ForgeCompleteInfo>{};
  for (const auto& c : completed) self->lastRedeemed_.push_back(c.WeaponInvId);
  // Goes by the ids that were really sent, so a request held back keeps its finish notification.
  for (const auto& id : op->Sent) self->CancelNotification(id);
  // Asked for again, since the forge may have changed during the wait. If there is none now, the
  // old values stand in and no level-up is seen.
  PForge* after = TheForge();
  const int32_t levelAfter = after ? after->ForgeLevel() : levelBefore;
  const int32_t slotsAfter = after ? after->MaxForgeRequest() : slotsBefore;
  // A new furnace level plays its announcement first; the weapons follow once it has ended, or at
  // once when the page holds no announcement.
  const bool waitForAnnouncement = levelAfter > levelBefore && self->levelUnlocked_;
  if (waitForAnnouncement) {
    // An earlier subscription must go first, because its id is about to be overwritten and it
    // could not be removed afterwards.
    self->ReleaseLevelUpPlayback();
    engine::Ref<CL_ForgeRequest> page = self;
    // The weapons are captured by copy, as the stored function may outlast this coroutine.
    self->_onLevelUpAnimationFinished = [page, completed] {
      if (CL_ForgeRequest* p = page.Get()) p->PlayForgeHistory(completed);
    };
    // Subscribed before the level-up is raised below, so the end of the announcement cannot be
    // missed.
    self->levelUpSub_ = self->levelUnlocked_->OnAllFinished.Add([page] {
      CL_ForgeRequest* p = page.Get();
      if (p && p->_onLevelUpAnimationFinished) {
        // Called through a copy, because the playback it starts clears the member when it
        // finishes.
        auto play = p->_onLevelUpAnimationFinished;
        play();
      }
    });
  }
  if (levelAfter > levelBefore && after) after->InvokeOnForgeLevelUp(levelBefore, levelAfter, slotsBefore, slotsAfter);
  self->SetRequestList();
  // The weapons play from one place: here, or from the end of the announcement. That is why they
  // can be moved away here.
  if (!waitForAnnouncement) self->PlayForgeHistory(std::move(completed));
}

// Checks the magic bars, asks the player to confirm the price, and starts BoostCor on a yes.
void CL_ForgeRequest::BoostForgeRequest(const std::shared_ptr<PForge::ForgeRequest>& request) {
  if (!request) return;
  // A negative count is treated as no cost.
  const int32_t need = std::max(request->SkipMagicBarCount(), 0);
  auto bars = CPlayerInfo::CurrentInventory().GetAItemByItemId(kMagicBarAny, CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  const int32_t owned = bars ? bars->Quantity : 0;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // A missing item counts as zero bars. With 2 owned and 3 needed the player gets the error and no
  // price box; with 3 owned the box opens.
  if (owned < need) {
    if (ui) ui->MessageBoxErrorCode("ERROR_MAGICBAR_NOT_ENOUGH");
    return;
  }
  // Magic bars are paid: the player sees the price and says yes before anything is sent.
  if (!ui) return;
  engine::Ref<CL_ForgeRequest> self(this);
  const std::string id = request->ForgeRequestId();
  ui->CostBox(CLocalizationManager::GetFormattedString("Lobby.Forge.ConfirmInstantWeapon", {20}),
              {CUI_CostBox::ItemConsume{kMagicBarAny, owned, need}},
              [self, id, need](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                if (box) box->Dismiss();
                CL_ForgeRequest* page = self.Get();
                // Tested when the answer comes rather than when the box opens, since another
                // operation may have started while it stood open. The id and price were captured
                // at opening, so the player pays for what the box showed.
                if (result != CUI_CostBox::Result::YES || !page || page->busy_) return;
                page->busy_ = true;
                CB_Coroutine::StartNewCoroutine(BoostCor(self, id, need));
              });
}

// Sends the boost with the number of bars the player agreed to. The caller has set busy_, so the
// way out without a server must release it too.
engine::IEnumerator CL_ForgeRequest::BoostCor(engine::Ref<CL_ForgeRequest> self, std::string id, int32_t bars) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    CLog::Error("The forge request " + id + " cannot be finished at once: there is no game server");
    if (self) self->busy_ = false;
    co_return;
  }
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto api = server->Forge()->API_Boost();
  co_yield api->Request(id, bars);
  if (ui) ui->DismissLoadingBox(box);
  if (!self) co_return;
  self->busy_ = false;
  if (api->isError() && ui) ui->MessageBoxErrorCode(api->err);
  // Whatever the answer, the request's finish notification is cancelled: a boosted request has
  // ended, and a refused one is shown again from the server's state.
  self->CancelNotification(id);
  self->SetRequestList();
}

// Buys the slot that the list shows as locked, one purchase at a time.
void CL_ForgeRequest::PurchaseSlot() {
  if (busy_) return;
  CL_ForgeRequest_RequestList* list = PreparedList();
  CL_ForgeRequest_RequestListItem* locked = list ? list->LockedItem() : nullptr;
  if (!locked) {
    CLog::Warn("No forge slot is for sale: every slot has been bought");
    return;
  }
  busy_ = true;
  // Held by reference because the purchase waits, and the button may be gone when the answer
  // arrives.
  engine::Ref<CUI_UGUIButton> lock(locked->Lock);
  // The lock takes no presses until the answer. A failed purchase enables it again below; after a
  // successful one it stays disabled.
  if (CUI_UGUIButton* b = lock.Get()) b->SetEnable(false);
  engine::Ref<CL_ForgeRequest> self(this);
  // busy_ is released when the list reports the outcome, bought or not, so the list has to call
  // this back once the purchase ends.
  auto task = list->PurchaseSlot(locked, [self, lock](bool bought) {
    if (CL_ForgeRequest* page = self.Get()) page->busy_ = false;
    if (CUI_UGUIButton* b = lock.Get(); b && !bought) b->SetEnable(true);
  });
  // Run by the lobby manager where there is one, so the purchase does not hang on this page
  // staying active.
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(std::move(task));
  else StartCoroutine(std::move(task));
}
