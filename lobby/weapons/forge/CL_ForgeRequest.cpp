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
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemCoverAnimationController.h"
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemLockAnimationController.h"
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
constexpr const char* kForgeNotificationPrefs = "Notification_Forge";
constexpr const char* kMagicBarAny = "_Item_Bar_MagicAny";

PForge* TheForge() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->Forge().get() : nullptr;
}

std::string WeaponNameOfRecipe(const std::string& recipeId) {
  auto recipe = CDatabase::Recipe().GetData(recipeId);
  if (!recipe) return recipeId;
  auto action = CDatabase::Action().GetData(recipe->m_product.str());
  const std::string name = action ? action->m_name() : std::string();
  return name.empty() ? recipe->m_product.str() : name;
}

const char* ForgeTypeKey(PForge::EForgeType type) {
  switch (type) {
    case PForge::EForgeType::PREMIUM: return "PremiumForge";
    case PForge::EForgeType::TOP: return "TopForge";
    default: return "NormalForge";
  }
}
}  // namespace

std::string CL_ForgeRequest::RemainingText(CTime::TimeSpan remaining) {
  const int64_t seconds = std::max<int64_t>(remaining.count() / 1000, 0);
  return CompositeFormat::Format("{0:00}:{1:00}:{2:00}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

float CL_ForgeRequest::Progress(const PForge::ForgeRequest& request) {
  const double need = static_cast<double>(request.TimeNeed.count());
  if (need <= 0) return 1.0f;
  const double done = static_cast<double>((CGameServer::ServerTime() - request.TimeStart).count());
  return static_cast<float>(std::clamp(done / need, 0.0, 1.0));
}

bool CL_ForgeRequest::Finished(const PForge::ForgeRequest& request) {
  // Within a hundredth of its time the request shows as done; the forge module still holds back
  // one whose end has not passed when it is redeemed.
  return Progress(request) >= 0.99f;
}

void CL_ForgeRequest::BindViews() {
  engine::Transform* root = transform();
  if (!collectAllBound_)
    if (engine::Transform* t = root->Find("CollectAll"))
      if (auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>()) {
        collectAllBound_ = true;
        engine::Ref<CL_ForgeRequest> self(this);
        button->OnPressed.Add([self](IUI_Button*) {
          if (CL_ForgeRequest* page = self.Get()) page->RedeemAllForgeRequests();
        });
      }
  TemplateViews::BindObject(Block, root, "Block");
  TemplateViews::Bind(ItemList, root, kItemListUrl);
  TemplateViews::Bind(furnaceHistory_, root, "FurnaceHistory");
  if (!levelUnlocked_)
    if (engine::Transform* t = root->Find("ForgeNewLevelUnlocked"))
      levelUnlocked_ = engine::Ref<QvForgeNewLevelUnlockedPrefab>(t->gameObject()->GetComponent<QvForgeNewLevelUnlockedPrefab>());
  rows_.Bind(root, "Requests/Row");
}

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

std::vector<std::string> CL_ForgeRequest::FurnaceProductsOfLevel(int32_t level) {
  std::vector<std::string> out;
  for (const auto& r : CDatabase::Recipe().GetAllData())
    if (r && r->m_furnaceLevel == level && r->m_category.str() == "Furnace" && r->m_type.str() == "Furnace") out.push_back(r->m_product.str());
  return out;
}

void CL_ForgeRequest::OnEnable() {
  PForge* forge = TheForge();
  if (!forge || forgeLevelUpSub_ >= 0) return;
  engine::Ref<CL_ForgeRequest> self(this);
  forgeLevelUpSub_ = forge->OnForgeLevelUp.Add([self](int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots) {
    if (CL_ForgeRequest* p = self.Get()) p->OnForgeOnOnForgeLevelUp(prevLevel, newLevel, prevSlots, newSlots);
  });
}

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
  if (!manager || pageChangeSub_ >= 0) return;
  engine::Ref<CL_ForgeRequest> self(this);
  pageChangeSub_ = manager->AddPostPageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>&) {
    CL_ForgeRequest* p = self.Get();
    if (!p) return;
    const size_t cut = url.find_last_of('/');
    if ((cut == std::string::npos ? url : url.substr(cut + 1)) == "ForgeRequest") return;
    // Leaving the requests stops the playback of the redeemed weapons.
    if (CL_ForgeRequest_FurnaceHistory* history = p->furnaceHistory_.Get()) history->Show(false, false);
    p->_showHistory = false;
    p->_showHistoryDelay = 0.0f;
    if (CLobbyManager* m = CLobbyManager::Instance()) m->RemovePostPageChangeCallback(p->pageChangeSub_);
    p->pageChangeSub_ = -1;
  });
}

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

