/*
 * Shows the costume list of the store with one tab per category and leads on to a detail page. Go
 * is the way in: it either passes the address on to the detail page or starts a coroutine that
 * loads the products, rebuilds the list and then shows the page. SetupCostumeData turns the
 * purchase manager's products into list items, and all items share one click action, which ends in
 * OpenDetail. Callbacks and coroutines hold the page through a Ref and check it before use,
 * because the page may be gone by the time they run.
 */
#include "lobby/store/CL_CostumeStorePage.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_CostumeStorePage);

void CL_CostumeStorePage::Awake() { Bind(); }

void CL_CostumeStorePage::OnDestroy() {
  // The tab may outlive the page, so the handler is taken off it here.
  if (CUI_Tab* tab = _tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
}

// Awake, SetUp, Go and Show all call this, so whichever comes first does the wiring. The flag
// keeps a later call from subscribing to the tabs a second time.
void CL_CostumeStorePage::Bind() {
  if (bound_) return;
  bound_ = true;
  TemplateViews::Bind(_tab, transform(), "Frame/Tabs");
  if (CUI_Tab* tab = _tab.Get()) TabButtons::BindChildren(*tab);
  if (CL_CostumeStore_ScrollView* list = _costumeListView.Get()) BindToParentViewport<CL_CostumeStore_CostumeItem>(*list);
  engine::Ref<CL_CostumeStorePage> self(this);
  // Made before any list is built, because SetupCostumeData copies this pointer into each item.
  openDetail_ = std::make_shared<CostumeItemData::Action>([self](std::shared_ptr<CostumeItemData> item) {
    if (CL_CostumeStorePage* page = self.Get()) page->OpenDetail(std::move(item));
  });
  // A chosen tab shows its kind's costumes; this road leaves the kept list alone.
  if (CUI_Tab* tab = _tab.Get())
    tabSubscription_ = tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      if (CL_CostumeStorePage* page = self.Get())
        if (CL_CostumeStore_ScrollView* list = page->_costumeListView.Get())
          list->SetData(page->SetupCostumeData(page->TabCategory(index)));
      return true;
    });
}

std::string CL_CostumeStorePage::TabCategory(int32_t index) const {
  // An index outside the list gives an empty category, for which SetupCostumeData returns no
  // items.
  if (index < 0 || index >= static_cast<int32_t>(_costumeCategoryList.size())) return {};
  return _costumeCategoryList[static_cast<size_t>(index)];
}

void CL_CostumeStorePage::OpenDetail(std::shared_ptr<CostumeItemData> item) {
  if (!item) return;
  CL_CostumeStore_DetailPage* detail = DetailPage.Get();
  if (!detail) {
    CLog::Warn("no costume detail page for " + item->ProductInfo->ProductId, "CL_CostumeStorePage");
    return;
  }
  // The costume is set before the navigation because the CSON below carries just the animation
  // flag and does not say which costume is meant.
  detail->SetCostumePackage(item);
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  GoToSubPage(CL_CostumeStore_DetailPage::URL, cson);
}

engine::IEnumerator CL_CostumeStorePage::RefreshProducts() {
  // Taken before the first yield; after it, the page is reached only through this reference.
  engine::Ref<CL_CostumeStorePage> self(this);
  if (CPurchaseManager* manager = CGlobalManager::IAPManager()) {
    engine::IEnumerator init = manager->Init(std::vector<std::string>{CPurchaseManager::PRODUCT_CATEGORY_SKIN3DONLY,
                                                                      CPurchaseManager::PRODUCT_CATEGORY_SKIN3D2D});
    co_yield std::move(init);
  }
  if (CL_CostumeStorePage* page = self.Get()) page->ResetList();
}

engine::IEnumerator CL_CostumeStorePage::RefreshProductsAndShow() {
  engine::Ref<CL_CostumeStorePage> self(this);
  engine::IEnumerator refresh = RefreshProducts();
  co_yield std::move(refresh);
  // By now ResetList has run, so the page appears with the freshly loaded products.
  if (CL_CostumeStorePage* page = self.Get()) page->Show(true, page->animated_);
}

