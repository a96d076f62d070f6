#pragma once
// The bare sale page: only the sale's name, with no products, pictures or countdown. A sale whose
// page is still being designed can point at it and still have a tab.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "lobby/store/bundle/BundleSalePageView.h"

class CUI_Transition;

class TestBundleSale2 : public engine::Cloneable<TestBundleSale2, BundleSalePageView> {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<engine::Text> _name;

  static constexpr auto Fields() {
    using C = TestBundleSale2;
    return record::FieldList{CLIENT_FIELD(C, _transition), CLIENT_FIELD(C, _name)};
  }

  void Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  engine::IEnumerator SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  // Showing always animates; hiding is immediate.
  void Show(bool show, bool animate) override;

 private:
  std::shared_ptr<DefaultBundleStoreController> _bundleStoreController;
  std::shared_ptr<BundleSale> _sale;
};
