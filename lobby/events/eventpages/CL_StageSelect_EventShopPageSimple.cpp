/*
 * Drives a two-tab shop page from a record read once out of the host chapter. SetUp fetches the
 * treasure box, waits for the banner and the products, then connects the tab and the buttons and
 * starts the idle speech loop. Go and Show bring the page up on tab 0, and ChangeTab puts the
 * matching title and character in place. Draws run through the base class's exclusive task and
 * report back to GachaDialog, which picks a line by rarity and restarts the speech loop. The shop
 * record and the picked characters are shared by nearly every step.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventShopPageSimple.h"

#include "lobby/events/eventpages/EventShopCost.h"
#include "lobby/events/eventpages/EventShopTrades.h"

#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/math/CTransformExtension.h"
#include "engine/assets/ObjectTemplate.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CTreasureBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "data/CLocalizationManager.h"
#include "services/localization/CLanguageManager.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventShopPageSimple);

namespace {

using ShopPage = CL_StageSelect_EventShopPageSimple;
using Inv = CPlayerInfo::CInventory;

using eventshop::L;
// Takes a whole dotted key, beside the eventshop overload that takes the key in parts.
std::string L(const std::string& dotted) { return CLocalizationManager::GetString(std::string_view(dotted)); }

// A uniformly random entry of a list the design promises is non-empty; an empty one gives none.
template <class T>
std::optional<T> PickOne(const std::vector<T>& list) {
  if (list.empty()) return std::nullopt;
  // The upper bound is the list's size, so this relies on Range leaving it out: three entries give
  // Range(0, 3) and indexes 0 to 2.
  return list[engine::Random::Range(0, static_cast<int32_t>(list.size()))];
}

using eventshop::AskCost;
using eventshop::CostAnswer;
using eventshop::CostLine;
using eventshop::LoadingBox;

using eventshop::IsRareDraw;

// The value of the host chapter's "Event" parameter, which ties products to this event. An unknown
// chapter or a missing parameter gives an empty string.
std::string HostEventId(const std::string& chapterId) {
  std::shared_ptr<CB_ChapterData> host = chapterId.empty() ? nullptr : CDatabase::Chapter().GetData(chapterId);
  return host ? host->m_param()->GetString("Event", "") : std::string();
}

}  // namespace

// An unknown chapter is logged and gives a default record. A known chapter without an "EventShop"
// object gives the same default record with no log entry.
ShopPage::CShopData ShopPage::ReadShopData(const std::string& chapterId) {
  CShopData data;
  std::shared_ptr<CB_ChapterData> host = chapterId.empty() ? nullptr : CDatabase::Chapter().GetData(chapterId);
  if (!host) {
    CLog::Error("Event shop has no host chapter: " + chapterId);
    return data;
  }
  CSON::CSONPtr shop = host->m_param()->GetObject("EventShop");
  if (shop) CSON::ToObject(*shop, data);
  return data;
}

// HostChpaterId must be set before the first call: the result is cached, even a default one, and a
// later change of the chapter is not picked up here.
const ShopPage::CShopData& ShopPage::ShopData() {
  if (!__shopData) __shopData = ReadShopData(HostChpaterId);
  return *__shopData;
}

std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> ShopPage::EventProducts(const std::string& chapterId) {
  return eventshop::ProductsOfEvent(HostEventId(chapterId));
}

// Runs as a coroutine on a page that may be destroyed while it waits. The reference to the shop
// record points into the page, so self is checked after each wait before anything of the page is
// used again.
engine::IEnumerator ShopPage::SetUp() {
  engine::Ref<ShopPage> self(this);
  // The trade list's row template is the first row of the template's list.
  if (CL_StageSelect_EventShopList* list = P2_EventShopList.Get())
    BindToParentViewport<CL_StageSelect_EventShopListItem>(*list);
  const CShopData& data = ShopData();
  const std::string boxId = data.TreasureBox;
  // The box has to be fetched before its price is read further down. Without a game server the
  // step is skipped and the player's present data is used.
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto fetch = server->TreasureBox()->API_Fetch();
    co_yield fetch->Request(boxId);
    if (!self) co_return;
  }
  if (!data.TreasureBoxUI.Banner.empty()) {
    CLanguageManager* language = CGlobalManager::Language();
    // The language code replaces {0}: an id of "banner_{0}" with the code "en" becomes
    // "banner_en". Without a language manager the placeholder is replaced by nothing.
    const std::string bannerId =
        CompositeFormat::Format(data.TreasureBoxUI.Banner, language ? language->CurrentLanguage() : std::string());
    // The callback holds the banner widget's own Ref instead of the page, so a late sprite needs
    // only the widget to be alive.
    engine::Ref<CUI_UGUIAtlasSpriteAssigner> banner = P1_BannerAssigner;
    bannerLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(bannerId, [banner](std::shared_ptr<engine::SpriteAsset> s) {
      if (CUI_UGUIAtlasSpriteAssigner* b = banner.Get(); b && s && s->sprite()) b->SetSprite(s->sprite());
    });
    bannerLoader_->Load();
    while (!bannerLoader_->IsFinish()) {
      co_yield nullptr;
      if (!self) co_return;
    }
  }
  // Waits for the products before the tab and buttons are connected, so the trade rows are
  // requested before the player can switch to them.
  co_yield _SetProductList();
  if (!self) co_return;

  if (CUI_Tab* tab = Tab.Get())
    tabHandler_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      // A handler that outlives the page answers true, the same answer ChangeTab gives, so it
      // doesn't stand in the way of the tab change.
      if (ShopPage* page = self.Get()) return page->ChangeTab(index);
      return true;
    });
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(0);
  // Called directly as well, so title and character are set even if there is no tab widget or
  // SetTab reports no change.
  ChangeTab(0);
  // The icons start faded out and come back only if a price item with a known database row is
  // found below. A box without one leaves them hidden and logs nothing; a missing box is logged
  // and shown to the player as an error.
  FadeOutIcons(P1_GachaItemIcon);

  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto box = player ? player->TreasureBox()->GetTreasureBox(boxId) : nullptr;
  std::optional<CPlayerInfo::CGeneralItem> price;
  if (box) price = box->GetAPriceItem();
  auto row = price ? CDatabase::Item().GetData(price->ItemId) : nullptr;
  if (!box) {
    CLog::Error("treasureBox == null : " + boxId);
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
  } else if (row) {
    LoadCurrencyIcons(row->m_iconId(), P1_GachaItemIcon);
  }

  if (!data.TreasureBoxType.empty()) {
    if (auto kind = enumnames::Parse<ETreasureBoxType>(data.TreasureBoxType)) {
      _treasureBoxType = *kind;
      // The type's number is the index into P1_IconImageId: Bingo is 1, so it needs at least two
      // ids there. With fewer, the icons keep the sprite they have.
      const auto at = static_cast<size_t>(_treasureBoxType);
      if (at < P1_IconImageId.size())
        for (auto& ref : P1_IconImages)
          if (CUI_UGUIAtlasSpriteAssigner* icon = ref.Get()) icon->SetSpriteByName(P1_IconImageId[at]);
    } else {
      CLog::Warn("Unknown treasure box type: " + data.TreasureBoxType);
    }
  }

  // Started after the type has been read, because LoadOverlay looks at it to decide whether to
  // keep the bingo board.
  if (!data.TreasureBoxPrefabId.empty()) StartCoroutine(LoadOverlay(data.TreasureBoxPrefabId));

  // This lambda captures the page directly, but it is used only while SetUp runs. The stored press
  // handlers get the page through the Ref that OnPress makes.
  auto on = [this](const engine::Ref<IUI_Button>& ref, std::function<void(ShopPage&)> act) { OnPress<ShopPage>(ref, std::move(act)); };
  // Both arrows share this, as there are two tabs to flip between: 0 goes to 1, and 1 goes to 0.
  // Without a tab widget it shows tab 0.
  auto switchTab = [](ShopPage& page) {
    CUI_Tab* tab = page.Tab.Get();
    const int32_t next = tab && tab->GetCurrentIndex() == 0 ? 1 : 0;
    if (tab) tab->SetTab(next);
    page.ChangeTab(next);
  };
  on(BtnLeft, switchTab);
  on(BtnRight, switchTab);
  on(P1_MainButton, [](ShopPage& page) {
    // A bingo box draws through its board's cells; until the board has arrived the press does
    // nothing rather than drawing blind.
    if (page._treasureBoxType == ETreasureBoxType::Bingo) {
      if (CL_StageSelect_EventBingoSimple* bingo = page._bingoPage.Get()) bingo->Show(true, true);
      return;
    }
    if (!page.busy_) page.StartExclusive(page.ReceiveTreasureBoxItem());
  });
  on(P1_InfoButton, [](ShopPage& page) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->ContentBox(L(page.ShopData().TreasureBoxUI.InfoTitle), L(page.ShopData().TreasureBoxUI.InfoContent),
                     [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                       // Results other than EXIT leave the box open.
                       if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                     });
  });
  on(P1_ListButton, [](ShopPage& page) {
    // The menus are hidden while the box's contents are open; the OnExit handler set below brings
    // them back.
    page.ShowShell(false);
    CPlayerInfo* p = CGlobalManager::PlayerInfo();
    if (CL_StageSelect_EventTreasureBox* contents = page.TreasureBox.Get()) {
      // Looked up at each press instead of being kept from SetUp, so the view is given the
      // player's current box.
      contents->SetTreasureBox(p ? p->TreasureBox()->GetTreasureBox(page.ShopData().TreasureBox) : nullptr);
      contents->Show(true, true);
    }
  });
  on(PlayDialogBtn, [](ShopPage& page) { page.RestartDialog(true); });
  if (CL_StageSelect_EventTreasureBox* contents = TreasureBox.Get())
    contents->OnExit = [self] {
      ShopPage* page = self.Get();
      if (!page) return;
      page->ShowShell(true);
      if (CL_StageSelect_EventTreasureBox* c = page->TreasureBox.Get()) c->Show(false, true);
    };
  // No line at once: the first idle line comes after one full DialogWaitTime.
  RestartDialog(false);
  setUpDone_ = true;
}

engine::IEnumerator ShopPage::LoadOverlay(std::string prefabId) {
  engine::Ref<ShopPage> self(this);
  // Both results live in shared pointers because the load callback may still fire after this
  // coroutine has ended with the page.
  auto overlay = std::make_shared<std::shared_ptr<engine::ObjectTemplate>>();
  auto answered = std::make_shared<bool>(false);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(prefabId, [overlay, answered](std::shared_ptr<engine::ObjectTemplate> t) {
    *overlay = std::move(t);
    *answered = true;
  });
  // The wait ends on an answer or on the end of the load, so a load that ends without calling back
  // can't hang it; the template is then null and the failure is logged.
  request.Load();
  while (!*answered && !request.IsLoadEnded()) co_yield nullptr;
  if (!self) co_return;
  if (!*overlay) {
    CLog::Error("Event shop overlay did not load: " + prefabId);
    co_return;
  }
  // Without a dedicated overlay transform the overlay goes directly under the page.
  engine::Transform* parent = OverlayTransform ? OverlayTransform.Get() : transform();
  engine::GameObject* made = (*overlay)->Instantiate(parent);
  if (!made) co_return;
  CTransformExtension::Reset(made->transform());
  // Other box types just display the overlay. For bingo the board is kept, because the main button
  // opens it instead of drawing.
  if (_treasureBoxType != ETreasureBoxType::Bingo) co_return;
  if (auto* bingo = made->GetComponent<CL_StageSelect_EventBingoSimple>())
    _bingoPage = engine::Ref<CL_StageSelect_EventBingoSimple>(bingo);
  else
    CLog::Error("Event shop overlay has no bingo board: " + prefabId);
}

void ShopPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first, so that Animated from an earlier opening can't carry over when the new parameters
  // leave it out.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  Show(true, _param.Animated);
  ShowTopMenu(_param.Animated);
}

// Hiding only plays the transition. Showing also returns to tab 0 and closes the contents view, so
// the page opens in the same state each time.
void ShopPage::Show(bool show, bool anim) {
  if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  if (!show) return;
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(0);
  ChangeTab(0);
  if (CL_StageSelect_EventTreasureBox* contents = TreasureBox.Get()) contents->Show(false, anim);
}

void ShopPage::ShowTopMenu(bool anim) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  if (!top) return;
  if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
    // Cleared first, since this runs on each opening and again when the contents view closes;
    // otherwise the resources would pile up or mix with another page's.
    bar->ClearAllResources();
    for (const auto& id : ShopData().TopMenuResources) bar->AddResources(id);
    bar->UpdateResourcesBarCount();
  }
  top->Show(true, anim);
  top->ShowBar(true, anim);
}

// Chooses one character for each tab. Once both are set they stay for the page's lifetime, so
// switching tabs doesn't change who is speaking.
void ShopPage::PickUnits() {
  if (_currentTreasureUnit && _currentShopUnit) return;
  const CShopData& data = ShopData();
  _currentTreasureUnit = PickOne(data.TreasurePage.Units);
  _currentShopUnit = PickOne(data.ShopPage.Units);
}

// Tab 0 uses the treasure page's title and character, tab 1 the shop page's. Another index leaves
// both as they are but still hides the speech bubble, whose line belongs to the previous tab's
// character.
bool ShopPage::ChangeTab(int32_t index) {
  PickUnits();
  const CShopData& data = ShopData();
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  const std::string* title = nullptr;
  const std::string* unitId = nullptr;
  if (index == 0) {
    title = &data.TreasurePage.PageTitle;
    if (_currentTreasureUnit) unitId = &_currentTreasureUnit->UnitId;
  } else if (index == 1) {
    title = &data.ShopPage.PageTitle;
    if (_currentShopUnit) unitId = &_currentShopUnit->UnitId;
  }
  if (top && title) top->SetTitle(std::optional<std::vector<std::string>>(CLocalizationManager::SplitId(*title)));
  if (CL_StageSelect_EventShopCharItem* character = CharItem.Get(); character && unitId) character->Set(*unitId);
  if (CUI_Dialog* bubble = Dialog.Get()) bubble->Hide();
  return true;
}

void ShopPage::ShowShell(bool show) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  if (CL_TopMenu* top = lobby->TopMenu.Get()) {
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
    if (show) {
      // Goes through ShowTopMenu so that the resource bar is filled again too.
      ShowTopMenu(true);
    } else {
      top->Show(false, true);
      top->ShowBar(false, true);
    }
  }
  if (CL_BottomMenu* bottom = lobby->BottomMenu.Get()) bottom->ShowMenuButton(show, true);
}

void ShopPage::OnDestroy() {
  CL_StageSelect_EventShopPageGeneral::OnDestroy();
  // A handle of -1 means SetUp never got as far as connecting the tab, so there is nothing to
  // remove.
  if (CUI_Tab* tab = Tab.Get(); tab && tabHandler_ >= 0) tab->onTabChanged.Remove(tabHandler_);
}

// Stops the running loop before starting another. Two loops would talk over each other, and the
// restart also begins the wait afresh.
void ShopPage::RestartDialog(bool showFirstDialog) {
  if (dialogTask_) StopCoroutine(dialogTask_);
  dialogTask_ = StartCoroutine(AutoDialog(showFirstDialog));
}

void ShopPage::IdleDialog() {
  PickUnits();
  CUI_Dialog* bubble = Dialog.Get();
  if (!bubble) return;
  // Without a tab widget the page counts as being on tab 0.
  const int32_t tab = Tab ? Tab->GetCurrentIndex() : 0;
  const std::string* name = nullptr;
  std::optional<std::string> line;
  if (tab == 0 && _currentTreasureUnit) {
    name = &_currentTreasureUnit->UnitName;
    line = PickOne(_currentTreasureUnit->IdleDialog);
  } else if (tab == 1 && _currentShopUnit) {
    name = &_currentShopUnit->UnitName;
    line = PickOne(_currentShopUnit->IdleDialog);
  }
  // A character with no idle lines gives no line, and the bubble is left as it is.
  if (name && line) bubble->Show(L(*name), L(*line), DialogStayTime);
}

void ShopPage::GachaDialog(bool rare) {
  PickUnits();
  if (CUI_Dialog* bubble = Dialog.Get(); bubble && _currentTreasureUnit) {
    auto line = PickOne(rare ? _currentTreasureUnit->RareDialog : _currentTreasureUnit->NormalDialog);
    if (line) bubble->Show(L(_currentTreasureUnit->UnitName), L(*line), DialogStayTime);
  }
  // Restarts the wait so that an idle line can't cut off the draw's line. With the default times
  // the draw's line is given a stay of 4 and the next idle line comes at 6 seconds.
  RestartDialog(false);
}

// Never ends by itself; RestartDialog stops it through dialogTask_.
engine::IEnumerator ShopPage::AutoDialog(bool showFirstDialog) {
  if (showFirstDialog) IdleDialog();
  for (;;) {
    co_yield std::make_shared<engine::WaitForSecondsRealtime>(DialogWaitTime);
    IdleDialog();
  }
}

// Not a coroutine itself: box id and question are read now, and the returned task does the
// drawing. The task may outlive the page, so its callback checks the Ref before speaking.
engine::IEnumerator ShopPage::ReceiveTreasureBoxItem() {
  engine::Ref<ShopPage> self(this);
  const CShopData& data = ShopData();
  return eventshop::DrawFromTreasureBox(data.TreasureBox, L(data.TreasureBoxUI.GachaMess), kMaxCount,
                                        [self](const std::vector<CGameServer::CGeneralServerItem>& gets) {
                                          if (ShopPage* page = self.Get()) page->GachaDialog(IsRareDraw(gets));
                                        });
}
