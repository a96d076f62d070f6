/*
 * Fills and shows a tabbed exchange list. Opening goes through Go, which starts a coroutine that
 * fetches the game events, loads the product categories, rebuilds the list and only then shows the
 * page. The selected tab's index picks a type string, and SetupItemData turns that into entries,
 * an end date and a currency, so the view, the empty state and the resources bars change together.
 * Pressed entries reach the static Exchange or Refuse, which hold no page and look up the current
 * one through Instance when they need it.
 */
#include "lobby/store/CL_FriendPointPage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_FriendPointPage);

engine::Ref<CL_FriendPointPage> CL_FriendPointPage::_instance;

namespace {

constexpr const char* kExchangeLog = "CL_FriendPointPage";

// The action is made on the first call and then shared, so rebuilding a list makes no new handlers
// and entries hold the same pointer.
std::shared_ptr<CL_FriendPoint_RewardItemData::Action> ExchangeAction() {
  static auto action = std::make_shared<CL_FriendPoint_RewardItemData::Action>(&CL_FriendPointPage::Exchange);
  return action;
}
std::shared_ptr<CL_FriendPoint_RewardItemData::Action> RefusalAction() {
  static auto action = std::make_shared<CL_FriendPoint_RewardItemData::Action>(&CL_FriendPointPage::Refuse);
  return action;
}

// Looks in the regular inventory only. The result can be null, so GetItemOwned tests it, and the
// cost lines pass the item id beside it.
std::shared_ptr<CPlayerInfo::CInventory::Item> ExchangeHeldItem(const std::string& itemId) {
  return CPlayerInfo::CurrentInventory().GetAItemByItemId(itemId, CPlayerInfo::CInventory::EItemType::item,
                                                          CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

// The key "Dialog.Title" is looked up as "Lobby.FriendPoint.Dialog.Title".
std::string ExchangePageText(const char* key) {
  return CLocalizationManager::GetString(std::string("Lobby.FriendPoint.") + key);
}

// The first running event of that type, in the cache's order.
std::shared_ptr<GameEvent> RunningShopEvent(const std::string& eventType) {
  CGameEventManager* events = CGlobalManager::GameEvent();
  if (!events) return nullptr;
  // The server's clock decides what is running, not the device's.
  for (const auto& e : events->GetGameEventActive(CGameServer::ServerNow()))
    if (e && e->HasType(eventType)) return e;
  return nullptr;
}

}  // namespace

void CL_FriendPointPage::Awake() { Bind(); }

void CL_FriendPointPage::OnDestroy() {
  if (CUI_Tab* tab = _tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
  // Cleared only when this page is the published one, so destroying an older page leaves a newer
  // one reachable.
  if (_instance.Get() == this) _instance = {};
}

void CL_FriendPointPage::Bind() {
  // Awake, SetUp, Go and Show all call this. The flag keeps the tab handler from being added
  // twice, which would also lose the id that OnDestroy removes.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(_tab, transform(), "Frame/Tabs");
  if (CUI_Tab* tab = _tab.Get()) TabButtons::BindChildren(*tab);
  if (CL_FriendPoint_ScrollView* list = _itemListView.Get()) BindToParentViewport<CL_FriendPoint_RewardItem>(*list);
  (void)root;
  // A chosen tab shows its shop's list; this road leaves the kept list alone.
  if (CUI_Tab* tab = _tab.Get()) {
    // The handler keeps a Ref instead of a bare pointer, so a tab change after the page's end does
    // nothing.
    engine::Ref<CL_FriendPointPage> self(this);
    tabSubscription_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      if (CL_FriendPointPage* page = self.Get())
        if (CL_FriendPoint_ScrollView* list = page->_itemListView.Get()) list->SetData(page->SetupItemData(page->TabType(index)));
      return true;
    });
  }
}

std::string CL_FriendPointPage::TabType(int32_t index) const {
  // An index without a category gives an empty string, which SetupItemData handles as an unknown
  // tab. With three categories, 2 gives the last one, and 3 or -1 gives the empty string.
  if (index < 0 || index >= static_cast<int32_t>(_itemCategoryList.size())) return {};
  return _itemCategoryList[static_cast<size_t>(index)];
}

std::optional<std::string> CL_FriendPointPage::GetShopProductCategory(const std::string& eventType) {
  auto e = RunningShopEvent(eventType);
  // A running event that names no category counts as no shop at all.
  if (!e || e->Param.ProductCategory.empty()) return std::nullopt;
  return e->Param.ProductCategory;
}

int32_t CL_FriendPointPage::GetItemOwned(const std::string& itemId) {
  auto held = ExchangeHeldItem(itemId);
  return held ? held->Quantity : 0;
}

engine::IEnumerator CL_FriendPointPage::RefreshProducts() {
  // Taken before the first wait, because the page can be destroyed while the coroutine is
  // suspended. After the wait the page is reached through this reference only.
  engine::Ref<CL_FriendPointPage> self(this);
  std::vector<std::string> categories = {CPurchaseManager::PRODUCT_CATEGORY_FRIEND, CPurchaseManager::PRODUCT_CATEGORY_ARENAPVESHOP};
  // The event shop's category comes from the event cache, so a caller that wants fresh event
  // products has to fetch the events first.
  if (auto event = GetEventShopProductCategory(); event && !event->empty()) categories.push_back(*event);
  if (CPurchaseManager* manager = CGlobalManager::IAPManager()) {
    engine::IEnumerator init = manager->Init(categories);
    co_yield std::move(init);
  }
  // Runs even without a purchase manager. The list is then empty, but the currency and the empty
  // state still get set.
  if (CL_FriendPointPage* page = self.Get()) page->ResetList();
}

engine::IEnumerator CL_FriendPointPage::RefreshProductsAndShow() {
  engine::Ref<CL_FriendPointPage> self(this);
  auto done = std::make_shared<bool>(false);
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    // A failed fetch shows its own box and keeps the cache; the page then shows with what the
    // cache holds, so the friend tab works and the event tabs show their empty state.
    engine::IEnumerator fetch = events->CoFetchGameEvent([done](const std::vector<std::shared_ptr<GameEvent>>&) { *done = true; });
    // Waited for before the products, since RefreshProducts reads the event shop's category from
    // the cache this fills.
    co_yield std::move(fetch);
  }
  *done = true;
  if (!self) co_return;
  engine::IEnumerator refresh = self->RefreshProducts();
  co_yield std::move(refresh);
  // Shown last, so the frame appears with the rebuilt list in place.
  if (CL_FriendPointPage* page = self.Get()) page->Show(true, page->animated_);
}

