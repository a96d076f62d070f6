#pragma once
// The bundle store at the lobby's address Lobby/BundleStore[/<sale id>]: a row of tabs, one per
// sale on offer, and one area that shows the selected sale's page. A sale's page is made from its
// template when its tab is first opened; only the page last shown is kept, the others are
// destroyed. One page is set up at a time: a request made meanwhile is dropped.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/bundle/BundleSaleList.h"
#include "lobby/store/bundle/BundleSalePageView.h"

class CUI_Transition;
class DefaultBundleStoreController;

class CBundleStoreView : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "BundleStore";

  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  engine::Ref<CUI_Transition> _transition;
  engine::Ref<CUI_Transition> _hideMenuTransition;
  engine::Ref<BundleSaleList> _bundleSaleList;
  engine::Ref<engine::Transform> _salePageRoot;

  static constexpr auto Fields() {
    using C = CBundleStoreView;
    return record::FieldList{CLIENT_FIELD(C, _transition), CLIENT_FIELD(C, _hideMenuTransition),
                             CLIENT_FIELD(C, _bundleSaleList), CLIENT_FIELD(C, _salePageRoot)};
  }

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void SetData(const std::vector<std::shared_ptr<BundleSaleListItemModel>>& models);
  void SetSelected(const std::vector<std::shared_ptr<BundleSaleListItemModel>>& models);
  void InitAllPages();
  void SetActiveSalePage(const std::shared_ptr<BundleSale>& sale);
  void RefreshAllPagesLazy(const std::optional<std::string>& targetSaleId);
  void RefreshSalePage(const std::shared_ptr<BundleSale>& sale);
  void HideMenu(bool show, bool animate);

  const std::shared_ptr<DefaultBundleStoreController>& Controller() const { return _bundleStoreController; }
  BundleSalePageView* SelectedPage() const { return _selectedPage.Get(); }
  const std::shared_ptr<BundleSale>& SelectedSale() const { return _selectedSale; }
  // The live page of a sale; null when it is not loaded.
  BundleSalePageView* PageOf(const std::string& saleId) const;
  bool SettingUp() const { return _settingUp; }

 protected:
  void Awake() override;

 private:
  static engine::IEnumerator SetUpAndShow(engine::Ref<CBundleStoreView> self, engine::Ref<BundleSalePageView> instance,
                                          std::shared_ptr<BundleSale> sale);
  engine::IEnumerator GoToThisPage(std::string targetSaleId);
  void UnloadOther(const std::string& currentId);

  std::map<std::string, engine::Ref<BundleSalePageView>> _bundleSalePageViews;
  std::map<std::string, bool> _bundleSalePageSetupDictionary;
  std::shared_ptr<DefaultBundleStoreController> _bundleStoreController;
  std::vector<std::shared_ptr<BundleSaleListItemModel>> _bundleSaleItemModels;
  URLParam _urlParam;
  engine::Ref<BundleSalePageView> _selectedPage;
  std::shared_ptr<BundleSale> _selectedSale;
  bool _settingUp = false;
};
