/*
 * Drives the event page as two states over the shared stage select page: the main state lists one
 * chapter's stages, the sub-page state clears the lists for a stage's detail. Go turns a URL into
 * one of these states, and OnStageSelected turns a pressed stage into a new URL or enters its
 * story or cinematic. SetUp fetches the events and loads the airship, which both states switch on
 * if it is there. Buying gold keys runs beside this as a coroutine of its own. Work that outlives
 * a call holds a Ref to the page and checks it before use.
 */
#include "lobby/stages/CL_StageSelect_EventPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPage);

namespace {
using Inv = CPlayerInfo::CInventory;

std::shared_ptr<CSON> AnimatedParam() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}

// Looks up one inventory entry by id, type and period. Null means there is no player or no such
// entry; UpdateKeys reads that as zero gold keys or as no free key used.
std::shared_ptr<Inv::Item> Held(const std::string& itemId, Inv::EItemType type, Inv::EInventoryType period) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->Inventory()->GetAItemByItemId(itemId, type, period) : nullptr;
}

// The id is passed beside the held entry because that pointer is null when the player owns none,
// and the line must still name its item.
CUI_CostBox::ItemConsume HeldLine(const std::string& itemId, int32_t usage) {
  auto held = Held(itemId, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return CUI_CostBox::ItemConsume::FromInvItem(held.get(), usage, itemId);
}

void SetTitle() {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(CLocalizationManager::GetString("Lobby.StageSelect.Event.Name"));
}
}  // namespace

// Buttons that are already assigned are kept; otherwise the child under "Overlay" is used if it
// exists. The handlers capture a Ref and look the page up when they run, and the returned handles
// are kept for OnDestroy.
void CL_StageSelect_EventPage::Awake() {
  
  engine::Transform* root = gameObject()->transform();
  if (!GoldKeyPurchaseBtn && root->Find("Overlay/GoldKeyPurchaseBtn"))
    GoldKeyPurchaseBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Overlay/GoldKeyPurchaseBtn"));
  engine::Ref<CL_StageSelect_EventPage> self(this);
  if (IUI_Button* b = GoldKeyPurchaseBtn.Get())
    purchaseHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_EventPage* p = self.Get();
      // One purchase at a time: a second press while the boxes are open is ignored.
      if (!p || p->_purchasing) return;
      // Set before the coroutine is created, so that the coroutine's own release of the flag comes
      // after it.
      p->_purchasing = true;
      p->StartCoroutine(p->PurchaseGoldKey());
    });
  if (!_eventScheduleButton && root->Find("Overlay/EventScheduleBtn"))
    _eventScheduleButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Overlay/EventScheduleBtn"));
  if (IUI_Button* b = _eventScheduleButton.Get())
    scheduleHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_EventPage* p = self.Get()) p->ShowEventTimeList(true, true);
    });
  if (CL_StageSelect_EventTimeList* list = _eventTimeList.Get())
    list->OnExit = [self]() {
      if (CL_StageSelect_EventPage* p = self.Get()) p->ShowEventTimeList(false, true);
    };
}

void CL_StageSelect_EventPage::ShowEventTimeList(bool show, bool anim) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  // Closing leaves the top menu and its bar hidden: the stage select page shows neither.
  if (top && show) {
    top->Show(false, anim);
    top->ShowBar(false, anim);
  }
  if (top)
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(!show, anim);
  if (CL_BottomMenu* bottom = lobby ? lobby->BottomMenu.Get() : nullptr) bottom->ShowMenuButton(!show, anim);
  // SetUIState_Main hides the schedule itself, so closing needs no hide call here. _shownChapterId
  // brings back the chapter last listed, or the default one if it is still empty.
  if (!show) {
    // The stage list and the keys come back as the main state shows them.
    if (_eventTimeList) SetUIState_Main(_shownChapterId, anim);
    return;
  }
  // The stage select page draws its stage lists, their overlay and its switch button above its sub
  // pages: they step aside while the schedule covers the page.
  if (CL_StageSelectPage* page = StageSelectPage()) {
    page->HideAllStageList(anim);
    page->ShowEventSwitchBtn(false, anim);
  }
  if (CL_StageSelect_EventPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  if (CL_StageSelect_EventTimeList* list = _eventTimeList.Get()) list->Show(true, anim);
}

