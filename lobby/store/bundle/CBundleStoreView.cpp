/*
 * Turns a lobby address into a selected sale and loads, sets up, shows and destroys the sale
 * pages. Go starts GoToThisPage, which refreshes the controller's data, shows the view and asks
 * the controller for the target sale. SetActiveSalePage, given a sale, shows its page if that is
 * ready and otherwise starts SetUpAndShow. Two maps keyed by sale id carry the state: one holds
 * the page, the other whether its set-up has finished, and the two must be changed together.
 */
#include "lobby/store/bundle/CBundleStoreView.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"

CLIENT_REGISTER_COMPONENT(CBundleStoreView);

namespace {

// The id returned here must reach StoreCloseBox on every way out of the caller, or the box is
// never dismissed by it.
std::optional<int32_t> StoreOpenBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
void StoreCloseBox(std::optional<int32_t> id) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
}

// A page's set-up, stepped only while the page lives: a page destroyed by another sale's
// showing ends its set-up instead of running on a freed page.
engine::IEnumerator SetUpWhileAlive(engine::Ref<BundleSalePageView> page, std::shared_ptr<DefaultBundleStoreController> controller,
                                    std::shared_ptr<BundleSale> sale) {
  BundleSalePageView* p = page.Get();
  if (!p) co_return;
  // Stepping the page's coroutine by hand puts the liveness test before each resume; awaiting it
  // directly would leave no place for that test.
  engine::IEnumerator steps = p->SetUp(std::move(controller), std::move(sale));
  while (page.Get() && steps.MoveNext()) co_yield steps.Current();
}

}  // namespace

engine::IEnumerator CBundleStoreView::PreSetUp() { co_return; }

void CBundleStoreView::Awake() {
  // The tab list scrolls in its parent, its first tab the template of the others.
  if (BundleSaleList* list = _bundleSaleList.Get()) BindToParentViewport<BundleSaleListItem>(*list);
}

engine::IEnumerator CBundleStoreView::SetUp() {
  engine::Ref<CBundleStoreView> self(this);
  if (CPurchaseManager* purchase = CGlobalManager::IAPManager()) {
    std::vector<std::string> categories{std::string("Event")};
    co_yield purchase->Init(std::move(categories));
  }
  if (CGameEventManager* events = CGlobalManager::GameEvent()) co_yield events->CoFetchGameEvent();
  // The fetches can outlast the view. Nothing above this test touches a member, and everything
  // below needs a live view.
  if (!self) co_return;
  auto controller = std::make_shared<DefaultBundleStoreController>(this);
  _bundleStoreController = controller;
  co_yield controller->Init();
}

void CBundleStoreView::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first, so that a call without parameters does not inherit Animated from the call before.
  _urlParam = URLParam{};
  if (cson) CSON::ToObject(*cson, _urlParam);
  // The address below the store's own segment: its first segment names the sale to show.
  StartCoroutine(GoToThisPage(CUI_URL::UrlSeparateFirst(url).first));
}

// The id is taken by value, as the coroutine can run on after Go has returned and its temporary
// string is gone.
engine::IEnumerator CBundleStoreView::GoToThisPage(std::string targetSaleId) {
  // Read before the wait, because another Go during the refresh would overwrite _urlParam.
  const bool animated = _urlParam.Animated;
  // Locals, not temporaries, in the awaited call: the compiler mishandles temporaries there.
  std::optional<std::string> target;
  if (!targetSaleId.empty()) target = targetSaleId;
  // The local pointer keeps the controller alive until its refresh has ended, even if the member
  // is replaced meanwhile.
  if (auto controller = _bundleStoreController) {
    engine::IEnumerator refresh = controller->RefreshAllData(std::move(target));
    co_yield std::move(refresh);
  }
  Show(true, animated);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby", "Store", "BundleStore"});
      top->Show(false, animated);
      top->ShowBar(true, animated);
    }
  if (auto controller = _bundleStoreController) controller->TrySetPageWithId(targetSaleId);
}

