/*
 * Ties together the data of one store tab, the widget that shows it and the scrolling list that
 * holds the widgets. Models are shared by pointer: CBundleStoreView hands them to the list, then
 * copies each model's Selected into its tab through SetButtonActive.
 */
#pragma once
// The bundle store's tabs: one per sale on offer, with the sale's name and banner, selected or
// not; pressing a tab marks it selected at once and opens its sale's page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "net/GameEvent.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

struct BundleSaleListItemModel : BaseItemModel {
  // CBundleStoreView::InitAllPages files the page slots under this id and SetActiveSalePage
  // compares it with the sale's own id, so the two must be equal for the page to open.
  std::string Id;
  std::string SpriteId;
  std::shared_ptr<BundleSale> Sale;
  std::function<void()> OnSelectedPage;
  // Must be up to date before CBundleStoreView::SetSelected runs, which reads it once for each
  // shown tab.
  bool Selected = false;
};

class BundleSaleListItem : public engine::Cloneable<BundleSaleListItem, BaseScrollViewItem<BundleSaleListItemModel>> {
 public:
  std::vector<engine::Ref<engine::Text>> _names;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> _spriteAssigners;
  engine::Ref<IUI_Button> _button;
  engine::Ref<engine::GameObject> _on, _off;

  static constexpr auto Fields() {
    using C = BundleSaleListItem;
    return record::FieldList{CLIENT_FIELD(C, _names), CLIENT_FIELD(C, _spriteAssigners), CLIENT_FIELD(C, _button),
                             CLIENT_FIELD(C, _on), CLIENT_FIELD(C, _off)};
  }

  void SetButtonActive(bool active);
  bool Active() const { return _active; }
  // Starts out null, so callers test the pointer before reading the model.
  const std::shared_ptr<BundleSaleListItemModel>& Data() const { return _data; }
  void Press();

 protected:
  void OnSetData(const std::shared_ptr<BundleSaleListItemModel>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<BundleSaleListItemModel> _data;
  bool _active = false;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> bannerLoader;
  int pressSubscription_ = 0;
  bool subscribed_ = false;
};

class BundleSaleList
    : public engine::Cloneable<BundleSaleList, CUI_ScrollViewLayout<BundleSaleListItem, BundleSaleListItemModel>> {};
