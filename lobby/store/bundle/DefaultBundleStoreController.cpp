#include "lobby/store/bundle/DefaultBundleStoreController.h"

#include "core/app/CGlobalManager.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/bundle/CBundleStoreView.h"
#include "lobby/store/bundle/GameSettingBundleSaleProvider.h"

DefaultBundleStoreController::DefaultBundleStoreController(CBundleStoreView* view)
    : _bundleStoreView(view), _bundleSaleProvider(std::make_unique<GameSettingBundleSaleProvider>()) {}

CBundleStoreView* DefaultBundleStoreController::View() const { return _bundleStoreView.Get(); }

engine::IEnumerator DefaultBundleStoreController::Init() {
  auto self = shared_from_this();
  _bundleSaleProvider->Init();
  engine::IEnumerator refresh = RefreshAllData(std::nullopt);
  co_yield std::move(refresh);
  InitAllPages();
  SelectSalePage(_viewData.empty() ? nullptr : _viewData.front()->Sale);
}

engine::IEnumerator DefaultBundleStoreController::RefreshAllData(std::optional<std::string> targetSaleId) {
  auto self = shared_from_this();
  if (CGameEventManager* events = CGlobalManager::GameEvent()) co_yield events->CoFetchGameEvent();
  _bundleSales = _bundleSaleProvider->GetAllBundleSales();
  std::vector<std::shared_ptr<BundleSaleListItemModel>> models;
  CGameEventManager* events = CGlobalManager::GameEvent();
  std::weak_ptr<DefaultBundleStoreController> weak = self;
  for (const auto& sale : _bundleSales) {
    if (!events || !events->IsGameEventActive(sale->id)) continue;
    auto model = std::make_shared<BundleSaleListItemModel>();
    model->Id = sale->id;
    model->SpriteId = sale->spriteId;
    model->Sale = sale;
    model->Selected = _selectedSaleId ? sale->id == *_selectedSaleId : models.empty();
    model->OnSelectedPage = [weak, sale] {
      if (auto controller = weak.lock()) controller->SelectSalePage(sale);
    };
    models.push_back(std::move(model));
  }
  _viewData = std::move(models);
  if (CBundleStoreView* view = View()) {
    view->SetData(_viewData);
    view->RefreshAllPagesLazy(targetSaleId);
  }
}

void DefaultBundleStoreController::SelectSalePage(const std::shared_ptr<BundleSale>& sale) {
  if (!sale) return;
  for (const auto& model : _viewData) {
    model->Selected = model->Id == sale->id;
    if (model->Selected) _selectedSaleId = model->Id;
  }
  if (CBundleStoreView* view = View()) {
    view->SetSelected(_viewData);
    view->SetActiveSalePage(sale);
  }
}

void DefaultBundleStoreController::TrySetPageWithId(const std::string& saleId) {
  for (const auto& sale : _bundleSales)
    if (sale->id == saleId) {
      SelectSalePage(sale);
      return;
    }
}

void DefaultBundleStoreController::OnPurchase(const ProductData& product, const BundleSale& sale) {
  std::weak_ptr<DefaultBundleStoreController> weak = weak_from_this();
  // The sale as this controller holds it: the page is refreshed by its id.
  std::shared_ptr<BundleSale> held;
  for (const auto& s : _bundleSales)
    if (s->id == sale.id) held = s;
  if (!held) held = std::make_shared<BundleSale>(sale);
  CPurchaseManager::PurchaseWithUI(std::make_shared<const ProductData>(product),
                                   [weak, held](bool, const std::vector<CPurchaseManager::CPurchasedItem>*) {
                                     // A failed or cancelled purchase refreshes like a successful one.
                                     auto controller = weak.lock();
                                     CLobbyManager* lobby = CLobbyManager::Instance();
                                     if (controller && lobby) lobby->StartCoroutine(controller->RefreshDataAndPage(held));
                                   });
}

void DefaultBundleStoreController::OnRedeem(const AccumulationData& data, const BundleSale& sale) {
  std::weak_ptr<DefaultBundleStoreController> weak = weak_from_this();
  std::shared_ptr<BundleSale> held;
  for (const auto& s : _bundleSales)
    if (s->id == sale.id) held = s;
  if (!held) held = std::make_shared<BundleSale>(sale);
  CPurchaseManager::Redeem(std::make_shared<const AccumulationData>(data), [weak, held] {
    auto controller = weak.lock();
    CLobbyManager* lobby = CLobbyManager::Instance();
    if (controller && lobby) lobby->StartCoroutine(controller->RefreshDataAndPage(held));
  });
}

engine::IEnumerator DefaultBundleStoreController::RefreshDataAndPage(std::shared_ptr<BundleSale> sale) {
  auto self = shared_from_this();
  engine::IEnumerator refresh = RefreshAllData(std::nullopt);
  co_yield std::move(refresh);
  if (CBundleStoreView* view = View()) view->RefreshSalePage(sale);
}

void DefaultBundleStoreController::InitAllPages() {
  if (CBundleStoreView* view = View()) view->InitAllPages();
}

void DefaultBundleStoreController::HideMenu(bool show, bool animate) {
  if (CBundleStoreView* view = View()) view->HideMenu(show, animate);
}
