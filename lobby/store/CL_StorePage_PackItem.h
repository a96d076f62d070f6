#pragma once
// The card of a store pack: the pack's product (name, price and the buy button, which asks the
// purchase handler) and the pack's expiry date.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/store/ProductData.h"
#include "net/GameEvent.h"

class IProductPurchaseHandler;
class IUI_Button;

class CL_StorePage_PackItem : public engine::Cloneable<CL_StorePage_PackItem, engine::MonoBehaviour> {
 public:
  CL_StorePage_PackItem() = default;
  // A copy (an entry of a list made from its template) finds its own views when it wakes.
  CL_StorePage_PackItem(const CL_StorePage_PackItem& other) : Cloneable(other) {}

  engine::Ref<engine::Text> _productName;
  engine::Ref<engine::Text> _productPrice;
  engine::Ref<IUI_Button> _buyButton;
  std::vector<engine::Ref<engine::Text>> _expireDates;

  // The handler must outlive the card (the promotion box is its own handler).
  void SetData(const ProductData& product, std::shared_ptr<const BundleSale> sale, IProductPurchaseHandler* handler);
  // The expiry text of a sale ending at that instant: "Lobby.PackPromoBox.ExpireDateFormat" with
  // the year, month and day (UTC, the offset the sale's end is given in).
  static std::string ExpireDateText(std::chrono::sys_time<std::chrono::milliseconds> end);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ProductData product_;
  std::shared_ptr<const BundleSale> sale_;
  IProductPurchaseHandler* handler_ = nullptr;
  int32_t buySubscription_ = 0;
};