void CL_StageSelect_EventPage::OnDestroy() {
  if (IUI_Button* b = GoldKeyPurchaseBtn.Get()) b->OnPressed.Remove(purchaseHandle_);
  if (IUI_Button* b = _eventScheduleButton.Get()) b->OnPressed.Remove(scheduleHandle_);
  // Undoes the AddStageSelect3D of SetUp, which handed the stage select page a plain pointer to
  // the airship.
  if (CL_StageSelect_EventAirShipOnOff* ship = AirShipBG.Get())
    if (CL_StageSelectPage* page = CL_StageSelectPage::IsInstanceExist() ? CL_StageSelectPage::Instance() : nullptr)
      page->RemoveStageSelect3D(ship);
}

void CL_StageSelect_EventPage::Update() {
  // Runs on frames 3, 33, 63 and so on. At 60 frames a second that is twice a second, often enough
  // for the seconds of the countdown.
  if (engine::Time::frameCount() % 30 == 3) UpdateKeys();
}

engine::IEnumerator CL_StageSelect_EventPage::SetUp() {
  engine::Ref<CL_StageSelect_EventPage> self(this);
  // A failed fetch shows its own error box and never answers: the wait ends on the manager's
  // failure too, so the page still sets up and shows its default chapter.
  auto done = std::make_shared<bool>(false);
  // The flag is shared with the callback, so an answer that comes after this coroutine has ended
  // still writes to live memory. Without an event manager it stays false and the warning below is
  // logged too.
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    engine::IEnumerator fetch = events->CoFetchGameEvent([done](const auto&) { *done = true; });
    co_yield fetch;
  }
  // The page may be gone after a wait, so its members are touched only once this check has passed;
  // the airship load is followed by the same check.
  if (!self) co_return;
  if (!*done) CLog::Warn("[CL_StageSelect_EventPage] the game events did not arrive; the page goes on without them");
  if (CAssetPackageReference_GameObject* loader = AirShipLoader.Get()) {
    engine::IEnumerator load = loader->LoadAndInstantiate();
    co_yield load;
    if (!self) co_return;
    // An airship assigned beforehand wins over the loaded one, and a loaded object counts only if
    // it carries the on/off component.
    if (!AirShipBG)
      if (engine::GameObject* ship = AirShipLoader ? AirShipLoader->GameObject() : nullptr)
        if (auto* onOff = ship->GetComponent<CL_StageSelect_EventAirShipOnOff>())
          AirShipBG = engine::Ref<CL_StageSelect_EventAirShipOnOff>(onOff);
    if (!AirShipBG) CLog::Warn("[CL_StageSelect_EventPage] the air ship did not load; the page shows without it");
  }
  if (CL_StageSelect_EventAirShipOnOff* ship = AirShipBG.Get())
    if (CL_StageSelectPage* page = CL_StageSelectPage::IsInstanceExist() ? CL_StageSelectPage::Instance() : nullptr)
      page->AddStageSelect3D(ship);
}

// The first URL segment picks the state: "Chapter" lists the chapter named in the parameters,
// "StageDetail" opens the detail page, and anything else, an empty URL included, opens the default
// chapter once the events have been fetched.
void CL_StageSelect_EventPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  gameObject()->SetActive(true);
  CLobbyPageBase::Go(parent, url, cson);
  // Starts from the defaults, so a chapter or animation flag from an earlier visit cannot linger
  // when the new parameters leave it out.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "Chapter") {
    SetUIState_Main(_param.Chapter, _param.Animated);
    return;
  }
  if (first == "StageDetail") {
    SetUIState_SubPage(_param.Animated);
    CL_StageSelectPage* page = StageSelectPage();
    if (!page) return;
    // The callback gets its own copies of the target, the remaining URL and the parameters, since
    // the detail page may arrive after this call has returned and its reference arguments have
    // ended.
    const std::string target = CUI_URL::CombineUrl(parent, "StageDetail");
    const std::string restUrl(rest);
    page->LoadStageDetailPage([target, restUrl, cson](CLobbyPageBase* detail) {
      if (detail) detail->Go(target, restUrl, cson);
    });
    return;
  }
  SetTitle();
  engine::Ref<CL_StageSelect_EventPage> self(this);
  const bool anim = _param.Animated;
  if (CGameEventManager* events = CGlobalManager::GameEvent())
    events->FetchGameEvent([self, anim](const auto&) {
      if (CL_StageSelect_EventPage* p = self.Get()) p->SetUIState_Main("", anim);
    });
  else
    SetUIState_Main("", anim);
}

