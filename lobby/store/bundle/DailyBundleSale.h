#pragma once
// The daily sale page: its products split into groups, a row of group buttons with icons and one
// set of product cards showing the selected group's products. It counts down to the next game
// week and refreshes the store once when that boundary passes, so that the new stock shows. The
// selected group is kept across refreshes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "core/crypto/CTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/store/bundle/BundleSalePageView.h"
#include "ui/widgets/IUI_Button.h"

class CUI_Transition;
class BundleGroupItem;

struct BundleGroupData {
  std::string Id;
  std::string SpriteId;
  std::function<void(BundleGroupItem*)> OnPressed;
};

// One group button: the group's name and icon and the selected marker.
class BundleGroupItem : public engine::Cloneable<BundleGroupItem, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::GameObject> _selectedMarker;
  engine::Ref<IUI_Button> _button;

  static constexpr auto Fields() {
    using C = BundleGroupItem;
    return record::FieldList{CLIENT_FIELD(C, _name), CLIENT_FIELD(C, _icon), CLIENT_FIELD(C, _selectedMarker), CLIENT_FIELD(C, _button)};
  }

  void SetData(BundleGroupData data);
  void ShowSelectedMarker(bool show);
  void Press();
  const BundleGroupData& Data() const { return _data; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  BundleGroupData _data;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> _iconLoader;
  int32_t pressSubscription_ = 0;
};

class DailyBundleSale : public engine::Cloneable<DailyBundleSale, BundleSalePageView> {
 public:
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<engine::Text> _name;
  engine::Ref<engine::Text> _countdown;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::Image> _unitImage;
  std::vector<engine::Ref<BundleProductItem>> _productItems;
  std::vector<engine::Ref<BundleGroupItem>> _groupButtons;

  static constexpr auto Fields() {
    using C = DailyBundleSale;
    return record::FieldList{CLIENT_FIELD(C, _transition),  CLIENT_FIELD(C, _name),
                             CLIENT_FIELD(C, _countdown),   CLIENT_FIELD(C, _backgroundImage),
                             CLIENT_FIELD(C, _unitImage),   CLIENT_FIELD(C, _productItems),
                             CLIENT_FIELD(C, _groupButtons)};
  }

  void Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  engine::IEnumerator SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) override;
  void Show(bool show, bool animate) override;

  void SetSelectedGroup(const std::string& groupId);
  // The unit's full picture, still only: this page has no animated character. A unit without a
  // picture asset leaves the image transparent.
  void SetUnitSetSprite(const std::string& unitId);
  // Shows the time to the next game week; a new boundary refreshes the store once.
  void UpdateCountDown();
  const std::optional<std::string>& SelectedGroupId() const { return _selectedGroupId; }
  // The products of a group, in the group's order; none for an unknown group.
  std::vector<std::shared_ptr<const ProductData>> GroupProducts(const std::string& groupId) const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetBackgroundSprite(const std::string& spriteId);

  std::shared_ptr<DefaultBundleStoreController> _bundleStoreController;
  std::shared_ptr<BundleSale> _sale;
  std::optional<std::string> _selectedGroupId;
  std::map<std::string, std::shared_ptr<const ProductData>> _allProductDataMap;
  std::vector<std::pair<std::string, std::vector<std::shared_ptr<const ProductData>>>> _groupMap;
  std::map<std::string, engine::Ref<BundleGroupItem>> _groupButtonMap;
  CTime::LocalDateTime _previousNextGameWeek{};
  bool _weekSeen = false;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> _bgSpLoader;
  // Cleared when a newer picture is asked for or the page goes, so a late arrival is ignored.
  std::shared_ptr<bool> _unitLoadAlive;
};