engine::IEnumerator CL_ForgeRequest::CoPlayForgeHistory(engine::Ref<CL_ForgeRequest> self, std::vector<ForgeCompleteInfo> completed) {
  for (const auto& weapon : completed) {
    if (!self) co_return;
    if (!self->_showHistory) continue;
    if (CL_ForgeRequest_FurnaceHistory* history = self->furnaceHistory_.Get()) history->AddHistory(weapon);
    if (self->_showHistoryDelay > 0.001f) co_yield engine::WaitForSeconds(self->_showHistoryDelay);
  }
  if (self) self->ReleaseLevelUpPlayback();
}

void CL_ForgeRequest::OnForgeOnOnForgeLevelUp(int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots) {
  if (QvForgeNewLevelUnlockedPrefab* announcement = levelUnlocked_.Get()) {
    engine::GameObject* go = announcement->gameObject();
    if (!go->activeSelf()) {
      go->transform()->SetParent(nullptr, true);
      go->transform()->position(engine::Vector3(0, 0, 0));
      go->transform()->localRotation(engine::Quaternion::identity());
      go->transform()->localScale(engine::Vector3(1, 1, 1));
      go->SetActive(true);
    }
    QvForgeNewLevelUnlockedPrefab::Data data;
    data.newestForgeLevel = newLevel;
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

engine::IEnumerator CL_ForgeRequest::SetUp() {
  BindViews();
  engine::Ref<CL_ForgeRequest> self(this);
  if (PForge* forge = TheForge()) co_yield forge->Load();
  // The running requests live only in the server's replies: the page asks for them once.
  if (CGameServer* server = CGlobalManager::GameServer(); server && server->IsSetUp()) {
    auto fetch = server->Forge()->API_Fetch();
    co_yield fetch->Request();
    if (fetch->isError()) CLog::Warn("The forge's requests could not be fetched: " + fetch->err);
  }
  if (!self) co_return;
  if (CL_ForgeRequest_ItemList* list = self->ItemList.Get()) co_yield list->SetUp();
  if (self) self->SetForgeLevel();
}

void CL_ForgeRequest::ShowPanels(bool show) {
  for (const char* name : {"FurnaceLevel", "Requests", "CollectAll"})
    if (engine::Transform* t = transform()->Find(name)) t->gameObject()->SetActive(show);
  if (CL_ForgeRequest_FurnaceHistory* history = furnaceHistory_.Get()) history->Show(show, false);
}

void CL_ForgeRequest::Show(bool show, bool animated) {
  BindViews();
  if (show) {
    gameObject()->SetActive(true);
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Weapon", "Forge");
  } else {
    ShowPanels(false);
    if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Show(false, animated);
    gameObject()->SetActive(false);
  }
  if (engine::GameObject* block = Block.Get()) block->SetActive(show);
}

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
  if (first == kItemListUrl) {
    ShowPanels(false);
    if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Go(CUI_URL::CombineUrl(parent, kItemListUrl), rest, _PageCson);
    return;
  }
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "Forge"});
  if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance())
    camera->CurrentPage(static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Forge));
  ShowPanels(true);
  WatchPageChange();
  if (CL_ForgeRequest_ItemList* list = ItemList.Get()) list->Show(false, animated);
  SetForgeLevel();
  SetRequestList();
}