void CBundleStoreView::Show(bool show, bool animated) {
  gameObject()->SetActive(true);
  if (CUI_Transition* t = _transition.Get()) t->Show(show, animated);
  if (CUI_Transition* t = _hideMenuTransition.Get()) t->Show(false, false);
  if (show) return;
  // Only pages whose set-up has finished are hidden. The lookup uses find, so asking about a sale
  // adds no entry to the dictionary.
  for (const auto& [id, view] : _bundleSalePageViews)
    if (auto it = _bundleSalePageSetupDictionary.find(id); it != _bundleSalePageSetupDictionary.end() && it->second)
      if (BundleSalePageView* page = view.Get()) page->Show(false, animated);
}

void CBundleStoreView::SetData(const std::vector<std::shared_ptr<BundleSaleListItemModel>>& models) {
  _bundleSaleItemModels = models;
  if (BundleSaleList* list = _bundleSaleList.Get()) list->SetData(models);
}

void CBundleStoreView::SetSelected(const std::vector<std::shared_ptr<BundleSaleListItemModel>>& models) {
  SetData(models);
  // The same models with a new selection: the shown tabs take it at once.
  if (BundleSaleList* list = _bundleSaleList.Get())
    for (const auto& item : list->ScrollViewItems())
      if (auto* tab = dynamic_cast<BundleSaleListItem*>(item.Get()); tab && tab->Data()) tab->SetButtonActive(tab->Data()->Selected);
}

// SetActiveSalePage walks these slots, so a sale without one can't be opened. An empty slot means
// the page still has to be made.
void CBundleStoreView::InitAllPages() {
  for (const auto& model : _bundleSaleItemModels) _bundleSalePageViews[model->Id] = engine::Ref<BundleSalePageView>();
}

BundleSalePageView* CBundleStoreView::PageOf(const std::string& saleId) const {
  auto it = _bundleSalePageViews.find(saleId);
  return it == _bundleSalePageViews.end() ? nullptr : it->second.Get();
}

void CBundleStoreView::SetActiveSalePage(const std::shared_ptr<BundleSale>& sale) {
  if (!sale) return;
  // A snapshot: the set-up started below may change the map.
  const auto entries = _bundleSalePageViews;
  for (const auto& [id, view] : entries) {
    // Testing count first keeps operator[] from adding an entry for a sale that was never set up.
    const bool setUp = _bundleSalePageSetupDictionary.count(id) && _bundleSalePageSetupDictionary[id];
    if (id == sale->id) {
      _selectedPage = view;
      _selectedSale = sale;
      if (setUp) {
        if (BundleSalePageView* page = view.Get()) page->Show(true, true);
      } else if (CGlobalManager* global = CGlobalManager::Instance()) {
        // The coroutine runs on the global manager and may outlast this view, which is why it is
        // static and gets the view as a Ref.
        global->StartCoroutine(SetUpAndShow(engine::Ref<CBundleStoreView>(this), view, sale));
      }
    } else if (setUp) {
      if (BundleSalePageView* page = view.Get()) page->Show(false, false);
    }
  }
}