void CL_StageSelect_EventPage::Show(bool show, bool anim) {
  // The empty id asks for the default chapter, so a plain Show does not return to the chapter last
  // listed.
  if (show) {
    SetUIState_Main("", anim);
    return;
  }
  if (CL_StageSelectPage* page = StageSelectPage()) page->ShowEventSwitchBtn(false, anim);
  if (CL_StageSelect_EventTimeList* list = _eventTimeList.Get()) list->Show(false, anim);
  if (CL_StageSelect_EventPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
  if (CL_StageSelect_EventAirShipOnOff* ship = AirShipBG.Get()) {
    auto* history = CLobbyManager::History();
    if (history && history->CurrentUrl().IsSubPageOf("StageSelect"))
      ship->SetEventAirShipRenderingOnOff(false);
    else
      ship->TurnOffNowNoAnim();
  }
}

// An empty chapterId stands for the default chapter. An id without chapter data logs a warning and
// leaves the list and _shownChapterId as they were, although the title, airship, music and overlay
// have switched by then.
void CL_StageSelect_EventPage::SetUIState_Main(const std::string& chapterId, bool anim) {
  SetTitle();
  if (CL_StageSelect_EventAirShipOnOff* ship = AirShipBG.Get()) ship->SetEventAirShipRenderingOnOff(true);
  CL_StageSelectPage* page = StageSelectPage();
  if (page) {
    page->SetEventSwitchBtn(CL_StageSelect_EventBtn::EIconMode::MAIN);
    page->StageListTopPadding(130.0f);
    page->StageListRightPadding(100.0f);
    page->ShowEventSwitchBtn(true, anim);
    // The two volumes change together and with the same animation flag, so the map's music takes
    // over from what CB_BGMControl plays.
    page->SetMapBGMVolume(1.0f, anim);
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
  }
  UpdateKeys();
  if (CL_StageSelect_EventTimeList* list = _eventTimeList.Get()) list->Show(false, anim);
  if (CL_StageSelect_EventPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(true, anim);
  std::string id = chapterId;
  if (id.empty()) {
    if (!page) return;
    id = DefaultChapterId();
  }
  std::shared_ptr<CB_ChapterData> chapter = CDatabase::Chapter().GetData(id);
  if (!chapter) {
    CLog::Warn("[CL_StageSelect_EventPage] unknown chapter " + id);
    return;
  }
  // Stored only after the chapter was found, so closing the schedule can pass it back without
  // meeting the unknown case.
  _shownChapterId = id;
  ShowStageListByChapterData(chapter, anim, [](const CB_ChapterStageData& s) { return StageFilter(s); }, nullptr);
}

// Shares the airship, music and key updates with the main state but hides the lists, switch button
// and overlay. _shownChapterId is left alone, so it still names the chapter last listed.
void CL_StageSelect_EventPage::SetUIState_SubPage(bool anim) {
  if (CL_StageSelect_EventAirShipOnOff* ship = AirShipBG.Get()) ship->SetEventAirShipRenderingOnOff(true);
  if (CL_StageSelectPage* page = StageSelectPage()) {
    page->HideAllStageList(anim);
    page->ShowEventSwitchBtn(false, anim);
    page->SetMapBGMVolume(1.0f, anim);
    if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
  }
  UpdateKeys();
  if (CL_StageSelect_EventTimeList* list = _eventTimeList.Get()) list->Show(false, anim);
  if (CL_StageSelect_EventPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

bool CL_StageSelect_EventPage::StageFilter(const CB_ChapterStageData& stage) {
  // Either test is enough: a stage that is not available now is still listed if
  // StageFilter_ClearStageCleared accepts it.
  return stage.Available() || StageFilter_ClearStageCleared(stage);
}

std::string CL_StageSelect_EventPage::DefaultChapterId() {
  // One available daily stage gives 1 and so the weekly chapter; two give the daily one. Null
  // stages are not counted, and a missing daily chapter leaves 0, which also leads to the weekly
  // one.
  int32_t open = 0;
  if (auto daily = CDatabase::Chapter().GetData(CHAPTER_DAILY))
    for (const auto& s : daily->m_stage) open += s && s->Available() ? 1 : 0;
  return open < 2 ? CHAPTER_WEEKLY : CHAPTER_DAILY;
}

int32_t CL_StageSelect_EventPage::FreeKeysPerDay() {
  auto settings = CGameSetting::Get();
  // Missing settings, a missing constant table or a missing "Event" section end in the same
  // default as a missing key.
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("Event"))
    if (auto event = settings->GameConstant->GetObject("Event"))
      return event->GetInt("DailyFreeEventKey", DEFAULT_FREE_KEYS);
  return DEFAULT_FREE_KEYS;
}

std::string CL_StageSelect_EventPage::FreeKeyText(int32_t perDay, std::optional<int32_t> usedToday) {
  // With 8 a day and 3 used the text is "5 / 8"; with 10 used the count is held at 0 and reads "0
  // / 8".
  const int32_t left = usedToday ? std::max(0, perDay - *usedToday) : perDay;
  return std::to_string(left) + " / " + std::to_string(perDay);
}

std::array<int32_t, 3> CL_StageSelect_EventPage::SpanParts(std::chrono::milliseconds span) {
  // A span already past counts as zero. Whole days are dropped: 90061 seconds are 25 hours, 1
  // minute and 1 second, and give {1, 1, 1}.
  if (span.count() < 0) span = std::chrono::milliseconds(0);
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  return {static_cast<int32_t>(seconds / 3600 % 24), static_cast<int32_t>(seconds / 60 % 60),
          static_cast<int32_t>(seconds % 60)};
}

int32_t CL_StageSelect_EventPage::MaxPurchaseAmount(const CPurchaseManager::ProductInfo& product) {
  const int32_t stock = product.TotalStockCount();
  // A negative stock means there is no limit of its own. With a stock of 10 and 4 already bought,
  // 6 are left; buying more than the stock still gives 0.
  if (stock < 0) return MAX_PURCHASE;
  return std::max(0, stock - product.BoughtCount());
}

// Gold keys are a regular item whose quantity is shown as it is. Free keys are kept the other way
// round: the daily flag counts uses, so the text subtracts it from the allowance, and a missing
// flag leaves the allowance whole.
void CL_StageSelect_EventPage::UpdateKeys() {
  const int32_t perDay = FreeKeysPerDay();
  auto gold = Held(GOLD_KEY_ITEM, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  if (engine::Text* t = GoldKeyCount.Get()) t->text(std::to_string(gold ? gold->Quantity : 0));
  auto used = Held(FREE_KEY_FLAG, Inv::EItemType::flag, Inv::EInventoryType::DAILY);
  if (engine::Text* t = FreeKeyCount.Get())
    t->text(FreeKeyText(perDay, used ? std::optional<int32_t>(used->Quantity) : std::nullopt));
  if (engine::Text* t = RecoverTimeLeft.Get()) {
    // Both times come from CGameServer, so the countdown does not mix in a reading of the device's
    // clock.
    const auto parts = SpanParts(std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerNextGameDay() -
                                                                                        CGameServer::ServerTime()));
    t->text(CLocalizationManager::GetFormattedString("Lobby.StageSelect.RecoverTimeLeft", {parts[0], parts[1], parts[2]}));
  }
}

// Finds the product, checks its price and stock, asks in a cost box, buys, then refreshes the
// counts. A step that fails ends the coroutine there.
engine::IEnumerator CL_StageSelect_EventPage::PurchaseGoldKey() {
  engine::Ref<CL_StageSelect_EventPage> self(this);
  // The destructor clears _purchasing on every way out, the early co_returns included; without it
  // one failed attempt would leave the button ignoring presses. It goes through a Ref because the
  // page may be gone by then.
  struct Release {
    engine::Ref<CL_StageSelect_EventPage> page;
    ~Release() {
      if (CL_StageSelect_EventPage* p = page.Get()) p->_purchasing = false;
    }
  } release{self};
  CPurchaseManager* store = CGlobalManager::IAPManager();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The product is looked up on the first purchase and kept for later ones. If the search finds
  // nothing the member stays null, so the next press asks the store again.
  if (!_goldKeyProduct && store) {
    std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    engine::IEnumerator init = store->Init(std::vector<std::string>{"Item"});
    co_yield init;
    // The loading box is dismissed before the check on the page; the other way round it would stay
    // up when the page went away during the wait. The UI utility is fetched anew because the
    // earlier pointer was taken before that wait.
    if (CUI_Utility* u = CGlobalManager::UIUtility(); u && loading) u->DismissLoadingBox(loading);
    if (!self) co_return;
    for (const auto& p : store->GetAllProductInfo())
      if (p && p->ProductId == GOLD_KEY_PRODUCT) {
        _goldKeyProduct = p;
        break;
      }
  }
  std::shared_ptr<const CPurchaseManager::ProductInfo> product = _goldKeyProduct;
  if (!product || !store) {
    CLog::Warn(std::string("[CL_StageSelect_EventPage] the store sells no ") + GOLD_KEY_PRODUCT);
    co_return;
  }
  const std::vector<CPurchaseManager::PriceItem> price = product->Price();
  if (price.empty() || product->Product.empty()) {
    CLog::Warn(std::string("[CL_StageSelect_EventPage] ") + GOLD_KEY_PRODUCT + " has no price or no item");
    co_return;
  }
  // Only the first price and the first item of the product go into the cost box.
  const CPurchaseManager::PriceItem cost = price.front();
  const CPurchaseManager::Item gain = product->Product.front();
  const int32_t maxAmount = MaxPurchaseAmount(*product);
  ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  if (maxAmount <= 0) {
    ui->MessageBoxErrorCode("ERROR_OUT_OF_STOCK");
    co_return;
  }
  struct Answer {
    std::optional<CUI_CostBox::Result> result;
    int32_t count = 0;
  };
  // Shared by the box's callback and this coroutine, which keeps yielding until a result is set.
  // Shared ownership keeps it valid for a callback that runs after the coroutine has ended.
  auto answer = std::make_shared<Answer>();
  const std::string text = CLocalizationManager::GetFormattedString(
      "Lobby.Store.ConfirmPurchase",
      {cost.Quantity, CLocalizationManager::GetString(std::vector<std::string>{"_Product", product->ProductId, "Name"})});
  std::vector<CUI_CostBox::ItemConsume> gains{HeldLine(gain.ItemId, gain.Quantity)};
  ui->CostBox(
      text, {HeldLine(cost.ItemId, cost.Quantity)},
      [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t count) {
        answer->result = result;
        answer->count = count;
        if (box) box->Dismiss();
      },
      maxAmount, "", true, gains, false);
  while (!answer->result) co_yield nullptr;
  // A YES with a count of zero ends here like a refusal, so Purchase gets a count of at least 1.
  if (*answer->result != CUI_CostBox::Result::YES || answer->count <= 0) co_return;
  // Has three states: empty while the purchase is pending, then true or false. The loop after the
  // yield covers an answer that arrives later than the end of the Purchase coroutine.
  auto success = std::make_shared<std::optional<bool>>();
  engine::IEnumerator buy = store->Purchase(
      product, answer->count, [success](std::vector<CPurchaseManager::CPurchasedItem>) { *success = true; },
      [success](std::string) { *success = false; });
  co_yield buy;
  while (!*success) co_yield nullptr;
  // A refusal is shown by the store's own error box.
  if (!**success) co_return;
  // The counts are refreshed only if the page still exists, but the success message is shown
  // either way, since the purchase has gone through.
  if (CL_StageSelect_EventPage* p = self.Get()) p->UpdateKeys();
  if (CUI_Utility* u = CGlobalManager::UIUtility())
    u->MessageBox(CLocalizationManager::GetString("Lobby.Store.PurchaseSucceed"), CUI_MessageBox::MessageBoxType::OK,
                  [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                    if (box) box->Dismiss();
                  });
}

// The stage's type decides what happens, and a type not handled here does nothing. For a chapter
// entry m_levelId holds the id of the chapter it leads to.
void CL_StageSelect_EventPage::OnStageSelected(ListItem*, ListItemModel* model) {
  if (!model || !model->ChapterStageData()) return;
  const CB_ChapterStageData& stage = *model->ChapterStageData();
  const std::string_view type = stage.m_type.view();
  if (type == CB_ChapterStageData::TYPE_CHAPTER) {
    const std::string target(stage.m_levelId.view());
    auto chapter = CDatabase::Chapter().GetData(target);
    // A chapter with this parameter is opened through the stage select page's GoToPage; other
    // chapters stay on this page and go through its own "Chapter" URL, which Go reads back.
    if (chapter && chapter->m_param()->ContainsKey("StageSelectSubPageId")) {
      if (CL_StageSelectPage* page = StageSelectPage()) page->GoToPage(target, AnimatedParam());
      return;
    }
    auto cson = AnimatedParam();
    cson->SetString("Chapter", target);
    GoToSubPage("Chapter", cson);
  } else if (type == CB_ChapterStageData::TYPE_REGULAR) {
    auto cson = AnimatedParam();
    // Go does not read this key itself; for a "StageDetail" URL it hands the parameters on to the
    // detail page.
    cson->SetString("ChapterStageId", stage.m_id);
    GoToSubPage("StageDetail", cson);
  } else if (type == CB_ChapterStageData::TYPE_STORY) {
    EnterStory(stage);
  } else if (type == CB_ChapterStageData::TYPE_CINEMATIC) {
    EnterCinematic(stage);
  }
}