void CL_FriendPointPage::ResetList() {
  // Without a tab control the first category is used.
  const int32_t index = _tab ? _tab->GetCurrentIndex() : 0;
  _rewardItemDatas = SetupItemData(TabType(index));
  if (CL_FriendPoint_ScrollView* list = _itemListView.Get()) list->SetData(*_rewardItemDatas);
}

std::vector<std::shared_ptr<CL_FriendPointPage::RewardItemData>> CL_FriendPointPage::SetRewardItemData(
    std::vector<std::shared_ptr<RewardItemData>> list, const ProductList& products, const std::string& productCategory) {
  for (const auto& info : products) {
    // Other categories are skipped before the checks below, so a warning always concerns the shop
    // being listed.
    if (!info || info->Category != productCategory) continue;
    // An entry takes its price and its contents from the product's first lines. Without a price
    // line it would show a price of 0.
    if (info->Price().empty() || info->Product.empty()) {
      CLog::Warn("exchange product " + info->ProductId + " has no price or no contents", kExchangeLog);
      continue;
    }
    auto data = std::make_shared<RewardItemData>(info);
    data->OnClicked = ExchangeAction();
    data->OnClickedDisabled = RefusalAction();
    list.push_back(std::move(data));
  }
  return list;
}

std::vector<std::shared_ptr<CL_FriendPointPage::RewardItemData>> CL_FriendPointPage::SetupItemData(const std::string& tabType) {
  // Hidden first for each tab, and turned on again below only when the event shop is closed. A
  // running event without matching products leaves it hidden.
  if (engine::GameObject* empty = EmptyGO.Get()) empty->SetActive(false);
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  const ProductList products = manager ? manager->GetAllProductInfo() : ProductList{};
  CL_FriendPoint_ScrollView* view = _itemListView.Get();
  std::vector<std::shared_ptr<RewardItemData>> list;
  std::optional<std::string> currency;
  if (tabType == "Friend") {
    list = SetRewardItemData(std::move(list), products, CPurchaseManager::PRODUCT_CATEGORY_FRIEND);
    if (view) view->SetResetDate(std::nullopt);
    currency = ITEM_FRIEND_POINT;
  } else if (tabType == "ArenaPVE" || tabType == "Event") {
    const bool arena = tabType == "ArenaPVE";
    auto event = RunningShopEvent(arena ? "ArenaPVEShop" : "EventShop");
    if (event && !event->Param.ProductCategory.empty()) {
      // The filter is the category the event names, not the tab's type string, so an event can
      // point its tab at a differently named category.
      list = SetRewardItemData(std::move(list), products, event->Param.ProductCategory);
      // The end is converted to the server's time zone, so the date does not depend on the
      // device's zone.
      if (view) view->SetResetDate(CGameServer::GetServerTimeZone().ToLocal(event->TimeEnd));
    } else if (engine::GameObject* empty = EmptyGO.Get()) {
      empty->SetActive(true);
    }
    // The event tab sets no currency, which leaves the resources bars empty.
    if (arena) currency = ITEM_WANTED_BOSS_COIN;
  } else {
    // An unknown or empty type ends here with no entries, no date and no currency.
    if (view) view->SetResetDate(std::nullopt);
  }
  ShowCurrency(currency);
  return list;
}