void CL_CostumeStorePage::ResetList() {
  // Without a tab bar the first category is shown. The list is also kept in the member, which
  // tells Show that a load has taken place.
  _costumeItemDatas = SetupCostumeData(TabCategory(_tab ? _tab->GetCurrentIndex() : 0));
  if (CL_CostumeStore_ScrollView* list = _costumeListView.Get()) list->SetData(*_costumeItemDatas);
}

std::vector<std::shared_ptr<CL_CostumeStorePage::CostumeItemData>> CL_CostumeStorePage::SetCostumeItemData(
    std::vector<std::shared_ptr<CostumeItemData>> list, const ProductList& products, const std::string& productCategory,
    std::shared_ptr<CostumeItemData::Action> onClicked) {
  // Appends to the list it was given and keeps the order of the products; empty entries and those
  // of other categories are passed over.
  for (const auto& info : products) {
    if (!info || info->Category != productCategory) continue;
    auto data = std::make_shared<CostumeItemData>(info);
    data->OnClicked = onClicked;
    list.push_back(std::move(data));
  }
  return list;
}

std::vector<std::shared_ptr<CL_CostumeStorePage::CostumeItemData>> CL_CostumeStorePage::SetupCostumeData(const std::string& category) {
  // Just the two costume categories are served, so a tab set up with another one shows an empty
  // list rather than unrelated products.
  if (category != CPurchaseManager::PRODUCT_CATEGORY_SKIN3D2D && category != CPurchaseManager::PRODUCT_CATEGORY_SKIN3DONLY) return {};
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  return SetCostumeItemData({}, manager ? manager->GetAllProductInfo() : ProductList{}, category, openDetail_);
}

void CL_CostumeStorePage::InnerShow(bool show, bool animated) {
  if (engine::GameObject* part = ListPart.Get()) part->SetActive(show);
  if (CUI_Transition* t = _ListTransition.Get()) t->Show(show, animated);
}

engine::IEnumerator CL_CostumeStorePage::SetUp() {
  Bind();
  engine::IEnumerator refresh = RefreshProducts();
  co_yield std::move(refresh);
}

void CL_CostumeStorePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  Bind();
  animated_ = _PageCson->GetBoolean("Animated", false);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "DetailPage") {
    // The list is hidden before the detail page is looked up, so it goes away even when there is
    // none.
    InnerShow(false, animated_);
    CL_CostumeStore_DetailPage* detail = DetailPage.Get();
    if (!detail) return;
    // An address may name the costume itself (a link from outside the list): it is looked up
    // among the listed costumes, so only a costume the store sells can be shown.
    if (const std::string id = _PageCson->GetString("ProductId", ""); !id.empty()) {
      std::shared_ptr<CostumeItemData> found;
      for (const auto& category : _costumeCategoryList)
        for (const auto& item : SetupCostumeData(category))
          if (!found && item->ProductInfo->ProductId == id) found = item;
      if (found) detail->SetCostumePackage(found);
      else CLog::Warn("no listed costume " + id, "CL_CostumeStorePage");
    }
    detail->Go(CUI_URL::CombineUrl(parent, CL_CostumeStore_DetailPage::URL), rest, _PageCson);
    return;
  }
  // The page is shown once the products are loaded, while the top menu below changes at once.
  StartCoroutine(RefreshProductsAndShow());
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby", "Store", "Costume"});
      top->Show(false, animated_);
      top->ShowBar(true, animated_);
    }
}

// Shows or hides the list side of the page; the detail page is closed in both cases, so the two
// are not open together after this call.
void CL_CostumeStorePage::Show(bool show, bool animated) {
  Bind();
  // Activated even for hiding: what disappears is the frame, the list part and whatever the
  // transitions hide, while the page object itself stays active.
  gameObject()->SetActive(true);
  // Rebuilds the list for the tab now selected, since a tab change does not update the kept one.
  // Before the first load nothing is kept and this is skipped.
  if (show && _costumeItemDatas) ResetList();
  if (engine::GameObject* frame = Frame.Get()) frame->SetActive(show);
  if (CUI_Transition* t = _transition.Get()) t->Show(show, animated);
  if (CLobbyPageBase* detail = DetailPage.Get()) detail->Show(false, animated);
  InnerShow(show, animated);
}