void CL_ForgeRequest::SetForgeLevel() {
  PForge* forge = TheForge();
  engine::GameObject* panel = transform()->Find("FurnaceLevel") ? transform()->Find("FurnaceLevel")->gameObject() : nullptr;
  if (!forge || !panel) return;
  WeaponPageRows::SetText(panel, "Slots",
                          CLocalizationManager::GetString("Lobby.Forge.Forging") + ": " +
                              std::to_string(forge->GetAllForgeRequest().size()) + "/" + std::to_string(forge->MaxForgeRequest()));
  auto* level = panel->GetComponent<CL_ForgeRequest_FurnaceLevel>();
  if (!level) level = panel->AddComponent<CL_ForgeRequest_FurnaceLevel>();
  level->SetForgeLevel();
}

void CL_ForgeRequest::SetRequestList() {
  BindViews();
  PForge* forge = TheForge();
  if (!forge) return;
  for (size_t i = 0; i < rows_.Rows().size() && i < rowSubscriptions_.size(); ++i)
    if (engine::GameObject* row = rows_.Rows()[i].Get())
      if (auto* button = row->GetComponent<CUI_UGUIButton>()) button->OnPressed.Remove(rowSubscriptions_[i]);
  rowSubscriptions_.clear();
  const auto requests = forge->GetAllForgeRequest();
  const int32_t slots = forge->MaxForgeRequest();
  const bool buyable = forge->AddableForgeSlot() > 0;
  rowRequests_.clear();
  const auto rows = rows_.Fill(slots + (buyable ? 1 : 0), 1, engine::Vector2(0.0f, -kRowPitch));
  for (size_t i = 0; i < rows.size(); ++i) {
    engine::GameObject* row = rows[i];
    const bool locked = static_cast<int32_t>(i) >= slots;
    std::shared_ptr<PForge::ForgeRequest> request = i < requests.size() && !locked ? requests[i] : nullptr;
    rowRequests_.push_back(request);
    WeaponPageRows::SetActive(row, "Lock", locked);
    WeaponPageRows::SetActive(row, "Empty", !locked && !request);
    WeaponPageRows::SetActive(row, "Running", static_cast<bool>(request));
    if (request) {
      WeaponPageRows::SetText(row, "Running/Name", WeaponNameOfRecipe(request->RecipeId));
      WeaponPageRows::SetText(row, "Running/Type", CLocalizationManager::GetString(std::vector<std::string>{"Forge", ForgeTypeKey(request->ForgeType)}));
    }
    WeaponPageRows::SetActive(row, "Cover", false);
    if (request && seenAny_ && !seenRequests_.contains(request->ForgeRequestId())) PlayCover(row, request);
    if (static_cast<int32_t>(i) == pendingUnlock_ && !locked) PlayUnlock(row);
    auto* button = row->GetComponent<CUI_UGUIButton>();
    if (!button) button = row->AddComponent<CUI_UGUIButton>();
    // The tutorial points at the slots by their place on the page.
    if (auto* ref = QvTutorialCUIUGUIButtonRef::On(button)) ref->ID = "ForgeRequestListItem_" + std::to_string(i);
    const int32_t index = static_cast<int32_t>(i);
    rowSubscriptions_.push_back(button->OnPressed.Add([this, index, locked](IUI_Button*) {
      if (busy_) return;
      if (locked) return PurchaseSlot();
      auto shown = static_cast<size_t>(index) < rowRequests_.size() ? rowRequests_[static_cast<size_t>(index)] : nullptr;
      if (!shown) return AddForgeRequest(index);
      if (Finished(*shown)) RedeemForgeRequest(shown);
      else BoostForgeRequest(shown);
    }));
  }
  for (const auto& r : requests)
    if (r) seenRequests_.insert(r->ForgeRequestId());
  seenAny_ = true;
  pendingUnlock_ = -1;
  UpdateTimers();
  SetForgeLevel();
}

