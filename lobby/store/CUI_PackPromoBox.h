#pragma once
// The promotion box of a store pack: the pack's card, and by its mode either the buttons that
// take the player to the store or the pack's own buy button. It reports what the player chose;
// the caller dismisses it (the back action dismisses it by itself, reporting Next).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "lobby/store/CL_StorePage_PackItem.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "ui/popups/CUI_OverlayItem.h"

class CAccessoryPreview;
class CUI_Transition;
class IUI_Button;

class CUI_PackPromoBox : public CUI_OverlayItem, public IProductPurchaseHandler {
 public:
  enum class PackPromoBoxMode : int32_t { GoToStore = 0, PurchaseInPlace = 1 };
  enum class PromoBoxResult : int32_t { GoToStore = 0, Purchase = 1, Next = 2 };
  using Callback = std::function<void(PromoBoxResult, CUI_PackPromoBox*)>;

  // The template id the store's boxes load the box from.
  static constexpr const char* kTemplateId = "Lobby_PackPromoBox";

  void Dismiss() override;
  void OnBackBtn() override;
  // The pack's buy button in purchase-in-place mode.
  void OnPurchase(const ProductData& product, const BundleSale& sale) override;

  // Fills the box and shows it 0.2 s later (animated when asked).
  void Open(bool animate, PackPromoBoxMode mode, const ProductData& product, std::shared_ptr<const BundleSale> sale,
            Callback callback);
  bool Dismissed() const { return _dismissed; }
  bool Shown() const { return shown_; }
  PackPromoBoxMode Mode() const { return _promoBoxMode; }

  engine::Ref<CL_StorePage_PackItem> PackItem;
  // Unset in templates without one: showing then only switches the box's panel on or off.
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<engine::GameObject> GoToStoreBtnGroup;
  engine::Ref<engine::GameObject> PurchaseBtnGroup;
  engine::Ref<IUI_Button> NextBtn;
  engine::Ref<IUI_Button> GoToStoreBtn;
  engine::Ref<CAccessoryPreview> AccessoryPreview;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Report(PromoBoxResult result);
  void Show(bool show, bool animate);
  engine::IEnumerator ShowLater(bool animate);

  bool _dismissed = false;
  Callback _callback;
  PackPromoBoxMode _promoBoxMode = PackPromoBoxMode::GoToStore;
  bool wired_ = false;
  bool shown_ = false;
  bool purchasing_ = false;
};