engine::IEnumerator CBundleStoreView::SetUpAndShow(engine::Ref<CBundleStoreView> self, engine::Ref<BundleSalePageView> instance,
                                                   std::shared_ptr<BundleSale> sale) {
  CBundleStoreView* view = self.Get();
  if (!view || view->_settingUp) co_return;  // one page at a time: this request is dropped
  view->_settingUp = true;
  // This box stays open until the page is ready, while the inner one covers just the asset load.
  // Each exit below closes it.
  const auto outer = StoreOpenBox();
  if (!instance) {
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    const auto inner = StoreOpenBox();
    co_yield loader.GetAsset(sale->prefabId, true);
    StoreCloseBox(inner);
    view = self.Get();
    // The view is looked up again after each wait, as it may be gone. If it still lives,
    // _settingUp must be cleared on this exit, or all later requests would be dropped.
    if (!view || !loader.obj) {
      CLog::L(CLog::LogLevel::Error, "Failed to load page: " + sale->prefabId, "BundleStore");
      StoreCloseBox(outer);
      if (view) view->_settingUp = false;
      co_return;
    }
    co_yield nullptr;
    view = self.Get();
    engine::Transform* root = view ? view->_salePageRoot.Get() : nullptr;
    engine::GameObject* made = view ? loader.obj->Instantiate(root ? root : view->transform()) : nullptr;
    BundleSalePageView* page = made ? made->GetComponent<BundleSalePageView>() : nullptr;
    if (!page) {
      CLog::L(CLog::LogLevel::Error, "Failed to load page: " + sale->prefabId, "BundleStore");
      // A template without a BundleSalePageView still leaves an object in the scene, which is
      // removed here.
      if (made) engine::Object::Destroy(made);
      StoreCloseBox(outer);
      if (view) view->_settingUp = false;
      co_return;
    }
    made->name(sale->id);
    made->SetActive(true);
    // Reached only for a page made just now, so Init runs once per page; a page that is already
    // live goes straight to SetUp.
    page->Init(view->_bundleStoreController, sale);
    instance = engine::Ref<BundleSalePageView>(page);
  }
  // The flag covers loading and creation. It is cleared before the page's own SetUp is awaited, so
  // that wait does not block other requests.
  view->_settingUp = false;
  view->_bundleSalePageViews[sale->id] = instance;
  // Another sale may have been selected during the load, as SetActiveSalePage records its choice
  // even when the request itself is dropped.
  if (view->_selectedSale && view->_selectedSale->id == sale->id) view->_selectedPage = instance;
  co_yield SetUpWhileAlive(instance, view->_bundleStoreController, sale);
  view = self.Get();
  StoreCloseBox(outer);
  if (!view) co_return;
  // Set only after SetUp has ended, because SetActiveSalePage takes true to mean that the page can
  // be shown as it is.
  view->_bundleSalePageSetupDictionary[sale->id] = true;
  if (BundleSalePageView* page = instance.Get()) page->Show(true, true);
  // The other pages go only after the new one is shown, so the old page is not removed while the
  // new one is still being filled.
  view->UnloadOther(sale->id);
}

void CBundleStoreView::UnloadOther(const std::string& currentId) {
  // The flags fall together with the pages: a flag left true beside an empty slot would make
  // SetActiveSalePage show nothing and never load the page again.
  for (auto& [id, flag] : _bundleSalePageSetupDictionary)
    if (id != currentId) flag = false;
  for (auto& [id, view] : _bundleSalePageViews) {
    if (id == currentId) continue;
    if (BundleSalePageView* page = view.Get()) {
      // The slot is emptied before the destruction, so the map never refers to a page being torn
      // down.
      view = engine::Ref<BundleSalePageView>();
      engine::Object::DestroyImmediate(page->gameObject());
    }
  }
}

// Clearing the flags makes each page run SetUp again when next selected; a page still alive is
// reused. Without a target the selected sale does so at once, while with one the refill waits for
// the selection that follows.
void CBundleStoreView::RefreshAllPagesLazy(const std::optional<std::string>& targetSaleId) {
  _bundleSalePageSetupDictionary.clear();
  if (!targetSaleId || targetSaleId->empty()) SetActiveSalePage(_selectedSale);
}

// Refills a live page in place, leaving its visibility and set-up flag alone; a sale whose page is
// not loaded is skipped.
void CBundleStoreView::RefreshSalePage(const std::shared_ptr<BundleSale>& sale) {
  if (!sale) return;
  BundleSalePageView* page = PageOf(sale->id);
  if (!page) return;
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(SetUpWhileAlive(engine::Ref<BundleSalePageView>(page), _bundleStoreController, sale));
}

void CBundleStoreView::HideMenu(bool show, bool animate) {
  if (CUI_Transition* t = _hideMenuTransition.Get()) t->Show(show, animate);
}
