/*
 * Holds the view references of one offer together with the state that the chapter entry and the
 * store fill in. Setup has to come first, since it stores the entry that the availability check
 * and the product lookup read; before it the offer counts as locked and has no products.
 * SetProductData can follow at any later time and may be repeated. The getters return references
 * to members, so their results must not outlive the offer.
 */
#pragma once
// One offer of the event pass page, made from the asset its pass names: while the pass is locked
// it sells the pass for magic bars, for money or both; once open, its start button leads to the
// pass's stages. Which purchase opens which pass is design data: the offer only reads the
// availability of the pass's entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassOverlay.h"
#include "ui/widgets/IUI_Button.h"

// Declaring the name is enough, as this header only handles shared pointers to it.
class ProductData;

// Stands outside the offer class so that the overlay's header can declare it by name; a nested
// type would need the whole class, whose header already includes the overlay's.
struct CL_StageSelect_EventPassPage_ItemData {
  std::string ItemId;
  int32_t Quantity = 0;
  // Compares id and quantity, and so lets whole item lists be compared with ==.
  bool operator==(const CL_StageSelect_EventPassPage_ItemData&) const = default;
};

class CL_StageSelect_EventPassPage_EventPassItem : public engine::MonoBehaviour {
 public:
  using ItemData = CL_StageSelect_EventPassPage_ItemData;

  engine::Ref<CL_StageSelect_EventPassPage_EventPassOverlay> eventPassOverlay;
  // startGO and purchaseGO are switched as a pair in UpdateUI: one is active exactly when the
  // other is not.
  engine::Ref<engine::GameObject> startGO;
  engine::Ref<engine::GameObject> purchaseGO;
  engine::Ref<IUI_Button> magicBarPurchaseBtn;
  engine::Ref<engine::GameObject> magicBarPurchaseBtnDisable;
  engine::Ref<IUI_Button> IAPPurchaseBtn;
  engine::Ref<engine::GameObject> IAPPurchaseBtnDisable;
  engine::Ref<IUI_Button> startBtn;
  engine::Ref<engine::Text> magicBarLabel;
  engine::Ref<engine::Text> priceLabel;
  engine::Ref<engine::GameObject> paidToken;
  engine::Ref<engine::Text> paidTokenLabel;
  // Names the background sprite and is also the stem of the title's id, to which the language is
  // added. Empty skips loading both banners.
  std::string BackgroundImageAssetId;
  // Leads to the chapter with the help texts; left empty, the info button only logs a warning.
  std::string ChapterId;
  // Empty hides the unit detail button and leaves the unit's name label unset.
  std::string UnitId;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventPassPage_EventPassItem;
    return record::FieldList{CLIENT_FIELD(C, eventPassOverlay),      CLIENT_FIELD(C, startGO),
                             CLIENT_FIELD(C, purchaseGO),            CLIENT_FIELD(C, magicBarPurchaseBtn),
                             CLIENT_FIELD(C, magicBarPurchaseBtnDisable), CLIENT_FIELD(C, IAPPurchaseBtn),
                             CLIENT_FIELD(C, IAPPurchaseBtnDisable), CLIENT_FIELD(C, startBtn),
                             CLIENT_FIELD(C, magicBarLabel),         CLIENT_FIELD(C, priceLabel),
                             CLIENT_FIELD(C, paidToken),             CLIENT_FIELD(C, paidTokenLabel),
                             CLIENT_FIELD(C, BackgroundImageAssetId), CLIENT_FIELD(C, ChapterId),
                             CLIENT_FIELD(C, UnitId)};
  }

  // The weapon and item callbacks are passed on to the overlay; only the start callback is kept
  // here.
  engine::IEnumerator Setup(std::shared_ptr<CB_ChapterStageData> chapterStage, std::function<void()> startCallback,
                            std::function<void(const std::string&)> weaponCallback,
                            CL_StageSelect_EventPassPage_EventPassOverlay::ItemCallback itemCallback);
  bool IsUnlocked() const;
  void SetProductData();
  void UpdateUI();
  const std::vector<std::string>& GetWeaponIds() const { return _WeaponId; }
  const std::vector<ItemData>& GetItemIds() const { return _ItemId; }
  const std::shared_ptr<CB_ChapterStageData>& ChapterStageData() const { return _chapterStageData; }
  // Null until SetProductData finds the product, and null again if a later run does not. The same
  // holds for the money product.
  const std::shared_ptr<const ProductData>& MagicBarProductData() const { return _MagicBarProductData; }
  const std::shared_ptr<const ProductData>& IAPProductData() const { return _IAPProductData; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Buy(const std::shared_ptr<const ProductData>& product);

  std::vector<std::string> _WeaponId;
  std::vector<ItemData> _ItemId;
  std::function<void()> _startCallback;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  std::shared_ptr<const ProductData> _MagicBarProductData;
  std::shared_ptr<const ProductData> _IAPProductData;
  // Each wired button with the handle needed to remove its listener in OnDestroy.
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
  // True from the press that starts a purchase until its result arrives.
  bool buying_ = false;
};