void CL_ForgeRequest::PlayCover(engine::GameObject* row, const std::shared_ptr<PForge::ForgeRequest>& request) {
  engine::Transform* t = row->transform()->Find("Cover");
  if (!t) return;
  t->gameObject()->SetActive(true);
  auto* cover = TemplateViews::On<CL_ForgeRequest_RequestListItemCoverAnimationController>(t, ".");
  cover->graphicRoot = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
  auto rect = [t](const char* path) { return engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t->Find(path))); };
  auto image = [t](const char* path) {
    engine::Transform* at = t->Find(path);
    return engine::Ref<engine::Image>(at ? at->gameObject()->GetComponent<engine::Image>() : nullptr);
  };
  auto object = [t](const char* path) {
    engine::Transform* at = t->Find(path);
    return engine::Ref<engine::GameObject>(at ? at->gameObject() : nullptr);
  };
  cover->shackRoot = rect("Shake");
  cover->Wheel = engine::Ref<engine::Transform>(t->Find("Shake/Wheel"));
  cover->WheelShadow = engine::Ref<engine::Transform>(t->Find("Shake/WheelShadow"));
  cover->fireInDarkness = image("Shake/Fire");
  cover->itemPreset = image("Shake/Items/Item");
  cover->smokePS = object("Smoke");
  cover->emberPS = object("Ember");
  cover->smallEmberPS = object("SmallEmber");
  engine::Ref<engine::GameObject> coverObject(t->gameObject());
  cover->Setup(request, [coverObject] {
    if (engine::GameObject* g = coverObject.Get()) g->SetActive(false);
  });
  cover->PlayBeginForgeAnimation();
}

void CL_ForgeRequest::PlayUnlock(engine::GameObject* row) {
  engine::Transform* t = row->transform()->Find("Lock");
  if (!t) return;
  t->gameObject()->SetActive(true);
  auto* lock = TemplateViews::On<CL_ForgeRequest_RequestListItemLockAnimationController>(t, ".");
  lock->Lock = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  if (engine::Transform* white = t->Find("White")) lock->lockWhiteEffect = engine::Ref<engine::Image>(white->gameObject()->GetComponent<engine::Image>());
  if (engine::Transform* burst = t->Find("Burst")) lock->lockDisappearPSRoot = engine::Ref<engine::GameObject>(burst->gameObject());
  engine::Ref<engine::GameObject> lockObject(t->gameObject());
  lock->Setup([lockObject] {
    if (engine::GameObject* g = lockObject.Get()) g->SetActive(false);
  });
  lock->PlayUnlockAnimation();
}

void CL_ForgeRequest::UpdateTimers() {
  const auto now = CGameServer::ServerTime();
  for (size_t i = 0; i < rowRequests_.size() && i < rows_.Rows().size(); ++i) {
    engine::GameObject* row = rows_.Rows()[i].Get();
    const auto& request = rowRequests_[i];
    if (!row || !request) continue;
    const bool finished = Finished(*request);
    WeaponPageRows::SetActive(row, "Running/Timer", !finished);
    WeaponPageRows::SetActive(row, "Running/Done", finished);
    WeaponPageRows::SetActive(row, "Running/Boost", !finished);
    if (!finished) WeaponPageRows::SetText(row, "Running/Timer", RemainingText(request->TimeEnd() - now));
    if (engine::Transform* fill = row->transform()->Find("Running/Bar/Fill"))
      if (auto* rect = dynamic_cast<engine::RectTransform*>(fill)) {
        const double need = static_cast<double>(request->TimeNeed.count());
        const double done = static_cast<double>((now - request->TimeStart).count());
        rect->anchorMax(engine::Vector2(need > 0 ? static_cast<float>(std::clamp(done / need, 0.0, 1.0)) : 1.0f, 1.0f));
      }
  }
}

void CL_ForgeRequest::Update() {
  if (engine::Time::frameCount() % 3 == 0) UpdateTimers();
  // The collect-all button greys out while nothing can be redeemed.
  if (engine::Time::frameCount() % 5 == 0)
    if (engine::Transform* t = transform()->Find("CollectAll/Disabled")) t->gameObject()->SetActive(!CanRedeemAny());
}

