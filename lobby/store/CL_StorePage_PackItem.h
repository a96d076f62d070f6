#pragma once
// The card of a store pack: the pack's product view (name, price, contents and the buy button,
// which asks the purchase handler), the sale's background and character pictures, and the pack's
// expiry date.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "net/GameEvent.h"

class BundleProductItem;
class CAccessoryPreview;
class CSpriteAsset;
class IProductPurchaseHandler;
class IUI_Button;

class CL_StorePage_PackItem : public engine::Cloneable<CL_StorePage_PackItem, engine::MonoBehaviour> {
 public:
  CL_StorePage_PackItem() = default;
  // A copy (an entry of a list made from its template) finds its own views and loads its own
  // pictures.
  CL_StorePage_PackItem(const CL_StorePage_PackItem& other) : Cloneable(other) {}

  // The product view on the card's own object; a card without one draws the name and price and
  // wires the buy button itself.
  engine::Ref<BundleProductItem> _bundleProductItem;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::Image> _unitImage;
  engine::Ref<engine::Text> _productName;
  engine::Ref<engine::Text> _productPrice;
  engine::Ref<IUI_Button> _buyButton;
  std::vector<engine::Ref<engine::Text>> _expireDates;

  // The handler must outlive the card (the promotion box and the store page own their cards).
  void SetData(const ProductData& product, std::shared_ptr<const BundleSale> sale, IProductPurchaseHandler* handler,
               engine::Ref<CAccessoryPreview> accessoryPreview = {});
  // The expiry text of a sale ending at that instant: "Lobby.PackPromoBox.ExpireDateFormat" with
  // the year, month and day (UTC, the offset the sale's end is given in).
  static std::string ExpireDateText(std::chrono::sys_time<std::chrono::milliseconds> end);

  const std::shared_ptr<CSpriteAsset>& UnitSpriteAsset() const { return _spriteAsset; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetBackgroundSprite(const std::string& spriteId);
  void SetUnitSetSprite(const std::string& assetId);
  void ReleaseLoaders();

  ProductData product_;
  std::shared_ptr<const BundleSale> sale_;
  IProductPurchaseHandler* handler_ = nullptr;
  // What the product view holds on to: it asks the card's handler, which it cannot own.
  std::shared_ptr<IProductPurchaseHandler> relay_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> _bgSpLoader;
  // Cleared when the card asks for another picture or goes, so a late arrival is dropped.
  std::shared_ptr<bool> _spLoaderAlive;
  std::shared_ptr<CSpriteAsset> _spriteAsset;
  int32_t buySubscription_ = 0;
};
