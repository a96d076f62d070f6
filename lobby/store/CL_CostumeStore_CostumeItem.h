#pragma once
// One costume of the costume store's list: the unit's look it grants (its 2D portrait and 3D
// skin icons, placed by kind), its name, its kind's tags and, once it cannot be bought any more,
// the bought tag. Pressing it goes to the page.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

struct CL_CostumeStore_CostumeItemData : BaseItemModel {
  // Ties a costume product to the unit that wears it and the skins it grants.
  struct CostumeStoreDisplay {
    std::string unitId;
    std::string skin2D;
    std::string skin3D;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CostumeStoreDisplay, unitId), CLIENT_FIELD(CostumeStoreDisplay, skin2D),
                               CLIENT_FIELD(CostumeStoreDisplay, skin3D)};
    }
  };
  using Action = std::function<void(std::shared_ptr<CL_CostumeStore_CostumeItemData>)>;

  std::string costumeName;
  std::string costumeDesc;
  std::string category;
  std::optional<std::string> priceItemId;
  std::optional<std::string> priceAmount;
  bool isAvailable = false;
  std::optional<CostumeStoreDisplay> costumeStoreDisplayData;
  std::shared_ptr<const CPurchaseManager::ProductInfo> ProductInfo;
  std::shared_ptr<Action> OnClicked;

  // Throws std::invalid_argument("productInfo") without a product.
  explicit CL_CostumeStore_CostumeItemData(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo);
  void RefreshData();
};

class CL_CostumeStore_CostumeItem
    : public engine::Cloneable<CL_CostumeStore_CostumeItem, BaseScrollViewItem<CL_CostumeStore_CostumeItemData>> {
 public:
  using CostumeItemData = CL_CostumeStore_CostumeItemData;

  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Image> itemIcon2D, itemIcon3D;
  engine::Ref<engine::Transform> skin3DOnlyTrs, skin3D2DTrs;
  engine::Ref<engine::GameObject> boughtTag, tag2D, tag3D;
  engine::Ref<IUI_Button> buyButton;

  static constexpr auto Fields() {
    using C = CL_CostumeStore_CostumeItem;
    return record::FieldList{CLIENT_FIELD(C, nameText),    CLIENT_FIELD(C, itemIcon2D), CLIENT_FIELD(C, itemIcon3D),
                             CLIENT_FIELD(C, skin3DOnlyTrs), CLIENT_FIELD(C, skin3D2DTrs), CLIENT_FIELD(C, boughtTag),
                             CLIENT_FIELD(C, tag2D),       CLIENT_FIELD(C, tag3D),      CLIENT_FIELD(C, buyButton)};
  }

  std::shared_ptr<CostumeItemData> Data() const { return _costumeItemData; }
  void Press();

 protected:
  void OnSetData(const std::shared_ptr<CostumeItemData>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ReleaseLoaders();
  std::shared_ptr<CostumeItemData::Action> OnClicked;
  std::shared_ptr<CostumeItemData> _costumeItemData;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader2d, loader3d;
  // The icon of the in-game currency on the row's price tag.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loaderPrice;
  void ShowPrice(const CostumeItemData& model);
  int pressSubscription_ = 0;
  bool subscribed_ = false;
};

class CL_CostumeStore_ScrollView
    : public engine::Cloneable<CL_CostumeStore_ScrollView,
                               CUI_ScrollViewLayout<CL_CostumeStore_CostumeItem, CL_CostumeStore_CostumeItemData>> {};