bool CL_ForgeRequest::CanRedeemAny() const {
  for (const auto& r : rowRequests_)
    if (r && Finished(*r)) return true;
  return false;
}

void CL_ForgeRequest::RedeemAllForgeRequests() {
  if (busy_) return;
  std::vector<std::shared_ptr<PForge::ForgeRequest>> done;
  for (const auto& r : rowRequests_)
    if (r && Finished(*r)) done.push_back(r);
  if (!done.empty()) RedeemForgeRequestList(done);
}

void CL_ForgeRequest::RedeemForgeRequestList(const std::vector<std::shared_ptr<PForge::ForgeRequest>>& requests) {
  std::vector<std::string> ids;
  for (const auto& r : requests)
    if (r) ids.push_back(r->ForgeRequestId());
  if (ids.empty()) return;
  busy_ = true;
  CB_Coroutine::StartNewCoroutine(RedeemCor(engine::Ref<CL_ForgeRequest>(this), std::move(ids)));
}

void CL_ForgeRequest::AddForgeRequest(int32_t slotIndex) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("ForgeRequest", slotIndex);
  GoToSubPage(kItemListUrl, cson);
  SetForgeLevel();
}

void CL_ForgeRequest::CancelNotification(const std::string& requestId) {
  if (!CPlayerPrefs::HasPlayerPrefs(kForgeNotificationPrefs, requestId)) return;
  const std::string value = CPlayerPrefs::GetPlayerPrefs(kForgeNotificationPrefs, requestId, std::string());
  int32_t id = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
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

engine::IEnumerator CL_ForgeRequest::RedeemCor(engine::Ref<CL_ForgeRequest> self, std::vector<std::string> ids) {
  if (self) {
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
  const int32_t levelBefore = forge->ForgeLevel();
  const int32_t slotsBefore = forge->MaxForgeRequest();
  auto op = forge->RedeemForgeMultiple();
  co_yield op->RedeemForgeMultiple(ids);
  if (ui) ui->DismissLoadingBox(box);
  if (!self) co_return;
  self->busy_ = false;
  if (op->isError()) {
    if (ui) ui->MessageBoxErrorCode(op->err);
    co_return;
  }
  self->lastRedeemed_.clear();
  std::vector<ForgeCompleteInfo> completed = op->Result ? CompleteInfos(*op->Result) : std::vector<ForgeCompleteInfo>{};
  for (const auto& c : completed) self->lastRedeemed_.push_back(c.WeaponInvId);
  for (const auto& id : op->Sent) self->CancelNotification(id);
  PForge* after = TheForge();
  const int32_t levelAfter = after ? after->ForgeLevel() : levelBefore;
  const int32_t slotsAfter = after ? after->MaxForgeRequest() : slotsBefore;
  // A new furnace level plays its announcement first; the weapons follow once it has ended, or at
  // once when the page holds no announcement.
  const bool waitForAnnouncement = levelAfter > levelBefore && self->levelUnlocked_;
  if (waitForAnnouncement) {
    self->ReleaseLevelUpPlayback();
    engine::Ref<CL_ForgeRequest> page = self;
    self->_onLevelUpAnimationFinished = [page, completed] {
      if (CL_ForgeRequest* p = page.Get()) p->PlayForgeHistory(completed);
    };
    self->levelUpSub_ = self->levelUnlocked_->OnAllFinished.Add([page] {
      CL_ForgeRequest* p = page.Get();
      if (p && p->_onLevelUpAnimationFinished) {
        auto play = p->_onLevelUpAnimationFinished;
        play();
      }
    });
  }
  if (levelAfter > levelBefore && after) after->InvokeOnForgeLevelUp(levelBefore, levelAfter, slotsBefore, slotsAfter);
  self->SetRequestList();
  if (!waitForAnnouncement) self->PlayForgeHistory(std::move(completed));
}

void CL_ForgeRequest::BoostForgeRequest(const std::shared_ptr<PForge::ForgeRequest>& request) {
  if (!request) return;
  const int32_t need = std::max(request->SkipMagicBarCount(), 0);
  auto bars = CPlayerInfo::CurrentInventory().GetAItemByItemId(kMagicBarAny, CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  const int32_t owned = bars ? bars->Quantity : 0;
  CUI_Utility* ui = CGlobalManager::UIUtility();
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
                if (result != CUI_CostBox::Result::YES || !page || page->busy_) return;
                page->busy_ = true;
                CB_Coroutine::StartNewCoroutine(BoostCor(self, id, need));
              });
}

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

void CL_ForgeRequest::PurchaseSlot() {
  if (busy_) return;
  busy_ = true;
  engine::Ref<CL_ForgeRequest> self(this);
  auto task = PurchaseCor(self, [self](bool) {
    if (CL_ForgeRequest* page = self.Get()) page->busy_ = false;
  });
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(std::move(task));
  else StartCoroutine(std::move(task));
}

engine::IEnumerator CL_ForgeRequest::PurchaseCor(engine::Ref<CL_ForgeRequest> self, std::function<void(bool)> callback) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CPurchaseManager* store = CGlobalManager::IAPManager();
  if (!store || !ui) {
    CLog::Error("A forge slot cannot be bought: there is no store or no box to ask the player with");
    callback(false);
    co_return;
  }
  auto box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  {
    engine::IEnumerator init = store->Init(std::vector<std::string>{CPurchaseManager::PRODUCT_CATEGORY_ITEM});
    co_yield std::move(init);
  }
  const std::string productId = CL_ForgeRequest_ItemList::ForgeSettingText("ForgeSlotProductId", "service_ForgeSlotStore");
  std::shared_ptr<const CPurchaseManager::ProductInfo> product;
  for (const auto& p : store->GetAllProductInfo())
    if (p && p->ProductId == productId) product = p;
  ui->DismissLoadingBox(box);
  if (!product) {
    CLog::Warn("The store sells no forge slot \"" + productId + "\"");
    callback(false);
    co_return;
  }
  const auto price = product->Price();
  if (price.empty() || price.front().isIAP() || price.front().Quantity <= 0) {
    CLog::Warn("The forge slot \"" + productId + "\" has no item price");
    callback(false);
    co_return;
  }
  const CPurchaseManager::PriceItem pay = price.front();
  auto heldItem = CPlayerInfo::CurrentInventory().GetAItemByItemId(pay.ItemId, CPlayerInfo::CInventory::EItemType::item,
                                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR);
  const int32_t held = heldItem ? heldItem->Quantity : 0;
  if (held < pay.Quantity) {
    ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH", CUI_MessageBox::ItemConsume{pay.ItemId, held, held - pay.Quantity});
    callback(false);
    co_return;
  }
  // The slot costs what the catalogue says: the player sees that price and says yes first.
  ui->CostBox(CLocalizationManager::GetFormattedString("Lobby.Store.ConfirmPurchase",
                                                       {pay.Quantity, product->ProductName()}),
              {CUI_CostBox::ItemConsume{pay.ItemId, held, pay.Quantity}},
              [self, product, callback](CUI_CostBox* costBox, CUI_CostBox::Result result, int32_t) {
                if (costBox) costBox->Dismiss();
                CPurchaseManager* manager = CGlobalManager::IAPManager();
                if (result != CUI_CostBox::Result::YES || !manager) return callback(false);
                auto buy = manager->Purchase(
                    product, 1,
                    [self, callback](std::vector<CPurchaseManager::CPurchasedItem>) {
                      if (CL_ForgeRequest* page = self.Get())
                        if (PForge* forge = TheForge()) {
                          // The new slot is the last of the slots now held.
                          page->pendingUnlock_ = forge->MaxForgeRequest() - 1;
                          page->SetRequestList();
                        }
                      callback(true);
                    },
                    [self, callback](std::string) {
                      if (CL_ForgeRequest* page = self.Get()) page->SetRequestList();
                      callback(false);
                    });
                if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StartCoroutine(std::move(buy));
                else if (CL_ForgeRequest* page = self.Get()) page->StartCoroutine(std::move(buy));
                else callback(false);
              });
}
