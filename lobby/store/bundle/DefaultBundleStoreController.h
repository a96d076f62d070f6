#pragma once
// What the bundle store shows and buys: the sales of the game settings, those whose game event
// runs as tabs, the selected sale (kept across refreshes) and the purchase of a sale's product,
// after which the store's data and the sale's page are refreshed whatever the outcome.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "lobby/store/IBundleSaleProvider.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "lobby/store/bundle/BundleSaleList.h"

class CBundleStoreView;

class DefaultBundleStoreController : public IProductPurchaseHandler,
                                     public std::enable_shared_from_this<DefaultBundleStoreController> {
 public:
  explicit DefaultBundleStoreController(CBundleStoreView* view);

  engine::IEnumerator Init();
  engine::IEnumerator RefreshAllData(std::optional<std::string> targetSaleId);
  void SelectSalePage(const std::shared_ptr<BundleSale>& sale);
  void TrySetPageWithId(const std::string& saleId);
  void OnPurchase(const ProductData& product, const BundleSale& sale) override;
  // Redeems an accumulation reward, then refreshes the data and the sale's page as a purchase
  // does. The bundle store's own pages have no redeem button, so nothing in it calls this.
  void OnRedeem(const AccumulationData& data, const BundleSale& sale);
  engine::IEnumerator RefreshDataAndPage(std::shared_ptr<BundleSale> sale);
  void InitAllPages();
  void HideMenu(bool show, bool animate);

  const std::vector<std::shared_ptr<BundleSale>>& BundleSales() const { return _bundleSales; }
  const std::vector<std::shared_ptr<BundleSaleListItemModel>>& ViewData() const { return _viewData; }
  const std::optional<std::string>& SelectedSaleId() const { return _selectedSaleId; }
  CBundleStoreView* View() const;

 private:
  engine::Ref<CBundleStoreView> _bundleStoreView;
  std::unique_ptr<IBundleSaleProvider> _bundleSaleProvider;
  std::vector<std::shared_ptr<BundleSale>> _bundleSales;
  std::vector<std::shared_ptr<BundleSaleListItemModel>> _viewData;
  std::optional<std::string> _selectedSaleId;
};