void CL_FriendPointPage::ShowCurrency(const std::optional<std::string>& currency) {
  currency_ = currency;
  for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar()) {
    // Cleared before adding, otherwise the previous tab's currency would stay beside the new one.
    bar->ClearAllResources();
    if (currency) bar->AddResources(*currency);
    bar->UpdateResourcesBarCount();
  }
}

void CL_FriendPointPage::Exchange(std::shared_ptr<RewardItemData> item, std::shared_ptr<CItemData> itemData) {
  if (!item) {
    CLog::Error("item is null!", kExchangeLog);
    return;
  }
  // Cost and gain are both stated for a single exchange. The count is chosen in the box.
  const CUI_CostBox::ItemConsume cost =
      CUI_CostBox::ItemConsume::FromInvItem(ExchangeHeldItem(item->PriceItemId).get(), item->Price, item->PriceItemId);
  if (!itemData) {
    CLog::Error("itemData is null!", kExchangeLog);
    return;
  }
  const CUI_CostBox::ItemConsume gain =
      CUI_CostBox::ItemConsume::FromInvItem(ExchangeHeldItem(itemData->m_id).get(), item->QuantityPerItem, itemData->m_id);
  // Worked out from the currency held at this moment: 250 points at a price of 100 give 2, or 1 if
  // only one is left in stock.
  const int32_t largest = item->LargestExchangeCount(GetItemOwned(item->PriceItemId));
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  std::shared_ptr<const CPurchaseManager::ProductInfo> product = item->ProductInfo;
  ui->CostBox(
      ExchangePageText("Dialog.Text"), {cost},
      [item, product](CUI_CostBox* box, CUI_CostBox::Result result, int32_t count) {
        // A confirmed count of 0 buys nothing, and the box still closes below.
        if (result == CUI_CostBox::Result::YES && count >= 1) {
          CPurchaseManager* manager = CGlobalManager::IAPManager();
          CGlobalManager* global = CGlobalManager::Instance();
          if (manager && global)
            global->StartCoroutine(manager->Purchase(
                product, count,
                [item](std::vector<CPurchaseManager::CPurchasedItem>) {
                  // The entry and the list are refreshed before the message opens, so the new
                  // stock already shows behind it.
                  item->RefreshData();
                  // Looked up when the purchase ends, because the page may have been destroyed
                  // since the box opened.
                  if (CL_FriendPointPage* page = Instance()) page->ResetList();
                  CL_ResourcesBar::UpdateResourcesCount();
                  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->MessageBoxOk(ExchangePageText("ExchangeSucceed"));
                },
                nullptr));
        }
        if (box) box->Dismiss();
      },
      largest, ExchangePageText("Dialog.Title"), true, std::vector<CUI_CostBox::ItemConsume>{gain}, false, std::nullopt,
      std::nullopt);
}

void CL_FriendPointPage::Refuse(std::shared_ptr<RewardItemData> item, std::shared_ptr<CItemData>) {
  if (!item) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  // Exactly 0 means sold out, while -1 means no stock limit. Stock is tested before currency, so
  // an entry that is both sold out and too expensive reports the stock.
  if (item->RemainingCount == 0) {
    ui->MessageBoxErrorCode("ERROR_OUT_OF_STOCK");
    return;
  }
  if (GetItemOwned(item->PriceItemId) < item->Price)
    ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH",
                            CUI_MessageBox::ItemConsume::FromInvItem(ExchangeHeldItem(item->PriceItemId).get(), item->Price,
                                                                     item->PriceItemId));
}

engine::IEnumerator CL_FriendPointPage::SetUp() {
  Bind();
  engine::Ref<CL_FriendPointPage> self(this);
  engine::IEnumerator refresh = RefreshProducts();
  co_yield std::move(refresh);
  if (!self) co_return;
  if (CL_FriendPoint_ScrollView* list = _itemListView.Get()) list->SetResetDate(std::nullopt);
  // Published last, so Instance gives out a page only after its first list has been built.
  _instance = self;
}

void CL_FriendPointPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  // Kept in a member because the coroutine started below shows the page later, after its fetches.
  animated_ = _PageCson->GetBoolean("Animated", false);
  StartCoroutine(RefreshProductsAndShow());
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby", "Store", "Trade"});
      top->Show(true, animated_);
      top->ShowBar(true, animated_);
    }
}

void CL_FriendPointPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(true);
  if (show) {
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->ShowInstructionBtn(true, "Store", "Trade");
    // Rebuilding on show brings the counts up to date and puts the tab's currency back into the
    // bars. It is skipped until a first list exists.
    if (_rewardItemDatas) ResetList();
  }
  if (engine::GameObject* frame = Frame.Get()) frame->SetActive(show);
  if (CUI_Transition* transition = _transition.Get()) transition->Show(show, animated);
}
